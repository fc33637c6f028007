/*
 * Lays out the price list report and fills it from one query. The constructor builds the bands
 * once and ties the detail fields to q_arlista by field name. Open then writes the user's name and
 * opens the query for a selection, and Preview shows the result, so Open has to come first. The
 * logo is not part of the fixed layout: it is loaded again before each print.
 */
#include "masterdata/ui/qr_arlista.h"

#include "core/customerlookups.h"
#include "core/dat.h"
#include "core/logosize.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"

namespace zerib::masterdata {

namespace {

// One printed cell, with its place measured within its band. The heading uses field for the
// caption text and leaves mask empty, while the detail uses field for the dataset field; the
// heights come from the loops.
struct Column {
    const char* name;
    double left, top, width;
    const char* field;
    const char* mask;
};

}  // namespace

Tqrarlista::Tqrarlista(core::Td& td)
    : report::Report("Árlista"), q_arlista(td.db1, "q_arlista"), td_(td) {
    page = report::PageSetup::a4();
    // A selection without rows prints nothing, not even a page with headings.
    options.printIfEmpty = false;
    setDataSource(q_arlista);
    buildHeader();
    buildDetail();
    beforePrint = [this](report::Report&) { beforeReportPrint(); };
}

// Defined here, where the printer and preview types are complete; the header only forward-declares
// them for its unique_ptr members.
Tqrarlista::~Tqrarlista() = default;

void Tqrarlista::buildHeader() {
    report::Band& header = addBand(report::BandType::PageHeader, "PageHeaderBand1", 60);
    // The pointer is kept because the picture arrives only in beforeReportPrint; qrl_user is kept
    // likewise for Open.
    I_logo = &header.addImage("I_logo", {0, 0, 50, 50});
    report::Label& caption = header.addLabel("qrl_cim", {230, 0, 200, 24}, "Árlista");
    caption.font().size = 14;
    caption.font().bold = true;
    report::SystemData& made =
        header.addSystemData("qrs_datum", {520, 0, 198, 16}, report::SystemData::Kind::DateTime);
    made.prefix = "Készült: ";
    made.align = report::Align::Right;
    report::SystemData& pageNumber =
        header.addSystemData("qrs_oldal", {520, 18, 198, 16}, report::SystemData::Kind::PageNumber);
    pageNumber.prefix = "Lapszám: ";
    pageNumber.align = report::Align::Right;
    header.addLabel("qrl_keszitette", {520, 36, 80, 16}, "Készítette:");
    qrl_user = &header.addLabel("qrl_user", {600, 36, 118, 16}, "");

    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 36);
    columns.frame.bottom = true;
    columns.font().size = 7;
    columns.font().bold = true;
    // The left edges and widths must agree with the detail fields, and tops 2 and 18 mirror their
    // two lines. One caption can cover two fields: the one at 442 is 104 wide and ends at 546,
    // where ARRES starts at 442 and ELADAR runs from 480 to 546.
    const Column captions[] = {
        {"qrl_kod", 0, 2, 60, "Kód", ""},
        {"qrl_nev", 62, 2, 150, "Megnevezés", ""},
        {"qrl_ervenyes", 214, 2, 56, "Érvényes", ""},
        {"qrl_devizanem", 214, 18, 56, "Devizanem", ""},
        {"qrl_beszlista", 272, 2, 60, "Besz. lista", ""},
        {"qrl_devbeszar", 272, 18, 60, "Dev.besz.", ""},
        {"qrl_eng", 334, 2, 34, "Eng. %", ""},
        {"qrl_beszar", 370, 2, 70, "Beszerzési nettó ár", ""},
        {"qrl_nagyker", 442, 2, 104, "Nagyker. nettó árrés,      bruttó", ""},
        {"qrl_kisker", 548, 2, 104, "Kisker.     nettó árrés%,  bruttó", ""},
        {"qrl_afa", 654, 2, 40, "ÁFA %", ""}};
    // The long captions wrap within their columns.
    for (const Column& c : captions) {
        report::Memo& caption = columns.addMemo(c.name, {c.left, c.top, c.width, 32});
        caption.add(c.field);
    }
}

