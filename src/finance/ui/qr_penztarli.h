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

// The cash-desk turnover: receipts under "Tartozik", payments under "Követel", in the desk's
// currency, with their sums and the turnover added up from the printed lines.
namespace zerib::finance {

class Tqr_penztarli : public report::Report {
  public:
    explicit Tqr_penztarli(core::Td& td);
    ~Tqr_penztarli() override;

    // The vouchers; OpenCashTurnover builds its statement.
    db::Query q_penzugy;
    core::ListPageHeader header;

    // What the next run prints: the title, the heading line and the desk's currency.
    void SetRun(const std::string& title, const std::string& heading, const std::string& currency);

    report::ReportPrinter& printer();
    report::ReportPreview& preview();

  private:
    core::Td& td_;
    std::string currency_;
    double receipts_ = 0;
    double payments_ = 0;
    report::Label* L_heading;
    report::Label* L_bevetel;
    report::Label* L_bdeviza;
    report::Label* L_kiadas;
    report::Label* L_kdeviza;
    report::Label* L_sbevetel;
    report::Label* L_skiadas;
    report::Label* L_forgalom;
    std::unique_ptr<report::ReportPrinter> printer_;
    std::unique_ptr<report::ReportPreview> preview_;
};

}  // namespace zerib::finance
