#pragma once

#include <memory>
#include <string>

#include "platform/report/datasetsource.h"
#include "platform/report/report.h"

namespace zerib::core {
class Td;
}

namespace zerib::db {
class Query;
}

namespace zerib::report {
class ReportPreview;
class ReportPrinter;
}  // namespace zerib::report

// The count tickets, landscape A4: for every ticket the stub the organiser keeps, the control
// ticket and the count ticket side by side, separated by cut lines.
namespace zerib::stock {

class Tqrlelures : public report::Report {
  public:
    // tickets: the preparation's ticket query, read at each run.
    Tqrlelures(core::Td& td, db::Query& tickets);
    ~Tqrlelures() override;

    // Printed on every ticket: the cut-off date and the date after "Kelt: ".
    std::string CutoffDate;
    std::string TicketDate;

    // The tickets in the preview window, waiting until it closes.
    void Preview();

  private:
    void addPart(report::Band& band, int part, double left);
    void beforeReportPrint();
    void beforeDetail();

    core::Td& td_;
    report::DatasetSource companyRows_;
    std::string warehouse_, warehouseName_, group_, groupName_;
    std::unique_ptr<report::ReportPrinter> printer_;
    std::unique_ptr<report::ReportPreview> preview_;
};

}  // namespace zerib::stock
