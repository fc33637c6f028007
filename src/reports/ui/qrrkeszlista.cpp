/*
 * Lays out the printed warehouse stock list band by band in the constructor, then lets SetOptions
 * adapt it to a price level. Rows come from q_keszlet into a group per RAKTAR value, whose footer
 * sums ERTEK, and the summary band sums it again over the whole list. The constructor keeps
 * pointers to the elements that depend on the price level, and SetOptions rewrites their caption,
 * field and masks. The layout remembers its last setting, so SetOptions has to run before an
 * output whenever the level or the detail choice has changed.
 */
#include "reports/ui/qrrkeszlista.h"

#include "core/dat.h"
#include "platform/report/pagesetup.h"

namespace zerib::reports {

namespace {

constexpr double kRowQrrkeszlista = 14;
// Holds two lines of 14: one starts at 1, the other at 16 and ends at 30. SetOptions puts this
// height back when the articles are to print.
constexpr double kDetailHeight = 32;

struct Quantity {
    const char* name;
    const char* field;
    double left, width;
    const char* heading;
    const char* mask;
};
// The columns keep a gap of 4: the first ends at 380 + 80 = 460 and the second starts at 464. The
// last ends at 608, just before kPriceLeft at 612, so widening one means moving those after it.
constexpr Quantity kQuantities[] = {
    {"qrdb_raktaron", "RAKTARON", 380, 80, "Raktári készlet", "###,##0"},
    {"qrdb_foglalva", "FOGLALVA", 464, 70, "Lefoglalva", "###,###"},
    {"qrdb_idegen", "IDEGEN", 538, 70, "Idegen áru", "###,###"}};
constexpr double kPriceLeft = 612, kPriceWidth = 72, kCurrencyLeft = 686;

}  // namespace

Tqrrkeszlista::Tqrrkeszlista(core::Td& td)
    : report::Report(kRkeszlistaTitle), q_keszlet(td.db1, "q_keszlet"), header(*this, td), td_(td) {
    page = report::PageSetup::a4();
    font.family = "Arial";
    font.size = 8;
    setDataSource(q_keszlet);

    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 30);
    columns.frame.bottom = true;
    columns.font().bold = true;
    columns.addLabel("qrl_arukod", {0, 2, 90, kRowQrrkeszlista}, "Árukód");
    columns.addLabel("qrl_csoportok", {0, 15, 90, kRowQrrkeszlista}, "Csoportok");
    columns.addLabel("qrl_megnevezes", {96, 2, 230, kRowQrrkeszlista}, "Megnevezés");
    columns.addLabel("qrl_megys", {330, 2, 44, kRowQrrkeszlista}, "M.egys.");
    // q.name + 5 skips the five characters of "qrdb_", so "qrdb_raktaron" gives the heading the
    // name "qrl_raktaron". A new entry needs a prefix of the same length.
    for (const Quantity& q : kQuantities)
        columns
            .addLabel(std::string("qrl_") + (q.name + 5), {q.left, 2, q.width, kRowQrrkeszlista},
                      q.heading)
            .align = report::Align::Right;
    columns.addLabel("qrl_arkeszlet", {kPriceLeft, 2, kPriceWidth, kRowQrrkeszlista}, "Ár,készlet")
        .align = report::Align::Right;
    // Starts 16 further left and is 16 wider, which leaves the right edge at 612 + 72 = 684, in
    // line with the prices below. The caption stays empty until SetOptions fills it.
    qrl_ar =
        &columns.addLabel("qrl_ar", {kPriceLeft - 16, 15, kPriceWidth + 16, kRowQrrkeszlista}, "");
    qrl_ar->align = report::Align::Right;

