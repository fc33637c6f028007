/*
 * Lists the stock rows of q_forgseb under their article group, with the average speed in each
 * group footer and the row count at the end. The constructor does all the layout, and a hook
 * passes the login name to the page header when a run starts. The statement of q_forgseb has to be
 * set from outside before an output.
 */
#include "reports/ui/qrforgseb.h"

#include "core/dat.h"
#include "platform/report/pagesetup.h"
#include "reports/forgseb.h"

namespace zerib::reports {

namespace {

constexpr double kRowQrforgseb = 14;
constexpr const char* kSpeedMask = "###0.0";
// Shared by the title, the rows and the average, so that the three stay in one column.
constexpr double kSpeedLeft = 470, kSpeedWidth = 90;

}  // namespace

Tqrforgseb::Tqrforgseb(core::Td& td)
    : report::Report(kForgsebTitle), q_forgseb(td.db1, "q_forgseb"), header(*this, td), td_(td) {
    page = report::PageSetup::a4();
    font.family = "Arial";
    font.size = 8;
    setDataSource(q_forgseb);

    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 18);
    columns.frame.bottom = true;
    columns.font().bold = true;
    columns.addLabel("qrl_raktar", {0, 2, 40, kRowQrforgseb}, "Raktár");
    columns.addLabel("qrl_arukod", {44, 2, 90, kRowQrforgseb}, "Árukód");
    columns.addLabel("qrl_arunev", {138, 2, 320, kRowQrforgseb}, "Áru név 1");
    columns.addLabel("qrl_forgseb", {kSpeedLeft, 2, kSpeedWidth, kRowQrforgseb}, "Forg. seb. (nap)")
        .align = report::Align::Right;

    // A group breaks whenever CSOPORT1 changes from one row to the next, so the rows must arrive
    // ordered by it. Otherwise a group would print in several pieces, each with its own partial
    // average.
    report::GroupBand& group = addGroup("GroupHeaderBand1", "q_forgseb.CSOPORT1", 20);
    group.font().bold = true;
    group.addLabel("qrl_csoport", {0, 4, 80, kRowQrforgseb}, "Árucsoport:");
    group.addDataField("qrdb_csoport1", {84, 4, 60, kRowQrforgseb}, "CSOPORT1");

    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", kRowQrforgseb + 2);
    detail.addDataField("qrdb_raktar", {0, 1, 40, kRowQrforgseb}, "RAKTAR");
    detail.addDataField("qrdb_arukod", {44, 1, 90, kRowQrforgseb}, "ARUKOD");
    // The two names sit side by side, from 138 to 298 and from 300 to 458, together filling the
    // width of their one title.
    detail.addDataField("qrdb_nev", {138, 1, 160, kRowQrforgseb}, "NEV").shrinkToFit = true;
    detail.addDataField("qrdb_nev2", {300, 1, 158, kRowQrforgseb}, "NEV2").shrinkToFit = true;
    report::DataField& speed =
        detail.addDataField("qrdb_forgseb", {kSpeedLeft, 1, kSpeedWidth, kRowQrforgseb}, "FORGSEB");
    speed.align = report::Align::Right;
    speed.mask = kSpeedMask;

    report::Band& footer = group.addFooter("GroupFooterBand1", 20);
    footer.frame.top = true;
    footer.font().bold = true;
    footer.addLabel("qrl_atlagosan", {0, 3, 80, kRowQrforgseb}, "átlagosan:");
    footer.addDataField("qrdb_fcsoport1", {84, 3, 60, kRowQrforgseb}, "CSOPORT1");
    // A plain mean over the rows, not weighted by stock or sales: speeds of 10, 20 and 60 give
    // 30.0.
    report::ExpressionField& average = footer.addExpression(
        "qre_atlag", {kSpeedLeft, 3, kSpeedWidth, kRowQrforgseb}, "AVERAGE(q_forgseb.FORGSEB)");
    average.align = report::Align::Right;
    average.mask = kSpeedMask;
    // Without the reset, the rows of earlier groups would weigh on the averages of later ones.
    average.resetAfterPrint = true;

    report::Band& summary = addBand(report::BandType::Summary, "SummaryBand1", 22);
    summary.frame.top = true;
    summary.font().bold = true;
    summary.addLabel("qrl_tetel", {0, 5, 90, kRowQrforgseb}, "Összes tétel:");
    summary.addExpression("qre_tetel", {94, 5, 60, kRowQrforgseb}, "Count");

    beforePrint = [this](report::Report&) { header.BeforePrint(td_.LoginUserName); };
}

}  // namespace zerib::reports
