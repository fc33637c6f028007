#pragma once

#include <string>

#include "platform/report/datasetsource.h"
#include "platform/report/report.h"

namespace zerib::core {
class Td;
}
namespace zerib::db {
class Query;
}

// "Intrastat lista": the rows of the Intrastat form's query, portrait, one line a row, with
// the totals and the number of form sheets they fill at 5 rows a sheet.
namespace zerib::taxreporting {

class Tqrintrastat : public report::Report {
  public:
    Tqrintrastat(core::Td& td, db::Query& rows);

    // Set by the form before each run.
    void SetRun(const std::string& period, const std::string& conditions,
                const std::string& typeList, bool perDocument);

    report::Image* I_logo;
    report::Label* qrl_idoszak;
    report::Label* qrl_feltetel;
    report::Label* qrl_tipusok;
    report::Label* qrl_keszitette;
    report::Label* qrl_lapok;

  private:
    void QuickRepBeforePrint();

    core::Td& td_;
    db::Query& rows_;
    report::DatasetSource companyRows_;
    bool perDocument_ = false;
};

}  // namespace zerib::taxreporting
