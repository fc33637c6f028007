#pragma once

#include <string>

#include "core/ui/listpageheader.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

namespace zerib::core {
class Td;
}

namespace zerib::reports {

// The purchase value of the goods sold: one line per sales line (or sums only), grouped by the
// primary and the secondary order with the net value and the cost summed per group, the grand
// totals and the note on the average costs.
class Tqrelabe : public report::Report {
    // The page turns to landscape before the page header lays itself out on its width.
    bool landscape_;

  public:
    explicit Tqrelabe(core::Td& td);

    // The rows; the form hands it the result's statement.
    db::Query q_arres;
    core::ListPageHeader header;
    report::Label* qrl_feltetel;

    // The groups, their bands and the detail band for the orders and the detail asked for.
    void SetGroups(int order1, int order2, int detail);

    report::GroupBand* QRGroup1;
    report::GroupBand* QRGroup2;

  private:
    void groupBands(report::GroupBand& group, const std::string& suffix);
    core::Td& td_;
};

}  // namespace zerib::reports
