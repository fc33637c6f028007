/*
 * Prepares the packaging fee statement in a work table and shows it per line and in total, with an
 * Excel export of both. b_indulClick does the main work: it checks the dates, rebuilds the table
 * for the current level, fills it and opens the two queries on it. b_tarolClick exports those same
 * queries, so it needs a preparation first. The two pickers only write into the edits, which are
 * read when the preparation starts.
 */
#include "reports/ui/kvtdijfm.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <string>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/dataexport.h"
#include "core/ui/codetablesui.h"
#include "core/ui/docroutinesui.h"
#include "core/ui/getdatumfm.h"
#include "core/usermessage.h"
#include "platform/db/dataset.h"
#include "platform/text/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"
#include "reports/kvtdij.h"

namespace zerib::reports {

namespace {

// A "yyyy.mm.dd" edit with its "Dátum" button.
QLineEdit* dateRow(ui::FormBuilder& build, const char* name, const char* caption) {
    // Skipping two characters drops the "e_" prefix, so "e_datumtol" gives the button "b_datumtol"
    // and the label "l_datumtol". A name passed here must therefore start with a two-character
    // prefix.
    QLineEdit* edit = build.edit(name);
    QPushButton* button = build.button(std::string("b_") + (name + 2), "Dátum");
    build.row(std::string("l_") + (name + 2), caption, build.inLine("", {edit, button}));
    // The pointer is captured by value because the local variable is gone by the time the button
    // is clicked. The picker gets the edit's current text and its answer replaces that text.
    ui::onClick(button, [edit](QObject*) {
        edit->setText(ui::qs(core::PickDate(ui::utf8(edit->text()))));
    });
    return edit;
}

}  // namespace

Tkvtdijfm::Tkvtdijfm(core::Td& td)
    : ui::Form("kvtdijfm"),
      q_tetel(td.db1, "q_tetel"),
      q_osszesen(td.db1, "q_osszesen"),
      td_(td),
      table_(td, "TMP_"),
      ds_tetel(this, "ds_tetel"),
      ds_osszesen(this, "ds_osszesen") {
    setCaption("Környezetvédelmi termékdíj kimutatás");
    ds_tetel.setDataSet(&q_tetel);
    ds_osszesen.setDataSet(&q_osszesen);
    ui::FormBuilder build(*this);
    l_szint = build.label("l_szint", "");
    build.column()->addWidget(l_szint);
    e_datumtol = dateRow(build, "e_datumtol", " Időszak kezdete: ");
    e_datumig = dateRow(build, "e_datumig", " Időszak vége: ");
    cb_export = build.make<QCheckBox>("cb_export");
    cb_export->setText(ui::qs("Export számla termékdíj tartalma"));
    build.column()->addWidget(cb_export);
    e_bizszam = build.edit("e_bizszam", {ui::CharCase::Upper});
    b_bizszam = build.button("b_bizszam", "?");
    build.row("l_bizszam", " Bizonylatszámok:", build.inLine("", {e_bizszam, b_bizszam}));
    e_ugyfel = build.edit("e_ugyfel", {ui::CharCase::Upper});
    ui::setHint(e_ugyfel, "UGYFEL", false);
    ui::setTag(e_ugyfel, 7);
    b_ugyfel = build.button("b_ugyfel", "?");
    build.row("l_ugyfel", " Ügyfelek:", build.inLine("", {e_ugyfel, b_ugyfel}));
    ProgressBar1 = build.make<QProgressBar>("ProgressBar1");
    build.column()->addWidget(ProgressBar1);

    PageControl1 = build.make<QTabWidget>("PageControl1");
    // Every column of the work table: the packaging pairs follow the level.
    dbg_tetel = build.grid("dbg_tetel", &ds_tetel, {}, true);
    // The totals have three fixed columns, unlike the line grid, whose empty column list leaves
    // them to the table.
    dbg_osszesen =
        build.grid("dbg_osszesen", &ds_osszesen,
                   {{"KOD", "Kód", 50}, {"NEV", "Csomagolás", 200}, {"KILO", "kg", 90}}, true);
    PageControl1->addTab(dbg_tetel, ui::qs("Tételes"));
    PageControl1->addTab(dbg_osszesen, ui::qs("Gyűjtött"));
    build.column()->addWidget(PageControl1, 1);

    b_indul = build.button("b_indul", "Adatok előkészítése");
    b_tarol = build.button("b_tarol", "Tárolás Excel táblába");
    b_vissza = build.button("b_vissza", "Vissza");
    build.buttonBar({b_indul, b_tarol, b_vissza});
    setBackButton(b_vissza);

    ui::onClick(b_indul, [this](QObject*) { b_indulClick(); });
    ui::onClick(b_tarol, [this](QObject*) { b_tarolClick(); });
    ui::onClick(b_bizszam, [this](QObject*) { b_bizszamClick(); });
    ui::onClick(b_ugyfel, [this](QObject*) { b_ugyfelClick(); });
    ui::onClick(b_vissza, [this](QObject*) { close(); });
    resize(700, 560);
}

// Each showing puts the range from PrevQuarterRange back into the edits and replaces dates typed
// before. The level is read here for the label, and again when a preparation starts.
void Tkvtdijfm::FormShow() {
    level_ = KvtdijLevel(td_);
    l_szint->setText(ui::qs("Szint: " + std::to_string(level_)));
    std::string from, to;
    core::PrevQuarterRange(core::TodayText(), from, to);
    e_datumtol->setText(ui::qs(from));
    e_datumig->setText(ui::qs(to));
}

void Tkvtdijfm::b_bizszamClick() {
    if (!core::PickFromTable(td_, "FORGFEJ", KvtdijDocumentPickFilter(td_), "", false, "",
                             "BIZONYLAT"))
        return;
    // The pick can succeed and still leave no row to read, so the pointer is checked before use.
    const db::Dataset* row = core::PickedRow(td_);
    if (!row) return;
    const std::string number = text::trim(row->FieldByName("BIZONYLAT").AsString());
    const std::string list = ui::utf8(e_bizszam->text());
    // Each number is stored with a closing comma, so the next can be appended directly. Picking
    // A12 and then B7 turns an empty edit into "A12," and then "A12,B7,". Picking A12 again
    // changes nothing.
    if (list.find(number + ",") == std::string::npos)
        e_bizszam->setText(ui::qs(list + number + ","));
}

void Tkvtdijfm::b_ugyfelClick() {
    core::PickCodeIntoEdit(td_, e_ugyfel, true, false);
}

void Tkvtdijfm::b_indulClick() {
    KvtdijFilter filter{ui::trimmedEditText(e_datumtol), ui::trimmedEditText(e_datumig),
                        cb_export->isChecked(), ui::trimmedEditText(e_bizszam),
                        ui::trimmedEditText(e_ugyfel)};
    // An invalid date ends the click without a message. The queries are not closed yet, so an
    // earlier result stays on screen.
    if (!core::IsValidDateText(filter.DateFrom, true) ||
        !core::IsValidDateText(filter.DateTo, true))
        return;
    // One reading of the level serves the columns, the filling and the totals statement below.
    // They must agree, because the level decides which columns the work table has.
    level_ = KvtdijLevel(td_);
    l_szint->setText(ui::qs("Szint: " + std::to_string(level_)));
    // Both queries read the work table, so they are closed before Prepare sets it up again.
    q_tetel.Close();
    q_osszesen.Close();
    table_.Prepare(KvtdijColumns(td_, level_));
    ProgressBar1->setValue(0);
    PrepareKvtdij(td_, table_, filter, level_, [this](int done, int total) {
        ProgressBar1->setMaximum(total);
        ProgressBar1->setValue(done);
        if (done % 20 == 0) QApplication::processEvents();
    });
    q_tetel.SQL().Assign({KvtdijLinesSql(table_.Name())});
    q_tetel.Open();
    const std::string totals = KvtdijTotalsSql(table_.Name(), level_);
    // An empty totals statement means there is nothing to sum. q_osszesen then stays closed, as it
    // was left above, and the second page shows no rows.
    if (!totals.empty()) {
        q_osszesen.SQL().Assign({totals});
        q_osszesen.Open();
    }
}

void Tkvtdijfm::b_tarolClick() {
    // Only a preparation opens q_tetel, so an inactive query means there is nothing to export yet.
    if (!q_tetel.Active()) {
        core::showUserMessage("Előbb futtassa az előkészítést!");
        return;
    }
    std::string written;
    core::ExportQueriesToExcel({&q_tetel, &q_osszesen}, {"Tételes", "Összegzés"}, "", true, true,
                               true, written);
    // The export returns the file name through written. If it stays empty, no success message
    // appears.
    if (!written.empty()) core::showUserMessage("Az Excel fájl elkészült, neve: " + written);
}

}  // namespace zerib::reports
