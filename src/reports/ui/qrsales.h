#pragma once

#include <string>

#include "platform/db/query.h"
#include "platform/report/report.h"

namespace zerib::core {
class Td;
}

// The monthly sales report's layout, its texts in English: the company, "SALES REPORT", the
// period, the printing time and page; one line per article with its price's currency; the
// total value of each currency. No logo and no user name.
namespace zerib::reports {

class Tqrsales : public report::Report {
  public:
    // rows: the form's result query, the layout's dataset.
    Tqrsales(core::Td& td, db::Query& rows);

    // "<from> -> <to>" in the page header.
    void SetPeriod(const std::string& from, const std::string& to);

  private:
    core::Td& td_;
};

}  // namespace zerib::reports
