#pragma once

#include "core/ui/listpageheader.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

namespace zerib::core {
class Td;
}

namespace zerib::reports {

struct ArresFilter;

// The margin analysis: the lines with net value, cost at average cost, margin and the margin
// as a markup on cost, grouped on the primary and the secondary order, itemised or summed.
// A zero cost leaves the percentage empty.
class Tqrarres : public report::Report {
  public:
    explicit Tqrarres(core::Td& td);

    // The groups and bands of the filter's orders and detail.
    void SetOrders(const ArresFilter& f);

    db::Query q_arres;
    core::ListPageHeader header;
    report::Label* qrl_feltetel;
    report::Label* QRL_tipusok;
    report::GroupBand* QRGroup1;
    report::GroupBand* QRGroup2;
    report::Band* DetailBand1;

  private:
    struct Level {
        report::GroupBand* group;
        report::DataField *key, *name, *footKey, *footName;
    };
    Level levels_[2];
    core::Td& td_;
};

}  // namespace zerib::reports
