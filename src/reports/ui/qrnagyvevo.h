#pragma once

#include "core/ui/listpageheader.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

namespace zerib::core {
class Td;
}

namespace zerib::reports {

// "Vevők vásárlás sorrendben": the ranked customers (or groups) with their purchases, returns
// and net purchases, and the three totals.
class Tqrnagyvevo : public report::Report {
  public:
    explicit Tqrnagyvevo(core::Td& td);

    // The rows; the form hands it the result's statement and closes it when it closes.
    db::Query q_nagyvevo;
    core::ListPageHeader header;

  private:
    core::Td& td_;
};

}  // namespace zerib::reports
