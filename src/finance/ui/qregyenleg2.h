#pragma once

#include <map>
#include <string>

#include "core/ui/listpageheader.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

namespace zerib::core {
class Td;
}

// The account statement on landscape A4: per holder and currency the invoices with their
// finance items, the holder's totals and the balance per currency at the end.
namespace zerib::finance {

class TQR_egyenleg2 : public report::Report {
  public:
    explicit TQR_egyenleg2(core::Td& td);

    db::Query q_lista;
    core::ListPageHeader header;
    report::Label* L_hivparam;
    report::Label* L_CEG;
    report::Label* L_ugyfeloldal;
    report::Label* L_pfjsz;
    report::Label* L_mindosszesen;

  private:
    void addNumber(report::Band& band, const char* name, double left, const char* field);
    void addSum(report::Band& band, const char* name, double left, const char* field);

    core::Td& td_;
    // The holders' printed sums added up per column and currency, for the summary: amounts of
    // different currencies are never added together.
    std::map<std::string, std::map<std::string, double>> totals_;
};

}  // namespace zerib::finance
