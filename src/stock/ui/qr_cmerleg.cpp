/*
 * Prints the book-stock list and sums it while it prints. Each run starts by filling the frame,
 * choosing the grouping and clearing the sums; each detail row is then turned into figures and
 * added to both the group and the grand totals, which the group footer and the summary show. A
 * child band under the summary adds the amounts outside the book stock. Texts, Order, ShowDetail
 * and Outside are read during the run, so they must be set before Preview or Print. The sums rely
 * on the detail hook running once per row.
 */
#include "stock/ui/qr_cmerleg.h"

#include <cmath>

#include "core/dat.h"
#include "platform/db/query.h"
#include "platform/report/datasource.h"
#include "platform/report/format.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/text/utf8.h"

namespace zerib::stock {

namespace {

constexpr double kLine = 16;

// A missing data source or column gives an empty text, so queries with different column sets can
// feed the same labels.
std::string fieldText(const report::DataSource* rows, const char* field) {
    return rows && rows->hasField(field) ? text::trim(rows->value(field).asString()) : "";
}

// A name without a label in the band is ignored.
void setText(report::Band& band, const std::string& name, const std::string& text) {
    if (auto* l = dynamic_cast<report::Label*>(band.findElement(name))) l->caption = text;
}

// Whole forints, without a "-0" for what rounding noise leaves.
std::string wholeValue(double v) {
    // For example, -0.3 rounds to -0.0, which compares equal to 0 and is replaced by a plain 0
    // before formatting.
    const double rounded = std::round(v);
    return report::formatNumber(rounded == 0 ? 0 : rounded, "###,###,##0");
}

}  // namespace

// The frame's constructor adds the page and column headers to this report, with the year and
// without the month column, before the bands below are added.
Tqrcmerleg::Tqrcmerleg(core::Td& td, db::Query& rows)
    : report::Report("Könyv készlet listák"), td_(td), frame_(*this, td, true, false) {
    page = report::PageSetup::a4(report::Orientation::Landscape);
    setDataSource(rows);

    // ARUKOD is only the starting expression; beforeReportPrint replaces it with the column of the
    // chosen order.
    group_ = &addGroup("GroupHeaderBand1", "ARUKOD", 24);
    group_->addLabel("qrl_csoport", {0, 4, 700, kLine}, "").font().bold = true;
    report::Band& footer = group_->addFooter("GroupFooterBand1", 44);
    // The prefixes gf, d and s keep the three sets of figure labels apart; the print hooks must
    // pass the same prefix as used here.
    frame_.addFigureLabels(footer, "gf");
    footer.font().bold = true;
    footer.addShape("qrs_csoportalja", {0, 38, 1036, 2}, report::Shape::Kind::HorizontalLine);

    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 34);
    frame_.addFigureLabels(detail, "d");

    report::Band& summary = addBand(report::BandType::Summary, "SummaryBand1", 62);
    summary.font().bold = true;
    summary.addShape("qrs_osszesfelett", {0, 0, 1036, 2}, report::Shape::Kind::HorizontalLine);
    frame_.addFigureLabels(summary, "s");
    // Moves only what the summary holds so far. The two figure lines then end at 4 + 2 * 16 = 36,
    // above the labels added afterwards at 42.
    for (const auto& element : summary.elements()) element->box.top += 4;
    summary.addLabel("qrl_tuleladascim", {0, 42, 200, kLine}, "Túleladás értéke:");
    summary.addLabel("qrl_tuleladas", {200, 42, 120, kLine}, "").align = report::Align::Right;
    summary.addLabel("qrl_ellenorzocim", {600, 42, 200, kLine}, "Ellenőrző összeg:");
    summary.addLabel("qrl_ellenorzo", {800, 42, 120, kLine}, "").align = report::Align::Right;

    report::Band& outside = summary.addChild("ChildBand1", 2 * kLine + 4);
    for (int line = 0; line < 2; ++line) {
        const std::string n = std::to_string(line + 1);
        const double y = 4 + line * kLine;
        outside.addLabel("qrl_kivul" + n, {0, y, 330, kLine}, "");
        // Purchase, sales and other-change amounts stand under the same figure columns as in the
        // list above.
        for (int c : {4, 5, 9})
            outside
                .addLabel("qrl_kivul" + n + "_" + std::to_string(c),
                          {frame_.x(c), y, frame_.width(c), kLine}, "")
                .align = report::Align::Right;
    }

    beforePrint = [this](report::Report&) { beforeReportPrint(); };
    group_->beforePrint = [this](report::Band&, bool&) { beforeGroupHeader(); };
    detail.beforePrint = [this](report::Band&, bool& print) { beforeDetail(print); };
    footer.beforePrint = [this](report::Band&, bool&) { beforeGroupFooter(); };
    summary.beforePrint = [this](report::Band&, bool&) { beforeSummary(); };
    outside.beforePrint = [this](report::Band& band, bool& print) { beforeOutside(band, print); };
}

