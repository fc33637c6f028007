#pragma once

#include <map>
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

// "Késedelmi kamat": the late-paid invoices per customer and currency with their interest; only
// the invoices that carry interest print, and a customer's total only when it is above 0.
namespace zerib::finance {

class Tqr_kkamat : public report::Report {
  public:
    explicit Tqr_kkamat(core::Td& td);
    ~Tqr_kkamat() override;

    // The work table read back; the form sets its statement.
    db::Query q_lista;
    core::ListPageHeader header;
    // The parameter line under the title.
    report::Label* L_param;
    report::Label* L_mindosszesen;

    // Kept with the layout, so a printer set up once stays for the session.
    report::ReportPrinter& printer();
    report::ReportPreview& preview();

  private:
    core::Td& td_;
    // The printed interest per currency: amounts of different currencies are never added.
    std::map<std::string, double> totals_;
    std::unique_ptr<report::ReportPrinter> printer_;
    std::unique_ptr<report::ReportPreview> preview_;
};

}  // namespace zerib::finance
