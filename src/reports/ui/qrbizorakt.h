#pragma once

#include <string>

#include "core/ui/listpageheader.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

namespace zerib::core {
class Td;
}

namespace zerib::reports {

// The consignment settlement list's layout: an article on two lines with its opening,
// increase, decrease and closing (values under the quantities on request) and a blank for the
// partner's sales; the value totals on request.
class Tqrbizorakt : public report::Report {
  public:
    explicit Tqrbizorakt(core::Td& td);
    ~Tqrbizorakt() override;

    // Set by the form before every output.
    bool WithPrices = true;
    std::string DateFrom, DateTo;

    db::Query q_keszlet;
    core::ListPageHeader header;
    report::Label* qrl_raktar;

  private:
    core::Td& td_;
};

}  // namespace zerib::reports
