#pragma once

#include <memory>
#include <string>

#include "core/ui/listpageheader.h"
#include "orders/megjott3.h"
#include "platform/db/query.h"
#include "platform/report/datasetsource.h"
#include "platform/report/report.h"

namespace zerib::core {
class Td;
}
namespace zerib::report {
class ReportPreview;
class ReportPrinter;
}  // namespace zerib::report

namespace zerib::orders {

// The fulfillable orders: per article (and warehouse stock figures) its order lines oldest
// first, each with what can be issued of the free stock and what remains after it.
class Tqrmegjott4 : public report::Report {
  public:
    explicit Tqrmegjott4(core::Td& td);
    ~Tqrmegjott4() override;

    // The work table to read; set before each run.
    std::string WorkTable;

    db::Query q_cikkek;
    db::Query q_sorok;

    report::ReportPrinter& printer();
    report::ReportPreview& preview();

    core::ListPageHeader header;

  private:
    void QuickRepBeforePrint();
    void articleBeforePrint();
    void lineBeforePrint();

    core::Td& td_;
    report::DatasetSource lines_;
    std::unique_ptr<report::ReportPrinter> printer_;
    std::unique_ptr<report::ReportPreview> preview_;
    FirstComeFirstServed share_{0};
    report::Label* qrl_kiadhato;
    report::Label* qrl_marad;
};

}  // namespace zerib::orders
