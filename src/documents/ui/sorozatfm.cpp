/*
 * Builds the dialog for making invoices in series and connects its controls to their handlers. The
 * settings shared by the whole run stand at the top, with two tabs below them: one with a check
 * list for the preparation, one with a grid of the drafts for the finalization. The constructor
 * builds first and wires second, because wiring needs the controls to exist. The grid reads
 * q_proto through ds_proto; both are members of the form, and building only links them without
 * opening the query.
 */
#include "documents/ui/sorozatfm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/dat.h"
#include "platform/ui/checklistbox.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/radiogroup.h"

namespace zerib::documents {

namespace {

// Puts the controls side by side, left to right in the order given, and adds them as one row to
// the form's column. They were made by the builder and move to the new box as their parent. The
// stretch at the end keeps them together on the left instead of spreading over the width.
QWidget* line(ui::FormBuilder& build, std::initializer_list<QWidget*> controls) {
    auto* box = new QWidget(build.body());
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* control : controls) {
        control->setParent(box);
        layout->addWidget(control);
    }
    layout->addStretch();
    build.column()->addWidget(box);
    return box;
}

// If the dialog returns no date, the edit keeps its text.
void pickDateInto(QLineEdit* edit) {
    if (const auto date = ui::dialogs().pickDate(ui::utf8(edit->text())))
        edit->setText(ui::qs(*date));
}

}  // namespace

Tsorozatfm::Tsorozatfm(core::Td& td)
    : ui::Form("sorozatfm"), q_proto(td.db1, "q_proto"), td_(td), ds_proto(this) {
    build();
    wire();
}

void Tsorozatfm::build() {
    ui::FormBuilder build = ui::FormBuilder::dialog(*this, "Sorozatszámla");
    b_sorozat = build.button("b_sorozat", "?");
    e_sorozat = build.edit("e_sorozat", {ui::CharCase::Upper});
    // A series code has at most four characters, and the edit turns them into capitals.
    e_sorozat->setMaxLength(4);
    ui::setHint(e_sorozat, "SOROZAT");
    line(build, {build.label("Label1", " Alap sorozat:"), b_sorozat, e_sorozat});
    cb_honap = build.make<QComboBox>("cb_honap");
    // The items follow the order of SeriesMonthNames, so the combo's index is also the position in
    // that list.
    for (const std::string& month : SeriesMonthNames()) cb_honap->addItem(ui::qs(month));
    e_tol = build.edit("e_tol");
    e_ig = build.edit("e_ig");
    e_tol->setMaxLength(10);
    e_ig->setMaxLength(10);
    line(build,
         {build.label("Label2", " Hónap:"), cb_honap, e_tol, build.label("Label3", "->"), e_ig});
    cb_ujugyfel = build.make<QCheckBox>("cb_ujugyfel");
    cb_ujugyfel->setText(ui::qs(" Új ügyfeleket is hozzáadjuk"));
    cb_ujugyfel->setChecked(true);
    line(build, {cb_ujugyfel});
    e_sorozatnev = build.edit("e_sorozatnev");
    e_sorozatnev->setMaxLength(40);
    cb_rairjuk = build.make<QCheckBox>("cb_rairjuk");
    cb_rairjuk->setText(ui::qs("Ráírjuk a számlára"));
    line(build, {build.label("Label4", " Megjegyzés:"), e_sorozatnev, cb_rairjuk});
    b_teljdatum = build.button("b_teljdatum", "Dátum");
    e_teljkelt = build.edit("e_teljkelt");
    rg_teljkelt = build.make<ui::RadioGroup>("rg_teljkelt");
    rg_teljkelt->setItems({"Mindegyiken", "Csak ahol nem azonos a fizetési határidővel"});
    // Items count from 0, so this preselects the second one: the fulfilment date is applied only
    // where it differs from the payment deadline.
    rg_teljkelt->setItemIndex(1);
    line(build,
         {build.label("Label5", " Teljesítés kelte: "), b_teljdatum, e_teljkelt, rg_teljkelt});
    b_szladatum = build.button("b_szladatum", "Dátum");
    e_szlakelt = build.edit("e_szlakelt");
    b_vissza = build.button("b_vissza", "&Vissza");
    line(build, {build.label("Label6", " Számla kelte: "), b_szladatum, e_szlakelt, b_vissza});
    // Every run takes the next series code.
    cb_novel = build.make<QCheckBox>("cb_novel");
    cb_novel->setText(ui::qs(" Automatikusan növeljük a sorozatszámot"));
    cb_novel->setChecked(true);
    // Checked but out of sight, so the user has no way to switch the stepping off.
    cb_novel->setVisible(false);
    // The tab widget must exist before the two page builders run, as each ends by adding its page
    // to it. Their order is also the order of the tabs.
    pc_lapok = build.make<QTabWidget>("pc_lapok");
    build.column()->addWidget(pc_lapok);
    buildPreparationPage();
    buildFinalizationPage(build);
    resize(900, 600);
}

