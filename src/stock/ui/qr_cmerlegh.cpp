/*
 * Prints the monthly book-stock list, one two-line row of figures for each record of the query.
 * The constructor lets the shared frame lay out the detail band and hooks two events: the report's
 * own fills the page texts when a run starts, the band's writes the captions of each row. Texts
 * and Order are read only inside these events, so the form sets them after construction and before
 * Preview or Print.
 */
#include "stock/ui/qr_cmerlegh.h"

#include "platform/db/query.h"
#include "platform/report/datasource.h"
#include "platform/report/format.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/text/utf8.h"

namespace zerib::stock {

namespace {

// A column the query does not deliver gives an empty text, so the same code serves orders that
// select different key columns.
std::string fieldText(const report::DataSource& rows, const char* field) {
    return rows.hasField(field) ? text::trim(rows.value(field).asString()) : "";
}

// Finding no element, or one that is not a label, changes nothing, so a wrong name shows up only
// as an unchanged caption.
void setTextQrCmerlegh(report::Band& band, const std::string& name, const std::string& text) {
    if (auto* l = dynamic_cast<report::Label*>(band.findElement(name))) l->caption = text;
}

}  // namespace

Tqrcmerlegh::Tqrcmerlegh(core::Td& td, db::Query& rows)
    : report::Report("Könyv készlet listák"), frame_(*this, td, false, true) {
    page = report::PageSetup::a4(report::Orientation::Landscape);
    setDataSource(rows);
    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 34);
    frame_.addFigureLabels(detail, "d");
    beforePrint = [this](report::Report&) { frame_.fill(Texts); };
    detail.beforePrint = [this](report::Band&, bool&) { beforeDetail(); };
}

Tqrcmerlegh::~Tqrcmerlegh() = default;

// The key columns the order sums by; the others stay empty.
void Tqrcmerlegh::beforeDetail() {
    const report::DataSource& rows = *dataSource();
    report::Band& band = *this->band(report::BandType::Detail);
    const BookFigures f = FiguresOfRow(rows);
    const bool article = !IsGroupOrder(Order);
    std::string code, name, warehouse;
    if (article) {
        code = fieldText(rows, "ARUKOD");
        name = fieldText(rows, "NEV");
        warehouse = fieldText(rows, "RAKTAR");
    } else if (Order == BookOrder::Group1) {
        code = "Árucsoport:";
        name = fieldText(rows, "CSOPORT1");
    } else if (Order == BookOrder::Warehouse) {
        code = "Raktár:";
        name = fieldText(rows, "RAKTAR");
    }
    // Labels keep their caption from row to row, so each one is written every time, with an empty
    // text where the order has no value for it.
    setTextQrCmerlegh(band, "d_kod", code);
    setTextQrCmerlegh(band, "d_nev", name);
    setTextQrCmerlegh(band, "d_raktar", warehouse);
    setTextQrCmerlegh(band, "d_nev2", article ? fieldText(rows, "NEV2") : "");
    setTextQrCmerlegh(band, "d_megys", article ? fieldText(rows, "M_EGYSEG") : "");
    setTextQrCmerlegh(band, "d_atlag",
                      article ? report::formatNumber(f.average, "###,##0.00") : "");
    setTextQrCmerlegh(band, "d_ho", fieldText(rows, "EVHO"));
    frame_.showFigures(band, "d", f, true);
}

void Tqrcmerlegh::Preview() {
    // The printer is made once and then shared, so Preview and Print work with the same object
    // that PrinterSetup configures.
    if (!printer_) printer_ = std::make_unique<report::ReportPrinter>(*this);
    if (!preview_) preview_ = std::make_unique<report::ReportPreview>(*this, *printer_);
    preview_->show(true);
}

void Tqrcmerlegh::Print() {
    if (!printer_) printer_ = std::make_unique<report::ReportPrinter>(*this);
    printer_->print();
}

bool Tqrcmerlegh::PrinterSetup() {
    if (!printer_) printer_ = std::make_unique<report::ReportPrinter>(*this);
    return printer_->setup();
}

}  // namespace zerib::stock
