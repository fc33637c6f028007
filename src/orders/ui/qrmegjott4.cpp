/*
 * Prints a master-detail list on A4: a bold row per article from q_cikkek and, beneath it, that
 * article's order lines from q_sorok with two computed figures. The constructor lays out the bands
 * once and hangs the handlers on them. At the start of a run both statements are rebuilt from
 * WorkTable, so the name must be set by then. Each article row then reopens q_sorok with its own
 * keys and starts a new share_, and the line rows draw on that share one after another, so their
 * order decides what each one gets.
 */
#include "orders/ui/qrmegjott4.h"

#include "core/customerlookups.h"
#include "core/dat.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/text/floatformat.h"

namespace zerib::orders {

namespace {

constexpr const char* kQuantityMask = "###,##0.##";

report::TextElement& right(report::TextElement& element) {
    element.align = report::Align::Right;
    return element;
}

// Article columns: code, name, on hand, reserved, free, elsewhere, together.
constexpr double kCodeX = 0, kNameX = 80, kStockX = 330, kFigureW = 56;
// Order-line columns under the article.
constexpr double kCustomerX = 40, kNumberX = 250, kDateX = 330, kQuantityX = 400, kIssueX = 470,
                 kRemainX = 540;

}  // namespace

// Both queries are declared ahead of lines_ in the class, so lines_ binds to a q_sorok that
// already exists. The report itself walks q_cikkek; lines_ serves only the sub-detail band.
Tqrmegjott4::Tqrmegjott4(core::Td& td)
    : report::Report(kMegjott3Caption),
      q_cikkek(td.db1, "q_cikkek"),
      q_sorok(td.db1, "q_sorok"),
      header(*this, td),
      td_(td),
      lines_(q_sorok) {
    page = report::PageSetup::a4();
    font.size = 8;
    setDataSource(q_cikkek);

    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 34);
    columns.frame.bottom = true;
    const struct {
        const char* name;
        const char* caption;
        double x, y, w;
        bool right;
    } heads[] = {{"qrl_arukod", "Árukód", kCodeX, 2, 78, false},
                 {"qrl_megnev", "Megnevezés", kNameX, 2, 240, false},
                 {"qrl_raktaron", "Raktáron", kStockX, 2, kFigureW, true},
                 {"qrl_foglalt", "Foglalt", kStockX + 60, 2, kFigureW, true},
                 {"qrl_szabad", "Szabad", kStockX + 120, 2, kFigureW, true},
                 {"qrl_mashol", "Máshol", kStockX + 180, 2, kFigureW, true},
                 {"qrl_osszesen", "Összeen", kStockX + 240, 2, kFigureW, true},
                 {"qrl_ugyfel", "Ügyfél", kCustomerX, 18, 200, false},
                 {"qrl_bizonylat", "Bizonylat", kNumberX, 18, 76, false},
                 {"qrl_rendkelte", "Rend.kelte", kDateX, 18, 66, false},
                 {"qrl_menny", "menny.", kQuantityX, 18, 60, true},
                 {"qrl_kiadhato_h", "Kiadható", kIssueX, 18, 60, true},
                 {"qrl_marad_h", "Marad", kRemainX, 18, 60, true}};
    for (const auto& h : heads) {
        report::Label& label = columns.addLabel(h.name, {h.x, h.y, h.w, 14}, h.caption);
        if (h.right) right(label);
    }

    report::Band& article = addBand(report::BandType::Detail, "DetailBand1", 30);
    article.frame.top = true;
    article.font().bold = true;
    article.addDataField("qrdb_arukod", {kCodeX, 2, 78, 14}, "ARUKOD");
    article.addDataField("qrdb_arunev", {kNameX, 2, 240, 14}, "ARUNEV");
    article.addDataField("qrdb_arunev2", {kNameX, 16, 240, 14}, "ARUNEV2");
    // The order must match the captions from Raktáron to Összeen, as both rows step by 60 from
    // kStockX: MASHOL, with i = 3, lands at 330 + 180 = 510, right under Máshol.
    const char* figures[] = {"RAKTARON", "FOGLALVA", "SZABAD", "MASHOL", "OSSZESEN"};
    for (int i = 0; i < 5; ++i) {
        auto& field = article.addDataField(std::string("qrdb_") + figures[i],
                                           {kStockX + 60.0 * i, 2, kFigureW, 14}, figures[i]);
        field.mask = kQuantityMask;
        right(field);
    }
    article.beforePrint = [this](report::Band&, bool&) { articleBeforePrint(); };

