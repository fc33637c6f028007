/*
 * Adds the columns of the full stocktaking list to the common page and supplies the texts of its
 * header. Open fills `lines` for one warehouse; at print time beforeRun takes the warehouse back
 * from that query's parameter and runs q_lelvez with it, so header and lines belong to the same
 * warehouse. Open therefore has to come before the list is run.
 */
#include "stock/ui/qr_lelteljes.h"

#include "core/dat.h"
#include "stock/lelell.h"

namespace zerib::stock {

Tqrlelteljes::Tqrlelteljes(core::Td& td)
    : CountListPage(td, "Teljes leltár felviteli és elfogadási lista", "q_lelteljes"),
      q_lelvez(td.db1, "q_lelvez") {
    lines.SQL().Assign(FullListStatement());
    q_lelvez.SQL().Assign(ListCountStatement());

    struct Column {
        const char* name;
        const char* title;
        const char* field;
        double left;
        double width;
        bool quantity;
    };
    // One row here makes both the heading and the detail field, which keeps them aligned. The
    // space between 166, where arukod ends, and 372, where menny1 starts, is left for the article
    // name added after the loop.
    static const Column columnsOf[] = {
        {"bizonylat", "Bizonylat", "BIZONYLAT", 0, 74, false},
        {"arukod", "Árukód", "ARUKOD", 76, 90, false},
        {"menny1", "Menny.1", "MENNYISEG", 372, 58, true},
        {"felv1", "Felv.1", "ROGZITO", 440, 40, false},
        {"menny2", "Menny.2", "MENNYISEG2", 484, 58, true},
        {"felv2", "Felv.2", "ROGZITO2", 552, 40, false},
        {"elfogadva", "Elfogadva", "MENNYISEG3", 596, 70, true},
    };
    report::Band& columns = addBand(report::BandType::ColumnHeader, "ColumnHeaderBand1", 20);
    columns.frame.bottom = true;
    report::Band& detail = addBand(report::BandType::Detail, "DetailBand1", 18);
    for (const Column& c : columnsOf) {
        const std::string name = c.name;
        report::Label& title = columns.addLabel("qrl_" + name, {c.left, 2, c.width, 16}, c.title);
        report::DataField& value =
            detail.addDataField("qrdb_" + name, {c.left, 1, c.width, 16}, c.field);
        if (!c.quantity) continue;
        title.align = report::Align::Right;
        value.align = report::Align::Right;
        value.mask = "######0.##";
    }
    columns.addLabel("qrl_megnevezes", {168, 2, 200, 16}, "Megnevezés");
    // The name is joined from two fields, so it is a label whose text is worked out anew at each
    // print.
    detail.addLabel("qrl_nev", {168, 1, 200, 16}, "").onPrint =
        [this](report::TextElement&, std::string& text) { text = ArticleNames(dataSource()); };
    // The accepted quantity's recorder beside it.
    detail.addDataField("qrdb_rogzito3", {674, 1, 44, 16}, "ROGZITO3");
}

void Tqrlelteljes::Open(const std::string& warehouse) {
    core::Td::OpenQueryParams(lines, {"raktar"}, false, {warehouse});
}

// Both shown texts are read from the q_lelvez row, not from the parameter, so the query must be
// opened first.
void Tqrlelteljes::beforeRun() {
    const std::string warehouse = lines.ParamByName("raktar").AsString();
    core::Td::OpenQueryParams(q_lelvez, {"raktar"}, false, {warehouse});
    warehouseShown = q_lelvez.FieldByName("RAKTAR").AsString();
    cutoffShown = q_lelvez.FieldByName("FORDULONAP").AsString();
}

}  // namespace zerib::stock
