/*
 * Lays out the page header of the stocktaking check lists once, in the constructor, and fills its
 * changing parts at each run. The beforePrint handler lets the derived list put its texts into
 * warehouseShown and cutoffShown through beforeRun, then copies them into the blank labels whose
 * pointers were kept. Preview drives the same report object through a printer and a preview window
 * made on first use.
 */
#include "stock/ui/qr_lellistpage.h"

#include "core/customerlookups.h"
#include "core/dat.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/text/utf8.h"

namespace zerib::stock {

// title is copied into the base, not moved, because the caption label needs it again below.
CountListPage::CountListPage(core::Td& td, std::string title, const char* linesName)
    : report::Report(title), lines(td.db1, linesName), td_(td), companyRows_(td.q_ceg) {
    page = report::PageSetup::a4();
    options.printIfEmpty = true;
    setDataSource(lines);

    report::Band& header = addBand(report::BandType::PageHeader, "PageHeaderBand1", 82);
    // NEV comes from the company rows here; ArticleNames looks for a field of the same name in the
    // list's own rows.
    header.addDataField("qrdb_cegnev", {0, 0, 400, 16}, "NEV").source = &companyRows_;
    report::Label& caption = header.addLabel("qrl_cim", {0, 20, 520, 22}, title);
    caption.font().bold = true;
    caption.font().size = 14;
    header.addLabel("qrl_keszultcim", {540, 0, 60, 16}, "Készült:");
    header.addSystemData("qrs_datum", {600, 0, 118, 16}, report::SystemData::Kind::Date).align =
        report::Align::Right;
    header.addLabel("qrl_oldalcim", {540, 18, 60, 16}, "Oldal:");
    header.addSystemData("qrs_oldal", {600, 18, 118, 16}, report::SystemData::Kind::PageNumber)
        .align = report::Align::Right;
    header.addLabel("qrl_raktarcim", {0, 46, 60, 16}, "Raktár:");
    qrl_raktar = &header.addLabel("qrl_raktar", {62, 46, 60, 16}, "");
    header.addLabel("qrl_fordulonapcim", {140, 46, 80, 16}, "Fordulónap:");
    qrl_fordulonap = &header.addLabel("qrl_fordulonap", {222, 46, 100, 16}, "");
    header.addLabel("qrl_keszitettecim", {0, 64, 60, 16}, "Készítte:");
    qrl_keszitette = &header.addLabel("qrl_keszitette", {62, 64, 300, 16}, "");

    beforePrint = [this](report::Report&) {
        if (!td_.q_ceg.Active()) core::Td::ReopenQuery(td_.q_ceg);
        // Has to run before the two captions are copied, or they would show the previous run's
        // texts.
        beforeRun();
        qrl_raktar->caption = warehouseShown;
        qrl_fordulonap->caption = cutoffShown;
        std::string maker;
        core::UserDisplayName(td_, td_.LoginUserCode, false, maker);
        qrl_keszitette->caption = maker;
    };
}

CountListPage::~CountListPage() = default;

void CountListPage::Preview() {
    // The preview holds on to the printer made here, so the printer comes first.
    if (!printer_) printer_ = std::make_unique<report::ReportPrinter>(*this);
    if (!preview_) preview_ = std::make_unique<report::ReportPreview>(*this, *printer_);
    preview_->show(true);
}

// Null rows give an empty string and a missing field counts as empty, but the blank between the
// names stays: "Bolt" with an empty NEV2 gives "Bolt ".
std::string ArticleNames(report::DataSource* rows) {
    if (!rows) return {};
    const auto field = [rows](const char* name) {
        return rows->hasField(name) ? text::trim(rows->displayText(name)) : std::string();
    };
    return field("NEV") + " " + field("NEV2");
}

}  // namespace zerib::stock
