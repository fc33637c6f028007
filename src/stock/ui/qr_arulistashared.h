#pragma once

#include <memory>
#include <string>

#include "masterdata/ui/arulistafmprinting.h"
#include "platform/report/report.h"

namespace zerib::core {
class Td;
}

namespace zerib::db {
class Query;
}

namespace zerib::report {
class Image;
class ReportPreview;
class ReportPrinter;
}  // namespace zerib::report

// What the article list layouts share: the list form's rows and options, the run to the
// preview or the printer, the company's edition, the logo and the sale-price mask.
namespace zerib::stock {

class ArticleListLayout : public report::Report {
  public:
    ArticleListLayout(core::Td& td, std::string title);
    ~ArticleListLayout() override;

    masterdata::ArticleListOptions Options;

    // The list form's result: every run prints its rows.
    void setRows(db::Query& rows);
    // Nothing happens when the layout prints nothing without rows and there are none.
    void Preview();
    void Print();
    void PrinterSetup();

  protected:
    // The layout's own preparations at the start of each run.
    virtual void beforeRun() {}
    virtual bool printsWhenEmpty() const { return false; }

    // CEG.KOD of the company row in force.
    std::string edition() const;
    std::string companyName() const;
    // The logo of the fixed-height rule; withoutMatrix: none either under dot-matrix printing.
    report::Image& addLogo(report::Band& band, double left);
    void loadLogo(bool withoutMatrix);
    // A column of the current row, trimmed; empty when the rows lack it.
    std::string column(const char* field) const;

    core::Td& td_;

  private:
    bool hasRows() const;

    db::Query* rows_ = nullptr;
    report::Image* logo_ = nullptr;
    std::unique_ptr<report::ReportPrinter> printer_;
    std::unique_ptr<report::ReportPreview> preview_;
};

// The net sale price's mask by the row's currency: two decimals for a foreign one.
std::string SalePriceMask(const std::string& currency);

}  // namespace zerib::stock