    report::SubDetailBand& line = addSubDetail("QRSubDetail_sor", lines_, 15);
    line.addDataField("qrdb_ugyfelnev", {kCustomerX, 1, 205, 13}, "UGYFELNEV");
    line.addDataField("qrdb_bizonylat", {kNumberX, 1, 76, 13}, "BIZONYLAT");
    line.addDataField("qrdb_teljkelt", {kDateX, 1, 66, 13}, "TELJKELT");
    auto& quantity = line.addDataField("qrdb_mennyiseg", {kQuantityX, 1, 60, 13}, "MENNYISEG");
    quantity.mask = kQuantityMask;
    right(quantity);
    // No field backs these two labels, so they are kept as pointers for lineBeforePrint to fill
    // before each line.
    qrl_kiadhato = &line.addLabel("qrl_kiadhato", {kIssueX, 1, 60, 13}, "");
    qrl_marad = &line.addLabel("qrl_marad", {kRemainX, 1, 60, 13}, "");
    right(*qrl_kiadhato);
    right(*qrl_marad);
    line.beforePrint = [this](report::Band&, bool&) { lineBeforePrint(); };

    report::Band& summary = addBand(report::BandType::Summary, "SummaryBand1", 20);
    summary.frame.top = true;
    summary.addLabel("qrl_osszestetel", {kCodeX, 3, 80, 14}, "Összes tétel:");
    summary.addExpression("qre_db", {kNameX, 3, 60, 14}, "Count");

    report::Band& pageFooter = addBand(report::BandType::PageFooter, "PageFooterBand1", 16);
    pageFooter.addLabel("qrl_nev", {0, 2, 120, 12}, "Zerib 5 * qr_megjott4").font().size = 6;

    beforePrint = [this](report::Report&) { QuickRepBeforePrint(); };
}

// Defaulted here, where the printer and preview headers are included: unique_ptr needs the
// complete types to delete them, and the class header only forward-declares them.
Tqrmegjott4::~Tqrmegjott4() = default;

report::ReportPrinter& Tqrmegjott4::printer() {
    if (!printer_) printer_ = std::make_unique<report::ReportPrinter>(*this);
    return *printer_;
}

// Built on first use and then kept. It goes through printer(), so previewing and direct printing
// work with one ReportPrinter; preview_ is declared after printer_ and is therefore destroyed
// first.
report::ReportPreview& Tqrmegjott4::preview() {
    if (!preview_) preview_ = std::make_unique<report::ReportPreview>(*this, printer());
    return *preview_;
}

void Tqrmegjott4::QuickRepBeforePrint() {
    std::string user;
    core::UserDisplayName(td_, td_.LoginUserCode, false, user);
    header.BeforePrint(user);
    // Both queries are closed before their text changes, so rows of the previous run's work table
    // cannot carry over.
    q_cikkek.Close();
    q_cikkek.SQL().SetText(WithWorkTable(kMegjott3Articles, WorkTable));
    q_sorok.Close();
    q_sorok.SQL().SetText(WithWorkTable(kMegjott3ArticleLines, WorkTable));
}

void Tqrmegjott4::articleBeforePrint() {
    // Replaces whatever the previous article left over; otherwise one article's remainder would be
    // handed to the next one's orders.
    share_ = FirstComeFirstServed(q_cikkek.FieldByName("OSSZESEN").AsFloat());
    q_sorok.Close();
    // Article and warehouse together select the lines, so an article listed for two warehouses
    // gets separate lines and a separate share for each.
    q_sorok.ParamByName("arukod").SetValue(q_cikkek.FieldByName("ARUKOD").value());
    q_sorok.ParamByName("raktar").SetValue(q_cikkek.FieldByName("RAKTAR").value());
    q_sorok.Open();
}

void Tqrmegjott4::lineBeforePrint() {
    // share_ carries the remainder from line to line, so Take has to run once per printed line, in
    // print order.
    const IssueShare share = share_.Take(q_sorok.FieldByName("MENNYISEG").AsFloat());
    qrl_kiadhato->caption = text::formatFloat("###,###", share.Issuable);
    qrl_marad->caption = text::formatFloat("###,##0", share.Remaining);
}

}  // namespace zerib::orders
