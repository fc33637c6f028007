/*
 * Prints a list of invoices, two lines each, from a query the caller owns and opens. The
 * constructor ties the bands to the query's fields, SetRun fills in the period, the side and the
 * conditions for a run, and the printer and preview are made when first asked for. Foreign
 * invoices show their value in both currencies, while the total at the end is in forint only.
 */
#include "finance/ui/qrszamlanaplo.h"

#include "core/dat.h"
#include "finance/szamlanaplo.h"
#include "platform/db/query.h"
#include "platform/report/pagesetup.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/text/utf8.h"

namespace zerib::finance {

namespace {

constexpr const char* kValueMask = "##,###,###.##";
// Height of one printed line; the detail band uses it to place its second line as well.
constexpr double kRow = 12;

// Column lefts: number, customer, invoice date (the base document under it), due date,
// value and currency, then the two payment columns left for the hand.
constexpr double kNumberX = 0, kCustomerX = 110, kDateX = 284, kDueX = 360, kValueX = 436,
                 kCurrencyX = 530, kPaidDateX = 566, kPaidValueX = 660;
// The value ends at 436 + 90 = 526, which leaves 4 units before the currency at 530.
constexpr double kValueWidth = 90;

}  // namespace

// The rows are kept by reference, both as the data source and in the detail handler, so the query
// must outlive the report.
Tqrszamlanaplo::Tqrszamlanaplo(core::Td& td, db::Query& rows)
    : report::Report(kSzamlanaploTitle),
      header(*this, td, {.labels = core::ListPageHeader::Labels::ListDate}),
      td_(td) {
    page = report::PageSetup::a4();
    options.firstPageHeader = true;
    options.lastPageFooter = true;
    // A period without invoices still gives a printed list.
    options.printIfEmpty = true;
    font.size = 8;
    setDataSource(rows);

    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 46);
    columns.frame.bottom = true;
    qrl_oldal = &columns.addLabel("qrl_oldal", {kNumberX, 2, 80, kRow}, "");
    qrl_oldal->font().bold = true;
    // Reaches the right edge of the last column: 110 + 608 = 718, as does 660 + 58.
    qrl_feltetel = &columns.addLabel("qrl_feltetel", {kCustomerX, 2, 608, kRow}, "");
    // Returns the label so that the value headings can be set to the right like the amounts below
    // them.
    const auto title = [&](const char* name, double x, double y, double width, const char* text) {
        report::Label& label = columns.addLabel(name, {x, y, width, kRow}, text);
        label.font().bold = true;
        return &label;
    };
    title("qrl_szamlaszam", kNumberX, 18, 100, "Számlaszám");
    title("qrl_ugyfelnev", kCustomerX, 18, 168, "Ügyfél neve");
    title("qrl_boltnev", kCustomerX, 31, 168, "Bolt neve");
    title("qrl_szamlakelt", kDateX, 18, 72, "Számla kelte");
    title("qrl_alapbiz", kDateX, 31, 72, "Alapbiz.");
    title("qrl_fizhatido", kDueX, 18, 72, "Fiz.határidő");
    title("qrl_ertek", kValueX, 18, kValueWidth, "Érték")->align = report::Align::Right;
    title("qrl_fizdatum", kPaidDateX, 18, 90, "Fizetés dátuma");
    title("qrl_fizertek", kPaidValueX, 18, 58, "Fiz.érték")->align = report::Align::Right;

    // Room for two lines: 2 * 12 + 4 = 28, with the first at 1 and the second at 13, ending at 25.
    report::Band& detail = addBand(report::BandType::Detail, "QRBand3", 2 * kRow + 4);
    detail.addDataField("qrdb_szamlaszam", {kNumberX, 1, 106, kRow}, "SZAMLASZAM");
    detail.addDataField("qrdb_ugyfelkod", {kCustomerX, 1, 56, kRow}, "UGYFELKOD");
    detail.addDataField("qrdb_ugyfelnev", {kCustomerX + 58, 1, 114, kRow}, "UGYFELNEV")
        .shrinkToFit = true;
    detail.addDataField("qrdb_szamlakelt", {kDateX, 1, 72, kRow}, "SZAMLAKELT");
    detail.addDataField("qrdb_fizhatido", {kDueX, 1, 72, kRow}, "FIZHATIDO");
    // In the invoice's own currency: a BRUTTOERT of 1000 with an ELOLEG of 200 prints 800. The
    // line below uses BRUTTO and ELOLEGFT, the forint pair.
    report::ExpressionField& value =
        detail.addExpression("qre_ertek", {kValueX, 1, kValueWidth, kRow}, "BRUTTOERT - ELOLEG");
    value.mask = kValueMask;
    value.align = report::Align::Right;
    detail.addDataField("qrdb_devizanem", {kCurrencyX, 1, 30, kRow}, "DEVIZANEM");

