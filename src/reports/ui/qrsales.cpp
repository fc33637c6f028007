/*
 * Builds an English sales report: a page header, one line per article and a total for each
 * currency. A single column table drives both the headings and the detail fields, so the two
 * cannot drift apart. The rows come from a query owned by the caller, and the group on DEVIZANEM
 * relies on their order. Two header texts are filled in later through findElement: the company
 * name at each print, and the period when the form calls SetPeriod.
 */
#include "reports/ui/qrsales.h"

#include "core/dat.h"
#include "platform/report/pagesetup.h"

namespace zerib::reports {

namespace {

constexpr double kRowQrsales = 14;

struct ColumnQrsales {
    const char* name;
    const char* field;
    double left, width;
    const char* heading;
    const char* mask;  // empty: text, left-aligned
};
// Heading and field share left and width, and a non-empty mask also makes the column
// right-aligned. The last column ends at 470 + 100 = 570, the right edge that the page header's
// date and the currency total also use.
constexpr ColumnQrsales kColumnsQrsales[] = {
    {"qrdb_arukod", "ARUKOD", 0, 90, "Art.no.", ""},
    {"qrdb_name", "NAME", 95, 185, "Description", ""},
    // A price is in the currency of its price row, printed beside it.
    {"qrdb_price", "PRICE", 285, 80, "Price", "###,##0.###"},
    {"qrdb_devizanem", "DEVIZANEM", 370, 25, "Cur.", ""},
    {"qrdb_eladmenny", "ELADMENNY", 400, 65, "Sold pieces", "#######"},
    {"qrdb_ertek", "ERTEK", 470, 100, "Sold value", "##,###,##0.###"},
};

}  // namespace

Tqrsales::Tqrsales(core::Td& td, db::Query& rows) : report::Report("SALES REPORT"), td_(td) {
    page = report::PageSetup::a4();
    font.family = "Arial";
    font.size = 9;
    setDataSource(rows);

    report::Band& header = addBand(report::BandType::PageHeader, "PageHeaderBand1", 54);
    // Left empty here; beforePrint looks it up by this name, so a renamed label would keep its
    // empty caption.
    header.addLabel("qrl_ceg", {0, 0, 350, kRowQrsales}, "");
    report::Label& title = header.addLabel("qrl_title", {0, 16, 350, 18}, "SALES REPORT");
    title.font().bold = true;
    title.font().size = 12;
    header.addLabel("qrl_idoszak", {0, 36, 350, kRowQrsales}, "");
    // 380 + 190 = 570 puts the right-aligned date and page number flush with the value column.
    report::SystemData& printed = header.addSystemData("qrs_printed", {380, 0, 190, kRowQrsales},
                                                       report::SystemData::Kind::DateTime);
    printed.prefix = "Printed: ";
    printed.align = report::Align::Right;
    report::SystemData& pageNo = header.addSystemData("qrs_page", {380, 16, 190, kRowQrsales},
                                                      report::SystemData::Kind::PageNumber);
    pageNo.prefix = "Page: ";
    pageNo.align = report::Align::Right;

    report::Band& headings = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 18);
    headings.frame.bottom = true;
    headings.font().bold = true;
    // The rows come by currency: each currency's values are totalled on their own.
    report::GroupBand& currency = addGroup("GroupHeaderBand1", "DEVIZANEM", 0);
    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", kRowQrsales);
    for (const ColumnQrsales& c : kColumnsQrsales) {
        // Skips the five characters of "qrdb_", so "qrdb_price" gives the heading "qrl_price".
        report::Label& h = headings.addLabel(std::string("qrl_") + (c.name + 5),
                                             {c.left, 2, c.width, kRowQrsales}, c.heading);
        report::DataField& f =
            detail.addDataField(c.name, {c.left, 0, c.width, kRowQrsales}, c.field);
        // Tests the first character, so "" marks a text column; the mask must not be a null
        // pointer.
        if (*c.mask) {
            h.align = report::Align::Right;
            f.align = report::Align::Right;
            f.mask = c.mask;
        }
    }
    report::Band& footer = currency.addFooter("GroupFooterBand1", 20);
    footer.frame.top = true;
    footer.font().bold = true;
    footer.addLabel("qrl_total", {0, 3, 200, kRowQrsales}, "TOTAL");
    // Repeats the currency at 370, under the "Cur." column, so that each total shows what it is
    // counted in.
    footer.addDataField("qrdb_totaldevizanem", {370, 3, 25, kRowQrsales}, "DEVIZANEM");
    report::ExpressionField& total =
        footer.addExpression("qre_ertek", {420, 3, 150, kRowQrsales}, "SUM(ERTEK)");
    total.align = report::Align::Right;
    total.mask = "###,###,###.###";
    // Each row's value added as it prints, to the thousandth: a total is the sum of its rows.
    total.rowMask = total.mask;
    // Without the reset, the second currency's total would start from the first one's sum.
    total.resetAfterPrint = true;
    // Reads the company name from td_ at each print, so a kept layout shows the current value.
    beforePrint = [this](report::Report&) {
        if (auto* ceg = dynamic_cast<report::Label*>(findElement("qrl_ceg")))
            ceg->caption = td_.CegValue("NEV");
    };
}

// Replaces the whole caption, so it can be called again for every new period: "2024.01.01" and
// "2024.01.31" give "2024.01.01 -> 2024.01.31". Until the first call the line is empty.
void Tqrsales::SetPeriod(const std::string& from, const std::string& to) {
    if (auto* period = dynamic_cast<report::Label*>(findElement("qrl_idoszak")))
        period->caption = from + " -> " + to;
}

}  // namespace zerib::reports
