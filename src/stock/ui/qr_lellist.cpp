/*
 * Prints the recorded count lines of one warehouse so that they can be checked against the
 * tickets. The constructor fixes the statement and the layout; Open chooses by mode which quantity
 * and recorder columns are shown and reads the lines. beforeRun passes the warehouse and date kept
 * by Open to the page header, so Open has to precede each run with new values.
 */
#include "stock/ui/qr_lellist.h"

#include "core/dat.h"
#include "platform/text/utf8.h"
#include "stock/lelell.h"
#include "stock/lelfel.h"

namespace zerib::stock {

Tqrlellist::Tqrlellist(core::Td& td)
    : CountListPage(td, "Leltár felvitel ellenőrző lista", "q_lellist") {
    lines.SQL().Assign(EntryListStatement());

    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 20);
    columns.frame.bottom = true;
    columns.addLabel("qrl_arukod", {0, 2, 110, 16}, "Árukód");
    columns.addLabel("qrl_megnevezes", {112, 2, 330, 16}, "Megnevezés");
    columns.addLabel("qrl_mennyiseg", {444, 2, 100, 16}, "Mennyiség").align = report::Align::Right;
    columns.addLabel("qrl_bizonylat", {556, 2, 100, 16}, "Bizonylat");
    columns.addLabel("qrl_felv", {660, 2, 58, 16}, "Felv.");

    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 18);
    detail.addDataField("qrdb_arukod", {0, 1, 110, 16}, "ARUKOD");
    detail.addLabel("qrl_nev", {112, 1, 330, 16}, "").onPrint =
        [this](report::TextElement&, std::string& text) { text = ArticleNames(dataSource()); };
    // The pointer is kept because Open binds the cell to another column; MENNYISEG is only the
    // starting choice, as ROGZITO is for the recorder.
    qrdb_mennyiseg = &detail.addDataField("qrdb_mennyiseg", {444, 1, 100, 16}, "MENNYISEG");
    qrdb_mennyiseg->mask = "######0.##";
    qrdb_mennyiseg->align = report::Align::Right;
    detail.addDataField("qrdb_bizonylat", {556, 1, 100, 16}, "BIZONYLAT");
    qrdb_rogzito = &detail.addDataField("qrdb_rogzito", {660, 1, 58, 16}, "ROGZITO");
    // A ticket nobody wrote an article on has nothing to check.
    detail.beforePrint = [this](report::Band&, bool& print) {
        // Also false without a data source. Trimming makes a code of blanks count as empty.
        print = dataSource() && !text::trim(dataSource()->displayText("ARUKOD")).empty();
    };
}

void Tqrlellist::Open(const std::string& warehouse, int mode, const std::string& cutoffDate) {
    warehouse_ = warehouse;
    cutoff_ = cutoffDate;
    // Both cells follow the same mode, so the quantity and the person who recorded it belong
    // together.
    qrdb_mennyiseg->field = QuantityColumn(mode);
    qrdb_rogzito->field = RecorderColumn(mode);
    // Only the warehouse restricts the lines; the cut-off date is kept for the header and does not
    // filter.
    core::Td::OpenQueryParams(lines, {"raktar"}, false, {warehouse});
}

void Tqrlellist::beforeRun() {
    warehouseShown = warehouse_;
    cutoffShown = cutoff_;
}

}  // namespace zerib::stock