void Tsorozatfm::buildPreparationPage() {
    // The page starts without a parent; addTab at the end hands it to the tab widget, which owns
    // it from then on. Controls added to its layouts become children of the page in the same way.
    ts_elokeszites = ui::named(new QWidget, "ts_elokeszites");
    auto* column = new QVBoxLayout(ts_elokeszites);
    auto* buttons = new QHBoxLayout;
    b_mind = ui::named(new QPushButton(ui::qs("&Mind kell")), "b_mind");
    b_egyiksem = ui::named(new QPushButton(ui::qs("&Egyik sem")), "b_egyiksem");
    b_elokeszit = ui::named(new QPushButton(ui::qs("&Indul az előkészítés")), "b_elokeszit");
    l_szamlak = ui::named(new QLabel, "l_szamlak");
    // The casts give the list a single element type; with pointers to different classes the loop
    // could not deduce one.
    for (QWidget* w : {static_cast<QWidget*>(b_mind), static_cast<QWidget*>(b_egyiksem),
                       static_cast<QWidget*>(b_elokeszit), static_cast<QWidget*>(l_szamlak)})
        buttons->addWidget(w);
    buttons->addStretch();
    column->addLayout(buttons);
    clb_sorozat = ui::named(new ui::CheckListBox, "clb_sorozat");
    // Every character is equally wide in this font, so texts padded with blanks line up from row
    // to row.
    ui::setFixedWidthFont(clb_sorozat);
    column->addWidget(clb_sorozat);
    pc_lapok->addTab(ts_elokeszites, ui::qs("Előkészítés"));
}

// Takes the form's builder because the grid is made through it, while the other controls of the
// page are created directly.
void Tsorozatfm::buildFinalizationPage(ui::FormBuilder& build) {
    ts_veglegesites = ui::named(new QWidget, "ts_veglegesites");
    auto* column = new QVBoxLayout(ts_veglegesites);
    auto* buttons = new QHBoxLayout;
    b_nyomtbeall = ui::named(new QPushButton(ui::qs("Ny&omtató beállítás")), "b_nyomtbeall");
    b_modosit = ui::named(new QPushButton(ui::qs("&Módosítja, hozzáír")), "b_modosit");
    b_veglegesit = ui::named(new QPushButton(ui::qs("&Indul a véglegesítés")), "b_veglegesit");
    cb_nyomtat = ui::named(new QCheckBox(ui::qs(" Nyomtatjuk a számlákat")), "cb_nyomtat");
    cb_nyomtat->setChecked(true);
    l_tervezetek = ui::named(new QLabel, "l_tervezetek");
    for (QWidget* w : {static_cast<QWidget*>(b_nyomtbeall), static_cast<QWidget*>(b_modosit),
                       static_cast<QWidget*>(b_veglegesit), static_cast<QWidget*>(cb_nyomtat),
                       static_cast<QWidget*>(l_tervezetek)})
        buttons->addWidget(w);
    buttons->addStretch();
    column->addLayout(buttons);
    // The data source gets its query before the grid is attached to it. The columns shown are
    // fixed by the list below, each with its field, title and width, so the query has to supply
    // fields of these names.
    ds_proto.setDataSet(&q_proto);
    g_proto = build.grid("g_proto", &ds_proto,
                         {{"UGYFELNEV", "Ügyfélnév", 200},
                          {"UGYFELVARO", "Helység", 100},
                          {"UGYFELKOZTER", "közter.", 100},
                          {"UGYFELKOZJEL", "K.j.", 40},
                          {"UGYFELHSZ", "Hsz.", 40},
                          {"BIZONYLAT", "Bizonylat", 90},
                          {"VERZIO", "#", 25},
                          {"TELJKELT", "Telj.kelte", 80},
                          {"SZAMLAKELT", "Számla kelte", 80},
                          {"FIZHATIDO", "Fiz.határidő", 80},
                          {"NETTOERT", "Nettó", 80},
                          {"BRUTTOERT", "ÁFÁs", 80},
                          {"DEVIZANEM", "Dev.", 40},
                          {"ELSZTOL", "Tól", 80},
                          {"ELSZIG", "Ig", 80}},
                         true);
    // The builder made the grid for the form; adding it to this layout moves it onto the page.
    column->addWidget(g_proto);
    pc_lapok->addTab(ts_veglegesites, ui::qs("Véglegesítés"));
}

// Handlers capture the form itself and reach the controls through its members, so they see the
// values at the moment of the click.
void Tsorozatfm::wire() {
    ui::onClick(b_sorozat, [this](QObject*) { b_sorozatClick(); });
    ui::onExit(e_sorozat, [this](QObject*, QWidget*) { e_sorozatExit(); });
    // This signal comes only when the user chooses an item, even the same one again. Setting the
    // index from code does not run MonthChange.
    connect(cb_honap, &QComboBox::activated, this, [this](int) { MonthChange(); });
    // Both buttons share one handler, and the flag tells whether everything or nothing is to be
    // checked.
    ui::onClick(b_mind, [this](QObject*) { b_mindClick(true); });
    ui::onClick(b_egyiksem, [this](QObject*) { b_mindClick(false); });
    ui::onClick(b_elokeszit, [this](QObject*) { b_elokeszitClick(); });
    ui::onClick(b_modosit, [this](QObject*) { b_modositClick(); });
    ui::onClick(b_nyomtbeall, [this](QObject*) { b_nyomtbeallClick(); });
    ui::onClick(b_veglegesit, [this](QObject*) { b_veglegesitClick(); });
    // The two date buttons differ only in the edit they fill, so they call the helper directly.
    ui::onClick(b_teljdatum, [this](QObject*) { pickDateInto(e_teljkelt); });
    ui::onClick(b_szladatum, [this](QObject*) { pickDateInto(e_szlakelt); });
    ui::onClick(b_vissza, [this](QObject*) { close(); });
    // Besides closing on a click, the button is made known to the form as its back button.
    setBackButton(b_vissza);
}

}  // namespace zerib::documents
