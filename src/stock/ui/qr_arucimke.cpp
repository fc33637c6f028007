/*
 * Prints article labels in a grid of columns and rows. The constructor sets up one label as the
 * detail band, and beforeRun fits the columns, the band's height and the stress on the prices to
 * the options of the run.
 */
#include "stock/ui/qr_arucimke.h"

#include <algorithm>
#include <cmath>

#include "core/altproc.h"
#include "platform/report/band.h"
#include "platform/report/element.h"

namespace zerib::stock {

namespace {

constexpr int DefaultColumns = 2;
constexpr int DefaultRows = 8;
constexpr double kLine = 14;

void setEmphasis(report::Element& price, bool strong) {
    price.font().bold = strong;
    price.font().size = strong ? 14 : 10;
}

}  // namespace

// With a usable height of 1000 and 7 rows a band is 142 high, and 7 of them take 994; unrounded
// heights could push the last row over the edge. A row count below 1 is taken as 1, which avoids a
// division by zero.
double LabelBandHeight(const report::PageSetup& page, int rowsPerPage) {
    return std::floor(page.usableHeight() / std::max(rowsPerPage, 1));
}

Tqrarucimke::Tqrarucimke(core::Td& td) : ArticleListLayout(td, "Címke nyomtatás") {
    report::Band& label =
        addBand(report::BandType::Detail, "DetailBand1", LabelBandHeight(page, DefaultRows));
    label.frame.top = true;
    label.frame.bottom = true;
    label.addDataField("qrdb_csoport", {4, 2, 220, kLine}, "CSOPORT1").font().size = 8;
    label.addDataField("qrdb_nev", {4, 16, 220, kLine}, "NEV").font().bold = true;
    label.addDataField("qrdb_nev2", {4, 30, 220, kLine}, "NEV2");
    label.addDataField("qrdb_kod", {4, 44, 220, kLine}, "KOD");
    label.addLabel("qrl_netto", {4, 62, 80, 18}, "Nettó ár: ");
    label.addDataField("qrdb_partnerar", {84, 60, 136, 20}, "PARTNERAR");
    label.addLabel("qrl_brutto", {4, 84, 80, 18}, "ÁFÁs ár: ");
    label.addDataField("qrdb_afasar", {84, 82, 136, 20}, "AFASAR");
}

void Tqrarucimke::beforeRun() {
    page.columns = core::DigitsToIntDef(Options.labelColumns, DefaultColumns);
    const int rows = core::DigitsToIntDef(Options.labelRows, DefaultRows);
    band(report::BandType::Detail)->height = LabelBandHeight(page, rows);
    // One price is large and bold: the net price in this one edition, the price with VAT in the
    // others. Both are set on each run.
    const bool netFirst = edition() == "DROVIK";
    setEmphasis(*findElement("qrdb_partnerar"), netFirst);
    setEmphasis(*findElement("qrdb_afasar"), !netFirst);
}

}  // namespace zerib::stock
