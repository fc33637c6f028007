/*
 * Lays out the late-payment interest report: invoices grouped by customer and currency, with a sum
 * under each group and a closing line of totals per currency. The constructor builds the bands and
 * attaches callbacks that run while the report prints. The detail callback both drops rows without
 * interest and adds the others to totals_, which the summary callback turns into text, so the
 * totals depend on the detail rows having gone through first. The report's own beforePrint empties
 * totals_ for each run. The printer and preview are created on first request and then reused.
 */
#include "finance/ui/qr_kkamat.h"

#include "core/dat.h"
#include "platform/report/pagesetup.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::finance {

namespace {

constexpr const char* kGrossMask = "###,###,###,###";
constexpr const char* kInterestMask = "###,###,###,##0";
// A foreign-currency gross keeps its cents; the interest is always whole.
constexpr const char* kCurrencyGrossMask = "###,###,###,##0.00";
// Height of one text line, shared by the labels, the fields and the detail band itself, so a
// change moves them all together.
constexpr double kRow = 14;

}  // namespace

// Only binds q_lista to the database and names it as data source; its SQL is not set here. The
// query must supply the fields named below, because the bands and callbacks read them from its
// current row.
Tqr_kkamat::Tqr_kkamat(core::Td& td)
    : report::Report("Késedelmi kamat"), q_lista(td.db1, "q_lista"), header(*this, td), td_(td) {
    page = report::PageSetup::a4();
    options.firstPageHeader = true;
    options.lastPageFooter = true;
    font.family = "Arial";
    font.size = 8;
    setDataSource(q_lista);
    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 38);
    columns.frame.bottom = true;
    // The parameter line is longer than the header's middle column: it gets the page's width.
    L_param = &columns.addLabel("L_param", {0, 2, 580, kRow}, "");
    struct Title {
        const char* name;
        double left, width;
        const char* text;
        bool right;
    };
    // Positions are left and width, and the detail fields repeat them by hand: "Bizonylat" is at
    // 32, 60 in both. The gross column ends at 298 + 74 = 372, leaving room for the currency code
    // at 374 before the interest starts at 398. Move a title and its field together.
    const Title titles[] = {{"qrl_tipus", 0, 30, "Tipus", false},
                            {"qrl_bizonylat", 32, 60, "Bizonylat", false},
                            {"qrl_teljkelt", 94, 54, "Telj. kelte", false},
                            {"qrl_paroskelt", 150, 88, "Pénzügyi telj.kelte", false},
                            {"qrl_szamlakelt", 242, 54, "Számla kelte", false},
                            {"qrl_brutto", 298, 74, "Bruttó", true},
                            {"qrl_kamat", 398, 76, "Késedelmi kamat", true},
                            {"qrl_knap", 494, 24, "nap", true},
                            {"qrl_fizhatido", 522, 58, "Fiz.határidő", false}};
    for (const Title& t : titles)
        columns.addLabel(t.name, {t.left, 20, t.width, kRow}, t.text).align =
            t.right ? report::Align::Right : report::Align::Left;

    // The currency is part of the key, so a customer with HUF and EUR invoices gets two groups and
    // no group sum mixes currencies. The code separates customers of the same name. Rows must
    // arrive ordered by these fields, or one customer breaks into several groups.
    report::GroupBand& group =
        addGroup("GroupHeaderBand1", "UGYFELNEV + UGYFELKOD + DEVIZANEM", 18);
    group.font().bold = true;
    group.addLabel("qrl_ugyfel", {0, 3, 40, kRow}, "Ügyfél:");
    group.addDataField("qrdb_gugyfelkod", {42, 3, 52, kRow}, "UGYFELKOD");
    group.addDataField("qrdb_gugyfelnev", {96, 3, 400, kRow}, "UGYFELNEV").shrinkToFit = true;

    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", kRow);
    // Reuses Title with another meaning: text holds the name of the data field, and the loop below
    // does not read right. The right-aligned number fields are added separately after it.
    const Title texts[] = {{"qrdb_tipus", 0, 30, "TIPUS", false},
                           {"qrdb_bizonylat", 32, 60, "BIZONYLAT", false},
                           {"qrdb_teljkelt", 94, 54, "TELJKELT", false},
                           {"qrdb_paroskelt", 150, 88, "PAROSKELT", false},
                           {"qrdb_szamlakelt", 242, 54, "SZAMLAKELT", false},
                           {"qrdb_devizanem", 374, 22, "DEVIZANEM", false},
                           {"qrdb_kdevizanem", 476, 22, "DEVIZANEM", false},
                           {"qrdb_fizhatido", 522, 58, "FIZHATIDO", false}};
    for (const Title& t : texts)
        detail.addDataField(t.name, {t.left, 0, t.width, kRow}, t.text).shrinkToFit = true;
    report::DataField& gross = detail.addDataField("qrdb_brutto", {298, 0, 74, kRow}, "BRUTTOERT");
    gross.align = report::Align::Right;
    gross.shrinkToFit = true;
    // The mask depends on the row's currency, so one fixed mask cannot serve; this replaces the
    // text with the value formatted for that row. Trimming lets a code padded with spaces still
    // match "HUF".
    gross.onPrint = [this](report::TextElement&, std::string& text) {
        const bool forint = text::trim(q_lista.FieldByName("DEVIZANEM").AsString()) == "HUF";
        text = text::formatFloat(forint ? kGrossMask : kCurrencyGrossMask,
                                 q_lista.FieldByName("BRUTTOERT").AsFloat());
    };
    report::DataField& interest = detail.addDataField("qrdb_kamat", {398, 0, 76, kRow}, "KAMAT");
    interest.align = report::Align::Right;
    interest.mask = kInterestMask;
    report::DataField& days = detail.addDataField("qrdb_knap", {494, 0, 24, kRow}, "KNAP");
    days.align = report::Align::Right;
    days.mask = "##0";
    // Only the invoices that carry interest print; those under the threshold hold 0.
    detail.beforePrint = [this](report::Band&, bool& print) {
        const double value = q_lista.FieldByName("KAMAT").AsFloat();
        print = value != 0;
        // Adds the row under its trimmed currency, so padded and unpadded codes share one total.
        // The count relies on this callback running once per row in a run.
        if (print) totals_[text::trim(q_lista.FieldByName("DEVIZANEM").AsString())] += value;
    };

    report::Band& footer = group.addFooter("GroupFooterBand1", 20);
    footer.frame.top = true;
    footer.font().bold = true;
    footer.addDataField("qrdb_fugyfelnev", {0, 3, 290, kRow}, "UGYFELNEV").shrinkToFit = true;
    footer.addLabel("qrl_osszesen", {294, 3, 78, kRow}, "Összesen:");
    // Rows left out of the detail hold 0, so the sum equals that of the printed rows whether or
    // not they are counted.
    report::ExpressionField& sum =
        footer.addExpression("qre_kamat", {398, 3, 76, kRow}, "SUM(KAMAT)");
    sum.align = report::Align::Right;
    sum.mask = kInterestMask;
    // Starts the next group from zero; without it each footer would also carry the groups before
    // it.
    sum.resetAfterPrint = true;
    footer.addDataField("qrdb_fdevizanem", {476, 3, 22, kRow}, "DEVIZANEM");
    // The capture refers to the field inside the footer band, not to a local copy, so it stays
    // valid after the constructor returns. A group of 0 and 350 prints its footer with 350; a
    // group of zeros prints none.
    footer.beforePrint = [&sum](report::Band&, bool& print) { print = sum.value().asNumber() > 0; };

    report::Band& summary = addBand(report::BandType::Summary, "SummaryBand1", 22);
    summary.frame.top = true;
    summary.font().bold = true;
    summary.addLabel("qrl_mindosszesen", {0, 4, 120, kRow}, "Mindösszesen:");
    L_mindosszesen = &summary.addLabel("L_mindosszesen", {124, 4, 374, kRow}, "");
    L_mindosszesen->align = report::Align::Right;
    // Joins the totals with three spaces: 12 for EUR and 350 for HUF give "12 EUR   350 HUF". With
    // no interest at all the line is a formatted 0 without a currency.
    summary.beforePrint = [this](report::Band&, bool&) {
        std::string line;
        for (const auto& [currency, value] : totals_)
            line += (line.empty() ? "" : "   ") + text::formatFloat(kInterestMask, value) + " " +
                    currency;
        L_mindosszesen->caption = line.empty() ? text::formatFloat(kInterestMask, 0) : line;
    };

    // The same report object can run more than once, for instance in the preview and then on the
    // printer. Without the clearing, a total of 350 would show as 700 on the second run.
    beforePrint = [this](report::Report&) {
        totals_.clear();
        header.BeforePrint(td_.LoginUserName);
    };
}

Tqr_kkamat::~Tqr_kkamat() = default;

report::ReportPrinter& Tqr_kkamat::printer() {
    if (!printer_) printer_ = std::make_unique<report::ReportPrinter>(*this);
    return *printer_;
}

// Goes through printer(), so the printer exists before the preview that refers to it, and both
// work on this same report.
report::ReportPreview& Tqr_kkamat::preview() {
    if (!preview_) preview_ = std::make_unique<report::ReportPreview>(*this, printer());
    return *preview_;
}

}  // namespace zerib::finance
