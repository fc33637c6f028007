/*
 * Builds the bands of a partner's stock list in the constructor and leaves what varies between
 * outputs to two handlers. The rows come from q_keszlet. When output starts, the report's own
 * handler reads WithPrices, DateFrom and DateTo, so they have to be set by then. After that the
 * detail handler decides row by row which articles print, and the summary adds up the value
 * columns.
 */
#include "reports/ui/qrbizorakt.h"

#include <vector>

#include "core/dat.h"
#include "platform/report/pagesetup.h"
#include "reports/bizorakt.h"

namespace zerib::reports {

namespace {

constexpr const char* kQuantityMask = "###,##0";
constexpr const char* kValueMask = "###,##0.##";
constexpr double kFigures = 240, kFigureWidth = 54, kLine = 12;

// Place of a figure column, counted from 0, with 2 units between columns: index 4 starts at 240 +
// 4 * 56 = 464 and ends at 518. Titles, quantities, values and totals share it, which keeps them
// in line.
report::Box figure(int index, double top) {
    return {kFigures + index * (kFigureWidth + 2), top, kFigureWidth, kLine};
}

}  // namespace

Tqrbizorakt::Tqrbizorakt(core::Td& td)
    : report::Report(kBizoraktTitle), q_keszlet(td.db1, "q_keszlet"), header(*this, td), td_(td) {
    page = report::PageSetup::a4();
    options.printIfEmpty = true;
    font.size = 8;
    setDataSource(q_keszlet);

    qrl_raktar = &header.band->addLabel("qrl_raktar", {210, 40, 180, 14}, "");
    qrl_raktar->align = report::Align::Center;

    report::Band& title = addBand(report::BandType::Title, "TitleBand1", 30);
    report::Memo& request = title.addMemo("qrm_keres", {0, 2, page.usableWidth(), 26});
    request.setText(
        "Kérjük, a havi értékesítést írja be, és kitöltött listát részünkre küldje vissza, "
        "hogy számlánkat elkészíthessük! Köszönjük!");

    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 16);
    columns.frame.bottom = true;
    columns.font().bold = true;
    // The titles fit the figures' columns in a smaller font than the rows.
    columns.font().size = 7;
    columns.addLabel("qrl_arukod", {0, 2, 70, kLine}, "Árukód");
    columns.addLabel("qrl_megys", {72, 2, 38, kLine}, "M.egys.");
    columns.addLabel("qrl_megnev", {114, 2, 122, kLine}, "Megnevezés");
    // Five titles stand over four data columns; the fifth, index 4, gets a blank line instead of a
    // field.
    const char* titles[] = {"Nyitó", "Növekedés", "Csökkenés", "Záró", "Értékesítés"};
    const char* titleNames[] = {"qrl_nyito", "qrl_novek", "qrl_csokk", "qrl_zaro", "qrl_ertek"};
    for (int i = 0; i < 5; ++i)
        columns.addLabel(titleNames[i], figure(i, 2), titles[i]).align = report::Align::Right;

    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 2 * kLine + 4);
    detail.addDataField("qrdb_arukod", {0, 1, 70, kLine}, "ARUKOD");
    detail.addDataField("qrdb_csoport1", {0, 1 + kLine, 70, kLine}, "CSOPORT1");
    detail.addDataField("qrdb_megys", {72, 1, 38, kLine}, "M_EGYSEG");
    detail.addDataField("qrdb_arunev", {114, 1, 122, kLine}, "ARUNEV");
    detail.addDataField("qrdb_arunev2", {114, 1 + kLine, 122, kLine}, "ARUNEV2");
    const char* quantities[] = {"NYITOMENNY", "BESZMENNY", "ELADMENNY", "ZARO"};
    const char* quantityNames[] = {"qrdb_nyito", "qrdb_besz", "qrdb_elad", "qrdb_zaro"};
    const char* values[] = {"NYITOERT", "BESZERT", "ELADERT", "ZAROERT"};
    const char* valueNames[] = {"qrdb_nyitoert", "qrdb_beszert", "qrdb_eladert", "qrdb_zaroert"};
    // Collects the four value fields and their four totals, so that one flag can show or hide them
    // together at print time.
    std::vector<report::Element*> priced;
    for (int i = 0; i < 4; ++i) {
        report::DataField& q = detail.addDataField(quantityNames[i], figure(i, 1), quantities[i]);
        q.align = report::Align::Right;
        q.mask = kQuantityMask;
        report::DataField& v = detail.addDataField(valueNames[i], figure(i, 1 + kLine), values[i]);
        v.align = report::Align::Right;
        v.mask = kValueMask;
        priced.push_back(&v);
    }
    // The entry line is not put in priced, so it stays in place when prices are hidden.
    detail.addLabel("qrl_vonal", figure(4, 1 + kLine), "_________").align = report::Align::Right;
    // An article prints if it had stock or moved: opening 5, decrease 5 and closing 0 still
    // prints, while zeros in these three fields skip it. ZARO is not consulted.
    detail.beforePrint = [this](report::Band&, bool& print) {
        const auto nonZero = [this](const char* field) {
            return q_keszlet.FieldByName(field).AsFloat() != 0;
        };
        print = nonZero("NYITOMENNY") || nonZero("BESZMENNY") || nonZero("ELADMENNY");
    };

    report::Band& summary = addBand(report::BandType::Summary, "SummaryBand1", 20);
    summary.frame.top = true;
    summary.font().bold = true;
    summary.addLabel("qrl_tetel", {0, 4, 70, kLine}, "Összes tétel: ");
    summary.addExpression("qre_tetel", {72, 4, 60, kLine}, "Count");
    const char* totalNames[] = {"qre_nyitoert", "qre_beszert", "qre_eladert", "qre_zaroert"};
    for (int i = 0; i < 4; ++i) {
        report::ExpressionField& total = summary.addExpression(
            totalNames[i], figure(i, 4), std::string("Sum(") + values[i] + ")");
        total.align = report::Align::Right;
        // Each row's value added as it prints: a total is the sum of the rows above it.
        total.mask = total.rowMask = kValueMask;
        priced.push_back(&total);
    }

    // priced is copied into the handler because the local vector is gone by the time printing
    // starts. Visibility is written for true and false alike, so a later output with prices shows
    // the elements again.
    beforePrint = [this, priced](report::Report&) {
        for (report::Element* e : priced) e->visible = WithPrices;
        header.qrl_idoszak->caption = "Időszak: " + DateFrom + " -> " + DateTo;
        header.BeforePrint(td_.LoginUserName);
    };
}

Tqrbizorakt::~Tqrbizorakt() = default;

}  // namespace zerib::reports