    const double second = 1 + kRow;
    detail.addDataField("qrdb_tipus", {kNumberX, second, 28, kRow}, "TIPUS");
    detail.addDataField("qrdb_bizonylat", {kNumberX + 30, second, 60, kRow}, "BIZONYLAT");
    // A document that was never cancelled shows no cancellation mark.
    detail.addDataField("QRDBText12", {kNumberX + 92, second, 14, kRow}, "STORNOJEL").onPrint =
        [](report::TextElement&, std::string& text) {
            // Only N is blanked; any other mark prints as it is stored.
            if (text::trim(text) == "N") text.clear();
        };
    detail.addDataField("qrdb_sznev", {kCustomerX, second, 172, kRow}, "SZNEV").shrinkToFit = true;
    detail.addDataField("qrdb_alapbizsz", {kDateX, second, 148, kRow}, "ALAPBIZSZ");
    report::ExpressionField& forint = detail.addExpression(
        "qre_forint", {kValueX, second, kValueWidth, kRow}, "BRUTTO - ELOLEGFT");
    forint.mask = kValueMask;
    forint.align = report::Align::Right;
    report::Label& huf = detail.addLabel("qrl_huf", {kCurrencyX, second, 30, kRow}, "HUF");
    // A forint invoice has one value; a foreign one shows its forint value under it.
    detail.beforePrint = [&rows, &forint, &huf](report::Band&, bool&) {
        // Trimmed first, so a padded HUF still counts as forint. An empty currency counts as
        // foreign and gets the second value.
        const bool foreign = text::trim(rows.FieldByName("DEVIZANEM").AsString()) != "HUF";
        // Set both ways on every row, because the same two fields serve all rows and one hidden
        // for a forint invoice would stay hidden for the next foreign one.
        forint.visible = foreign;
        huf.visible = foreign;
    };

    report::Band& summary = addBand(report::BandType::Summary, "SummaryBand1", 34);
    summary.frame.top = true;
    summary.font().bold = true;
    summary.addLabel("qrl_osszesen", {kNumberX, 4, 50, kRow}, "Összesen");
    report::ExpressionField& count = summary.addExpression("qre_db", {52, 4, 40, kRow}, "COUNT");
    count.align = report::Align::Right;
    summary.addLabel("qrl_db", {kCustomerX, 4, 80, kRow}, "db számla");
    summary.addLabel("qrl_mindossz", {kDateX, 4, 148, kRow}, "Érték mind összesen: ");
    // Adds the forint values, not the ones on the first line: those may be in different currencies
    // and have no common sum.
    report::ExpressionField& total = summary.addExpression(
        "qre_osszesen", {kValueX, 4, kValueWidth, kRow}, "SUM(BRUTTO - ELOLEGFT)");
    total.mask = kValueMask;
    total.align = report::Align::Right;
    summary.addLabel("qrl_ohuf", {kCurrencyX, 4, 30, kRow}, "HUF");

    // The page header is filled at the start of each run, with the login name current at that
    // time.
    beforePrint = [this](report::Report&) { header.BeforePrint(td_.LoginUserName); };
}

// Defined where the printer and preview types are complete, which destroying them needs.
Tqrszamlanaplo::~Tqrszamlanaplo() = default;

// Call it before each run: the captions start empty and otherwise keep the last run's text. The
// supplier flag only picks the heading word here; choosing matching rows is up to the caller.
void Tqrszamlanaplo::SetRun(const std::string& from, const std::string& to, bool supplier,
                            const std::string& conditions) {
    header.SetPeriod(from, to);
    qrl_oldal->caption = supplier ? "SZÁLLÍTÓ" : "VEVŐ";
    qrl_feltetel->caption = conditions;
}

// Made on first use and kept, so the preview and later calls share one printer.
report::ReportPrinter& Tqrszamlanaplo::printer() {
    if (!printer_) printer_ = std::make_unique<report::ReportPrinter>(*this);
    return *printer_;
}

// Calls printer() rather than reading printer_, which may still be empty at this point.
report::ReportPreview& Tqrszamlanaplo::preview() {
    if (!preview_) preview_ = std::make_unique<report::ReportPreview>(*this, printer());
    return *preview_;
}

}  // namespace zerib::finance
