/*
 * Collects agents, a date range and an output choice, builds a list of agent turnover into a work
 * table and shows, prints or exports it. The constructor creates the widgets, FormCreate connects
 * their events and FormShow fills in missing dates. The three start items end in InditClick, which
 * rebuilds the work table only when the inputs differ from the last completed run. The grid and
 * the print layout then read that same table through queries of their own. The print layout is
 * created on first need and kept for the life of the form.
 */
#include "reports/ui/ugynokforgfm.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include <string>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/dataexport.h"
#include "core/ui/docroutinesui.h"
#include "core/ui/getdatumfm.h"
#include "platform/report/reportprinter.h"
#include "platform/text/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtext.h"
#include "reports/ui/qrugynokforg.h"

namespace zerib::reports {

TugynokforgTfm::TugynokforgTfm(core::Td& td)
    : ui::Form("ugynokforgTfm"), q_lista(td.db1, "q_lista"), ds_lista(this), td_(td), table_(td) {
    setCaption(kUgynokforgCaption);
    MainMenu1 = ui::named(new QMenuBar(this), "MainMenu1");
    setMenuBar(MainMenu1);
    QMenu* settings = ui::addSubmenu(MainMenu1, "Beallitasok", "Beállítások");
    // The setup acts on the same layout object that InditClick prints with, so the chosen settings
    // apply to later prints from this form.
    ui::addItem(settings, "Nyomtatasbeallitas", "Nyomtatás beállítás",
                [this](QObject*) { qrugynokforg().printer().setup(); });
    QMenu* start = ui::addSubmenu(MainMenu1, "Indul", "Indul");
    // One handler serves the three items and tells them apart by object name, so "Fileba" and
    // "Nyomtatora" must match the names compared in InditClick.
    const auto run = [this](QObject* sender) { InditClick(sender); };
    ui::addItem(start, "Kepernyore", "Képernyőre", run);
    ui::addItem(start, "Nyomtatora", "Nyomtatóra", run);
    ui::addItem(start, "Fileba", "File-ba", run);
    ui::addItem(MainMenu1, "Vissza", "Vissza", [this](QObject*) { close(); });

    ui::FormBuilder build(*this);
    e_ugynok = build.edit("e_ugynok");
    e_ugynok->setMaxLength(3);
    ui::setHint(e_ugynok, "SZ_UGYNOK", false);
    ui::setTag(e_ugynok, 3);
    b_ugynok = build.button("b_ugynok", "?");
    build.row("Label1", " Ügynök kódok:", build.inLine("p_ugynok", {e_ugynok, b_ugynok}));
    e_datumtol = build.edit("e_datumtol");
    b_datumtol = build.button("b_datumtol", "Dátum");
    build.row("Label2", " Időszak kezdete:", build.inLine("p_datumtol", {e_datumtol, b_datumtol}));
    e_datumig = build.edit("e_datumig");
    b_datumig = build.button("b_datumig", "Dátum");
    build.row("Label3", " Időszak vége:", build.inLine("p_datumig", {e_datumig, b_datumig}));
    cb_ugynokmind = build.make<QCheckBox>("cb_ugynokmind");
    cb_ugynokmind->setText(ui::qs(" Minden ügynök"));
    cb_ugynokmind->setChecked(true);
    build.column()->addWidget(cb_ugynokmind);
    build.column()->addWidget(build.label("Label4", "Az időszak a számla keltére vonatkozik!"));
    ds_lista.setDataSet(&q_lista);
    DBGrid1 = build.grid("DBGrid1", &ds_lista,
                         {{"UGYNOK", "Ügyn.", 40},
                          {"UGYFELNEV", "Ügyfélnév", 200},
                          {"SZAMLASZAM", "Számla", 90},
                          {"KP", "KP", 30},
                          {"SZAMLAKELT", "Sz.kelte", 80},
                          {"NETTOERT", "Nettó forg", 90},
                          {"BRUTTO", "ÁFÁs forg.", 90},
                          {"FIZETVE", "Fizetve", 90}},
                         true);
    build.column()->addWidget(DBGrid1, 1);
    resize(980, 480);
    // The click handler is connected only in FormCreate, so ticking the box above has disabled
    // nothing yet; this call brings the agent field and its button into line.
    cb_ugynokmindClick();
}

// Defined here because the header only declares Tqrugynokforg, and destroying the unique_ptr needs
// the complete type.
TugynokforgTfm::~TugynokforgTfm() = default;

void TugynokforgTfm::FormCreate() {
    // Enter and Down go to the next field, Up to the previous one, Esc closes the form.
    for (QWidget* field :
         std::initializer_list<QWidget*>{e_ugynok, e_datumtol, e_datumig, cb_ugynokmind}) {
        ui::moveFocusWithKeys(field, true);
        ui::onKeyDown(field, [this](QObject*, int& key, Qt::KeyboardModifiers) {
            if (key != Qt::Key_Escape) return;
            // Zeroing the key marks it as handled, so Esc is not processed further once the form
            // closes.
            key = 0;
            close();
        });
    }
    ui::onClick(cb_ugynokmind, [this](QObject*) { cb_ugynokmindClick(); });
    // The button appends beyond the three characters the edit takes by typing.
    ui::onClick(b_ugynok, [this](QObject*) {
        // QLineEdit cuts text at its maximum length, so the limit has to be raised before the
        // picker writes its codes. It stays raised afterwards.
        e_ugynok->setMaxLength(32767);
        core::PickCodeIntoEdit(td_, e_ugynok, true, false);
    });
    for (auto [button, edit] : {std::pair{b_datumtol, e_datumtol}, std::pair{b_datumig, e_datumig}})
        ui::onClick(button, [edit](QObject*) {
            edit->setText(ui::qs(core::PickDate(ui::utf8(edit->text()))));
        });
}

// Fills only empty date fields, so dates the user entered survive when the form is shown again.
void TugynokforgTfm::FormShow() {
    const UgynokforgFilter period = UgynokforgDefaultPeriod(core::TodayText());
    if (ui::trimmedEditText(e_datumtol).empty()) e_datumtol->setText(ui::qs(period.DateFrom));
    if (ui::trimmedEditText(e_datumig).empty()) e_datumig->setText(ui::qs(period.DateTo));
}

// Closes the query alone; the work table and the remembered inputs are left for a later run.
void TugynokforgTfm::FormClose(ui::CloseAction&) {
    q_lista.Close();
}

void TugynokforgTfm::cb_ugynokmindClick() {
    const bool mind = cb_ugynokmind->isChecked();
    e_ugynok->setEnabled(!mind);
    b_ugynok->setEnabled(!mind);
}

// The agent codes are passed on even when all agents are ticked; the last member tells the
// computation which of the two applies.
UgynokforgFilter TugynokforgTfm::Filter() const {
    return {ui::trimmedEditText(e_ugynok), ui::trimmedEditText(e_datumtol),
            ui::trimmedEditText(e_datumig), cb_ugynokmind->isChecked()};
}

// Creates the layout on first use, so a run that only fills the grid doesn't pay for it.
Tqrugynokforg& TugynokforgTfm::qrugynokforg() {
    if (!layout_) layout_ = std::make_unique<Tqrugynokforg>(td_);
    return *layout_;
}

// Runs in two stages: bring the work table up to date if needed, then open the list and act on the
// sender's name. The filter is read once, so the list and the printed period agree.
void TugynokforgTfm::InditClick(QObject* sender) {
    const UgynokforgFilter filter = Filter();
    const ReportRunValues now = UgynokforgRunValues(filter);
    // Unchanged inputs show the list built last, without reading the documents again.
    lastRunBuilt_ = previous_.MustBuild(now);
    if (lastRunBuilt_) {
        // The old inputs are forgotten before the table is changed and the new ones kept only
        // after the computation. If it throws halfway, the next run builds again instead of
        // showing a partial table.
        previous_.Forget();
        // The grid's query reads the work table, so it is closed before the table is prepared
        // anew.
        q_lista.Close();
        table_.Prepare(UgynokforgColumns(td_));
        ComputeUgynokforg(td_, table_, filter);
        previous_.Keep(now);
    }
    q_lista.Close();
    q_lista.SQL().Assign(UgynokforgResultLines(table_));
    q_lista.Open();
    // Without a sender the name is empty and the run ends with the list on the screen, as it does
    // for "Kepernyore".
    const std::string name = sender ? ui::utf8(sender->objectName()) : std::string();
    if (name == "Fileba") {
        std::string saved;
        core::ExportDataSet(q_lista, {}, true, true, true, saved);
    } else if (name == "Nyomtatora") {
        Tqrugynokforg& layout = qrugynokforg();
        layout.header.SetPeriod(filter.DateFrom, filter.DateTo);
        // The layout has its own query, which has to be pointed at the current table before each
        // print.
        layout.q_lista.Close();
        layout.q_lista.SQL().Assign(UgynokforgResultLines(table_));
        layout.printer().print();
    }
}

}  // namespace zerib::reports