void Tqrarlista::buildDetail() {
    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 32);
    detail.font().size = 8;
    // Each row takes two lines, at tops 0 and 15. With a height of 15 the second ends at 30,
    // inside the band's 32.
    const Column fields[] = {{"qrdb_arukod", 0, 0, 60, "ARUKOD", ""},
                             {"qrdb_nev", 62, 0, 150, "NEV", ""},
                             {"qrdb_nev2", 62, 15, 150, "NEV2", ""},
                             {"qrdb_mikortol", 214, 0, 56, "MIKORTOL", ""},
                             {"qrdb_devizanem", 214, 15, 56, "DEVIZANEM", ""},
                             {"qrdb_beszlista", 272, 0, 60, "BESZLISTA", "#,###,###.##"},
                             {"qrdb_devbeszar", 272, 15, 60, "DEVBESZAR", "#,###,###.##"},
                             {"qrdb_engedmeny", 334, 0, 34, "ENGEDMENY", "##.##"},
                             {"qrdb_beszar", 370, 0, 70, "BESZAR", "#,###,###.##"},
                             {"qrdb_arres", 442, 0, 36, "ARRES", "##.##"},
                             {"qrdb_eladar", 480, 0, 66, "ELADAR", "##,###,###"},
                             {"qrdb_eladarb", 480, 15, 66, "ELADARB", "##,###,###"},
                             {"qrdb_arresk", 548, 0, 36, "ARRESK", "##.##"},
                             {"qrdb_eladark", 586, 0, 66, "ELADARK", "##,###,###"},
                             {"qrdb_eladarkb", 586, 15, 66, "ELADARKB", "##,###,###"},
                             {"qrdb_afakulcs", 664, 0, 30, "AFAKULCS", ""}};
    for (const Column& c : fields) {
        report::DataField& f = detail.addDataField(c.name, {c.left, c.top, c.width, 15}, c.field);
        f.mask = c.mask;
        // Only fields with a number mask are moved to the right; names, dates and codes keep the
        // default alignment.
        if (*c.mask) f.align = report::Align::Right;
    }

    report::Band& summary = addBand(report::BandType::Summary, "SummaryBand1", 24);
    summary.frame.top = true;
    summary.addLabel("qrl_osszes", {0, 4, 100, 16}, "Összes tétel:");
    // The detail counter, printed after the last row, serves as the total.
    summary.addSystemData("qrs_tetelszam", {102, 4, 60, 16},
                          report::SystemData::Kind::DetailNumber);
}

// Can be called again on the same report for another selection: the title and the user's name are
// rewritten and the query is opened anew, while the bands stay as they were built.
void Tqrarlista::Open(PriceListChoice choice, const PriceSelection& selection,
                      const std::string& day) {
    title = "Árlista";
    std::string name;
    core::UserDisplayName(td_, td_.LoginUserCode, false, name);
    qrl_user->caption = name;
    OpenPriceList(q_arlista, choice, selection, day);
}

void Tqrarlista::Preview() {
    // Both are made at the first preview and kept for later ones. The printer must come first,
    // because the preview refers to it; as it is also declared first, it is destroyed after the
    // preview.
    if (!printer_) printer_ = std::make_unique<report::ReportPrinter>(*this);
    if (!preview_) preview_ = std::make_unique<report::ReportPreview>(*this, *printer_);
    preview_->show(true);
}

void Tqrarlista::beforeReportPrint() {
    const core::LogoPlacement logo = core::ListLogo(td_);
    // Cleared first, so that a missing or unreadable file leaves no earlier logo. The box takes
    // the configured size only after a successful load.
    I_logo->clear();
    if (!logo.File.empty() && I_logo->load(logo.File)) {
        I_logo->box.width = logo.Width;
        I_logo->box.height = logo.Height;
    }
}

}  // namespace zerib::masterdata
