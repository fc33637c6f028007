#pragma once

#include <memory>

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

// The book-stock list by months, landscape: one row of figures per key and month, without
// group bands or totals.
namespace zerib::stock {

class Tqrcmerlegh : public report::Report {
  public:
    Tqrcmerlegh(core::Td& td, db::Query& rows);
    ~Tqrcmerlegh() override;

    BookListTexts Texts;
    BookOrder Order = BookOrder::ArticleCode;

    void Preview();
    void Print();
    bool PrinterSetup();

  private:
    void beforeDetail();

    BookListFrame frame_;
    std::unique_ptr<report::ReportPrinter> printer_;
    std::unique_ptr<report::ReportPreview> preview_;
};

}  // namespace zerib::stock
