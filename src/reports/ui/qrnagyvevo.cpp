/*
 * Lists customers from q_nagyvevo as numbered rows with purchases, returns and the net of the two,
 * then totals the three figures. The constructor builds the bands and leaves an initial statement
 * in the query, to be replaced before a real run. Rows print in the order the query delivers them,
 * as nothing here sorts or groups. The login name goes to the page header at the start of each
 * run.
 */
#include "reports/ui/qrnagyvevo.h"

#include "core/dat.h"
#include "platform/report/pagesetup.h"
#include "reports/nagyvevo.h"

namespace zerib::reports {

namespace {

constexpr double kRowQrnagyvevo = 14;
constexpr double kBuy = 300, kReturn = 380, kNet = 460, kFigureQrnagyvevo = 75;
constexpr const char* kLineMask = "###,###,###";
constexpr const char* kTotalMask = "##,###,###";
// Returns are added, not subtracted, so they lower the net only if they arrive as negative
// amounts: 1000 and -200 give 800. The rows and the total share this text.
constexpr const char* kNetValueQrnagyvevo = "q_nagyvevo.VASARLAS + q_nagyvevo.VISSZARU";

// The mask comes in by reference beside the element because the callers pass both data fields and
// expression fields, each with a mask of its own.
void rightAligned(report::TextElement& element, std::string& mask, const char* value) {
    element.align = report::Align::Right;
    mask = value;
}

}  // namespace

Tqrnagyvevo::Tqrnagyvevo(core::Td& td)
    : report::Report(kNagyvevoTitle), q_nagyvevo(td.db1, "q_nagyvevo"), header(*this, td), td_(td) {
    page = report::PageSetup::a4();
    font.family = "Arial";
    font.size = 8;
    setDataSource(q_nagyvevo);
    // Gives the query a statement from the start, so that the report has a valid data source
    // before the real one is set.
    q_nagyvevo.SQL().Assign({kNagyvevo_q_noRows});

    report::Band& headings = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 18);
    headings.frame.bottom = true;
    headings.font().bold = true;
    headings.addLabel("qrl_no", {0, 2, 30, kRowQrnagyvevo}, "No.");
    headings.addLabel("qrl_ugyfel", {34, 2, 200, kRowQrnagyvevo}, "Ügyfél");
    const struct {
        const char* name;
        double left;
        const char* caption;
    } figures[] = {{"qrl_vasarlas", kBuy, "Vásárlás"},
                   {"qrl_visszaru", kReturn, "Visszáru"},
                   {"qrl_netto", kNet, "Nettó vásárlás"}};
    for (const auto& f : figures)
        headings.addLabel(f.name, {f.left, 2, kFigureQrnagyvevo, kRowQrnagyvevo}, f.caption).align =
            report::Align::Right;

    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", kRowQrnagyvevo);
    report::SystemData& no = detail.addSystemData("qrs_no", {0, 0, 26, kRowQrnagyvevo},
                                                  report::SystemData::Kind::DetailNumber);
    no.align = report::Align::Right;
    detail.addDataField("qrdb_ugyfelkod", {34, 0, 56, kRowQrnagyvevo}, "UGYFELKOD");
    detail.addDataField("qrdb_nev", {92, 0, 204, kRowQrnagyvevo}, "NEV").shrinkToFit = true;
    report::DataField& buy = detail.addDataField(
        "qrdb_vasarlas", {kBuy, 0, kFigureQrnagyvevo, kRowQrnagyvevo}, "VASARLAS");
    rightAligned(buy, buy.mask, kLineMask);
    report::DataField& back = detail.addDataField(
        "qrdb_visszaru", {kReturn, 0, kFigureQrnagyvevo, kRowQrnagyvevo}, "VISSZARU");
    rightAligned(back, back.mask, kLineMask);
    report::ExpressionField& net = detail.addExpression(
        "qre_netto", {kNet, 0, kFigureQrnagyvevo, kRowQrnagyvevo}, kNetValueQrnagyvevo);
    rightAligned(net, net.mask, kTotalMask);

    report::Band& summary = addBand(report::BandType::Summary, "SummaryBand1", 20);
    summary.frame.top = true;
    summary.font().bold = true;
    summary.addLabel("qrl_osszesen", {34, 3, 200, kRowQrnagyvevo}, "Összesen: ");
    // Each total sums the same column or expression as the detail figure above it.
    const std::pair<double, std::string> totals[] = {
        {kBuy, "Sum(q_nagyvevo.VASARLAS)"},
        {kReturn, "Sum(q_nagyvevo.VISSZARU)"},
        {kNet, std::string("Sum(") + kNetValueQrnagyvevo + ")"}};
    int i = 0;
    for (const auto& [left, expression] : totals) {
        // The box starts 10 further left and is 10 wider, which gives the larger totals room
        // without moving the right edge: for purchases both 300 + 75 and 290 + 85 end at 375.
        report::ExpressionField& total = summary.addExpression(
            "qre_sum" + std::to_string(++i), {left - 10, 3, kFigureQrnagyvevo + 10, kRowQrnagyvevo},
            expression);
        rightAligned(total, total.mask, kTotalMask);
    }
    // The name is read when the run starts, not when the report is built.
    beforePrint = [this](report::Report&) { header.BeforePrint(td_.LoginUserName); };
}

}  // namespace zerib::reports
