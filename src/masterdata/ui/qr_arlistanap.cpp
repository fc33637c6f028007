/*
 * Prints the price changes of one day, grouped by CSOPORT1, with the earlier price under an
 * article where there is one. Three sources feed it: q_artorles gives the main rows, the company
 * query the heading, and q_regiar the older prices. SetDay must run before Preview, since it opens
 * the main rows and stores the day. While the rows print, the child band's handler queries
 * q_regiar again for the current article.
 */
#include "masterdata/ui/qr_arlistanap.h"

#include "core/dat.h"
#include "core/logosize.h"
#include "masterdata/arvaltnap.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"

namespace zerib::masterdata {

Tqrartorles::Tqrartorles(core::Td& td)
    : report::Report("Árváltozás lista"),
      q_artorles(td.db1, "q_artorles"),
      q_regiar(td.db1, "q_regiar"),
      td_(td),
      companyRows_(td.q_ceg),
      olderRows_(q_regiar) {
    page = report::PageSetup::a4();
    // A day without changes still gives a page, whose heading shows the day and the condition
    // asked for.
    options.printIfEmpty = true;
    // The text is set once; afterwards only the parameters change from article to article.
    q_regiar.SQL().Assign(OlderPriceQuery());
    setDataSource(q_artorles);
    buildHeader();
    buildRows();
    beforePrint = [this](report::Report&) { beforeReportPrint(); };
}

Tqrartorles::~Tqrartorles() = default;

void Tqrartorles::buildHeader() {
    report::Band& header = addBand(report::BandType::PageHeader, "PageHeaderBand1", 124);
    I_logo = &header.addImage("I_logo", {0, 0, 50, 50});
    // The source is set explicitly, because a field otherwise reads from the report's own rows,
    // which also have a NEV field.
    header.addDataField("qrdb_cegnev", {210, 0, 300, 16}, "NEV").source = &companyRows_;
    // Prints the report's title, which SetDay writes.
    report::SystemData& title = header.addSystemData("qrs_title", {210, 20, 300, 24},
                                                     report::SystemData::Kind::ReportTitle);
    title.font().size = 14;
    title.font().bold = true;
    // This label and the next two stay blank until SetDay fills them.
    qrl_nap = &header.addLabel("qrl_nap", {0, 60, 400, 16}, "");
    qrl_feltetel = &header.addLabel("qrl_feltetel", {0, 78, 700, 16}, "");
    qrl_ugyfel = &header.addLabel("qrl_ugyfel", {0, 96, 400, 16}, "");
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

    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 20);
    columns.frame.bottom = true;
    columns.font().bold = true;
    struct Caption {
        const char* name;
        double left, width;
        const char* text;
    };
    const Caption captions[] = {
        {"qrl_kod", 0, 70, "Kód"},           {"qrl_nev", 72, 200, "Megnevezés"},
        {"qrl_beszar", 274, 70, "Besz. ár"}, {"qrl_eladar", 346, 70, "N.ker ár"},
        {"qrl_devar", 418, 70, "Devi. ár"},  {"qrl_devbeszar", 490, 80, "Dev.besz.ár"},
        {"qrl_kisker", 640, 78, "Kisker ár"}};
    for (const Caption& c : captions) {
        report::Label& label = columns.addLabel(c.name, {c.left, 2, c.width, 16}, c.text);
        // The price columns begin at 274, and their captions are aligned right like the numbers
        // below. Besz. ár, for example, ends at 344 just as BESZAR does, while the code and name
        // captions at 0 and 72 stay as they are.
        if (c.left >= 274) label.align = report::Align::Right;
    }
}

