#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/report/datasetsource.h"
#include "platform/report/report.h"
#include "taxreporting/afalista.h"

namespace zerib::core {
class Td;
}
namespace zerib::db {
class Query;
}

// "ÁFA lista": the VAT listing's work rows grouped by document type, landscape, with the rate
// totals of each type, of the purchase side and of the sales side.
namespace zerib::taxreporting {

class Tqrafalista : public report::Report {
  public:
    Tqrafalista(core::Td& td, db::Query& rows);

    // Set by the form: the detail lines and the group captions print only when itemised.
    bool ShowGroups = true;
    // Set by the form before each run.
    void SetRun(const std::string& from, const std::string& to, bool payable, bool deductible);

    // Net, VAT and gross of one rate code.
    struct RateTotal {
        std::string Code;
        double Net = 0;
        double Vat = 0;
        double Gross = 0;
    };
    using RateTotals = std::vector<RateTotal>;

    report::Image* I_logo;

  private:
    void QuickRepBeforePrint();
    void addRow();
    void printGroupFooter();
    void printSummary();

    core::Td& td_;
    db::Query& rows_;
    std::map<std::string, AfalistaType> types_;
    RateTotals group_, sales_, purchase_;
    bool payable_ = false;
    bool deductible_ = false;
    report::Band* groupHeader_;
    report::DatasetSource companyRows_;
    int rowCount_ = 0;
    report::Label* qrl_idoszak;
    report::Label* qrl_keszitette;
    report::Label* qrl_tipus;
    report::Label* qrl_tipusnev;
    report::Label* qrl_osszes_tipus;
    report::Label* qrl_osszes_nev;
    report::Label* qrl_alapok;
    report::Label* qrl_kulcsok;
    report::Label* qrl_afak;
    report::Label* qrl_bruttok;
    report::Label* qrl_tetelszam;
    report::Label* qrl_osszesito;
    report::Label* qrl_osszalapok;
    report::Label* qrl_osszkulcsok;
    report::Label* qrl_osszafak;
    report::Label* qrl_osszbruttok;
};

}  // namespace zerib::taxreporting
