/*
 * Turns query rows into book-stock figures and supplies the headers and figure columns that show
 * them. A report creates BookListFrame in its constructor, adds figure labels to its own bands
 * under a prefix, and calls fill at the start of each run. For each row FiguresOfRow reads and
 * rounds the values, BookFigures::add sums them, and showFigures writes a row or a sum into the
 * labels with that prefix. Label positions and captions share one column numbering: -1 for the
 * month, 0 to 2 for the article's data, 3 to 10 for the figures.
 */
#include "stock/ui/qr_cmerlegframe.h"

#include "core/altproc.h"
#include "core/dat.h"
#include "platform/report/datasource.h"
#include "platform/report/format.h"
#include "printing/layoutframe.h"

namespace zerib::stock {

namespace {

constexpr double kLineQrCmerlegframe = 16;
// The figure columns fill the rest of the width: column 10 starts at 342 + 7 * 87 = 951 and ends
// at 951 + 85 = 1036, the right end of the rule under the headings. Changing one of these values
// moves that edge.
constexpr double kFigureLeft = 342;
constexpr double kFigureStep = 87;
constexpr double kFigureWidth = 85;

// A column the query lacks counts as 0, so lists with fewer columns can use the same code.
double number(const report::DataSource& rows, const char* field) {
    return rows.hasField(field) ? rows.value(field).asDouble() : 0;
}

struct FigureColumn {
    int column;
    const char* mask;
};
// The entries must stay in the order of the array in showFigures, since both are read with the
// same index.
constexpr FigureColumn kFirstLine[] = {{3, "###,##0"},     {4, "###,###"},     {5, "###,###"},
                                       {6, "###,###,###"}, {7, "###,###,##0"}, {8, "###,###,##0"},
                                       {9, "###,###"},     {10, "###,##0"}};
constexpr const char* kValueMask = "###,###,##0";

// A value as the list prints it, in whole forints.
double printedValue(double value) {
    // Formatting and parsing back yields exactly the number on paper: 1234.4 becomes 1234. Sums of
    // such values agree with the printed lines.
    return core::ParseNumber(report::formatNumber(value, kValueMask));
}

report::Label& textLabel(report::Band& band, const std::string& name, report::Box box,
                         report::Align align = report::Align::Left) {
    report::Label& l = band.addLabel(name, box, "");
    l.align = align;
    return l;
}

// Labels not found in the band are skipped.
void setTextQrCmerlegframe(report::Band& band, const std::string& name, const std::string& text) {
    if (auto* l = dynamic_cast<report::Label*>(band.findElement(name))) l->caption = text;
}

}  // namespace

// The average price is left out, as adding averages gives no meaningful total.
void BookFigures::add(const BookFigures& r) {
    openQty += r.openQty;
    openValue += r.openValue;
    buyQty += r.buyQty;
    buyValue += r.buyValue;
    sellQty += r.sellQty;
    sellValue += r.sellValue;
    cost += r.cost;
    oversold += r.oversold;
    otherQty += r.otherQty;
    otherValue += r.otherValue;
    closeQty += r.closeQty;
    closeValue += r.closeValue;
    margin += r.margin;
    expectedCost += r.expectedCost;
    oversoldValue += r.oversoldValue;
    bookCheck += r.bookCheck;
}

// The order of steps matters: the check is taken from the raw values, then the values are rounded
// to what is printed, and only then are margin and expected cost derived. With sales of 1000.4 and
// cost of 700.6 the list shows 1000 and 701, and the margin is 299, matching the printed figures,
// where the raw difference of 299.8 would print as 300.
BookFigures FiguresOfRow(const report::DataSource& rows) {
    BookFigures f;
    f.openQty = number(rows, "NYITOMENNY");
    f.openValue = number(rows, "NYITOERT");
    f.buyQty = number(rows, "BESZMENNY");
    f.buyValue = number(rows, "BESZERT");
    f.sellQty = number(rows, "ELADMENNY");
    f.sellValue = number(rows, "ELADERT");
    f.cost = number(rows, "ELABE");
    f.oversold = number(rows, "TULELAD");
    f.average = number(rows, "ATLAGAR");
    f.otherQty = number(rows, "EGYEBMENNY");
    f.otherValue = number(rows, "EGYEBERT");
    f.closeQty = number(rows, "ZAROMENNY");
    f.closeValue = number(rows, "ZAROERT");
    // Opening plus purchases minus cost plus other changes should equal closing: 1000 + 500 - 300
    // + 0 - 1200 = 0. It is computed before the rounding below, which would otherwise add
    // differences of its own.
    f.bookCheck = f.openValue + f.buyValue - f.cost + f.otherValue - f.closeValue;
    for (double* value :
         {&f.openValue, &f.buyValue, &f.sellValue, &f.cost, &f.otherValue, &f.closeValue})
        *value = printedValue(*value);
    // The monthly sums have no kind column: they list stock-kept articles' figures as theirs.
    const bool stockKept =
        !rows.hasField("KESZLETES") || rows.value("KESZLETES").asString().starts_with("I");
    // For articles not kept in stock the oversold value, margin and expected cost are not set
    // here, so those rows bring no margin into the totals.
    if (stockKept) {
        // Rows summed over warehouses bring their oversold quantities at each one's average.
        f.oversoldValue = printedValue(rows.hasField("TULELADERT") ? number(rows, "TULELADERT")
                                                                   : f.oversold * f.average);
        f.margin = f.sellValue - f.cost;
        // Expected cost adds the value of goods sold beyond stock: 3 oversold at an average of
        // 120.4 give 361, and with a cost of 701 the result is 1062.
        f.expectedCost = f.cost + f.oversoldValue;
    }
    return f;
}

// A zero base prints dashes instead of dividing by zero. A margin of 299 on a cost of 701 gives
// 42.65%.
std::string PercentText(double part, double base) {
    if (base == 0) return "---";
    return report::formatNumber(part / base * 100, "####.##") + "%";
}

// The year and month flags are set before the body runs, because x and width consult the month
// flag while the headings are placed.
BookListFrame::BookListFrame(report::Report& report, core::Td& td, bool withYear, bool withMonth)
    : report_(report), td_(td), withYear_(withYear), withMonth_(withMonth) {
    report::Band& page = report.addBand(report::BandType::PageHeader, "PageHeaderBand1", 104);
    const printing::LogoSize logo = printing::FixedHeightLogoSize(td.LogoAspectRatio);
    // Only the logo's space is reserved here; fill loads the picture at each run.
    page.addImage("i_logo", {0, 0, double(logo.width), double(logo.height)});
    report::Label& company = textLabel(page, "qrl_ceg", {210, 0, 540, 20});
    company.font().bold = true;
    company.font().size = 12;
    report::Label& title = textLabel(page, "qrl_cim", {210, 22, 540, 22});
    title.font().bold = true;
    title.font().size = 14;
    textLabel(page, "qrl_idoszak", {210, 46, 540, kLineQrCmerlegframe});
    textLabel(page, "qrl_feltetel", {0, 66, 1036, kLineQrCmerlegframe});
    textLabel(page, "qrl_keszitette", {0, 84, 500, kLineQrCmerlegframe});
    auto& made = page.addSystemData("qrsd_keszult", {760, 0, 276, kLineQrCmerlegframe},
                                    report::SystemData::Kind::DateTime);
    made.prefix = "Készült: ";
    made.align = report::Align::Right;
    auto& pageNo = page.addSystemData("qrsd_lapszam", {760, 18, 276, kLineQrCmerlegframe},
                                      report::SystemData::Kind::PageNumber);
    pageNo.prefix = "Lapszám: ";
    pageNo.align = report::Align::Right;
    if (withYear)
        textLabel(page, "qrl_ev", {760, 36, 276, kLineQrCmerlegframe}, report::Align::Right);

    report::Band& columns = report.addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 38);
    columns.font().bold = true;
    columns.font().size = 8;
    const auto caption = [&](const char* name, int column, int line, const char* text) {
        // Headings of figure columns are right-aligned like the figures below them, the others
        // left-aligned.
        const bool figure = column >= 3;
        columns
            .addLabel(
                name,
                {x(column), 2 + line * kLineQrCmerlegframe, width(column), kLineQrCmerlegframe},
                text)
            .align = figure ? report::Align::Right : report::Align::Left;
    };
    caption("qrl_arukod", 0, 0, "Árukód");
    caption("qrl_raktar", 0, 1, "Raktár");
    caption("qrl_megnevezes", 1, 0, "Megnevezés");
    caption("qrl_megys", 2, 0, "M.egys.");
    caption("qrl_atlagar", 2, 1, "Átlagos besz.ár");
    caption("qrl_nyito", 3, 0, "Nyitó készlet");
    caption("qrl_beszerzes", 4, 0, "Beszerzés");
    caption("qrl_ertekesites", 5, 0, "Értékesítés");
    caption("qrl_elabe", 6, 0, "Ért.besz.áron");
    caption("qrl_varhatoelabe", 6, 1, "Várható elábé");
    caption("qrl_arres", 7, 0, "Árrés");
    caption("qrl_varhatoarres", 8, 0, "Várható árrés");
    caption("qrl_egyeb", 9, 0, "Egyéb változás");
    caption("qrl_zaro", 10, 0, "Záró készlet");
    if (withMonth) caption("qrl_honap", -1, 0, "Hónap");
    columns.addShape("qrs_alja", {0, 35, 1036, 2}, report::Shape::Kind::HorizontalLine);
}

