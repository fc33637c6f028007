/*
 * Gives the article list layouts their common run. A caller sets the options and hands over the
 * rows, then asks for preview or print; both stop early without rows unless the layout says
 * otherwise. At the start of the run the report's beforePrint hook calls the derived beforeRun,
 * which can use the company, logo and column helpers here.
 */
#include "stock/ui/qr_arulistashared.h"

#include <filesystem>

#include "core/amounts.h"
#include "core/dat.h"
#include "platform/db/query.h"
#include "platform/report/datasource.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/text/utf8.h"
#include "printing/layoutframe.h"

namespace zerib::stock {

ArticleListLayout::ArticleListLayout(core::Td& td, std::string title)
    : report::Report(std::move(title)), td_(td) {
    page = report::PageSetup::a4();
    // The hook calls the virtual method at run time, when the derived layout is complete. A
    // derived class should override beforeRun and not assign beforePrint, which would replace this
    // call.
    beforePrint = [this](report::Report&) { beforeRun(); };
}

// Defined here because the header only forward-declares the printer and preview types, which
// unique_ptr needs complete to delete them.
ArticleListLayout::~ArticleListLayout() = default;

// Only the query's address is kept, so the query must outlive its use by this layout.
void ArticleListLayout::setRows(db::Query& rows) {
    rows_ = &rows;
    setDataSource(rows);
}

bool ArticleListLayout::hasRows() const {
    return rows_ && rows_->Active() && !rows_->IsEmpty();
}

void ArticleListLayout::Preview() {
    if (!hasRows() && !printsWhenEmpty()) return;
    if (!printer_) printer_ = std::make_unique<report::ReportPrinter>(*this);
    // The preview refers to the printer, so the printer is made first. The header declares them in
    // the same order, which destroys the preview before the printer.
    if (!preview_) preview_ = std::make_unique<report::ReportPreview>(*this, *printer_);
    preview_->show(true);
}

void ArticleListLayout::Print() {
    if (!hasRows() && !printsWhenEmpty()) return;
    if (!printer_) printer_ = std::make_unique<report::ReportPrinter>(*this);
    printer_->print();
}

void ArticleListLayout::PrinterSetup() {
    if (!printer_) printer_ = std::make_unique<report::ReportPrinter>(*this);
    printer_->setup();
}

std::string ArticleListLayout::edition() const {
    // The company query is opened on first need and left open for later calls.
    if (!td_.q_ceg.Active()) core::Td::ReopenQuery(td_.q_ceg);
    return td_.q_ceg.IsEmpty() ? std::string()
                               : text::trim(td_.q_ceg.FieldByName("KOD").AsString());
}

std::string ArticleListLayout::companyName() const {
    if (!td_.q_ceg.Active()) core::Td::ReopenQuery(td_.q_ceg);
    return td_.q_ceg.IsEmpty() ? std::string()
                               : text::trim(td_.q_ceg.FieldByName("NEV").AsString());
}

report::Image& ArticleListLayout::addLogo(report::Band& band, double left) {
    const printing::LogoSize size =
        printing::FixedHeightLogoSize(td_.LogoAspectRatio, printing::LogoRounding::HalfAway);
    logo_ = &band.addImage("QRImage1", {left, 0, double(size.width), double(size.height)});
    return *logo_;
}

void ArticleListLayout::loadLogo(bool withoutMatrix) {
    // Clearing first keeps an earlier run's picture from remaining when no file is found now.
    // addLogo must have set logo_ before this.
    logo_->clear();
    std::string file;
    if (withoutMatrix) {
        file = printing::LogoFileToLoad(td_);
    } else if (!td_.LogoPictureFile.empty()) {
        // The error_code overload makes a file system error count as no logo instead of throwing.
        std::error_code error;
        if (std::filesystem::is_regular_file(td_.LogoPictureFile, error))
            file = td_.LogoPictureFile;
    }
    if (!file.empty()) logo_->load(file);
}

std::string ArticleListLayout::column(const char* field) const {
    const report::DataSource* rows = dataSource();
    if (!rows || !rows->hasField(field)) return {};
    return text::trim(rows->value(field).asString());
}

std::string SalePriceMask(const std::string& currency) {
    return core::IsForintCurrency(currency) ? "###,###,###" : "##,##0.##";
}

}  // namespace zerib::stock
