/*
 * Prints counted stock against book stock in two-line rows, with quantities above and values
 * below, and closes with the totals. The constructor lays out headings, rows and summary on one
 * grid of seven columns. Open supplies the rows and names the book column, and beforeRun sets the
 * header and clears the sums. As the rows print, the detail event drops unwanted ones and adds up
 * the rest, and the summary labels read these sums at the end.
 */
#include "stock/ui/qr_lelkiert.h"

#include "core/altproc.h"
#include "platform/db/dataset.h"
#include "platform/report/format.h"

namespace zerib::stock {

namespace {

// The left edge and width of the seven columns; the second line of a row keeps them.
struct ColumnQrLelkiert {
    double left, width;
};
// Each column starts 2 units after the one before ends, as 82 + 170 = 252 and then 254; the last
// ends at 620 + 98 = 718. Changing a width means moving the columns after it.
constexpr ColumnQrLelkiert ColumnsQrLelkiert[] = {{0, 80},   {82, 170}, {254, 70}, {326, 96},
                                                  {424, 96}, {522, 96}, {620, 98}};

// The column must be 0 to 6, as the index is not checked.
report::Box at(int column, double top) {
    return {ColumnsQrLelkiert[column].left, top, ColumnsQrLelkiert[column].width, 16};
}

// A printed figure and its share of the total must use the same mask, so both masks are named here
// and used in both places.
constexpr const char* kCountValueMask = "###,###,##0";
constexpr const char* kCountDifferenceMask = "###,###,###";

// A value as its row prints it: the totals add up the printed figures.
double printedCountValue(double value, const char* mask) {
    // Formats the value and reads it back, which rounds it as the mask does. Two rows of 10.4
    // print as 10 and 10 and so add up to 20, where the raw values would give 20.8, printed as 21.
    return core::ParseNumber(report::formatNumber(value, mask));
}

// A negative book value prints as 0.
double countBookValue(double quantity, double price) {
    // A book quantity of -3 at a price of 200 gives -600 and is returned as 0. The row label and
    // the total both call this, so they agree.
    const double value = quantity * price;
    return value < 0 ? 0 : value;
}

}  // namespace

Tqrlelkiert::Tqrlelkiert(core::Td& td)
    : CountListPage(td, "Leltár kiértékelő lista", "q_lelkiert") {
    // The page header band already exists when the base constructor is done, so the label is added
    // to it here. The pointer is kept because each run decides whether it shows.
    qrl_csakelteres = &band(report::BandType::PageHeader)
                           ->addLabel("qrl_csakelteres", {400, 46, 200, 16}, "Csak az eltérések");
    addColumns();
    addDetail();
    addSummary();
}

void Tqrlelkiert::addColumns() {
    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 38);
    columns.frame.bottom = true;
    const char* first[] = {"Árukód",          "Megnevezés",   "M. egység",     "Leltári készlet",
                           "Raktári készlet", "Leltár hiány", "Leltár többlet"};
    for (int i = 0; i < 7; ++i) {
        report::Label& l = columns.addLabel("qrl_fej" + std::to_string(i + 1), at(i, 2), first[i]);
        // The first three columns hold texts and stay left-aligned; from the fourth on they hold
        // figures.
        if (i >= 3) l.align = report::Align::Right;
    }
    columns.addLabel("qrl_leltarjegy", at(0, 20), "Leltárjegy");
    columns.addLabel("qrl_ar", at(2, 20), "Ár").align = report::Align::Right;
}

