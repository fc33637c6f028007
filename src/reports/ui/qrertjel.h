#pragma once

#include <string>

#include "core/ui/listpageheader.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

namespace zerib::core {
class Td;
}

namespace zerib::reports {

// The consignment sales report's layout: an article a row with its quantities, the sales'
// value with the settlement price under it, and the sum of the printed sales values.
class Tqrertjel : public report::Report {
  public:
    explicit Tqrertjel(core::Td& td);
    ~Tqrertjel() override;

    // Set by the form before every output.
    std::string WarehouseCaption;
    std::string DateFrom, DateTo;
    bool NonZeroOnly = true;  // only rows with some quantity
    bool SoldOnly = true;     // only rows with sales

    db::Query q_cikkek;
    core::ListPageHeader header;
    report::Label* qrl_raktar;

  private:
    core::Td& td_;
};

}  // namespace zerib::reports
