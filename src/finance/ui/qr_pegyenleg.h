#pragma once

#include <memory>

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

// "Pénzügyi egyenleg": the rows of the balance's work table, each amount with its currency.
namespace zerib::finance {

class TQR_pegyenleg : public report::Report {
  public:
    explicit TQR_pegyenleg(core::Td& td);
    ~TQR_pegyenleg() override;

    // The work table read back; the form sets its statement.
    db::Query q_egyenleg;
    core::ListPageHeader header;

    report::ReportPrinter& printer();
    report::ReportPreview& preview();

  private:
    core::Td& td_;
    std::unique_ptr<report::ReportPrinter> printer_;
    std::unique_ptr<report::ReportPreview> preview_;
};

}  // namespace zerib::finance