// Accepts columns -1 to 10. With the month shown, the code column narrows from 70 to 60, the month
// takes 62 to 120, and the name starts at 122 instead of 72. In both arrangements the name ends at
// 262, so the columns from 264 on stay in place.
double BookListFrame::x(int column) const {
    if (column >= 3) return kFigureLeft + (column - 3) * kFigureStep;
    static const double plain[] = {0, 72, 264};
    static const double monthly[] = {0, 122, 264};
    // The month's -1 must be handled before the tables are indexed.
    if (column < 0) return 62;
    return (withMonth_ ? monthly : plain)[column];
}

double BookListFrame::width(int column) const {
    if (column >= 3) return kFigureWidth;
    if (column < 0) return 58;
    static const double plain[] = {70, 190, 76};
    static const double monthly[] = {60, 140, 76};
    return (withMonth_ ? monthly : plain)[column];
}

// Runs before each print because texts, company, year and logo may have changed since the last
// one. The labels it writes were added by the constructor.
void BookListFrame::fill(const BookListTexts& texts) {
    report_.title = texts.title;
    if (!td_.q_ceg.Active()) core::Td::ReopenQuery(td_.q_ceg);
    report::Band* page = report_.band(report::BandType::PageHeader);
    setTextQrCmerlegframe(*page, "qrl_ceg",
                          td_.q_ceg.IsEmpty() ? "" : td_.q_ceg.FieldByName("NEV").AsString());
    setTextQrCmerlegframe(*page, "qrl_cim", texts.title);
    setTextQrCmerlegframe(*page, "qrl_idoszak", texts.period);
    setTextQrCmerlegframe(*page, "qrl_feltetel", texts.filter);
    setTextQrCmerlegframe(*page, "qrl_keszitette", "Készítette: " + texts.user);
    if (withYear_) setTextQrCmerlegframe(*page, "qrl_ev", td_.WorkingYear);
    auto* logo = dynamic_cast<report::Image*>(page->findElement("i_logo"));
    // Without this, a logo from the previous run would remain when there is no file to load now.
    logo->clear();
    const std::string file = printing::LogoFileToLoad(td_);
    if (!file.empty()) logo->load(file);
}

