#pragma once

#include <memory>
#include <string>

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

// The page of the stocktaking check lists, A4 portrait: the company, the title, the date and
// page number, the warehouse and the cut-off date of its count, and who made the list. Each
// list adds its column header and detail band and reads its lines from `lines`.
namespace zerib::stock {

class CountListPage : public report::Report {
  public:
    CountListPage(core::Td& td, std::string title, const char* linesName);
    ~CountListPage() override;

    db::Query lines;

    // The list in the preview window, waiting until it closes.
    void Preview();

  protected:
    // What the header shows after "Raktár:" and "Fordulónap:"; set in beforeRun.
    std::string warehouseShown;
    std::string cutoffShown;
    // Runs first at every run; the header is filled afterwards.
    virtual void beforeRun() {}

    core::Td& td_;
    report::Label* qrl_raktar;
    report::Label* qrl_fordulonap;
    report::Label* qrl_keszitette;

  private:
    report::DatasetSource companyRows_;
    std::unique_ptr<report::ReportPrinter> printer_;
    std::unique_ptr<report::ReportPreview> preview_;
};

// NEV and NEV2 of the article joined by a blank.
std::string ArticleNames(report::DataSource* rows);

}  // namespace zerib::stock
