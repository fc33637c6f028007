/*
 * Offers one list as a grid, a report layout or an exported file. Each output button and its menu
 * item end in FilebaClick, which calls build() first and then compares the sender pointer to pick
 * the output. build() asks analysis_ whether a new analysis is due, fills the work table if so and
 * opens q_eredmeny on it. The layout gets the name of that work table while the grid and the
 * export use the query, so build() has to run before any of them.
 */
#include "orders/ui/megjott3fm.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>

#include "core/dat.h"
#include "core/dataexport.h"
#include "orders/ui/qrmegjott4.h"
#include "platform/report/reportpreview.h"
#include "platform/report/reportprinter.h"
#include "platform/ui/application.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtext.h"

namespace zerib::orders {

Tmegjott3fm::Tmegjott3fm(core::Td& td)
    : ui::Form("megjott3fm"), q_eredmeny(td.db1, "q_eredmeny"), td_(td), analysis_(td) {
    setCaption(kMegjott3Caption);
    // Binding hands over the addresses of the option members, not of the check boxes, which is why
    // SetModeField refreshes the boxes itself.
    bindMode("OwnDocumentsOnly", &ownOnly_);
    bindMode("LocalDocumentsOnly", &localOnly_);
    MainMenu1 = ui::named(new QMenuBar(this), "MainMenu1");
    setMenuBar(MainMenu1);
    QMenu* run = ui::addSubmenu(MainMenu1, "Indul1", "Indul");
    const auto output = [this](QObject* sender) { FilebaClick(sender); };
    Kepernyore_lista = ui::addItem(run, "Kepernyorelista1", "Képernyőre (lista)", output);
    Nyomtatora1 = ui::addItem(run, "Nyomtatora1", "Nyomtatóra", output);
    Fileba1 = ui::addItem(run, "Fileba1", "File-ba", output);
    Kepernyore_tablazat = ui::addItem(run, "Kepernyoretablazat1", "Képernyőre (táblázat)", output);
    ui::addItem(MainMenu1, "Vissza1", "Vissza", [this](QObject*) { close(); });

    ui::FormBuilder build(*this);
    cb_sajat = build.make<QCheckBox>("cb_sajat");
    cb_sajat->setText(ui::qs("Csak a saját bizonylataimat "));
    cb_helyi = build.make<QCheckBox>("cb_helyi");
    cb_helyi->setText(ui::qs("Csak a helyi bizonylatokat"));
    // Matches the default of localOnly_, as the unticked cb_sajat matches ownOnly_. A box that
    // started differently would show an option that is not in force until it is clicked.
    cb_helyi->setChecked(true);
    build.column()->addWidget(build.inLine("", {cb_sajat, cb_helyi}));
    ui::onClick(cb_sajat, [this](QObject*) { ownOnly_ = cb_sajat->isChecked(); });
    ui::onClick(cb_helyi, [this](QObject*) { localOnly_ = cb_helyi->isChecked(); });
    l_folyamat = build.label("l_folyamat", "");
    l_osszes = build.label("l_osszes", "");
    l_kiadhato = build.label("l_kiadhato", "");
    build.column()->addWidget(build.inLine("", {l_folyamat, l_osszes, l_kiadhato}));
    ds_eredmeny = new ui::DataSource(this, "ds_eredmeny");
    // The grid stays tied to q_eredmeny, so opening or closing the query is all it takes to fill
    // or empty it.
    ds_eredmeny->setDataSet(&q_eredmeny);
    DBGrid1 = build.grid("DBGrid1", ds_eredmeny,
                         {{"TELJKELT", "Rend.kelte"},
                          {"UGYFELNEV", "Ügyfél", 180},
                          {"BIZONYLAT", "Bizonylat"},
                          {"RAKTAR", "Rakt."},
                          {"ARUKOD", "Árukód"},
                          {"ARUNEV", "Megnevezés", 180},
                          {"MENNYISEG", "Menny."},
                          {"RAKTARON", "Raktáron"},
                          {"FOGLALVA", "Foglalt"},
                          {"MASHOL", "Máshol"}},
                         true);
    build.column()->addWidget(DBGrid1);
    b_lista = build.button("b_lista", "Lista képernyőre");
    b_nyomtato = build.button("b_nyomtato", "Lista nyomtatóra");
    b_file = build.button("b_file", "Tárolás külső táblába (fájlba)");
    b_tablazat = build.button("b_tablazat", "Indul - táblázatba");
    b_vissza = build.button("b_vissza", "Vissza");
    build.buttonBar({b_lista, b_nyomtato, b_file, b_tablazat, b_vissza});
    for (QPushButton* button : {b_lista, b_nyomtato, b_file, b_tablazat})
        ui::onClick(button, output);
    ui::onClick(b_vissza, [this](QObject*) { close(); });
    setBackButton(b_vissza);
    resize(900, 560);
}

// Defined here because the unique_ptr member needs the complete Tqrmegjott4 to delete it, and the
// header only declares that class.
Tmegjott3fm::~Tmegjott3fm() = default;

void Tmegjott3fm::SetModeField(std::string_view name, const core::ModeValue& value) {
    core::ModeFields::SetModeField(name, value);
    cb_sajat->setChecked(ownOnly_);
    cb_helyi->setChecked(localOnly_);
}

Megjott3Options Tmegjott3fm::Options() const {
    return {ownOnly_, localOnly_};
}

Tqrmegjott4& Tmegjott3fm::Layout() {
    if (!layout_) layout_ = std::make_unique<Tqrmegjott4>(td_);
    return *layout_;
}

// Closing the query makes build() pass false to NeedsBuild, so the first output after a showing
// starts from a closed result.
void Tmegjott3fm::FormShow() {
    q_eredmeny.Close();
    l_folyamat->clear();
}

void Tmegjott3fm::FormClose(ui::CloseAction&) {
    q_eredmeny.Close();
}

void Tmegjott3fm::build() {
    if (!analysis_.NeedsBuild(Options(), q_eredmeny.Active())) return;
    // The open result reads the work table that Build is about to fill, so it is closed first.
    q_eredmeny.Close();
    // Build runs inside the click handler, so pending events are processed after each text to let
    // the progress label repaint.
    const auto step = [this](const std::string& text) {
        l_folyamat->setText(ui::qs(text));
        ui::Application::processMessages();
    };
    const FulfillableOrders::Counts counts = analysis_.Build(Options(), step);
    l_osszes->setText(ui::qs("Összes rendelés: " + std::to_string(counts.Orders)));
    // The statement is a template: the work table name is put in after the build and before the
    // query is opened.
    q_eredmeny.SQL().SetText(WithWorkTable(kMegjott3Result, analysis_.WorkTable()));
    q_eredmeny.Open();
    l_kiadhato->setText(
        ui::qs("Kiadható tételek (max): " + std::to_string(q_eredmeny.RecordCount())));
}

void Tmegjott3fm::FilebaClick(QObject* sender) {
    build();
    // b_tablazat and its menu item match neither branch, because build() has already left the
    // result open in the grid.
    if (sender == Kepernyore_lista || sender == b_lista || sender == Nyomtatora1 ||
        sender == b_nyomtato) {
        Tqrmegjott4& layout = Layout();
        // The layout is created once and kept, so its title and work table are set again for each
        // output.
        layout.title = caption();
        layout.WorkTable = analysis_.WorkTable();
        if (sender == Nyomtatora1 || sender == b_nyomtato)
            layout.printer().print();
        else
            layout.preview().show(true);
    } else if (sender == Fileba1 || sender == b_file) {
        std::string saved;
        core::ExportDataSet(q_eredmeny, "", true, true, false, saved);
    }
}

}  // namespace zerib::orders
