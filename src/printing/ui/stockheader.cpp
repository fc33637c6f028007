/*
 * Lays out the header elements once and hands back pointers to those a layout still has to reach.
 * The field texts come from the row sources bound here, and two print events adjust the result:
 * one for the user's name, one for the comment band. showStorno is the step left for each
 * document.
 */
#include "printing/ui/stockheader.h"

#include "platform/text/utf8.h"
#include "printing/layoutframe.h"
#include "printing/ui/layoutparts.h"

namespace zerib::printing {

// Sets all three on every call, so an ordinary document hides what a cancelling one before it
// showed.
void StockHeader::showStorno(bool storno) {
    qrl_storno->visible = storno;
    qrl_alapbiz->visible = storno;
    qrdb_alapbizsz->visible = storno;
}

StockHeader addStockHeader(core::Td& td, report::Band& header, report::DataSource& headerRows,
                           report::DataSource& companyRows, double titlePoints) {
    StockHeader parts;
    parts.i_logo = &header.addImage("i_logo", {0, 0, 50, 50});
    sized(addFieldOf(header, "qrdb_cegnev", {0, 56, 360, 18}, "NEV", companyRows), 10, true);
    auto& title =
        header.addSystemData("qrs_title", {230, 0, 488, 22}, report::SystemData::Kind::ReportTitle);
    sized(title, titlePoints, true).align = report::Align::Center;
    parts.qrl_storno =
        &sized(header.addLabel("qrl_storno", {620, 26, 98, 20}, "STORNÓ"), titlePoints, true);
    header.addLabel("qrl_bizonylat", {380, 28, 125, 20}, "Bizonylat száma:");
    sized(addFieldOf(header, "qrdb_bizonylat", {510, 26, 110, 20}, "BIZONYLAT", headerRows), 12);
    parts.qrl_alapbiz = &header.addLabel("qrl_alapbiz", {380, 50, 125, 16}, "Alapbizonylat száma:");
    parts.qrdb_alapbizsz =
        &addFieldOf(header, "qrdb_alapbizsz", {510, 50, 110, 16}, "ALAPBIZSZ", headerRows);
    header.addLabel("qrl_teljkelt", {380, 68, 125, 16}, "Készletmozgás kelte:");
    addFieldOf(header, "qrdb_teljkelt", {510, 68, 110, 16}, "TELJKELT", headerRows);
    header.addLabel("qrl_bizkelt", {380, 86, 125, 16}, "Bizonylat kelte:");
    addFieldOf(header, "qrdb_bizkelt", {510, 86, 80, 16}, "BIZKELT", headerRows);
    addFieldOf(header, "qrdb_biztime", {595, 86, 70, 16}, "BIZTIME", headerRows);
    header.addLabel("qrl_juzer", {380, 104, 125, 16}, "Készítette:");
    // The handler receives the stored JUZER text and overwrites it in place; it holds td by
    // reference, so td must outlive the band.
    addFieldOf(header, "qrdb_juzer", {510, 104, 208, 16}, "JUZER", headerRows).onPrint =
        [&td](report::TextElement&, std::string& text) { text = UserNameText(td, text); };

    parts.ChildBand1 = &header.addChild("ChildBand1", 20);
    addFieldOf(*parts.ChildBand1, "qrdb_komment", {0, 2, kPageWidth, 16}, "KOMMENT", headerRows);
    // Decided at print time from the row then current; a comment of spaces alone counts as none.
    // headerRows is held by reference and must outlive the band.
    parts.ChildBand1->beforePrint = [&headerRows](report::Band&, bool& print) {
        print = !text::trim(headerRows.value("KOMMENT").asString()).empty();
    };
    return parts;
}

}  // namespace zerib::printing
