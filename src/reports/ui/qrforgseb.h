#pragma once

#include "core/ui/listpageheader.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

namespace zerib::core {
class Td;
}

namespace zerib::reports {

// The turnover speed by article group: one line per stock row with its speed in days, the
// group's average under each group (rows of speed 0 count in it), the number of lines at the end.
class Tqrforgseb : public report::Report {
  public:
    explicit Tqrforgseb(core::Td& td);

    db::Query q_forgseb;
    core::ListPageHeader header;

  private:
    core::Td& td_;
};

}  // namespace zerib::reports
