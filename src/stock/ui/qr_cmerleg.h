#pragma once

#include <memory>
#include <string>

#include "platform/report/report.h"
#include "stock/cmerleg.h"
#include "stock/ui/qr_cmerlegframe.h"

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

// The book-stock list of a whole period, landscape: two lines of figures a row, group totals on
// the primary key for the group orders, the totals with the check value, and what is not in the
// book stock.
namespace zerib::stock {

class Tqrcmerleg : public report::Report {
  public:
    // rows: the list query the form opens, read at each run.
    Tqrcmerleg(core::Td& td, db::Query& rows);
    ~Tqrcmerleg() override;

    BookListTexts Texts;
    BookOrder Order = BookOrder::ArticleCode;
    bool ShowDetail = true;  // false: the group orders summed per group only
    OutsideStock Outside;

    void Preview();
    void Print();
    bool PrinterSetup();

  private:
    void beforeReportPrint();
    void beforeGroupHeader();
    void beforeDetail(bool& printBand);
    void beforeGroupFooter();
    void beforeSummary();
    void beforeOutside(report::Band& band, bool& printBand);

    core::Td& td_;
    BookListFrame frame_;
    report::GroupBand* group_;
    BookFigures groupSums_, totals_;
    int rows_ = 0;
    std::string groupCode_;
    std::unique_ptr<report::ReportPrinter> printer_;
    std::unique_ptr<report::ReportPreview> preview_;
};

}  // namespace zerib::stock
