/*
 * Prints daily closing balances grouped by desk and works out the averages while the lines print.
 * A run first clears both ClosingMean accumulators; then each group header clears desk_, each
 * detail line feeds desk_ and all_, the group footer shows desk_ and the summary shows all_. A
 * desk gets one single average only if q_zaro delivers its rows together. The text given to
 * SetHeading stays on the label until the next call.
 */
#include "finance/ui/qr_patlag.h"

#include "core/dat.h"
#include "platform/report/pagesetup.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/text/floatformat.h"

namespace zerib::finance {

namespace {

// Closings print in whole units.
constexpr const char* kClosingMask = "###,###,##0";

}  // namespace

Tqr_patlag::Tqr_patlag(core::Td& td)
    : report::Report(kPatlagTitle),
      q_zaro(td.db1, "q_zaro"),
      header(*this, td, {.logoOnMatrix = true}),
      td_(td) {
    page = report::PageSetup::a4();
    options.firstPageHeader = true;
    options.lastPageFooter = true;
    font.size = 9;
    setDataSource(q_zaro);

    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 36);
    columns.frame.bottom = true;
    L_heading = &columns.addLabel("L_heading", {0, 2, 540, 14}, "");
    columns.addLabel("qrl_datum", {120, 20, 80, 14}, "Dátum");
    columns.addLabel("qrl_zaro", {210, 20, 100, 14}, "Záró egyenleg").align = report::Align::Right;

    report::GroupBand& group = addGroup("QRGroup_pkod", "PKOD", 20);
    group.font().bold = true;
    group.addDataField("qrdb_gpnev", {0, 3, 220, 14}, "PNEV");
    group.addDataField("qrdb_gpkod", {224, 3, 60, 14}, "PKOD");
    // The header prints before its desk's lines, so the next desk starts empty; all_ is left alone
    // because it spans the desks.
    group.beforePrint = [this](report::Band&, bool&) { desk_ = {}; };

    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 16);
    detail.addDataField("qrdb_datum", {120, 1, 80, 14}, "DATUM");
    report::DataField& closing = detail.addDataField("qrdb_zaro", {210, 1, 100, 14}, "ZARO");
    closing.align = report::Align::Right;
    closing.mask = kClosingMask;
    // Adds the field's value, not its masked text. With closings of 100 and 300 at one desk and
    // 800 at another, the desks average 200 and 800 and the summary 400 over three lines, not 500
    // as a mean of the two desk averages.
    detail.beforePrint = [this](report::Band&, bool&) {
        const double value = q_zaro.FieldByName("ZARO").AsFloat();
        desk_.add(value);
        all_.add(value);
    };

    report::Band& footer = group.addFooter("QRGroupFooter_pkod", 20);
    footer.frame.top = true;
    footer.addDataField("qrdb_fpnev", {0, 3, 220, 14}, "PNEV");
    footer.addDataField("qrdb_fpkod", {224, 3, 60, 14}, "PKOD");
    L_gatlag = &footer.addLabel("L_gatlag", {290, 3, 180, 14}, "");
    footer.beforePrint = [this](report::Band&, bool&) {
        L_gatlag->caption = "Átlag: " + text::formatFloat(kClosingMask, desk_.Value());
    };

    report::Band& summary = addBand(report::BandType::Summary, "SummaryBand1", 22);
    summary.frame.top = true;
    summary.font().bold = true;
    summary.addLabel("qrl_mind", {0, 4, 220, 14}, "Mind összesen :");
    L_atlag = &summary.addLabel("L_atlag", {290, 4, 180, 14}, "");
    summary.beforePrint = [this](report::Band&, bool&) {
        L_atlag->caption = "Átlag: " + text::formatFloat(kClosingMask, all_.Value());
    };

    // The same report object can run more than once, for a preview and then a print; without this
    // reset the second run would average over the first run's lines too.
    beforePrint = [this](report::Report&) {
        desk_ = {};
        all_ = {};
        header.BeforePrint(td_.LoginUserName);
    };
}

// Defaulted here because unique_ptr needs the complete printer and preview types to delete them,
// and the header only forward-declares them.
Tqr_patlag::~Tqr_patlag() = default;

void Tqr_patlag::SetHeading(const std::string& heading) {
    L_heading->caption = heading;
}

report::ReportPrinter& Tqr_patlag::printer() {
    if (!printer_) printer_ = std::make_unique<report::ReportPrinter>(*this);
    return *printer_;
}

report::ReportPreview& Tqr_patlag::preview() {
    if (!preview_) preview_ = std::make_unique<report::ReportPreview>(*this, printer());
    return *preview_;
}

}  // namespace zerib::finance
