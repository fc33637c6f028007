/*
 * Places three blocks of an order's heading: who made the document, the ordering company and the
 * supplier. Each function adds captions and bound fields to the band it is given. The two address
 * blocks return the height at which the caller can continue, so the caller's layout below them
 * follows from these values. Handlers attached here run later, when the fields print.
 */
#include "printing/ui/qr_szrendparts.h"

#include "printing/layoutframe.h"
#include "printing/ui/layoutparts.h"

namespace zerib::printing {

namespace {

// The postal code with its comma, then the town, on one line.
void addTownLine(report::Band& band, double x, double y, const char* prefix,
                 report::DataSource& rows, const char* code, const char* town) {
    // The prefix keeps the element names apart when both addresses stand on one band: ceg gives
    // qrdb_cegirsz and ugyfel gives qrdb_ugyfelirsz.
    addFieldOf(band, std::string("qrdb_") + prefix + "irsz", {x, y, 50, 16}, code, rows).onPrint =
        [](report::TextElement&, std::string& text) { text = PostalCodeText(text); };
    addFieldOf(band, std::string("qrdb_") + prefix + "varos", {x + 52, y, 290, 16}, town, rows);
}

}  // namespace

void addMadeByLines(core::Td& td, report::Band& header, report::DataSource& headerRows,
                    double top) {
    header.addLabel("qrl_keszult", {380, top, 80, 16}, "Készült:");
    addFieldOf(header, "qrdb_bizkelt", {462, top, 80, 16}, "BIZKELT", headerRows);
    addFieldOf(header, "qrdb_biztime", {545, top, 60, 16}, "BIZTIME", headerRows);
    header.addLabel("qrl_keszitette", {380, top + 18, 80, 16}, "Készítette:");
    // The handler keeps a reference to td and runs at print time, so td must outlive the band.
    addFieldOf(header, "qrdb_juzer", {462, top + 18, 256, 16}, "JUZER", headerRows).onPrint =
        [&td](report::TextElement&, std::string& text) { text = UserNameText(td, text); };
}

double addOrderingCompany(report::Band& band, report::DataSource& companyRows) {
    band.addLabel("qrl_megrendelo", {0, 2, 200, 16}, "Megrendelő:").font().underline = true;
    sized(addFieldOf(band, "qrdb_cegnev", {0, 20, 360, 16}, "NEV", companyRows), 10, true);
    addTownLine(band, 0, 38, "ceg", companyRows, "IRSZAM", "VAROS");
    addFieldOf(band, "qrdb_cegutca", {0, 56, 360, 16}, "UTCA", companyRows);
    band.addLabel("qrl_telefon", {0, 74, 60, 16}, "Telefon:");
    addFieldOf(band, "qrdb_telefon", {62, 74, 298, 16}, "TELEFON", companyRows);
    band.addLabel("qrl_cegfax", {0, 92, 60, 16}, "Fax:");
    addFieldOf(band, "qrdb_cegfax", {62, 92, 298, 16}, "FAX", companyRows);
    band.addLabel("qrl_email", {0, 110, 60, 16}, "e-mail:");
    addFieldOf(band, "qrdb_email", {62, 110, 298, 16}, "EMAIL", companyRows);
    // One step of 18 below the last row at 110; adding a row means raising this value too.
    return 128;
}

double addSupplierBlock(report::Band& band, report::DataSource& headerRows,
                        report::DataSource& supplierRows, double bottom) {
    band.addShape("qrs_fuggoleges", {kRightHalf - 6, 0, 2, bottom},
                  report::Shape::Kind::VerticalLine);
    band.addLabel("qrl_szallito", {kRightHalf, 2, 200, 16}, "Szállító:").font().underline = true;
    // Name and address come from the document's own row, and only the fax is read from the
    // supplier query.
    sized(addFieldOf(band, "qrdb_ugyfelnev", {kRightHalf, 20, 348, 16}, "UGYFELNEV", headerRows),
          10, true);
    addTownLine(band, kRightHalf, 38, "ugyfel", headerRows, "UGYFELIRSZ", "UGYFELVARO");
    addFieldOf(band, "qrdb_ugyfelutca", {kRightHalf, 56, 348, 16}, "UGYFELUTCA", headerRows);
    band.addLabel("qrl_ugyfelfax", {kRightHalf, 74, 40, 16}, "Fax:");
    addFieldOf(band, "qrdb_ugyfelfax", {kRightHalf + 42, 74, 306, 16}, "FAX", supplierRows);
    // The last row at 74 plus a step of 18. The bottom parameter is just the length of the
    // dividing line and has no part in this.
    return 92;
}

}  // namespace zerib::printing
