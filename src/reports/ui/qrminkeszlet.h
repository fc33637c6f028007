#pragma once

#include "core/ui/listpageheader.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

namespace zerib::core {
class Td;
}

namespace zerib::reports {

// The articles below minimum stock: one line per article with its groups, minimum, stock on
// hand, free stock and supplier orders, the filters in the header, the number of rows at the end.
class Tqrminkeszlet : public report::Report {
  public:
    explicit Tqrminkeszlet(core::Td& td);

    db::Query q_minkeszlet;
    core::ListPageHeader header;
    report::Label* qrl_feltetel;

  private:
    core::Td& td_;
};

}  // namespace zerib::reports
