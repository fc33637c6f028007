/*
 * Prints a flat list of the articles in q_minkeszlet, with a text of the filters in the page
 * header and the row count at the end. The code and name columns are laid out by hand; the others
 * come from kColumns, which drives titles and detail fields alike. The statement and the filter
 * caption come from outside before an output.
 */
#include "reports/ui/qrminkeszlet.h"

#include "core/dat.h"
#include "platform/report/pagesetup.h"
#include "reports/minkeszlet.h"

namespace zerib::reports {

namespace {

constexpr double kRowQrminkeszlet = 14;

// One entry gives both the title and the detail field of a column, so they share left edge and
// width. A set number flag aligns both to the right.
struct Column {
    const char* name;
    const char* field;
    double left, width;
    const char* heading;
    bool number;
};
constexpr Column kColumns[] = {{"qrdb_csoport", "CSOPORT", 290, 40, "Csop, főcsop", false},
                               {"qrdb_focsoport", "FOCSOPORT", 332, 40, "", false},
                               {"qrdb_minkeszlet", "MINKESZLET", 376, 48, "Min.", true},
                               {"qrdb_raktaron", "RAKTARON", 428, 48, "RaktárI", true},
                               {"qrdb_szabad", "SZABAD", 480, 48, "Szab.", true},
                               {"qrdb_szrendelt", "SZRENDELT", 532, 44, "Sz.rend", true}};

}  // namespace

Tqrminkeszlet::Tqrminkeszlet(core::Td& td)
    : report::Report(kMinkeszletTitle),
      q_minkeszlet(td.db1, "q_minkeszlet"),
      header(*this, td),
      td_(td) {
    page = report::PageSetup::a4();
    font.family = "Arial";
    font.size = 8;
    setDataSource(q_minkeszlet);
    // The filters print where other lists print their period.
    const report::Box period = header.qrl_idoszak->box;
    // The label takes its left edge and width from the period label, and shrinks its text so that
    // a long list of filters still fits.
    qrl_feltetel = &header.band->addLabel("qrl_feltetel", {period.left, 42, period.width, 14}, "");
    qrl_feltetel->align = report::Align::Center;
    qrl_feltetel->shrinkToFit = true;

    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 18);
    columns.frame.bottom = true;
    columns.font().bold = true;
    columns.addLabel("qrl_arukod", {0, 2, 80, kRowQrminkeszlet}, "Árukód");
    columns.addLabel("qrl_megnevezes", {84, 2, 200, kRowQrminkeszlet}, "Megnevezés");
    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", kRowQrminkeszlet + 2);
    detail.addDataField("qrdb_kod", {0, 1, 80, kRowQrminkeszlet}, "KOD");
    // Both names are joined into one text, which shrinks to end at 286, just short of the group
    // column at 290.
    detail.addExpression("qre_nev", {84, 1, 202, kRowQrminkeszlet}, "NEV + ' ' + NEV2")
        .shrinkToFit = true;
    for (const Column& c : kColumns) {
        // An empty heading adds no label: the title over CSOPORT speaks for FOCSOPORT too. The
        // label name drops the first five characters of the field name, so qrdb_szabad gives
        // qrl_szabad; names in the table must keep that prefix.
        if (*c.heading)
            columns
                .addLabel(std::string("qrl_") + (c.name + 5),
                          {c.left, 2, c.width, kRowQrminkeszlet}, c.heading)
                .align = c.number ? report::Align::Right : report::Align::Left;
        report::DataField& f =
            detail.addDataField(c.name, {c.left, 1, c.width, kRowQrminkeszlet}, c.field);
        if (c.number) f.align = report::Align::Right;
    }

    report::Band& summary = addBand(report::BandType::Summary, "SummaryBand1", 22);
    summary.frame.top = true;
    summary.addLabel("qrl_tetel", {0, 5, 70, kRowQrminkeszlet}, "Összes tétel : ");
    summary.addExpression("qre_tetel", {72, 5, 60, kRowQrminkeszlet}, "Count");

    beforePrint = [this](report::Report&) { header.BeforePrint(td_.LoginUserName); };
}

}  // namespace zerib::reports