// The printer and preview types are complete only in this source file, which deleting them
// requires.
Tqrcmerleg::~Tqrcmerleg() = default;

// The article orders list row by row: their group bands stay out.
void Tqrcmerleg::beforeReportPrint() {
    frame_.fill(Texts);
    const bool grouped = IsGroupOrder(Order);
    group_->expression = GroupColumn(Order);
    group_->enabled = grouped;
    group_->footer()->enabled = grouped;
    // A print after a preview runs the same object again, so without these resets the second run
    // would add to the first one's totals.
    groupSums_ = {};
    totals_ = {};
    rows_ = 0;
}

// Starts the group's sums again and keeps its code, which the footer later uses for its caption.
void Tqrcmerleg::beforeGroupHeader() {
    groupSums_ = {};
    groupCode_ = fieldText(dataSource(), GroupColumn(Order).c_str());
    setText(*group_, "qrl_csoport", GroupHeading(td_, Order, groupCode_));
}

// The sums and the row count are updated before the ShowDetail test, so hidden rows still count in
// the group and grand totals. Moving the early return up would empty a summed list.
void Tqrcmerleg::beforeDetail(bool& printBand) {
    const report::DataSource& rows = *dataSource();
    const BookFigures f = FiguresOfRow(rows);
    groupSums_.add(f);
    totals_.add(f);
    ++rows_;
    if (!ShowDetail) {
        printBand = false;
        return;
    }
    report::Band& band = *this->band(report::BandType::Detail);
    setText(band, "d_kod", fieldText(&rows, "ARUKOD"));
    setText(band, "d_nev", fieldText(&rows, "NEV"));
    setText(band, "d_megys", fieldText(&rows, "M_EGYSEG"));
    setText(band, "d_raktar", fieldText(&rows, "RAKTAR"));
    setText(band, "d_nev2", fieldText(&rows, "NEV2"));
    setText(band, "d_atlag", report::formatNumber(f.average, "###,##0.00"));
    // Rows with another KESZLETES value leave their margin cells blank instead of showing figures
    // that do not apply to them.
    frame_.showFigures(band, "d", f, fieldText(&rows, "KESZLETES") == "I");
}

void Tqrcmerleg::beforeGroupFooter() {
    report::Band& band = *group_->footer();
    // Uses the code saved by the group header, so caption and sums belong to the same group.
    setText(band, "gf_nev", groupCode_ + " összesen:");
    frame_.showFigures(band, "gf", groupSums_, true);
}

void Tqrcmerleg::beforeSummary() {
    report::Band& band = *this->band(report::BandType::Summary);
    // Counts the rows that reached beforeDetail, printed or hidden.
    setText(band, "s_nev", "Összes tétel: " + std::to_string(rows_));
    frame_.showFigures(band, "s", totals_, true);
    setText(band, "qrl_tuleladas", wholeValue(totals_.oversoldValue));
    setText(band, "qrl_ellenorzo", wholeValue(totals_.check()));
}

// Each line only when it has something to say, the one with data moving up.
void Tqrcmerleg::beforeOutside(report::Band& band, bool& printBand) {
    int line = 0;
    const auto show = [&](const OutsideStockTotals& t, const char* caption) {
        if (!t.any) return;
        const std::string n = std::to_string(++line);
        setText(band, "qrl_kivul" + n, caption);
        setText(band, "qrl_kivul" + n + "_4", wholeValue(t.purchase));
        setText(band, "qrl_kivul" + n + "_5", wholeValue(t.sales));
        setText(band, "qrl_kivul" + n + "_9", wholeValue(t.other));
    };
    show(Outside.nonStockArticles, "Nem készletezendő cikkek összesen");
    show(Outside.endValueItems, "Nem cikkek összesen");
    // Label texts survive from one run to the next, so unused lines are blanked.
    for (int empty = line + 1; empty <= 2; ++empty)
        for (const char* suffix : {"", "_4", "_5", "_9"})
            setText(band, "qrl_kivul" + std::to_string(empty) + suffix, "");
    // One line gives a height of 20, two lines give 36; with none the band is not printed.
    band.height = 4 + line * kLine;
    printBand = line > 0;
}

// There is no test for rows here, so an empty list also goes to the preview. The printer is made
// first because the preview refers to it.
void Tqrcmerleg::Preview() {
    if (!printer_) printer_ = std::make_unique<report::ReportPrinter>(*this);
    if (!preview_) preview_ = std::make_unique<report::ReportPreview>(*this, *printer_);
    preview_->show(true);
}

void Tqrcmerleg::Print() {
    if (!printer_) printer_ = std::make_unique<report::ReportPrinter>(*this);
    printer_->print();
}

bool Tqrcmerleg::PrinterSetup() {
    if (!printer_) printer_ = std::make_unique<report::ReportPrinter>(*this);
    return printer_->setup();
}

}  // namespace zerib::stock
