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

// The A4 count sheet, portrait: one line per ticket with a dotted line to write the quantity on.
namespace zerib::stock {

class Tqrleluresiv : public report::Report {
  public:
    // tickets: the preparation's ticket query, read at each run.
    Tqrleluresiv(core::Td& td, db::Query& tickets);
    ~Tqrleluresiv() override;

    std::string CutoffDate;
    std::string Warehouse;

    // The sheets in the preview window, waiting until it closes.
    void Preview();

  private:
    core::Td& td_;
    report::DatasetSource companyRows_;
    report::Label* qrl_fordulonap;
    report::Label* qrl_raktar;
    std::unique_ptr<report::ReportPrinter> printer_;
    std::unique_ptr<report::ReportPreview> preview_;
};

}  // namespace zerib::stock
