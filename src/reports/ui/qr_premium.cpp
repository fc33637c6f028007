/*
 * Lays out the agent premium list over q_lista: a heading with period and agents, a group per
 * currency and agent, a line per customer, the agent's sums and the grand total. The constructor
 * builds every band once, and SetHeading then fills in the heading and chooses between the
 * detailed and the totals-only form by changing heights and captions. The form has to set the
 * statement of q_lista and call SetHeading before a run. Headings, lines and sums take their
 * columns from the same table, so they stay aligned.
 */
#include "reports/ui/qr_premium.h"

#include "core/dat.h"
#include "platform/report/pagesetup.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "reports/premium.h"

namespace zerib::reports {

namespace {

constexpr const char* kDetailMask = "###,###,###,###,##0";
constexpr const char* kSumMask = "###,###,###,##0";
constexpr double kRowQrPremium = 14;
constexpr double kDetailHeight = 16;
constexpr double kAgentHeight = 24;

// The field name is used three ways: as the data source, inside SUM(), and as the tail of the
// element names, such as "qrdb_NETTOERT" and "qre_NETTOERT".
struct Amount {
    const char* field;
    const char* heading;
};
constexpr Amount kAmounts[] = {{"BRUTTOERT", "Bruttó ért."},
                               {"NETTOERT", "Nettó ért."},
                               {"ARRESTOMEG", "Nyereség"},
                               {"PTARTOZAS", "Tartozás"},
                               {"PTARTHTUL", "Tartozás h.túl."}};
constexpr double kFirstAmount = 190;
constexpr double kAmountWidth = 72;
constexpr double kAmountStep = 76;

// Column i starts at 190 + i * 76 and is 72 wide, leaving a gap of 4. For i = 2 that is 342 to
// 414; the fifth column ends at 566.
report::Box amountBox(int i, double top) {
    return {kFirstAmount + i * kAmountStep, top, kAmountWidth, kRowQrPremium};
}

core::ListPageHeader::Options headerOptions() {
    core::ListPageHeader::Options o;
    // This list shows its logo on dot-matrix workstations too, sized to the nearest pixel.
    o.logoOnMatrix = true;
    o.rounding = core::LogoRounding::ToNearest;
    return o;
}

// The five sums of a footer band, named after their fields with a prefix.
void addSums(report::Band& band, const std::string& prefix, double top, bool reset) {
    int i = 0;
    // The row mask set below rounds before adding: two rows of 1000.4 print as 1000 each and total
    // 2000, not the 2001 that the raw sum would show.
    for (const Amount& a : kAmounts) {
        report::ExpressionField& sum = band.addExpression(prefix + a.field, amountBox(i++, top),
                                                          std::string("SUM(") + a.field + ")");
        sum.align = report::Align::Right;
        sum.mask = kSumMask;
        // Each row added as it prints, to the forint: a total is the sum of the rows above it.
        sum.rowMask = kDetailMask;
        // An agent's footer starts again from zero after printing; the summary passes false and
        // keeps adding to the end of the list.
        sum.resetAfterPrint = reset;
    }
}

}  // namespace

TQR_premium::TQR_premium(core::Td& td)
    : report::Report(kPremiumTitle),
      q_lista(td.db1, "q_lista"),
      header(*this, td, headerOptions()),
      td_(td) {
    page = report::PageSetup::a4();
    font.family = "Arial";
    font.size = 8;
    setDataSource(q_lista);
    // No page number and no maker on this list.
    for (const char* name : {"qrs_oldal", "qrl_keszitette", "qrl_vkivolt"})
        header.band->findElement(name)->visible = false;

    // Added to the page header band as its child, so period, agents and column headings stand
    // directly below the header.
    report::Band& heading = header.band->addChild("ChildBand1", 48);
    heading.frame.bottom = true;
    heading.addLabel("qrl_idoszakfelirat", {0, 2, 90, kRowQrPremium}, "Időszak:");
    // Empty until SetHeading fills it; the pointer is kept for that.
    qrl_idoszak = &heading.addLabel("qrl_idoszak2", {92, 2, 300, kRowQrPremium}, "");
    heading.addLabel("qrl_ugynokokfelirat", {0, 16, 90, kRowQrPremium}, "Kiemelt ügynökök:");
    qrl_ugynokok = &heading.addLabel("qrl_ugynokok", {92, 16, 400, kRowQrPremium}, "");
    heading.font().bold = true;
    qrl_ugyfelkod_ = &heading.addLabel("qrl_ugyfelkod", {0, 32, 60, kRowQrPremium}, "Ügyfélkód");
    qrl_ugyfelnev_ = &heading.addLabel("qrl_ugyfelnev", {62, 32, 124, kRowQrPremium}, "Ügyféjnév");
    // The counter follows the order of kAmounts. It is set back to 0 before the detail loop, so
    // the same field gets the same column in both bands.
    int i = 0;
    for (const Amount& a : kAmounts)
        heading.addLabel(std::string("qrl_") + a.field, amountBox(i++, 32), a.heading).align =
            report::Align::Right;

    // The currency comes first in the break, so one agent's amounts in two currencies get separate
    // sums. The code keeps agents of the same name apart. The rows must arrive in this order, or
    // an agent's group would be broken into pieces.
    agentHeader_ = &addGroup("GroupHeaderBand1", "DEVIZANEM + UGYNOKNEV + UGYNOK", kAgentHeight);
    agentHeader_->font().bold = true;
    agentHeader_->addLabel("qrl_ugynok", {0, 6, 50, kRowQrPremium}, "Ügynök:");
    agentHeader_->addDataField("qrdb_ugynok", {52, 6, 40, kRowQrPremium}, "UGYNOK");
    agentHeader_->addDataField("qrdb_ugynoknev", {94, 6, 250, kRowQrPremium}, "UGYNOKNEV");

    detail_ = &addBand(report::BandType::Detail, "DetailBand1", kDetailHeight);
    detail_->addDataField("qrdb_ugyfelkod", {0, 1, 60, kRowQrPremium}, "UGYFELKOD");
    detail_->addDataField("qrdb_ugyfelnev", {62, 1, 124, kRowQrPremium}, "UGYFELNEV").shrinkToFit =
        true;
    i = 0;
    for (const Amount& a : kAmounts) {
        report::DataField& f =
            detail_->addDataField(std::string("qrdb_") + a.field, amountBox(i++, 1), a.field);
        f.align = report::Align::Right;
        f.mask = kDetailMask;
    }

    // The footer names the agent again because the group header has no height in the totals-only
    // form, and the sums would otherwise stand without a name.
    report::Band& footer = agentHeader_->addFooter("GroupFooterBand1", 34);
    footer.frame.top = true;
    footer.font().bold = true;
    footer.addLabel("qrl_ugynok2", {0, 3, 50, kRowQrPremium}, "Ügynök:");
    footer.addDataField("qrdb_ugynok2", {52, 3, 40, kRowQrPremium}, "UGYNOK");
    footer.addDataField("qrdb_ugynoknev2", {94, 3, 300, kRowQrPremium}, "UGYNOKNEV");
    footer.addLabel("qrl_osszes", {0, 17, 60, kRowQrPremium}, "Összes:");
    addSums(footer, "qre_", 17, true);

    report::Band& summary = addBand(report::BandType::Summary, "SummaryBand1", 24);
    summary.frame.top = true;
    summary.font().bold = true;
    summary.addLabel("qrl_mindosszesen", {0, 6, 200, kRowQrPremium}, "Mindösszesen:");
    // The prefix "qre_m" keeps these element names distinct from the agent sums, which use "qre_".
    addSums(summary, "qre_m", 6, false);

    // The login name is read when a run starts, not when the layout is built.
    beforePrint = [this](report::Report&) { header.BeforePrint(td_.LoginUserName); };
}

TQR_premium::~TQR_premium() = default;

// Sets every value for both forms, so the one kept layout can switch back and forth between runs.
// In the totals-only form the agent header and the customer lines shrink to height 0, while the
// agent footer keeps its 34.
void TQR_premium::SetHeading(const std::string& period, const std::string& agents, bool detailed) {
    qrl_idoszak->caption = period;
    qrl_ugynokok->caption = agents;
    agentHeader_->height = detailed ? kAgentHeight : 0;
    detail_->height = detailed ? kDetailHeight : 0;
    // The customer headings are blanked along with the lines they belong to; the amount headings
    // stay, since the sums still stand under them.
    qrl_ugyfelkod_->caption = detailed ? "Ügyfélkód" : "";
    qrl_ugyfelnev_->caption = detailed ? "Ügyféjnév" : "";
}

// Created on the first call and returned again afterwards; it refers to this layout and is owned
// by it.
report::ReportPrinter& TQR_premium::printer() {
    if (!printer_) printer_ = std::make_unique<report::ReportPrinter>(*this);
    return *printer_;
}

report::ReportPreview& TQR_premium::preview() {
    if (!preview_) preview_ = std::make_unique<report::ReportPreview>(*this, printer());
    return *preview_;
}

}  // namespace zerib::reports
