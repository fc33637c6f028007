/*
 * Builds the form of the article lists in code and wires its controls. The constructor makes the
 * menu and then lets buildFilters and buildOptions create the controls, FormCreate attaches the
 * handlers, and FormShow sets the values that depend on the day, the user and the settings. The
 * run items of the menu share one handler that tells them apart by object name, and the radio
 * groups are read by item index, so both names and item order are relied on by the code that runs
 * the list.
 */
#include "arulistafm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include "core/altproc.h"
#include "core/dat.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"

namespace zerib::masterdata {

namespace {

// The controls side by side in one cell of the form's label-and-control grid.
QCheckBox* box(ui::FormBuilder& build, const char* name, const char* caption, bool ticked) {
    auto* check = build.make<QCheckBox>(name);
    check->setText(ui::qs(caption));
    check->setChecked(ticked);
    return check;
}

// The first item is chosen at once, so itemIndex() is usable from the start; runOutput casts it to
// ListKind and picks a layout with it.
ui::RadioGroup* radios(ui::FormBuilder& build, const char* name, const char* caption,
                       const std::vector<std::string>& items) {
    auto* group = build.make<ui::RadioGroup>(name);
    group->setTitle(ui::qs(caption));
    group->setItems(items);
    group->setItemIndex(0);
    return group;
}

}  // namespace

Tarulistafm::Tarulistafm(core::Td& td)
    : ui::Form("arulistafm"), td_(td), list_(td), q_aru(td.db1, "q_aru") {
    setCaption("Cikktörzs listák");
    almenu = ui::named(new QMenuBar(this), "almenu");
    setMenuBar(almenu);
    QMenu* settings = ui::addSubmenu(almenu, "Belltsok1", "Beállítások");
    ui::addItem(settings, "Feltetelektorlese", "Feltételek törlése",
                [this](QObject*) { FeltetelektorleseClick(); });
    ui::addItem(settings, "Nyomtatobeallitas", "Nyomtató beállítás",
                [this](QObject*) { NyomtatobeallitasClick(); });
    QMenu* run = ui::addSubmenu(almenu, "Indul1", "Indul");
    // The first entry fixes the pair type for the others. The names reach hozzaadasClick through
    // the sender: "hozzaadas" opens the hand pick, the other four are the words outputOf knows. An
    // item renamed here alone would still build the work table but give no output.
    for (auto [name, caption] : {std::pair{"hozzaadas", "Lekérdezés, hozzáadás"},
                                 {"Nyomtatora", "Nyomtatóra"},
                                 {"Kepernyore", "Képernyőre"},
                                 {"Tarolastablaba", "Tárolás táblába"},
                                 {"kepestar", "Tárolás képekkel XLS-be"}})
        ui::addItem(run, name, caption, [this](QObject* sender) { hozzaadasClick(sender); });
    ui::addItem(almenu, "Vissza1", "Vissza", [this](QObject*) { close(); });
    // The control pointers have no value until these two calls have run, so nothing may touch the
    // controls earlier. The builder itself is needed only during construction.
    ui::FormBuilder build(*this);
    buildFilters(build);
    buildOptions(build);
    resize(760, 720);
}

// Makes the controls of a line first and then joins them into one labelled row; the pointers stay
// in members because the handlers and the run read the controls through them.
void Tarulistafm::buildFilters(ui::FormBuilder& build) {
    auto pickButton = [&build](const char* name) {
        QPushButton* button = build.button(name, "...");
        button->setFixedWidth(24);
        return button;
    };
    e_tol = build.edit("e_tol");
    e_ig = build.edit("e_ig");
    b_tol = pickButton("b_tol");
    b_ig = pickButton("b_ig");
    build.row("Label1", " Kód tól-ig ", build.inLine("", {e_tol, b_tol, e_ig, b_ig}));
    e_nevtol = build.edit("e_nevtol");
    e_nevig = build.edit("e_nevig");
    b_nevtol = pickButton("b_nevtol");
    b_nevig = pickButton("b_nevig");
    build.row("Label2", " Név tól-ig: ", build.inLine("", {e_nevtol, b_nevtol, e_nevig, b_nevig}));
    e_acsop = build.edit("e_acsop");
    b_acsop = pickButton("b_acsop");
    build.row("Label3", " Árucsoport 1:", build.inLine("", {e_acsop, b_acsop}));
    e_acsop2 = build.edit("e_acsop2");
    b_acsop2 = pickButton("b_acsop2");
    build.row("Label4", " Árucsoport 2:", build.inLine("", {e_acsop2, b_acsop2}));
    e_acsop3 = build.edit("e_acsop3");
    b_acsop3 = pickButton("b_acsop3");
    // The label is kept as well, because FormShow hides the whole row when there is no third
    // group.
    l_acsop3 = build.row("l_acsop3", " Árucsoport 3", build.inLine("", {e_acsop3, b_acsop3}));
    e_nev2 = build.edit("e_nev2");
    b_nev2 = pickButton("b_nev2");
    build.row("Label5", " Áru megnevezés 2: ", build.inLine("", {e_nev2, b_nev2}));
    e_jelol = build.edit("e_jelol");
    build.row("Label6", " Kijelölés:", e_jelol);
    // The same state that FeltetelektorleseClick restores: the first box ticked, the other two
    // not.
    cb_aktiv = box(build, "cb_aktiv", "Aktív", true);
    cb_kifuto = box(build, "cb_kifuto", "Kifutó", false);
    cb_inaktiv = box(build, "cb_inaktiv", "Nem aktív", false);
    build.row("Label7", " Aktív jelző", build.inLine("", {cb_aktiv, cb_kifuto, cb_inaktiv}));
    // Holds a free condition. It can be typed here or come from the dialog of b_sokcikkClick,
    // which starts from this text and replaces it when confirmed.
    E_brindiwhere = build.edit("E_brindiwhere");
    E_brindiwhere->setToolTip(ui::qs("A típusokat válassza el vesszővel!"));
    b_sokcikk = pickButton("b_sokcikk");
    // Shows the extra columns after the plus sign: with the column MERET chosen it reads
    // "+MERET,".
    l_plus = build.label("l_plus", "+");
    build.row("Label8", " Mindenféle feltételek",
              build.inLine("", {E_brindiwhere, b_sokcikk, l_plus}));
}

void Tarulistafm::buildOptions(ui::FormBuilder& build) {
    // The item order is fixed by its readers: the index chooses from kLayouts, and index 2, the
    // labels, switches the label fields on in FormCreate.
    rg_tipus = radios(build, "rg_tipus", " A lista &típusa ",
                      {"Saját részre", "Partner részére", "Címke nyomtatás"});
    // The index goes to the filters, to the result query and to the layouts as the order of the
    // list, so items cannot be moved on their own.
    rg_sorrend = radios(build, "rg_sorrend", " A lista &sorrendje ",
                        {"Megnevezés", "Kód", "Csoport1, Kód", "Csoport1, Név"});
    build.column()->addWidget(build.inLine("", {rg_tipus, rg_sorrend}));
    cb_arak = box(build, "cb_arak", " Árakat kiírjuk:", true);
    e_mikori = build.edit("e_mikori");
    build.row("Label9", " Mikori árak:", build.inLine("", {cb_arak, e_mikori}));
    e_szorzo = build.edit("e_szorzo");
    // Cleared conditions go back to this same value; the run passes the text on without converting
    // it here.
    e_szorzo->setText("1");
    build.row("Label10", " Árak szorzója:", e_szorzo);
    cb_eng = box(build, "cb_eng", " Engedményes árak a listára:", true);
    cb_minimalar = box(build, "cb_minimalar", " Minimál árat kiírjuk:", false);
    // Though hidden, the box is still read by layoutOptions, so minimumPrice stays false as long
    // as no code ticks it.
    cb_minimalar->hide();
    rg_Ar =
        radios(build, "rg_Ar", "  Árfajta ", {"Nagyker. ár", "Kisker. ár ", "Devizás eladási ár"});
    build.column()->addWidget(build.inLine("", {cb_eng, cb_minimalar, rg_Ar}));
    cb_keszlet = box(build, "cb_keszlet", " Készlet adatok kellenek", true);
    cb_helyi = box(build, "cb_helyi", " Csak helyi raktárak készlete:", true);
    cb_fogyas = box(build, "cb_fogyas", "Készlet fogyási adatok (tárgyévi és megelőző", false);
    build.column()->addWidget(build.inLine("", {cb_keszlet, cb_helyi, cb_fogyas}));
    e_raktar = build.edit("e_raktar");
    b_raktar = build.button("b_raktar", "...");
    build.row("Label11", " Raktárak:", build.inLine("", {e_raktar, b_raktar}));
    // The index travels as a number to the price fill, the result query and the layouts: 0 takes
    // any stock, 1 positive, 2 negative and 3 zero.
    rg_keszlet = radios(
        build, "rg_keszlet", "Szabad készlet értéke",
        {"Bármilyen értékű", "Csak a pozitivak", "Csak a negatívak", "Csak a nulla készletűek"});
    build.column()->addWidget(rg_keszlet);
    e_ugyfelcsop = build.edit("e_ugyfelcsop");
    b_ugyfelcsop = build.button("b_ugyfelcsop", "...");
    build.row("Label12", " Partnercsoport:", build.inLine("", {e_ugyfelcsop, b_ugyfelcsop}));
    e_ugyfel = build.edit("e_ugyfel");
    b_ugyfel = build.button("b_ugyfel", "...");
    e_ugyfelnev = build.edit("e_ugyfelnev");
    // Not for typing: takeCustomer writes the name when it accepts a customer code.
    e_ugyfelnev->setEnabled(false);
    build.row("Label13", " Partner:", build.inLine("", {e_ugyfel, b_ugyfel, e_ugyfelnev}));
    cb_ugyfel = box(build, "cb_ugyfel", " Listán az ügyfél neve:", false);
    cb_ugyfel->setEnabled(false);
    cb_listas = box(build, "cb_listas", " Csak a belistázott:cikkek", true);
    build.column()->addWidget(build.inLine("", {cb_ugyfel, cb_listas}));
    e_cimkeoszlop = build.edit("e_cimkeoszlop");
    // One label across and eight rows, the same defaults as in ArticleListOptions. Both stay text;
    // BuildMatrixLabels has the column count checked by LabelsAcross.
    e_cimkeoszlop->setText("1");
    e_cimkesor = build.edit("e_cimkesor");
    e_cimkesor->setText("8");
    l_cimkeso = build.row("l_cimkeso",
                          " Címkén oszlop és sor:", build.inLine("", {e_cimkeoszlop, e_cimkesor}));
    m_fej = build.make<QPlainTextEdit>("m_fej");
    m_fej->setPlainText(
        ui::qs("A listában feltüntetett ÁTADÁSI árak tájékoztató jellegűek. Az árváltoztatás "
               "jogát fenntartjuk."));
    build.row("Label14", " Megjegyzés a fejlécben", m_fej);
    // Moved by FillPricesAndStock, one step at a time, once the number of rows is known.
    pbar = build.make<QProgressBar>("pbar");
    build.column()->addWidget(pbar);
}

// Wires the handlers once the constructor has made the controls, and starts without extra columns
// and without a price group.
void Tarulistafm::FormCreate() {
    bindMode("OpenedFrom", &OpenedFrom);
    ExtraFields.clear();
    list_.PriceGroup.clear();
    // The list type starts on its first item, so the label fields start disabled; the click
    // handler below enables them for item 2 only. The casts give the three pointers the one type
    // that the list needs.
    for (QWidget* label : {static_cast<QWidget*>(l_cimkeso), static_cast<QWidget*>(e_cimkeoszlop),
                           static_cast<QWidget*>(e_cimkesor)})
        label->setEnabled(false);
    rg_tipus->setOnClick([this](QObject*) {
        const bool labels = rg_tipus->itemIndex() == 2;
        l_cimkeso->setEnabled(labels);
        e_cimkeoszlop->setEnabled(labels);
        e_cimkesor->setEnabled(labels);
    });
    // Each button goes with its field and its code table. pickInto appends to the field, so these
    // four can hold several codes, unlike the customer and the customer group.
    for (auto [button, edit, table] : {std::tuple{b_acsop, e_acsop, "SZ_ACSOP1"},
                                       {b_acsop2, e_acsop2, "SZ_ACSOP2"},
                                       {b_acsop3, e_acsop3, "SZ_ACSOP3"},
                                       {b_raktar, e_raktar, "SZ_RAKTAR"}})
        ui::onClick(button, [this, edit, table](QObject*) { pickInto(edit, table); });
    ui::onClick(b_ugyfel,
                [this](QObject*) { pickCustomer("WHERE AKTIV='I'", ui::utf8(e_ugyfel->text())); });
    ui::onClick(b_ugyfelcsop, [this](QObject*) { pickGroup(); });
    // A typed code is checked when the field is left, which is also what sets the price group.
    // hozzaadasClick relies on this and moves the focus away before it reads anything.
    ui::onExit(e_ugyfel, [this](QObject*, QWidget*) { e_ugyfelExit(); });
    ui::onExit(e_ugyfelcsop, [this](QObject*, QWidget*) { e_ugyfelcsopExit(); });
    for (QPushButton* button : {b_tol, b_ig, b_nevtol, b_nevig})
        ui::onClick(button, [this, button](QObject*) { b_tolClick(button); });
    ui::onClick(b_sokcikk, [this](QObject*) { b_sokcikkClick(); });
    // Has to come after all the edit fields are made: one added later would not react to the up
    // and down arrows, which here move the focus like Shift+Tab and Tab.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        ui::onKeyDown(edit, [this](QObject*, int& key, Qt::KeyboardModifiers) {
            if (key == Qt::Key_Down) focusNextChild();
            if (key == Qt::Key_Up) focusPreviousChild();
        });
}

// Sets the date, the warehouse and the listed-only tick anew each time the form is shown, over
// whatever was left there; the other conditions are not touched here.
void Tarulistafm::FormShow() {
    e_mikori->setText(ui::qs(core::TodayText()));
    cb_listas->show();
    cb_listas->setChecked(true);
    // Hiding does not untick the box, and the run reads its tick whether it is visible or not.
    cb_fogyas->setVisible(td_.HasConsumption);
    e_raktar->setText(ui::qs(td_.UserWarehouse));
    const bool group3 = list_.HasGroup3();
    for (QWidget* control : {static_cast<QWidget*>(l_acsop3), static_cast<QWidget*>(e_acsop3),
                             static_cast<QWidget*>(b_acsop3)})
        control->setVisible(group3);
    e_tol->setFocus();
}

// Besides ending the result, this makes the next hand pick without an article filter ask its
// question again, since hozzaadasClick skips it while q_aru is open.
void Tarulistafm::FormClose(ui::CloseAction&) {
    q_aru.Close();
}

}  // namespace zerib::masterdata