// Figure labels are named prefix, line, column: gf_2_5 is the sales value in the group footer.
// showFigures builds the same names, so the scheme has to change in both places. Captions start
// empty, and cells a band does not use simply stay so.
void BookListFrame::addFigureLabels(report::Band& band, const std::string& p) const {
    textLabel(band, p + "_kod", {x(0), 0, width(0), kLineQrCmerlegframe});
    textLabel(band, p + "_nev", {x(1), 0, width(1), kLineQrCmerlegframe});
    textLabel(band, p + "_megys", {x(2), 0, width(2), kLineQrCmerlegframe});
    textLabel(band, p + "_raktar", {x(0), kLineQrCmerlegframe, width(0), kLineQrCmerlegframe});
    textLabel(band, p + "_nev2", {x(1), kLineQrCmerlegframe, width(1), kLineQrCmerlegframe});
    textLabel(band, p + "_atlag", {x(2), kLineQrCmerlegframe, width(2), kLineQrCmerlegframe},
              report::Align::Right);
    if (withMonth_) textLabel(band, p + "_ho", {x(-1), 0, width(-1), kLineQrCmerlegframe});
    for (int line = 1; line <= 2; ++line)
        for (int c = 3; c <= 10; ++c)
            textLabel(band, p + "_" + std::to_string(line) + "_" + std::to_string(c),
                      {x(c), (line - 1) * kLineQrCmerlegframe, width(c), kLineQrCmerlegframe},
                      report::Align::Right);
}

// The band must have its labels from addFigureLabels under the same prefix. Without margins,
// columns 7 and 8 are blanked on both lines and column 6 on the second; the actual cost in column
// 6 of the first line still prints. Blanking also removes the previous row's text, as the labels
// are reused.
void BookListFrame::showFigures(report::Band& band, const std::string& p, const BookFigures& f,
                                bool withMargins) const {
    const double first[] = {f.openQty, f.buyQty,           f.sellQty,  f.cost,
                            f.margin,  f.expectedMargin(), f.otherQty, f.closeQty};
    for (std::size_t i = 0; i < std::size(kFirstLine); ++i) {
        const FigureColumn& c = kFirstLine[i];
        const bool margin = c.column == 7 || c.column == 8;
        setTextQrCmerlegframe(band, p + "_1_" + std::to_string(c.column),
                              margin && !withMargins ? "" : report::formatNumber(first[i], c.mask));
    }
    const auto value = [](double v) { return report::formatNumber(v, kValueMask); };
    setTextQrCmerlegframe(band, p + "_2_3", value(f.openValue));
    setTextQrCmerlegframe(band, p + "_2_4", value(f.buyValue));
    setTextQrCmerlegframe(band, p + "_2_5", value(f.sellValue));
    setTextQrCmerlegframe(band, p + "_2_6", withMargins ? value(f.expectedCost) : "");
    // Percentages come from the figures passed in, so a total's rate is weighted: margins of 10 on
    // 100 and 90 on 300 give 100 / 400 = 25%, not the 20% average of the two rates.
    setTextQrCmerlegframe(band, p + "_2_7", withMargins ? PercentText(f.margin, f.cost) : "");
    setTextQrCmerlegframe(band, p + "_2_8",
                          withMargins ? PercentText(f.expectedMargin(), f.expectedCost) : "");
    setTextQrCmerlegframe(band, p + "_2_9", value(f.otherValue));
    setTextQrCmerlegframe(band, p + "_2_10", value(f.closeValue));
}

}  // namespace zerib::stock