    // The group breaks on the code RAKTAR but prints RAKTARNEV. The rows of one warehouse must
    // arrive together, otherwise its total is split over several footers.
    report::GroupBand& group = addGroup("GroupHeaderBand1", "RAKTAR", 20);
    group.font().bold = true;
    group.addLabel("qrl_raktar", {0, 4, 40, kRowQrrkeszlista}, "Raktár:");
    group.addDataField("qrdb_raktar", {42, 4, 300, kRowQrrkeszlista}, "RAKTARNEV");

    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", kDetailHeight);
    detail_ = &detail;
    detail.addDataField("qrdb_kod", {0, 1, 90, kRowQrrkeszlista}, "KOD");
    detail.addDataField("qrdb_csoport1", {0, 16, 30, kRowQrrkeszlista}, "CSOPORT1");
    detail.addDataField("qrdb_csoport2", {31, 16, 30, kRowQrrkeszlista}, "CSOPORT2");
    detail.addDataField("qrdb_csoport3", {62, 16, 30, kRowQrrkeszlista}, "CSOPORT3");
    detail.addDataField("qrdb_nev", {96, 1, 230, kRowQrrkeszlista}, "NEV").shrinkToFit = true;
    detail.addDataField("qrdb_nev2", {96, 16, 230, kRowQrrkeszlista}, "NEV2").shrinkToFit = true;
    detail.addDataField("qrdb_m_egyseg", {330, 1, 44, kRowQrrkeszlista}, "M_EGYSEG");
    for (const Quantity& q : kQuantities) {
        report::DataField& f =
            detail.addDataField(q.name, {q.left, 1, q.width, kRowQrrkeszlista}, q.field);
        f.align = report::Align::Right;
        f.mask = q.mask;
    }
    qrdb_ar = &detail.addDataField("qrdb_ar", {kPriceLeft, 1, kPriceWidth, kRowQrrkeszlista}, "AR");
    qrdb_ar->align = report::Align::Right;
    qrdb_devizanem = &detail.addDataField("qrdb_devizanem",
                                          {kCurrencyLeft, 1, 30, kRowQrrkeszlista}, "DEVIZANEM");
    qrdb_ertek = &detail.addDataField(
        "qrdb_ertek", {kPriceLeft - 16, 16, kPriceWidth + 16, kRowQrrkeszlista}, "ERTEK");
    qrdb_ertek->align = report::Align::Right;

    report::Band& footer = group.addFooter("GroupFooterBand1", 22);
    footer.frame.top = true;
    footer.font().bold = true;
    footer.addDataField("qrdb_raktarlab", {0, 4, 320, kRowQrrkeszlista}, "RAKTARNEV");
    footer.addLabel("qrl_raktarossz", {330, 4, 160, kRowQrrkeszlista}, "raktár összesen:");
    qre_raktarossz = &footer.addExpression(
        "qre_raktarossz", {kPriceLeft - 36, 4, kPriceWidth + 36, kRowQrrkeszlista}, "Sum(ERTEK)");
    qre_raktarossz->align = report::Align::Right;
    // Restarts the sum after each footer, so one warehouse's value does not run into the next. The
    // grand total below does not set this, as it has to add up the whole list.
    qre_raktarossz->resetAfterPrint = true;

    report::Band& summary = addBand(report::BandType::Summary, "SummaryBand1", 24);
    summary.frame.top = true;
    summary.font().bold = true;
    summary.addLabel("qrl_tetel", {0, 6, 70, kRowQrrkeszlista}, "Összes tétel: ");
    qre_tetel = &summary.addExpression("qre_tetel", {72, 6, 60, kRowQrrkeszlista}, "Count");
    qre_osszes = &summary.addExpression(
        "qre_osszes", {kPriceLeft - 36, 6, kPriceWidth + 36, kRowQrrkeszlista}, "Sum(ERTEK)");
    qre_osszes->align = report::Align::Right;

    // Gives the price elements a caption, field and masks from the start, so the layout is
    // complete even before the form chooses a level.
    SetOptions(RkeszlistaPriceColumnOf(StockPriceLevel::AverageCost), true);
    // The user name is read at each print, not here, because the layout outlives a single run. The
    // handler holds this, so the layout must stay at its address.
    beforePrint = [this](report::Report&) { header.BeforePrint(td_.LoginUserName); };
}

// Switches the price column without rebuilding any band. A false detailed only sets the detail
// band's height to 0; the data source and the sum expressions stay as they are.
void Tqrrkeszlista::SetOptions(const RkeszlistaPriceColumn& price, bool detailed) {
    qrl_ar->caption = price.Caption;
    qrdb_ar->field = price.Field;
    qrdb_ar->mask = price.Mask;
    qrdb_devizanem->visible = price.Currency;
    qrdb_ertek->mask = price.Mask;
    // The totals add each stock's value as its row prints it: a total is the sum of the rows.
    for (report::ExpressionField* total : {qre_raktarossz, qre_osszes})
        total->mask = total->rowMask = price.Mask;
    detail_->height = detailed ? kDetailHeight : 0;
}

}  // namespace zerib::reports