void Tqrartorles::buildRows() {
    // A new group starts when CSOPORT1 changes between rows, so the rows have to arrive ordered by
    // it, or a group would be headed more than once.
    report::GroupBand& group = addGroup("GroupHeaderBand1", "CSOPORT1", 20);
    group.font().bold = true;
    group.addLabel("qrl_csoport", {0, 2, 80, 16}, "Árucsoport:");
    group.addDataField("qrdb_csoport", {82, 2, 200, 16}, "CSOPORT1");

    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 18);
    detail.addDataField("qrdb_arukod", {0, 1, 70, 16}, "ARUKOD");
    // The text arrives holding NEV and gets the second name of the row being printed. An empty
    // NEV2 adds only a trailing space.
    detail.addDataField("qrdb_nev", {72, 1, 200, 16}, "NEV").onPrint = [this](report::TextElement&,
                                                                              std::string& text) {
        text += " " + q_artorles.FieldByName("NEV2").AsString();
    };
    struct Number {
        const char* name;
        double left, width;
        const char* field;
        const char* mask;
    };
    // The gap before the last column is meant for the currency: DEVBESZAR ends at 570, DEVIZANEM
    // takes 574 to 614, and ELADARK starts at 640.
    const Number numbers[] = {{"qrdb_beszar", 274, 70, "BESZAR", "#,###,###"},
                              {"qrdb_eladar", 346, 70, "ELADAR", "#,###,###"},
                              {"qrdb_eladardev", 418, 70, "ELADARDEV", "###,###.##"},
                              {"qrdb_devbeszar", 490, 80, "DEVBESZAR", "###,###.##"},
                              {"qrdb_eladark", 640, 78, "ELADARK", "#,###,###"}};
    for (const Number& n : numbers) {
        report::DataField& f = detail.addDataField(n.name, {n.left, 1, n.width, 16}, n.field);
        f.mask = n.mask;
        f.align = report::Align::Right;
    }
    detail.addDataField("qrdb_devizanem", {574, 1, 40, 16}, "DEVIZANEM");

    // The previous price of the article, only where it had one.
    report::Band& older = detail.addChild("ChildBand1", 16);
    older.font().italic = true;
    older.addLabel("qrl_regiar", {72, 0, 200, 14}, "régi ár");
    // The same places and widths as in the detail band, so each old price stands exactly under the
    // new one. A column moved there must be moved here too.
    const Number olderNumbers[] = {{"qrdb_rbeszar", 274, 70, "BESZAR", "#,###,###"},
                                   {"qrdb_reladar", 346, 70, "ELADAR", "#,###,###"},
                                   {"qrdb_reladardev", 418, 70, "ELADARDEV", "###,###.##"},
                                   {"qrdb_rdevbeszar", 490, 80, "DEVBESZAR", "###,###.##"},
                                   {"qrdb_reladark", 640, 78, "ELADARK", "#,###,###"}};
    for (const Number& n : olderNumbers) {
        report::DataField& f = older.addDataField(n.name, {n.left, 0, n.width, 14}, n.field);
        f.mask = n.mask;
        f.align = report::Align::Right;
        // The field names are the same as in the main rows, so without this source the band would
        // repeat the new prices.
        f.source = &olderRows_;
    }
    older.addDataField("qrdb_rdevizanem", {574, 0, 40, 14}, "DEVIZANEM").source = &olderRows_;
    // Runs for each detail row before its child band prints. It binds the article code of the
    // current main row and the stored day, reopens q_regiar and lets the band print only if a row
    // came back, so an article without an earlier price takes up no extra space.
    older.beforePrint = [this](report::Band&, bool& print) {
        core::Td::OpenQueryParams(q_regiar, {"arukod", "mikortol"}, false,
                                  {q_artorles.FieldByName("ARUKOD").value(), db::Value(day_)});
        print = !q_regiar.IsEmpty();
    };

    report::Band& summary = addBand(report::BandType::Summary, "SummaryBand1", 24);
    summary.frame.top = true;
    summary.addLabel("qrl_osszes", {0, 4, 100, 16}, "Összes tétel:");
    summary.addSystemData("qrs_tetelszam", {102, 4, 60, 16},
                          report::SystemData::Kind::DetailNumber);
}

// Prepares the report for one day and can be called again for another. customerGroup only appears
// in the heading; the rows are chosen by the selection and the day.
void Tqrartorles::SetDay(const PriceSelection& selection, const std::string& day,
                         const std::string& customerGroup) {
    title = "Árváltozás lista";
    // Kept because the older prices are queried later, during printing, when the argument is gone.
    day_ = day;
    qrl_user->caption = td_.LoginUserName;
    qrl_nap->caption = "Árváltozás napja:" + day;
    qrl_feltetel->caption = "Feltétel:" + DayPricesConditionText(selection);
    qrl_ugyfel->caption = "Ügyfél:" + customerGroup;
    OpenDayPrices(q_artorles, selection, day);
}

void Tqrartorles::Preview() {
    // The printer is made before the preview that refers to it, and both are reused by later
    // calls.
    if (!printer_) printer_ = std::make_unique<report::ReportPrinter>(*this);
    if (!preview_) preview_ = std::make_unique<report::ReportPreview>(*this, *printer_);
    preview_->show(true);
}

void Tqrartorles::beforeReportPrint() {
    // The company name in the heading comes from this shared query. It is opened only if closed,
    // so a cursor in use elsewhere is not disturbed.
    if (!td_.q_ceg.Active()) core::Td::ReopenQuery(td_.q_ceg);
    const core::LogoPlacement logo = core::ListLogo(td_);
    // Without the clearing, a logo from the previous print would remain when no file is set or it
    // cannot be loaded.
    I_logo->clear();
    if (!logo.File.empty() && I_logo->load(logo.File)) {
        I_logo->box.width = logo.Width;
        I_logo->box.height = logo.Height;
    }
}

}  // namespace zerib::masterdata
