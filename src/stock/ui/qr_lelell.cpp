/*
 * Prints two counts of the same tickets side by side for one warehouse, with the recorder of each.
 * Open puts the selections into the statement and reads the lines; beforeRun then asks about the
 * quantities and looks up the warehouse and cut-off date for the header. Open must come first,
 * because beforeRun takes the warehouse from the parameter it set.
 */
#include "stock/ui/qr_lelell.h"

#include "core/apphooks.h"
#include "core/dat.h"
#include "stock/lelell.h"

namespace zerib::stock {

Tqrlelell::Tqrlelell(core::Td& td)
    : CountListPage(td, "Leltár felviteleket összevető lista", "q_lelell"),
      q_lelvez(td.db1, "q_lelvez") {
    lines.SQL().Assign(ComparisonListStatement());
    q_lelvez.SQL().Assign(ListCountStatement());

    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 20);
    columns.frame.bottom = true;
    columns.addLabel("qrl_bizonylat", {0, 2, 80, 16}, "Bizonylat");
    columns.addLabel("qrl_arukod", {82, 2, 100, 16}, "Árukód");
    columns.addLabel("qrl_megnevezes", {184, 2, 250, 16}, "Megnevezés");
    columns.addLabel("qrl_menny1", {436, 2, 70, 16}, "Menny. 1").align = report::Align::Right;
    columns.addLabel("qrl_felv1", {512, 2, 50, 16}, "Felv.1");
    columns.addLabel("qrl_menny2", {564, 2, 70, 16}, "Menny. 2").align = report::Align::Right;
    columns.addLabel("qrl_felv2", {640, 2, 50, 16}, "Felv.2");

    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 18);
    detail.addDataField("qrdb_bizonylat", {0, 1, 80, 16}, "BIZONYLAT");
    detail.addDataField("qrdb_arukod", {82, 1, 100, 16}, "ARUKOD");
    detail.addLabel("qrl_nev", {184, 1, 250, 16}, "").onPrint =
        [this](report::TextElement&, std::string& text) { text = ArticleNames(dataSource()); };
    struct Quantity {
        const char* name;
        const char* field;
        double left;
    };
    for (const Quantity& q :
         {Quantity{"qrdb_menny1", "MENNYISEG", 436}, Quantity{"qrdb_menny2", "MENNYISEG2", 564}}) {
        report::DataField& quantity = detail.addDataField(q.name, {q.left, 1, 70, 16}, q.field);
        quantity.mask = "######0.##";
        quantity.align = report::Align::Right;
        // The flag is read as each cell prints, since the answer arrives long after the layout is
        // built. Clearing the text leaves the headings and the empty space of both columns in
        // place.
        quantity.onPrint = [this](report::TextElement&, std::string& text) {
            if (!showQuantities_) text.clear();
        };
    }
    detail.addDataField("qrdb_felv1", {512, 1, 50, 16}, "ROGZITO");
    detail.addDataField("qrdb_felv2", {640, 1, 50, 16}, "ROGZITO2");
}

void Tqrlelell::Open(const std::string& warehouse, const std::string& selection1,
                     const std::string& selection2) {
    // The query is closed before its text changes. Both selections go to fixed lines of the
    // statement, so another call replaces the earlier conditions instead of adding to them, and an
    // empty text drops them.
    lines.Close();
    lines.SQL().SetStrings(SelectionLine1, selection1);
    lines.SQL().SetStrings(SelectionLine2, selection2);
    core::Td::OpenQueryParams(lines, {"raktar"}, false, {warehouse});
}

void Tqrlelell::beforeRun() {
    // Only the first choice, index 0, shows the quantities; any other result hides them.
    showQuantities_ = core::AskChoice("Mennyiségeket kiírjuk?") == 0;
    // Reading the warehouse back from the open query ties the header to the rows that are actually
    // printed.
    const std::string warehouse = lines.ParamByName("raktar").AsString();
    core::Td::OpenQueryParams(q_lelvez, {"raktar"}, false, {warehouse});
    warehouseShown = q_lelvez.FieldByName("RAKTAR").AsString();
    cutoffShown = q_lelvez.FieldByName("FORDULONAP").AsString();
}

}  // namespace zerib::stock
