/*
 * Builds the window that compares stock with weekly consumption and keeps its controls in a usable
 * state. The constructor creates the menu, the filter fields and the result grid, then has
 * wireFilters attach the buttons once they exist. FormShow returns the form to its starting state,
 * while setRunning blocks the menus during a run and opens them again afterwards. Filters turns
 * the controls into the plain value that the analysis works from. The handlers that the menu items
 * and buttons call are in szrendgen2fmactions.cpp.
 */
#include "orders/ui/szrendgen2fm.h"

#include <QAction>
#include <QCheckBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

#include "core/altproc.h"
#include "core/dat.h"
#include "platform/text/utf8.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/entrymodes.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"

namespace zerib::orders {

namespace {
constexpr const char* kListHint = "Ha többet sorol fel, válassza el vesszővel!";
}  // namespace

Tszrendgen2fm::Tszrendgen2fm(core::Td& td)
    : ui::Form("szrendgen2fm"), q_lista(td.db1, "q_lista"), ds_lista(this), Analysis(td), td_(td) {
    setCaption("Minimális és optimális készlet elemzés");
    bindMode("DocTypeCode", &DocTypeCode);
    ui::FormBuilder build(*this);
    buildMenu();
    buildFilters(build);
    buildList(build);
    // Must come after buildFilters and buildList: it connects to buttons made in both (b_nev comes
    // from buildList), and the widget pointers have no initial value before that.
    wireFilters();
    resize(960, 720);
}

Tszrendgen2fm::~Tszrendgen2fm() = default;

// Keeps pointers only to the actions that FormShow and setRunning switch. The two document items
// need none, because disabling Bizonylat1 shuts their whole submenu, and Vissza1 stays available
// even during a run.
void Tszrendgen2fm::buildMenu() {
    almenu = ui::named(new QMenuBar(this), "almenu");
    setMenuBar(almenu);
    QMenu* analysis = ui::addSubmenu(almenu, "Elemzes1", "Elemzés");
    Elemzes1 = analysis->menuAction();
    Indul1 =
        ui::addItem(analysis, "Indul1", "Indul az elemzés", [this](QObject*) { indulClick(); });
    Mentesfajlba1 = ui::addItem(analysis, "Mentesfajlba1", "Adatok mentése fájlba",
                                [this](QObject*) { mentesfajlbaClick(); });
    Tarolas1 = ui::addItem(analysis, "Tarolas1", "Adatok tárolása adatbázisba",
                           [this](QObject*) { tarolasClick(); });
    Megnyitas1 = ui::addItem(analysis, "Megnyitas1", "Adatbázisban tárolt adatok megnyitása",
                             [this](QObject*) { megnyitasClick(); });
    QMenu* doc = ui::addSubmenu(almenu, "Bizonylat1", "Bizonylat");
    Bizonylat1 = doc->menuAction();
    // Both document items end in the same handler; the kind passed here is the only difference
    // between them.
    ui::addItem(doc, "Szrendgen1", "Szállítói megrendelés készítése",
                [this](QObject*) { szrendgenClick(AnalysisDocKind::SupplierOrder); });
    ui::addItem(doc, "Rkozi1", "Raktárközi készletigénylés készítése",
                [this](QObject*) { szrendgenClick(AnalysisDocKind::StockRequest); });
    ui::addItem(almenu, "Vissza1", "Vissza", [this](QObject*) {
        close();
    })->setShortcut(QKeySequence(Qt::Key_Escape));
}

void Tszrendgen2fm::buildFilters(ui::FormBuilder& build) {
    const ui::EditStyle upper{ui::CharCase::Upper, false, false};
    // The buttons made here do nothing until wireFilters connects them.
    auto pick = [&](const char* name) {
        QPushButton* b = build.button(name, "?");
        b->setFixedWidth(28);
        return b;
    };
    b_arucsop1 = pick("b_arucsop1");
    e_arucsop1 = build.edit("e_arucsop1", upper);
    b_afocsop = pick("b_afocsop");
    e_afocsop = build.edit("e_afocsop", upper);
    b_raktar = pick("b_raktar");
    e_raktar = build.edit("e_raktar", upper);
    b_helyiek = build.button("b_helyiek", "Helyiek");
    b_arutol = pick("b_arutol");
    e_Arutol = build.edit("e_Arutol", upper);
    b_aruig = pick("b_aruig");
    e_aruig = build.edit("e_aruig", upper);
    // The comma hint goes on the fields that can hold several codes; the two article fields are
    // each one end of a range.
    for (QLineEdit* e : {e_arucsop1, e_afocsop, e_raktar}) e->setToolTip(ui::qs(kListHint));
    build.row("Label1", " Árucsoport(ok):", build.inLine("p_arucsop1", {b_arucsop1, e_arucsop1}));
    build.row("Label2", " Áru főcsoport(ok):", build.inLine("p_afocsop", {b_afocsop, e_afocsop}));
    build.row("Label3", " Raktár(ak):", build.inLine("p_raktar", {b_raktar, e_raktar, b_helyiek}));
    build.row("Label4", " Árukódtól:", build.inLine("p_arutol", {b_arutol, e_Arutol}));
    build.row("Label5", " Árukódig:", build.inLine("p_aruig", {b_aruig, e_aruig}));
    // The order of the items matters: viewOf takes index 1 as the view above the optimal stock and
    // anything else as the one below the minimum.
    rg_szempont = build.make<ui::RadioGroup>("rg_szempont");
    rg_szempont->setTitle(ui::qs(" Elemzés szempontja "));
    rg_szempont->setItems({"Minimális készlet alatt", "Optimális készlet felett"});
    rg_szempont->setItemIndex(0);
    // Filters casts the index of this group straight to StockTarget, so the items must stay in the
    // order of that enum's values. It starts at index 1, filling up to the optimal stock.
    rg_keszlet = build.make<ui::RadioGroup>("rg_keszlet");
    rg_keszlet->setTitle(ui::qs(" Rendelendő mennyiség "));
    rg_keszlet->setItems({"Minimális készletre feltöltés", "Optimális készletre feltöltés"});
    rg_keszlet->setItemIndex(1);
    cb_kerek = build.make<QCheckBox>("cb_kerek");
    cb_kerek->setText(ui::qs("&Csomagolási egységre kerekítünk"));
    cb_kerek->setChecked(true);
    cb_musz1 = build.make<QCheckBox>("cb_musz1");
    cb_musz1->setText(ui::qs("&Felkerekítjük 1-re az aprólékot"));
    QWidget* boxes = build.inLine("p_boxes", {cb_kerek, cb_musz1});
    build.column()->addWidget(build.inLine("p_radio", {rg_szempont, rg_keszlet}));
    build.column()->addWidget(boxes);
    l_het = build.label("l_het", "");
    l_lepes = build.label("l_lepes", "");
    l_db = build.label("l_db", "");
    gauge = build.make<QProgressBar>("gauge");
    build.column()->addWidget(build.inLine("p_progress", {l_het, l_lepes, l_db, gauge}));
    ui::chainEntryFields({e_arucsop1, e_afocsop, e_raktar, e_Arutol, e_aruig, rg_szempont,
                          rg_keszlet, cb_kerek, cb_musz1},
                         [this] { close(); });
}

// The grid columns are bound by field name, so the SQL that list() opens has to supply these
// fields. Until then q_lista is closed and the grid has no rows.
void Tszrendgen2fm::buildList(ui::FormBuilder& build) {
    ds_lista.setDataSet(&q_lista);
    DBGrid1 = build.grid("DBGrid1", &ds_lista,
                         {{"CSOP", "Csop.", 44},
                          {"ARUKOD", "Árukód", 90},
                          {"NEV", "Név", 150},
                          {"FOGYAS", "Fogyás", 62},
                          {"HETENTE", "Hetente", 62},
                          {"MINKESZLET", "Min.k.", 62},
                          {"OPTKESZLET", "Opt.k.", 62},
                          {"KESZLET", "Szabad", 62},
                          {"V_RENDELT", "V.rend.", 62},
                          {"SZ_RENDELT", "Sz.rend.", 62},
                          {"RENDELNI", "Rendelni", 62},
                          {"CS_EGYSEG", "Csom.e.", 56},
                          {"M_EGYSEG", "M.e.", 40}},
                         true);
    build.column()->addWidget(DBGrid1, 1);
    b_forgalom = build.button("b_forgalom", "&Forgalom");
    ui::onClick(b_forgalom, [this](QObject*) { ShowMovements(); });
    build.column()->addWidget(b_forgalom);
    e_nev = build.edit("e_nev", {ui::CharCase::Upper, false, false});
    // QLineEdit applies this limit to setText as well as to typing, so a name put in through b_nev
    // is also held to 30 characters.
    e_nev->setMaxLength(30);
    b_nev = build.button("b_nev", "?");
    b_nev->setFixedWidth(28);
    b_ok = build.button("b_ok", "&OK");
    b_megsem = build.button("b_megsem", "&Mégsem");
    // One panel serves both saving and opening. showNamePanel sets it up for either use, and
    // b_megsem only hides it without touching the analysis.
    p_nev = build.inLine("p_nev", {build.label("Label6", "Kérem, adja meg az emlékeztető nevet:"),
                                   b_nev, e_nev, b_ok, b_megsem});
    build.column()->addWidget(p_nev);
    ui::onClick(b_ok, [this](QObject*) { b_okClick(); });
    ui::onClick(b_megsem, [this](QObject*) { p_nev->hide(); });
}

// Closes the list before the analysis forgets its data, since the SQL of the list comes from the
// analysis. The filter fields are not reset and keep what was entered earlier.
void Tszrendgen2fm::FormShow() {
    q_lista.Close();
    Analysis.Forget();
    // The week is fixed here and each run passes this same value on, so the caption in l_het and
    // the calculated figures refer to the same week.
    Week = WeekFiguresOf(core::TodayText());
    l_het->setText(ui::qs(WeekCaption(Week)));
    l_lepes->clear();
    l_db->setText(ui::qs("Nincs kiválasztott tétel"));
    gauge->hide();
    p_nev->hide();
    b_forgalom->hide();
    for (QAction* item : {Elemzes1, Indul1, Megnyitas1}) item->setEnabled(true);
    // These need a result to work on. A finished run enables all three through setRunning(false);
    // opening a saved analysis enables only Bizonylat1 and Mentesfajlba1.
    for (QAction* item : {Bizonylat1, Mentesfajlba1, Tarolas1}) item->setEnabled(false);
}

// Reads the controls afresh on each call, so a caller that fills in a field, as indulClick does
// with the warehouses, must do so first. Groups and warehouses are split into lists, while the
// main groups stay one trimmed text. The choice in rg_szempont is left out, as it only selects
// which rows are listed.
AnalysisFilters Tszrendgen2fm::Filters() const {
    AnalysisFilters f;
    f.Groups = ProposalListItems(ui::utf8(e_arucsop1->text()));
    f.Warehouses = ProposalListItems(ui::utf8(e_raktar->text()));
    f.MainGroups = text::trim(ui::utf8(e_afocsop->text()));
    f.ArticleFrom = text::trim(ui::utf8(e_Arutol->text()));
    f.ArticleTo = text::trim(ui::utf8(e_aruig->text()));
    // A negative index is raised to 0 before the cast: -1 gives the first target, and the starting
    // choice of 1 gives the second.
    f.Options.Target = static_cast<StockTarget>(std::max(0, rg_keszlet->itemIndex()));
    f.Options.RoundToPacks = cb_kerek->isChecked();
    f.Options.OnePackForLess = cb_musz1->isChecked();
    return f;
}

// Disabling Elemzes1 shuts its submenu, so neither a second run nor an opening can be started from
// the menu during a run. Mentesfajlba1 and Tarolas1 are in that submenu too, but they are set
// separately because FormShow disabled them and they would otherwise stay off.
void Tszrendgen2fm::setRunning(bool running) {
    Elemzes1->setEnabled(!running);
    Bizonylat1->setEnabled(!running);
    Mentesfajlba1->setEnabled(!running);
    Tarolas1->setEnabled(!running);
    b_forgalom->setVisible(!running);
}

}  // namespace zerib::orders
