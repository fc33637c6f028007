#pragma once

#include <memory>
#include <string>

#include "core/ui/listpageheader.h"
#include "platform/db/query.h"
#include "platform/report/report.h"

namespace zerib::core {
class Td;
}
namespace zerib::report {
class ReportPrinter;
class ReportPreview;
}  // namespace zerib::report

namespace zerib::reports {

// The agent premium list: per currency and agent the customers' gross and net value, margin,
// open and overdue debt, the agent's totals and the grand total.
class TQR_premium : public report::Report {
  public:
    explicit TQR_premium(core::Td& td);
    ~TQR_premium() override;

    // The result per customer; the form sets its statement.
    db::Query q_lista;
    core::ListPageHeader header;
    report::Label* qrl_idoszak;
    report::Label* qrl_ugynokok;

    // The period line and the highlighted agents of the heading; detailed prints the agents'
    // headers and the customers, otherwise only the agents' totals and the grand total.
    void SetHeading(const std::string& period, const std::string& agents, bool detailed);

    // Kept with the layout, so a printer set up once stays for the session.
    report::ReportPrinter& printer();
    report::ReportPreview& preview();

  private:
    core::Td& td_;
    report::GroupBand* agentHeader_;
    report::Band* detail_;
    report::Label* qrl_ugyfelkod_;
    report::Label* qrl_ugyfelnev_;
    std::unique_ptr<report::ReportPrinter> printer_;
    std::unique_ptr<report::ReportPreview> preview_;
};

}  // namespace zerib::reports
