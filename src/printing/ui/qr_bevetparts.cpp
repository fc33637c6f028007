/*
 * Adds the page header and the invoice date column to bands that the calling layout has made.
 * Fixed texts and data fields are complete once added; for what depends on the document, pointers
 * are handed back, and the caller sets the captions and visibility before printing. The bands own
 * the elements, so the pointers are good only while the band exists.
 */
#include "printing/ui/qr_bevetparts.h"

#include "printing/layoutframe.h"
#include "printing/ui/layoutparts.h"

namespace zerib::printing {

namespace {

constexpr double kRight = 260;  // the left edge of the title's column

}  // namespace

// The caller chooses the band's height: the lowest elements end at 82 + 16 = 98, which fits the
// 102 that Tqrbevet gives.
ReceiptPageHeader addReceiptPageHeader(core::Td& td, report::Band& header,
                                       report::DataSource& headerRows,
                                       report::DataSource& companyRows) {
    ReceiptPageHeader h;
    header.frame.bottom = true;
    h.i_logo = &header.addImage("i_logo", {0, 0, 50, 40});
    sized(addFieldOf(header, "qrdb_cegnev", {0, 44, 250, 16}, "NEV", companyRows), 10, true);
    sized(header.addSystemData("qrs_title", {kRight, 0, 458, 20},
                               report::SystemData::Kind::ReportTitle),
          12, true);
    h.qrl_storno = &sized(header.addLabel("qrl_storno", {kRight, 22, 90, 18}, "STORNÓ"), 12, true);
    h.qrl_helyesbites = &sized(
        header.addLabel("qrl_helyesbites", {kRight + 100, 22, 150, 18}, "HELYESBÍTÉS"), 10, true);
    h.qrl_tipus = &header.addLabel("qrl_tipus", {kRight, 42, 458, 16}, "");
    header.addLabel("qrl_bizonylat", {kRight, 60, 110, 18}, "Bizonylat száma:");
    sized(
        addFieldOf(header, "qrdb_bizonylat", {kRight + 112, 60, 150, 18}, "BIZONYLAT", headerRows),
        12, true);
    // Stands right behind the number, whose field ends at 260 + 112 + 150 = 522, so that the
    // suffix reads as part of it.
    h.qrl_verzio = &sized(header.addLabel("qrl_verzio", {kRight + 264, 60, 60, 18}, ""), 12, true);
    auto& baseCaption = header.addLabel("qrl_alapbiz", {kRight, 80, 110, 16}, "Alapbizonylat:");
    auto& baseNumber =
        addFieldOf(header, "qrdb_alapbizsz", {kRight + 112, 80, 200, 16}, "ALAPBIZSZ", headerRows);
    h.baseNumber = {&baseCaption, &baseNumber};
    header.addSystemData("qrs_oldal", {600, 80, 118, 16}, report::SystemData::Kind::PageNumber)
        .prefix = "Oldal: ";
    header.addLabel("qrl_keszitette", {0, 64, 70, 16}, "Készítette:");
    // The field holds the user's code, and the handler swaps it for the name while printing. It
    // keeps a reference to td, which therefore has to outlive the header.
    addFieldOf(header, "qrdb_juzer", {72, 64, 180, 16}, "JUZER", headerRows).onPrint =
        [&td](report::TextElement&, std::string& text) { text = UserNameText(td, text); };
    header.addLabel("qrl_keszult", {0, 82, 70, 16}, "Készült:");
    addFieldOf(header, "qrdb_bizkelt", {72, 82, 90, 16}, "BIZKELT", headerRows);
    addFieldOf(header, "qrdb_biztime", {164, 82, 60, 16}, "BIZTIME", headerRows);
    return h;
}

// The completion date is added but not returned, so the caller cannot hide it along with the rest
// by mistake.
std::vector<report::Element*> addInvoiceDates(report::Band& band, report::DataSource& headerRows,
                                              report::DataSource& payModeRows) {
    // Captions end at 440 + 120 = 560, values run from 562 to 718; the rows are 18 apart, from 2
    // to 56.
    constexpr double kCaption = 440, kValue = 562, kWidth = 156;
    band.addLabel("qrl_teljkelt", {kCaption, 2, 120, 16}, "Teljesítés kelte:");
    addFieldOf(band, "qrdb_teljkelt", {kValue, 2, kWidth, 16}, "TELJKELT", headerRows);
    return {
        &band.addLabel("qrl_szamlakelt", {kCaption, 20, 120, 16}, "Számla kelte:"),
        &addFieldOf(band, "qrdb_szamlakelt", {kValue, 20, kWidth, 16}, "SZAMLAKELT", headerRows),
        &band.addLabel("qrl_fizhatido", {kCaption, 38, 120, 16}, "Fizetési határidő:"),
        &addFieldOf(band, "qrdb_fizhatido", {kValue, 38, kWidth, 16}, "FIZHATIDO", headerRows),
        &band.addLabel("qrl_fizmod", {kCaption, 56, 120, 16}, "Fizetési mód:"),
        &addFieldOf(band, "qrdb_fizmodnev", {kValue, 56, kWidth, 16}, "NEV", payModeRows),
    };
}

}  // namespace zerib::printing
