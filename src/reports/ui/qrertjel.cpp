/*
 * Prints one row per article from q_cikkek, with five quantities, the sales value and the
 * settlement price, and a closing sum of the sales value. The form fills the public members before
 * an output; the beforePrint hook of the report carries the texts and dates into the page header.
 * The two flags act later, row by row, in the hook of the detail band, which reads the current
 * record and decides whether it prints.
 */
#include "reports/ui/qrertjel.h"

#include "core/customerlookups.h"
#include "core/dat.h"
#include "platform/report/pagesetup.h"

namespace zerib::reports {

namespace {

constexpr const char* kQuantityMask = "###,##0.##";
constexpr const char* kValueMaskQrertjel = "##,###,##0";
constexpr const char* kPriceMaskQrertjel = "#,###,###";

// Columns: number, code and names, then six figures right-aligned.
constexpr double kNo = 0, kNoWidth = 24;
constexpr double kName = 28, kNameWidth = 140;
constexpr double kFigures = 170, kFigureWidth = 54, kFigureGap = 3;

// Titles, rows and the total all take their place from here, which keeps them in line. Columns are
// 57 apart: index 0 starts at 170, and index 5 at 455 and ends at 509.
report::Box figure(int index, double top) {
    return {kFigures + index * (kFigureWidth + kFigureGap), top, kFigureWidth, 12};
}

}  // namespace

Tqrertjel::Tqrertjel(core::Td& td)
    : report::Report("Értékesítési jelentés"),
      q_cikkek(td.db1, "q_cikkek"),
      header(*this, td, {.labels = core::ListPageHeader::Labels::ListDate}),
      td_(td) {
    page = report::PageSetup::a4();
    options.firstPageHeader = true;
    options.lastPageFooter = true;
    options.printIfEmpty = true;
    font.size = 8;
    setDataSource(q_cikkek);

    qrl_raktar = &header.band->addLabel("qrl_raktar", {210, 40, 180, 14}, "");
    qrl_raktar->align = report::Align::Center;

    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 28);
    columns.frame.bottom = true;
    columns.font().bold = true;

    // The titles are set smaller than the size 8 of the rows, as the columns are only 54 wide.
    columns.font().size = 6;
    columns.addLabel("qrl_no", {kNo, 2, kNoWidth, 12}, "No.");
    columns.addLabel("qrl_cikk", {kName, 2, kNameWidth, 12}, "Cikk kód, megnevezés");
    const char* titles[] = {"Nyitó készlet", "Beszerzés",    "Értékesítés",
                            "Egyéb vált.",   "Záró készlet", "Értékesítés Ft"};
    const char* titleNames[] = {"qrl_nyito", "qrl_besz", "qrl_elad",
                                "qrl_egyeb", "qrl_zaro", "qrl_eladert"};
    for (int i = 0; i < 6; ++i)
        columns.addLabel(titleNames[i], figure(i, 2), titles[i]).align = report::Align::Right;
    // The last column holds two figures, so this title goes on a second line, as the price does in
    // the detail band.
    columns.addLabel("qrl_elszar", figure(5, 14), "Elszámoló ár").align = report::Align::Right;

    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 26);
    detail.addSystemData("qrs_no", {kNo, 1, kNoWidth, 12}, report::SystemData::Kind::DetailNumber);
    detail.addDataField("qrdb_arukod", {kName, 1, 60, 12}, "ARUKOD");
    detail.addDataField("qrdb_nev", {kName + 62, 1, kNameWidth - 62, 12}, "NEV");
    detail.addDataField("qrdb_nev2", {kName + 62, 13, kNameWidth - 62, 12}, "NEV2");
    const char* fields[] = {"NYITOMENNY", "BESZMENNY", "ELADMENNY", "EGYEBMENNY", "ZAROMENNY"};
    const char* fieldNames[] = {"qrdb_nyito", "qrdb_besz", "qrdb_elad", "qrdb_egyeb", "qrdb_zaro"};
    // The fields follow the order of the titles above, since the index alone ties a quantity to
    // its heading.
    for (int i = 0; i < 5; ++i) {
        report::DataField& f = detail.addDataField(fieldNames[i], figure(i, 1), fields[i]);
        f.align = report::Align::Right;
        f.mask = kQuantityMask;
    }
    report::DataField& value = detail.addDataField("qrdb_eladert", figure(5, 1), "ELADERT");
    value.align = report::Align::Right;
    value.mask = kValueMaskQrertjel;
    report::DataField& price = detail.addDataField("qrdb_elszar", figure(5, 13), "ELSZAR");
    price.align = report::Align::Right;
    price.mask = kPriceMaskQrertjel;
    // With SoldOnly set, NonZeroOnly changes nothing, as a row with sales has already moved. The
    // closing quantity is not tested: a row with opening 0, purchases 5, sales 0 and other changes
    // -5 closes at 0 but counts as moved, so it prints when SoldOnly is off.
    detail.beforePrint = [this](report::Band&, bool& print) {
        const auto nonZero = [this](const char* field) {
            return q_cikkek.FieldByName(field).AsFloat() != 0;
        };
        const bool moved = nonZero("NYITOMENNY") || nonZero("BESZMENNY") || nonZero("ELADMENNY") ||
                           nonZero("EGYEBMENNY");
        print = (moved || !NonZeroOnly) && (nonZero("ELADMENNY") || !SoldOnly);
    };

    report::Band& summary = addBand(report::BandType::Summary, "SummaryBand1", 20);
    summary.frame.top = true;
    summary.font().bold = true;
    summary.addLabel("qrl_osszesen", {kName, 4, 100, 12}, "Összesen:");
    // Two rows of 1000.6 each print as 1,001 and total 2,002, while the unrounded sum of 2001.2
    // would show 2,001.
    report::ExpressionField& total =
        summary.addExpression("qre_eladert", figure(5, 4), "Sum(ELADERT)");
    total.align = report::Align::Right;
    // Each row's value added as it prints, to the forint: the total is the sum of the rows.
    total.mask = total.rowMask = kValueMaskQrertjel;

    // The members are read when a run starts, so the same report object can be put out again with
    // another warehouse or period.
    beforePrint = [this](report::Report&) {
        header.SetPeriod(DateFrom, DateTo);
        qrl_raktar->caption = WarehouseCaption;
        // Starts empty, so the header gets an empty name if the lookup leaves it untouched.
        std::string madeBy;
        core::UserDisplayName(td_, td_.LoginUserCode, false, madeBy);
        header.BeforePrint(madeBy);
    };
}

Tqrertjel::~Tqrertjel() = default;

}  // namespace zerib::reports
