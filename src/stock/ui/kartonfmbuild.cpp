/*
 * Creates the window of the article card: it binds the opener's fields, loads the two statements,
 * then lays out the names, the filters, the grid and the menu. buildFilters has to run before
 * buildMenu, because the mirrored menu items take their check box and its starting tick from it.
 * The pairs gathered in mirrors_ are what switchClicked and applyOpenerFields later search to find
 * the item of a box. Menu items get their handlers here, while the check boxes and buttons get
 * theirs in FormCreate.
 */
#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "core/dat.h"
#include "platform/ui/controls.h"
#include "platform/ui/datasource.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"
#include "stock/ui/kartonfm.h"
#include "stock/ui/qr_karton3.h"

// The card's controls and menu; the behaviour is in kartonfm.cpp.
namespace zerib::stock {

namespace {

QCheckBox* checkBox(ui::FormBuilder& build, const char* name, const char* caption, bool ticked) {
    auto* box = build.make<QCheckBox>(name);
    box->setText(ui::qs(caption));
    box->setChecked(ticked);
    return box;
}

QPushButton* pickButton(ui::FormBuilder& build, const char* name) {
    QPushButton* pick = build.button(name, "...");
    pick->setFixedWidth(28);
    return pick;
}

}  // namespace

// The queries are declared before td_ and so are initialised first; they must take the parameter
// td, as the member is not set yet.
Tkartonfm::Tkartonfm(core::Td& td)
    : ui::Form("kartonfm"), q_karton(td.db1, "q_karton"), q_aru(td.db1, "q_aru"), td_(td) {
    setCaption("Egy cikk forgalma");
    bindMode("CardKind", &CardKind);
    bindMode("ArticleCode", &ArticleCode);
    bindMode("AllowCustomerFilter", &AllowCustomerFilter);
    bindMode("CustomerGroupList", &CustomerGroupList);
    bindMode("WarehouseCondition", &WarehouseCondition);
    // The statement has to be in place before FormCreate looks for the markers in it.
    q_karton.SQL().Assign(CardStatement());
    q_aru.SQL().SetText(ArticleNamesSql);
    buildFilters();
    buildMenu();
    resize(1000, 560);
}

// Defined here because unique_ptr needs the full Tqrkarton3 to delete it, and the form's header
// only declares that class.
Tkartonfm::~Tkartonfm() = default;

void Tkartonfm::buildFilters() {
    ui::FormBuilder build(*this);
    auto* header = build.make<QWidget>("p_fej");
    auto* names = new QHBoxLayout(header);
    names->setContentsMargins(0, 0, 0, 0);
    l_nev = build.label("l_nev", "", header);
    l_nev2 = build.label("l_nev2", "", header);
    ui::setBold(l_nev, true);
    names->addWidget(l_nev);
    names->addWidget(l_nev2, 1);
    build.column()->addWidget(header);

    auto* filters = build.make<QWidget>("p_szures");
    auto* grid = new QGridLayout(filters);
    grid->setContentsMargins(0, 0, 0, 0);
    // The starting ticks take in orders, leave out quotes and stornos, and set no limit on
    // warehouse or customer; the fields for those two stay disabled until the tick is taken off.
    cb_rend = checkBox(build, "cb_rend", " &Rendelések is", true);
    cb_ajanlat = checkBox(build, "cb_ajanlat", " &Ajánlatok is", false);
    cb_stornok = checkBox(build, "cb_stornok", " &Stornók is", false);
    cb_mind = checkBox(build, "cb_mind", " &Minden raktár", true);
    cb_mindu = checkBox(build, "cb_mindu", " Minden ügyfél", true);
    e_raktar = build.edit("e_raktar", {ui::CharCase::Upper});
    // The text handler in FormCreate waits for exactly three characters, so this length and that
    // number must change together.
    e_raktar->setMaxLength(3);
    e_raktar->setFixedWidth(50);
    b_raktar = pickButton(build, "b_raktar");
    // Qt makes radio buttons under one parent exclude each other; the grid moves both into
    // p_szures, so choosing one clears the other.
    rb_ugyf1 = build.make<QRadioButton>("rb_ugyf1");
    rb_ugyf1->setText(QStringLiteral("1 ügyfél"));
    rb_ugyf1->setChecked(true);
    rb_ugyfcsop = build.make<QRadioButton>("rb_ugyfcsop");
    rb_ugyfcsop->setText(QStringLiteral("1 ügyfélcsoport"));
    e_ugyfel = build.edit("e_ugyfel");
    e_ugyfel->setMaxLength(7);
    b_ugyfel = pickButton(build, "b_ugyfel");
    e_ugycsop = build.edit("e_ugycsop");
    b_ugycsop = pickButton(build, "b_ugycsop");
    sb_open = build.make<QToolButton>("sb_open");
    sb_open->setText(QStringLiteral("Frissítés"));
    ui::setHint(sb_open, "Frissítés");
    sb_preview = build.make<QToolButton>("sb_preview");
    sb_preview->setText(QStringLiteral("Nyomtatás"));
    ui::setHint(sb_preview, "Bizonylat képernyőre");

    grid->addWidget(cb_rend, 0, 0);
    grid->addWidget(cb_ajanlat, 1, 0);
    grid->addWidget(cb_stornok, 2, 0);
    grid->addWidget(cb_mind, 0, 1);
    grid->addWidget(e_raktar, 1, 1);
    grid->addWidget(b_raktar, 1, 2);
    grid->addWidget(cb_mindu, 0, 3);
    grid->addWidget(rb_ugyf1, 1, 3);
    grid->addWidget(e_ugyfel, 1, 4);
    grid->addWidget(b_ugyfel, 1, 5);
    grid->addWidget(rb_ugyfcsop, 2, 3);
    grid->addWidget(e_ugycsop, 2, 4);
    grid->addWidget(b_ugycsop, 2, 5);
    grid->addWidget(sb_open, 0, 6);
    grid->addWidget(sb_preview, 1, 6);
    // Column 7 stays empty and takes the spare width, so the controls keep together at the left.
    grid->setColumnStretch(7, 1);
    build.column()->addWidget(filters);

    ds_karton = new ui::DataSource(this, "ds_karton");
    ds_karton->setDataSet(&q_karton);
    // The names must match fields that CardStatement returns. The widths add up to 995, close to
    // the window's starting width of 1000.
    g_karton = build.grid("g_karton", ds_karton,
                          {{"TIPUS", "Típus", 40},
                           {"STORNOJEL", "S", 20},
                           {"BIZONYLAT", "Bizonylat", 80},
                           {"ALAPBIZSZ", "Alapbiz.", 80},
                           {"TELJKELT", "Telj.kelte", 80},
                           {"UGYFELKOD", "Ügyfél", 60},
                           {"UGYFELNEV", "Ügyfél neve", 180},
                           {"RAKTAR", "Raktár", 45},
                           {"INPUTAR", "Lista ár", 80},
                           {"DEVIZANEM", "Dev.", 40},
                           {"ENG", "Eng. %", 50},
                           {"AR", "Nettó ár", 80},
                           {"NETTOAR", "Nettó Ft", 80},
                           {"MENNYISEG", "Mennyiség", 80}},
                          true);
    build.column()->addWidget(g_karton, 1);
}

// The item clicks the box instead of changing its own mark, so both ways run switchClicked, which
// sets the mark and re-reads. Qt ignores click() on a disabled box, so an item whose box is
// disabled does nothing.
QAction* Tkartonfm::mirroredItem(QMenu* menu, const char* name, const char* caption,
                                 QCheckBox* box) {
    QAction* item = ui::addItem(menu, name, caption, [box](QObject*) { box->click(); });
    ui::setChecked(item, box->isChecked());
    mirrors_.emplace_back(box, item);
    return item;
}

void Tkartonfm::buildMenu() {
    almenu = ui::named(new QMenuBar(this), "almenu");
    setMenuBar(almenu);
    // Unlike sb_open, this also applies the opener's fields again, so a changed
    // AllowCustomerFilter counts before the card is read.
    ui::addItem(almenu, "Frissts1", "Frissítés", [this](QObject*) {
        applyOpenerFields();
        Refresh();
    });
    ui::addItem(almenu, "Nyomtats1", "Nyomtatás", [this](QObject*) { Print(); });
    ui::addItem(almenu, "Nyomtatbellts1", "Nyomtató &beállítás",
                [this](QObject*) { Layout().PrinterSetup(); });
    QMenu* settings = ui::addSubmenu(almenu, "Belltsok1", "Beállítások");
    mirroredItem(settings, "Rendelsekis1", "Rendelések is", cb_rend);
    mirroredItem(settings, "Ajnlatokis1", "Ajánlatok is", cb_ajanlat);
    mirroredItem(settings, "Stornkis1", "Stornók is", cb_stornok);
    mirroredItem(settings, "Mindenraktr1", "Minden raktár", cb_mind);
    // The pointer is kept because applyOpenerFields ticks and disables this item along with its
    // box.
    Mindenugyfel = mirroredItem(settings, "Mindenugyfel1", "Minden ügyfél", cb_mindu);
    ui::addSeparator(settings);
    Mindiglatszik = ui::addItem(settings, "Mindiglatszik", "A karton mindig látszik",
                                [this](QObject*) { toggleStayOnTop(); });
    ui::addItem(almenu, "Vissza1", "Vissza", [this](QObject*) { close(); });
}

}  // namespace zerib::stock
