/*
 * Prints the tickets as a portrait sheet with a repeated header and one ruled, two-row band per
 * ticket. The constructor fixes the layout and binds the detail fields to the ticket query passed
 * in, while the company name comes from a source of its own. CutoffDate and Warehouse are copied
 * into the header when a run starts, so the caller has to set them before Preview.
 */
#include "stock/ui/qr_leluresiv.h"

#include "core/dat.h"
#include "platform/db/query.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"

namespace zerib::stock {

Tqrleluresiv::Tqrleluresiv(core::Td& td, db::Query& tickets)
    : report::Report("Leltárfelvételi ív"), td_(td), companyRows_(td.q_ceg) {
    page = report::PageSetup::a4();
    setDataSource(tickets);

    report::Band& header = addBand(report::BandType::PageHeader, "PageHeaderBand1", 64);
    // Needs its own source, because the detail band reads a field of the same name, NEV, from the
    // tickets.
    header.addDataField("qrdb_cegnev", {0, 0, 360, 16}, "NEV").source = &companyRows_;
    report::Label& title = header.addLabel("qrl_cim", {0, 20, 300, 22}, "Leltárfelvételi ív ");
    title.font().bold = true;
    title.font().size = 14;
    header.addLabel("qrl_fordulonapcim", {0, 44, 80, 16}, "Fordulónap:");
    // The pointer is kept because the text is not known until beforePrint; the same goes for the
    // warehouse label below.
    qrl_fordulonap = &header.addLabel("qrl_fordulonap", {82, 44, 100, 16}, "");
    header.addLabel("qrl_raktarcim", {200, 44, 60, 16}, "Raktár:");
    qrl_raktar = &header.addLabel("qrl_raktar", {262, 44, 60, 16}, "");
    report::SystemData& pageNumber =
        header.addSystemData("qrs_oldal", {540, 0, 178, 16}, report::SystemData::Kind::PageNumber);
    pageNumber.prefix = "Oldal: ";
    pageNumber.align = report::Align::Right;
    header.addSystemData("qrs_datum", {540, 18, 178, 16}, report::SystemData::Kind::Date).align =
        report::Align::Right;

    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 20);
    columns.frame.bottom = true;
    columns.addLabel("qrl_gyarikod", {0, 2, 110, 16}, "Gyártói kód");
    columns.addLabel("qrl_cikk", {112, 2, 300, 16}, "Cikk kód, név");
    columns.addLabel("qrl_sorszam", {460, 2, 80, 16}, "Sorszám");
    columns.addLabel("qrl_mennyiseg", {560, 2, 158, 16}, "Mennyiség");

    // The rows start at 2 and 20, each 16 high, so the second ends at 36 and leaves 2 units above
    // the ruled bottom edge.
    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 38);
    detail.frame.bottom = true;
    detail.addDataField("qrdb_gyarikod", {0, 2, 110, 16}, "GYARIKOD");
    detail.addDataField("qrdb_kod", {112, 2, 120, 16}, "KOD").font().bold = true;
    detail.addDataField("qrdb_nev", {234, 2, 224, 16}, "NEV");
    detail.addDataField("qrdb_nev2", {112, 20, 250, 16}, "NEV2");
    detail.addDataField("qrdb_megyseg", {364, 20, 60, 16}, "M_EGYSEG");
    detail.addDataField("qrdb_bizonylat", {460, 4, 90, 14}, "BIZONYLAT").font().size = 7;
    detail.addDataField("qrdb_csoport", {460, 20, 60, 16}, "CSOPORT1");
    detail.addLabel("qrl_pontok", {560, 14, 158, 16}, "..................");

    beforePrint = [this](report::Report&) {
        // The company query may be closed when the report starts; it is opened here so that the
        // header has a row to read.
        if (!td_.q_ceg.Active()) core::Td::ReopenQuery(td_.q_ceg);
        qrl_fordulonap->caption = CutoffDate;
        qrl_raktar->caption = Warehouse;
    };
}

// Placed here because deleting the printer and the preview needs their complete types.
Tqrleluresiv::~Tqrleluresiv() = default;

void Tqrleluresiv::Preview() {
    // Made before the preview, which is built on a reference to it.
    if (!printer_) printer_ = std::make_unique<report::ReportPrinter>(*this);
    if (!preview_) preview_ = std::make_unique<report::ReportPreview>(*this, *printer_);
    preview_->show(true);
}

}  // namespace zerib::stock
