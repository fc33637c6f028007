/*
 * Runs a document layout from set-up to clean-up: the constructor hooks the report's events to the
 * layout, and the copy count is claimed between the finished pages and their output. Print and
 * Preview set IsPreview before they start, and the events read it to decide whether the run
 * counts. The printer is made on first use and kept, and the preview shares it.
 */
#include "printing/ui/documentlayout.h"

#include "core/dat.h"
#include "platform/report/pdfexport.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "printing/copycounter.h"

namespace zerib::printing {

DocumentLayout::DocumentLayout(core::Td& td_, std::string className, Traits traits)
    : td(td_),
      className_(std::move(className)),
      selectsByVersion_(traits.selectsByVersion),
      countsCopies_(traits.countsCopies) {
    title = className_;
    page = report::PageSetup::a4();
    beforePrint = [this](report::Report&) { QuickRepBeforePrint(); };
    beforeOutput = [this](report::Report&) {
        if (!ClaimedCount || !countsCopies_ || IsPreview) return true;
        // A count already claimed skips ClaimCopy and goes straight to the commit. A refused claim
        // returns before commitClaim, so nothing is committed for pages that have to be made
        // again.
        if (!ClaimedCount->claimed() && ClaimCopy && !ClaimCopy()) return false;
        ClaimedCount->commitClaim();
        return true;
    };
    afterPrint = [this](report::Report&) { QuickRepAfterPrint(); };
}

DocumentLayout::~DocumentLayout() = default;

void DocumentLayout::QuickRepAfterPrint() {
    if (countsCopies_ && !IsPreview) {
        // With ClaimedCount set the copy was counted before output, so it is only settled here;
        // raising the counter as well would count it twice.
        if (ClaimedCount)
            ClaimedCount->settle();
        else
            RaisePrintCounter(td, DocTypeCode, DocNumber);
    }
    closeQueries();
}

report::RunResult DocumentLayout::Print() {
    IsPreview = false;
    return printer().print();
}

report::RunResult DocumentLayout::Preview(bool modal) {
    IsPreview = true;
    if (!preview_) preview_ = std::make_unique<report::ReportPreview>(*this, printer());
    return preview_->show(modal);
}

bool DocumentLayout::PrinterSetup() {
    return printer().setup();
}

report::RunResult DocumentLayout::ExportPdf(const std::filesystem::path& file) {
    return report::exportPdf(*this, file);
}

report::ReportPrinter& DocumentLayout::printer() {
    if (!printer_) printer_ = std::make_unique<report::ReportPrinter>(*this);
    return *printer_;
}

DocKey DocumentLayout::docKey() const {
    return {DocTypeCode, DocNumber, selectsByVersion_, DocVersion};
}

void DocumentLayout::openByDocKey(db::Query& query, const std::vector<std::string>& extraNames,
                                  const std::vector<db::Value>& extraValues) const {
    OpenByDocKey(query, docKey(), extraNames, extraValues);
}

void DocumentLayout::loadLogo(report::Image& logo, LogoSize size) const {
    logo.clear();
    logo.stretch = true;
    const std::string file = LogoFileToLoad(td);
    if (!file.empty()) logo.load(file);
    logo.box.width = size.width;
    logo.box.height = size.height;
}

void DocumentLayout::fillSummaryTexts(report::Memo& first, report::Memo& second,
                                      std::string_view longText,
                                      const std::vector<std::string>& notices) const {
    first.clear();
    second.clear();
    // One call serves both memos: its return value fills the first, and the second's lines are
    // handed in as its last argument.
    first.lines = SummaryTexts(td, DocTypeCode, longText, notices, second.lines);
}

}  // namespace zerib::printing
