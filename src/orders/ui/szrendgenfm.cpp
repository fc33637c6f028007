/*
 * Builds the window that generates supplier orders: a menu, a block of inputs with the ordering
 * rules, and a worksheet grid with buttons for its rows. The constructor runs the build steps and
 * then wireInputs, and FormShow brings the form back to a state with no worksheet open. From there
 * two switches govern the controls: setWorksheetEnabled opens or shuts the commands that need a
 * worksheet, and setEditing changes between browsing the grid and typing a quantity for one row.
 * The row commands appear both in the menu and as buttons, and both lead to the same methods.
 */
#include "orders/ui/szrendgenfm.h"

#include <QAction>
#include <QCheckBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/altproc.h"
#include "core/dat.h"
#include "orders/ui/qrszrendjav.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"

namespace zerib::orders {

namespace {
constexpr const char* kListHint = "Ha többet sorol fel, válassza el vesszővel!";
}  // namespace

Tszrendgenfm::Tszrendgenfm(core::Td& td)
    : ui::Form("szrendgenfm"), q_lista(td.db1, "q_lista"), ds_lista(this), Worksheet(td), td_(td) {
    setCaption("Szállítói megrendelés generálás");
    bindMode("DocTypeCode", &DocTypeCode);
    ui::FormBuilder build(*this);
    buildMenu();
    buildInputs(build);
    buildWorksheet(build);
    // Comes last, when the build steps have given the widget pointers their values.
    wireInputs();
    resize(900, 760);
}

Tszrendgenfm::~Tszrendgenfm() = default;

// Ttel1, Lista1 and Megrendelesbefejezese1 are kept for setWorksheetEnabled to switch. The
// Bizonylat1 submenu is not among them, so generating a worksheet or opening a saved one can be
// reached while none is loaded.
void Tszrendgenfm::buildMenu() {
    almenu = ui::named(new QMenuBar(this), "almenu");
    setMenuBar(almenu);
    QMenu* items = ui::addSubmenu(almenu, "Ttel1", "Tétel");
    Ttel1 = items->menuAction();
    ui::addItem(items, "Modositas1", "Módosítás (egy sor)", [this](QObject*) { ModifyRow(); });
    ui::addItem(items, "OKmodositastarolasa1", "OK, módosítás tárolása",
                [this](QObject*) { StoreRow(); });
    ui::addItem(items, "Nemtaroljukmegsem1", "Nem tároljuk mégsem",
                [this](QObject*) { CancelRow(); });
    ui::addItem(items, "Torles1", "Törlés", [this](QObject*) { DeleteRow(); });
    ui::addSeparator(items, "N1");
    // MoveTo receives the dataset's own navigation method as a member pointer, so one method
    // serves all four directions here and for the buttons in buildWorksheet.
    ui::addItem(items, "Elsosor1", "Első sor", [this](QObject*) { MoveTo(&db::Dataset::First); });
    ui::addItem(items, "Elozosor1", "Előző sor", [this](QObject*) { MoveTo(&db::Dataset::Prior); });
    ui::addItem(items, "Kovetkezosor1", "Következő sor",
                [this](QObject*) { MoveTo(&db::Dataset::Next); });
    ui::addItem(items, "Utolsosor1", "Utolsó sor",
                [this](QObject*) { MoveTo(&db::Dataset::Last); });
    QMenu* doc = ui::addSubmenu(almenu, "Bizonylat1", "Bizonylat");
    Bizonylat1 = doc->menuAction();
    ui::addItem(doc, "bizonylatgeneralasa", "Bizonylat generálása",
                [this](QObject*) { bizonylatgeneralasaClick(); });
    ui::addItem(doc, "genment", "Generált adatok mentése külső táblába",
                [this](QObject*) { genmentClick(); });
    ui::addItem(doc, "mentes", "Generált adatok mentése", [this](QObject*) { mentesClick(); });
    ui::addItem(doc, "megnyitas", "Mentett adatok megnyitása",
                [this](QObject*) { megnyitasClick(); });
    Lista1 = ui::addItem(almenu, "Lista1", "Lista", [this](QObject*) { listaClick(); });
    Megrendelesbefejezese1 = ui::addItem(almenu, "Megrendelesbefejezese1", "Megrendelés befejezése",
                                         [this](QObject*) { rendelesbefejezesClick(); });
    // Esc closes the form as "Vissza" does.
    ui::addItem(almenu, "Vissza1", "Vissza", [this](QObject*) {
        close();
    })->setShortcut(QKeySequence(Qt::Key_Escape));
}

void Tszrendgenfm::buildInputs(ui::FormBuilder& build) {
    const ui::EditStyle upper{ui::CharCase::Upper, false, true};
    // The article bounds and the rate keep letters as typed, while the supplier, group, warehouse
    // and currency codes use the upper-case style.
    const ui::EditStyle moving{ui::CharCase::Normal, false, true};
    b_szallito = build.button("b_szallito", "?");
    e_szallito = build.edit("e_szallito", upper);
    e_szallitonev = build.edit("e_szallitonev");
    e_irszam = build.edit("e_irszam");
    e_varos = build.edit("e_varos");
    e_utca = build.edit("e_utca");
    // Only the supplier code can be typed; the name and the address are for display and can be
    // changed by code alone.
    for (QLineEdit* e : {e_szallitonev, e_irszam, e_varos, e_utca}) e->setReadOnly(true);
    e_irszam->setMaximumWidth(60);
    build.row("Label1",
              " Szállító:", build.inLine("p_szallito", {b_szallito, e_szallito, e_szallitonev}));
    build.row("Label2", "", build.inLine("p_cim", {e_irszam, e_varos, e_utca}));
    b_arucsop1 = build.button("b_arucsop1", "?");
    b_arucsop1X = build.button("b_arucsop1X", "X");
    e_arucsop1 = build.edit("e_arucsop1", upper);
    b_raktarak = build.button("b_raktarak", "?");
    b_raktarakX = build.button("b_raktarakX", "X");
    e_raktarak = build.edit("e_raktarak", upper);
    // The comma hint belongs to these two lists only. The warehouse the order is for is a single
    // code, limited to three characters below.
    for (QLineEdit* e : {e_arucsop1, e_raktarak}) e->setToolTip(ui::qs(kListHint));
    build.row("Label3",
              " Árucsoportok:", build.inLine("p_arucsop", {b_arucsop1, b_arucsop1X, e_arucsop1}));
    // Two separate warehouse inputs follow: this list names those whose minimum stock counts, and
    // e_raktar the one that the goods are ordered for.
    build.row("Label4", " Minimális készlet raktárai:",
              build.inLine("p_raktarak", {b_raktarak, b_raktarakX, e_raktarak}));
    b_raktar = build.button("b_raktar", "?");
    e_raktar = build.edit("e_raktar", upper);
    e_raktar->setMaxLength(3);
    l_raktarnev = build.label("l_raktarnev", "");
    build.row("Label5", " Raktár, ahová rendelünk:",
              build.inLine("p_raktar", {b_raktar, e_raktar, l_raktarnev}));
    b_arutol = build.button("b_arutol", "?");
    e_Arutol = build.edit("e_Arutol", moving);
    b_aruig = build.button("b_aruig", "?");
    e_aruig = build.edit("e_aruig", moving);
    // Has to stay below the creation of the last button named here, because the loop uses the
    // pointers directly.
    for (QPushButton* b : {b_szallito, b_arucsop1, b_arucsop1X, b_raktarak, b_raktarakX, b_raktar,
                           b_arutol, b_aruig})
        b->setFixedWidth(28);
    e_szallito->setMaximumWidth(110);
    e_raktar->setMaximumWidth(160);
    build.row("Label6", " Árukódtól:", build.inLine("p_arutol", {b_arutol, e_Arutol}));
    build.row("Label7", " Árukódig:", build.inLine("p_aruig", {b_aruig, e_aruig}));
    cb_kerek = build.make<QCheckBox>("cb_kerek");
    cb_kerek->setText(ui::qs("&Csomagolási egységre kerekítünk"));
    cb_kerek->setChecked(true);
    build.column()->addWidget(cb_kerek);
    e_arfolyam = build.edit("e_arfolyam", moving);
    e_devizanem = build.edit("e_devizanem", upper);
    e_devizanem->setMaxLength(3);
    // The rate and the currency share one container, so FormShow can show or hide both with a
    // single call.
    p_arfolyam = build.inLine("p_arfolyam", {build.label("Label8", " Árfolyam: "), e_arfolyam,
                                             build.label("Label9", " Devizanem:"), e_devizanem});
    build.column()->addWidget(p_arfolyam);
    rg_mikor = build.make<ui::RadioGroup>("rg_mikor");
    rg_mikor->setTitle(ui::qs(" Megrendeljük, ha "));
    rg_mikor->setItems(
        {"Vevő rendelés van", "Készletet kell feltölteni a minimálisra", "Minden esetben"});
    // The starting choice is to order where there is a customer order; the group below likewise
    // starts at index 0, the stock on hand.
    rg_mikor->setItemIndex(0);
    rg_keszlet = build.make<ui::RadioGroup>("rg_keszlet");
    rg_keszlet->setTitle(ui::qs(" Készlet, amit figyelünk "));
    rg_keszlet->setItems({"Raktáron levő készlet", "Szabad készlet"});
    rg_keszlet->setItemIndex(0);
    build.column()->addWidget(build.inLine("p_radio", {rg_mikor, rg_keszlet}));
    cb_noneg = build.make<QCheckBox>("cb_noneg");
    cb_noneg->setText(ui::qs("Negatív készletű cikkre nem rendelünk"));
    build.column()->addWidget(cb_noneg);
    l_lepes = build.label("l_lepes", "");
    l_db = build.label("l_db", "");
    gauge = build.make<QProgressBar>("gauge");
    build.column()->addWidget(build.inLine("p_progress", {l_lepes, l_db, gauge}));
}

// The grid shows whatever q_lista holds through ds_lista, so closing the query in FormShow also
// empties the grid.
void Tszrendgenfm::buildWorksheet(ui::FormBuilder& build) {
    ds_lista.setDataSet(&q_lista);
    // RENDELNI is the quantity to order and RENDELT the one proposed by the program, so a changed
    // row can be compared with the proposal.
    DBGrid1 = build.grid("DBGrid1", &ds_lista,
                         {{"ARUKOD", "Árukód", 90},
                          {"NEV", "Név", 190},
                          {"NEV2", "Név 2", 110},
                          {"RENDELNI", "Rendelni", 62},
                          {"CS_EGYSEG", "Csom.e.", 56},
                          {"MINKESZLET", "Min.k.", 56},
                          {"KESZLET", "Készlet", 62},
                          {"V_RENDELT", "V.rend", 62},
                          {"SZ_RENDELT", "Sz.rend.", 62},
                          {"RENDELT", "Gép.javaslat", 84}},
                         true);
    build.column()->addWidget(DBGrid1, 1);
    // The inner lambda copies the handler pointer because it runs on later clicks, long after this
    // method has returned. Only the outer one holds references to locals, and it is used only
    // while this method runs.
    auto button = [&](const char* name, const char* caption, void (Tszrendgenfm::*handler)()) {
        QPushButton* b = build.button(name, caption);
        ui::onClick(b, [this, handler](QObject*) { (this->*handler)(); });
        return b;
    };
    // Does the same for a dataset method, which goes through MoveTo and is not called on q_lista
    // directly.
    auto move = [&](const char* name, const char* caption, void (db::Dataset::*to)()) {
        QPushButton* b = build.button(name, caption);
        ui::onClick(b, [this, to](QObject*) { MoveTo(to); });
        return b;
    };
    // Created ahead of the others because it is kept in a member; it still stands last in the row
    // and is disabled together with p_navigator. The buttons inside the braces are created from
    // left to right, as C++ evaluates a braced list in order.
    b_forgalom = button("b_forgalom", "&Forgalom", &Tszrendgenfm::ShowMovements);
    p_navigator = build.inLine(
        "p_navigator",
        {move("b_elso", "|<", &db::Dataset::First), move("b_elozo", "<", &db::Dataset::Prior),
         move("b_kovetkezo", ">", &db::Dataset::Next), move("b_utolso", ">|", &db::Dataset::Last),
         button("b_torles", "Törlés", &Tszrendgenfm::DeleteRow),
         button("b_modositas", "Módosítás", &Tszrendgenfm::ModifyRow),
         button("b_nav_ok", "OK", &Tszrendgenfm::StoreRow),
         button("b_nav_megsem", "Mégsem", &Tszrendgenfm::CancelRow), b_forgalom});
    build.column()->addWidget(p_navigator);
    e_mennyiseg = build.edit("e_mennyiseg");
    // Shown only while a row is being edited; setEditing and FormShow hide it otherwise.
    p_mennyiseg =
        build.inLine("p_mennyiseg", {build.label("Label10", "Rendelendő mennyiség:"), e_mennyiseg});
    build.column()->addWidget(p_mennyiseg);
    e_nev = build.edit("e_nev", {ui::CharCase::Upper, false, false});
    e_nev->setMaxLength(30);
    b_ok = build.button("b_ok", "&OK");
    b_nevmegsem = build.button("b_nevmegsem", "&Mégsem");
    p_nev = build.inLine("p_nev", {build.label("Label11", "Kérem, adja meg az emlékeztető nevet:"),
                                   e_nev, b_ok, b_nevmegsem});
    build.column()->addWidget(p_nev);
    l_mode = build.label("l_mode", "");
    // The label stays out of sight, yet setEditing updates its text on each change of mode.
    l_mode->hide();
    ui::onClick(b_ok, [this](QObject*) { b_okClick(); });
    // Cancelling only hides the panel; nothing is saved or opened.
    ui::onClick(b_nevmegsem, [this](QObject*) { p_nev->hide(); });
}

// Closes the list before the worksheet forgets its data, then resets the fields that belong to one
// proposal. The supplier, group and article fields are not touched here and keep their earlier
// contents.
void Tszrendgenfm::FormShow() {
    q_lista.Close();
    Worksheet.Forget();
    // The list for the minimum stock starts with the local warehouses, while the warehouse to
    // order for is cleared and has to be given each time.
    e_raktarak->setText(ui::qs(LocalWarehouseList(td_)));
    e_raktar->clear();
    l_raktarnev->clear();
    l_lepes->clear();
    l_db->clear();
    gauge->setValue(0);
    // Rate and currency get their starting values even if the panel is then hidden, so the fields
    // are not left empty for document types that do not ask for them.
    e_arfolyam->setText(ui::qs("1"));
    e_devizanem->setText(ui::qs("EUR"));
    // Decided here and not in the constructor, because DocTypeCode can still change once the form
    // has been built.
    p_arfolyam->setVisible(ProposalAsksRate(td_, DocTypeCode));
    p_mennyiseg->hide();
    p_nev->hide();
    // Leaves edit mode first, which also enables the grid; the next call then shuts the row
    // commands until there is a worksheet.
    setEditing(false);
    setWorksheetEnabled(false);
}

// Disabling p_navigator disables the buttons inside it as well, b_forgalom included. The grid is
// not affected; setEditing alone switches that.
void Tszrendgenfm::setWorksheetEnabled(bool enabled) {
    for (QAction* item : {Ttel1, Lista1, Megrendelesbefejezese1}) item->setEnabled(enabled);
    p_navigator->setEnabled(enabled);
}

// Keeps the flag, the mode text, the quantity panel and the grid in step, so the mode should be
// changed only through this method. While a quantity is being typed the grid is disabled, so a
// click in it cannot move to another row.
void Tszrendgenfm::setEditing(bool editing) {
    editing_ = editing;
    l_mode->setText(ui::qs(core::ModeCaption(editing ? "update" : "browse")));
    p_mennyiseg->setVisible(editing);
    DBGrid1->setEnabled(!editing);
}

}  // namespace zerib::orders