void Tqrlelkiert::addDetail() {
    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 36);
    const char* first[] = {"ARUKOD", "NEV", "M_EGYSEG", "MENNYISEG", "", "HIANY", "TOBBLET"};
    for (int i = 0; i < 7; ++i) {
        // The empty name at index 4 keeps the list in step with the grid; that column is filled by
        // a label below, because its field is known only after Open.
        if (i == 4) continue;
        report::DataField& f =
            detail.addDataField(std::string("qrdb_") + first[i], at(i, 1), first[i]);
        if (i >= 3) {
            f.mask = "######0.##";
            f.align = report::Align::Right;
        }
    }
    // The book column differs between the evaluation and the comparison after closing.
    report::Label& book = detail.addLabel("qrl_raktaron", at(4, 1), "");
    book.align = report::Align::Right;
    book.onPrint = [this](report::TextElement&, std::string& text) {
        // bookColumn_ is looked up at each print and not when the layout is built, so a name given
        // later by Open takes effect.
        text = report::formatNumber(field(bookColumn_.c_str()), "######0.##");
    };
    detail.addDataField("qrdb_bizonylat", at(0, 18), "BIZONYLAT");
    detail.addDataField("qrdb_nev2", at(1, 18), "NEV2");
    // Adds a computed figure to the second line of the row. The print event outlives this method,
    // so it holds compute and mask by value; the band is captured by reference because it is used
    // only while building.
    const auto number = [&detail](const char* name, int column, auto compute, const char* mask) {
        report::Label& l = detail.addLabel(name, at(column, 18), "");
        l.align = report::Align::Right;
        l.onPrint = [compute, mask](report::TextElement&, std::string& text) {
            text = report::formatNumber(compute(), mask);
        };
    };
    number(
        "qrl_egysegar", 2, [this] { return field("ATLAGAR"); }, "#,###,###.##");
    number(
        "qrl_leltarertek", 3, [this] { return field("MENNYISEG") * field("ATLAGAR"); },
        kCountValueMask);
    number(
        "qrl_konyvertek", 4,
        [this] { return countBookValue(field(bookColumn_.c_str()), field("ATLAGAR")); },
        kCountValueMask);
    number(
        "qrl_hianyft", 5, [this] { return field("HIANYFT"); }, kCountDifferenceMask);
    number(
        "qrl_tobbletft", 6, [this] { return field("TOBBLETFT"); }, kCountDifferenceMask);

    detail.beforePrint = [this](report::Band&, bool& print) {
        // A row is dropped only when shortage and surplus are both 0. The return comes before the
        // sums, so a dropped row adds nothing to the counted and book totals either, and these
        // cover just the rows on paper.
        if (differencesOnly_ && field("HIANY") == 0 && field("TOBBLET") == 0) {
            print = false;
            return;
        }
        const double price = field("ATLAGAR");
        shortageValue_ += printedCountValue(field("HIANYFT"), kCountDifferenceMask);
        surplusValue_ += printedCountValue(field("TOBBLETFT"), kCountDifferenceMask);
        countedValue_ += printedCountValue(field("MENNYISEG") * price, kCountValueMask);
        bookValue_ +=
            printedCountValue(countBookValue(field(bookColumn_.c_str()), price), kCountValueMask);
    };
}

void Tqrlelkiert::addSummary() {
    report::Band& summary = addBand(report::BandType::Summary, "SummaryBand1", 22);
    summary.frame.top = true;
    summary.addLabel("qrl_mindossz", {0, 3, 250, 16}, "Mind összesen").font().bold = true;
    // Works like the helper for the rows: the labels read the sums when the summary prints, by
    // which time the detail events have completed them.
    const auto total = [&summary](const char* name, int column, auto compute, const char* mask) {
        report::Label& l = summary.addLabel(name, at(column, 3), "");
        l.align = report::Align::Right;
        l.onPrint = [compute, mask](report::TextElement&, std::string& text) {
            text = report::formatNumber(compute(), mask);
        };
    };
    total(
        "qrl_leltarossz", 3, [this] { return countedValue_; }, "###,###,#0");
    total(
        "qrl_konyvossz", 4, [this] { return bookValue_; }, "###,###,##0");
    total(
        "qrl_hianyossz", 5, [this] { return shortageValue_; }, "###,###,##0");
    total(
        "qrl_tobbletossz", 6, [this] { return surplusValue_; }, "###,###,##0");
}

// A missing source, a missing column and a null all count as 0. A null shortage therefore passes
// as no difference in the row filter, and an unknown book column prints as zeros.
double Tqrlelkiert::field(const char* name) const {
    report::DataSource* rows = dataSource();
    if (!rows || !rows->hasField(name)) return 0;
    const db::Value v = rows->value(name);
    return v.isNull() ? 0 : v.asDouble();
}

void Tqrlelkiert::Open(db::Dataset& rows, const std::string& bookColumn,
                       const std::string& warehouse, const std::string& cutoffDate,
                       bool differencesOnly) {
    // Nothing is read here: the rows are only attached, so they must stay available until the run
    // has ended.
    setDataSource(rows);
    bookColumn_ = bookColumn;
    warehouse_ = warehouse;
    cutoffDate_ = cutoffDate;
    differencesOnly_ = differencesOnly;
}

void Tqrlelkiert::beforeRun() {
    warehouseShown = warehouse_;
    cutoffShown = cutoffDate_;
    qrl_csakelteres->visible = differencesOnly_;
    // The sums live in the object, so without this a second run would add to the totals of the
    // first.
    shortageValue_ = surplusValue_ = countedValue_ = bookValue_ = 0;
}

}  // namespace zerib::stock
