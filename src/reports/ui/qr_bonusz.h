#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ui/listpageheader.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "reports/bonusz.h"

namespace zerib::core {
class Td;
}
namespace zerib::report {
class ReportPrinter;
class ReportPreview;
}  // namespace zerib::report

// The bonus letters: one customer per page with the bonus of each article group, the
// customer's sums and the invoices the bonus was offset against.
namespace zerib::reports {

class Tqr_bonusz : public report::Report {
  public:
    explicit Tqr_bonusz(core::Td& td);
    ~Tqr_bonusz() override;

    // The work table per customer and group; the form sets its statement.
    db::Query q_lista;
    core::ListPageHeader header;
    // The month's offsets of each customer, as the settlement left them.
    std::map<std::string, std::vector<BonuszOffset>> Offsets;
    report::Memo* m_kompenzacio;

    // The title and the month of the offset lines.
    void SetMonth(const std::string& month);

    // Kept with the layout, so a printer set up once stays for the session.
    report::ReportPrinter& printer();
    report::ReportPreview& preview();

  private:
    core::Td& td_;
    std::unique_ptr<report::ReportPrinter> printer_;
    std::unique_ptr<report::ReportPreview> preview_;
};

}  // namespace zerib::reports
