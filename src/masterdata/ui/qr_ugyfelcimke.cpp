/*
 * Prints partner addresses as a grid of labels. The constructor builds the four-line label with
 * provisional sizes; the hook run before each print turns the two entry texts into column count,
 * band height and field widths.
 */
#include "masterdata/ui/qr_ugyfelcimke.h"

#include <algorithm>
#include <cmath>

#include "core/altproc.h"
#include "platform/db/query.h"

namespace zerib::masterdata {

namespace {
constexpr int kDefaultColumns = 2;
constexpr int kDefaultRows = 8;
constexpr double kLineHeight = 18;
}  // namespace

// For a height of 1000, 7 rows give 142, and 7 x 142 = 994 still fits. Rows below 1 count as 1,
// which also keeps the divisor from being zero.
double LabelBandHeight(double pageHeight, int rows) {
    return std::floor(pageHeight / std::max(rows, 1));
}

Tqrugyfelcimke::Tqrugyfelcimke(db::Query& partners) : report::Report("Címkék") {
    page = report::PageSetup::a4();
    page.topMargin = 0;
    page.bottomMargin = 0;
    setDataSource(partners);

    DetailBand1 = &addBand(report::BandType::Detail, "DetailBand1", 100);
    const char* const fields[] = {"NEV", "VAROS", "UTCA", "IRSZAM"};
    for (int line = 0; line < 4; ++line) {
        report::DataField& field =
            DetailBand1->addDataField(std::string("qrdb_") + fields[line],
                                      {4, 6 + line * kLineHeight, 300, kLineHeight}, fields[line]);
        field.font().size = 10;
        field.font().bold = line == 0;
        field.font().underline = line == 1;
    }
    beforePrint = [this](report::Report&) { beforeReportPrint(); };
}

void Tqrugyfelcimke::beforeReportPrint() {
    page.columns = std::max(1, core::DigitsToIntDef(ColumnsText, kDefaultColumns));
    DetailBand1->height =
        LabelBandHeight(page.usableHeight(), core::DigitsToIntDef(RowsText, kDefaultRows));
    // Fields start 4 from the column's left, so a width 8 less than the column leaves 4 free on
    // the right too. The column count must be set before this, as the column width follows from
    // it.
    for (const auto& element : DetailBand1->elements())
        element->box.width = std::max(0.0, page.columnWidth() - 8);
}

}  // namespace zerib::masterdata
