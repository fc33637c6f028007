/*
 * Builds the window of the supplier order list and fits it to the document type each time it is
 * shown. The constructor sets the query texts and handlers, then lays out the menu, the bar, the
 * two grids, the counters, the conversion panel and the colour legend. FormShow does what depends
 * on the type: it reads the type's row, shows or hides items and columns, chooses the line query
 * and starts the reading through SortChosen. The menu items and buttons lead to action methods of
 * the same class, which rely on the pointers stored here.
 */
#include "szrendfm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include "core/dat.h"
#include "documents/ui/doclistbar.h"
#include "documents/ui/doclistcolours.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"

namespace zerib::orders {

namespace {

// Used for both the grid rows and the legend, so the colours explained are the colours drawn.
QColor supplierRowQColor(SupplierRowColour colour) {
    return documents::DocListRowQColor(colour);
}

}  // namespace

// The queries only get their texts here. The type to list is set by the opener after construction,
// so the reading has to wait for FormShow.
Tszrendfm::Tszrendfm(core::Td& td)
    : DocListForm("szrendfm", td), q_biztip(td.db1, "q_biztip"), d2_(td) {
    setCaption("Szállító megrendelések");
    // Other forms set these members through the quoted names, so a name changed here has to change
    // at the openers too.
    bindMode("OrderDocTypeCode", &OrderDocTypeCode);
    bindMode("CurrentDocNumber", &currentNumber_);
    bindMode("CurrentDocTypeCode", &currentType_);
    // A mark for "nothing read yet". FormShow puts the real type in its place before the first
    // reading, because Refresh binds any type that is not empty.
    remember("x", "");
    q_forgfej.SQL().Assign(SzrendHeaderSql());
    q_forgsor.SQL().Assign({kSzrendLineSql});
    q_biztip.SQL().Assign({kSzrendDocTypeSql});
    // The header query is closed and opened again at each Refresh, so the formats and the header
    // count are renewed at every opening.
    q_forgfej.AfterOpen = [this](db::Dataset&) { setDisplayFormats(); };
    trackCurrentRow();
    q_forgsor.AfterOpen = [this](db::Dataset&) { showLineCount(); };

    ui::FormBuilder build(*this);
    buildMenu();
    buildBar(build);
    buildGrids(build);
    buildCounters(build);
    buildConversionPanel(build);
    std::vector<documents::DocListLegendItem> legend;
    for (const SupplierRowColourLegendEntry& e : SupplierRowColourLegend())
        legend.push_back({e.name, e.caption, supplierRowQColor(e.colour)});
    buildLegend(build, sb_szinkod, false, LegendHeading::Shown, legend);
    resize(1000, 650);
}

Tszrendfm::~Tszrendfm() = default;

// A pointer is kept for the items that change later: those hidden by type, the one carrying a
// tick, and those whose caption becomes the title of the form they open.
void Tszrendfm::buildMenu() {
    QMenu* items = ui::addSubmenu(almenu, "Ttel1", "Tétel");
    ui::addItem(items, "Ujbizonylat", "&Uj bizonylat kézi felvitele",
                [this](QObject*) { NewDocument(); });
    Bizonylatgeneralas =
        ui::addItem(items, "Bizonylatgeneralas", "Bizonylat automatikus generálása",
                    [this](QObject*) { OrderProposal(); });
    ui::addItem(items, "Bizonylatmodositasa", "Bizonylat módosítása",
                [this](QObject*) { ModifyRow(); });
    ui::addItem(items, "Bizonylatstorno", "Bizonylat törlése", [this](QObject*) { DeleteRow(); });
    ui::addItem(items, "Bizonylatoksszevonsa1", "Bizonylatok összevonása",
                [this](QObject*) { MergeSelected(); });
    ui::addItem(items, "Adatokfrissrse1", "Adatok frissítése", [this](QObject*) { Refresh(); });
    ui::addSeparator(items, "N1");
    // Each row makes one item. The kind selects the receipt made, and partnerFiles tells whether
    // it is read from files or typed in.
    const struct {
        const char* name;
        const char* caption;
        ArrivalKind kind;
        bool partnerFiles;
    } arrivals[] = {
        {"beszlev", "Kiválasztott megrendelés alapján az áru megérkezett szállítólevéllel",
         ArrivalKind::DeliveryNote, false},
        {"beszla", "Kiválasztott megrendelés alapján az áru megérkezett számlával",
         ArrivalKind::Invoice, false},
        {"bebizo", "Kiválasztott megrendelés alapján az áru megérkezett bizományosi áruként",
         ArrivalKind::Consignment, false},
        {"beszlevemil",
         "A megrendelésről az áru megjött SZÁLLÍTÓLEVÉLEN, E-MAILen küldött adatokkal",
         ArrivalKind::DeliveryNote, true},
        {"beszlaemil", "A megrendelésről az áru megjött SZÁMLÁVAL, E-MAILen küldött adatokkal",
         ArrivalKind::Invoice, true},
    };
    // The row is captured by value, because the table is gone once this method returns while the
    // item can be clicked much later. The items are collected so that showItemsOfType() can hide
    // them together.
    for (const auto& a : arrivals)
        arrivalItems_.push_back(ui::addItem(items, a.name, a.caption, [this, a](QObject*) {
            GoodsArrived(a.kind, a.partnerFiles);
        }));
    // The consignment item of the partner files has no action behind it.
    arrivalItems_.push_back(ui::addItem(
        items, "bebizoemil",
        "Kiválasztott megrendelés alapján az áru megjött bizományosi áruként (E-MAIL-lel)"));
    ajanlatbolrendeles =
        ui::addItem(items, "ajanlatbolrendeles", "Árajánlat elfogadása, megrendelés",
                    [this](QObject*) { AcceptQuotation(); });
    ui::addSeparator(items, "N2");
    // Mode 0 stores the document in a table, mode 1 sends it by e-mail; the save and mail buttons
    // of the bar pass the same numbers.
    ui::addItem(items, "bizsave", "Bizonylat tárolása táblába",
                [this](QObject*) { StoreForPartner(0); });
    ui::addItem(items, "bizsaveemail", "Bizonylat küldése e-mailben",
                [this](QObject*) { StoreForPartner(1); });
    szrendexcel = ui::addItem(items, "szrendexcel", "Adatbeolvasás Excel fájlból",
                              [this](QObject*) { ImportSpreadsheet(); });
    QMenu* prints = ui::addSubmenu(almenu, "Nyomtatsok1", "Nyomtatások");
    ui::addItem(prints, "nyomtatora", "Bizonylat nyomtatása",
                [this](QObject*) { PrintCurrent(false); });
    ui::addItem(prints, "kepernyore", "Megnézzük képernyőn",
                [this](QObject*) { PrintCurrent(true); });
    ui::addItem(prints, "bizonylatosszesito", "Bizonylat összesítő",
                [this](QObject*) { Summary(); });
    orderedproducts = ui::addItem(prints, "orderedproducts", "Összevont lista (Ordered products)",
                                  [this](QObject*) { OrderedProducts(); });
    QMenu* settings = ui::addSubmenu(almenu, "Belltsok1", "Beállítások");
    csaksajat = ui::addItem(settings, "csaksajat", "Csak a saját bizonylatok látszanak",
                            [this](QObject*) { ToggleOwnOnly(); });
    // The tick is the only record of the filter: ownOnly() reads it back from the item, so it
    // needs a definite starting state.
    ui::setChecked(csaksajat, false);
    ui::addItem(settings, "Nyomtatbelltsa1", "Nyomtató beállítása",
                [this](QObject*) { PrinterSetup(); });
    ui::addItem(almenu, "Vissza", "Vissza", [this](QObject*) { close(); });
}

void Tszrendfm::buildBar(ui::FormBuilder& build) {
    auto* bar = new QHBoxLayout;
    addSpeedButtons(build, *bar, {"Frissítés", "Frissítés", "Bizonylat képernyőre", true});
    // Drops the connections the button already has to this form, so that one click doesn't run two
    // handlers. It has to stand after addSpeedButtons(), which makes the button, and before the
    // connect below, which it would otherwise undo.
    disconnect(sb_preview, nullptr, this, nullptr);
    connect(sb_preview, &QPushButton::clicked, this, [this] { PrintCurrent(true); });
    connect(sb_save, &QPushButton::clicked, this, [this] { StoreForPartner(0); });
    connect(sb_sendmail, &QPushButton::clicked, this, [this] { StoreForPartner(1); });
    // Refresh() sorts by the same list of choices, so the box and the reading agree.
    addSearchBox(build, *bar, SzrendSortChoices());
    build.column()->addLayout(bar);
}

void Tszrendfm::buildGrids(ui::FormBuilder& build) {
    QSplitter* splitter = addGridSplitter(build);
    // NETTOFT and NETTOERT share a caption because only one of them is visible at a time;
    // showItemsOfType() chooses which.
    g_fej = build.grid("g_fej", &ds_forgfej,
                       {{"TIPUS", "Típ."},
                        {"BIZONYLAT", "Bizonylat"},
                        {"VERZIO", "#"},
                        {"SZALL_MOD", "Sz.m"},
                        {"TELJKELT", "Kelt"},
                        {"SZALLITANI", "Beérkezés"},
                        {"UGYFELNEV", "Ügyfél"},
                        {"UGYFELVARO", "Ügyfél címe"},
                        {"UGYFELUTCA", "Ügyfél cime 2"},
                        {"KOMMENT", "Megjegyzés"},
                        {"NETTOFT", "Nettó"},
                        {"NETTOERT", "Nettó"},
                        {"BRUTTO", "Bruttó"},
                        {"DEVIZANEM", "Dev."}},
                       true);
    // Merging and goods arrival work on several marked rows, while ModifyRow() refuses more than
    // one.
    g_fej->setMultiSelect(true);
    // The colour comes from FOGLALT and STORNOJEL. Neither is a column of the grid, but the header
    // query has to deliver both.
    g_fej->setOnDrawCell([](QObject*, const ui::GridRow& row, int, ui::CellStyle& style) {
        style.textColor = supplierRowQColor(SupplierRowColourOf(row.value("FOGLALT").asString(),
                                                                row.value("STORNOJEL").asString()));
    });
    g_sor = build.grid("g_sor", &ds_forgsor,
                       {{"TETELSOR", "No."},
                        {"ARUKOD", "Árukód"},
                        {"SZKOD", "Száll.kód"},
                        {"ARUNEV", "Áru neve"},
                        {"ARUNEV2", "Név 2"},
                        {"MENNYISEG", "Menny."},
                        {"INPUTAR", "Lista ár"},
                        {"ENGEDMENY", "Eng%"},
                        {"NETTOAR", "Nettó ár"},
                        {"KOMMENT", "Megj."}},
                       true);
    // The column is always made, and FormShow hides it when lines carry no comments.
    g_sor->setColumnWidth(g_sor->columnOfField("KOMMENT"), 160);
    placeGrids(build, splitter, g_fej, g_sor);
}

// The panel sits in the window itself, hidden until AcceptQuotation() fills it in and shows it.
// Its buttons take the conversion through its steps.
void Tszrendfm::buildConversionPanel(ui::FormBuilder& build) {
    p_atminosit = build.make<QWidget>("p_atminosit");
    auto* rows = new QVBoxLayout(p_atminosit);
    l_atminosit = build.label("l_atminosit", "", p_atminosit);
    rows->addWidget(l_atminosit);
    g_atminosit = build.make<QProgressBar>("g_atminosit", p_atminosit);
    rows->addWidget(g_atminosit);
    l_rendelesszam = build.label("l_rendelesszam", "", p_atminosit);
    rows->addWidget(l_rendelesszam);
    auto* buttons = new QHBoxLayout;
    b_indul = build.button("b_indul", "&Indul", p_atminosit);
    b_megsem = build.button("b_megsem", "&Mégsem", p_atminosit);
    b_ok = build.button("b_ok", "&OK", p_atminosit);
    for (QPushButton* b : {b_indul, b_megsem, b_ok}) buttons->addWidget(b);
    rows->addLayout(buttons);
    connect(b_indul, &QPushButton::clicked, this, [this] { b_indulClick(); });
    // Cancel and OK share a handler, since both just put the panel away, enable the menus and read
    // the list again.
    connect(b_megsem, &QPushButton::clicked, this, [this] { b_okClick(); });
    connect(b_ok, &QPushButton::clicked, this, [this] { b_okClick(); });
    p_atminosit->setVisible(false);
    build.column()->addWidget(p_atminosit);
}

// The window is kept between openings, so the type may differ at each show and everything
// depending on it is set again. The type's row has to be open before showItemsOfType() looks at
// it.
void Tszrendfm::FormShow() {
    openDocType();
    // The number is handed back unchanged, so the reading can stand on the same document as
    // before.
    remember(DocTypeCode, currentNumber_);
    showItemsOfType();
    const bool comments = td_.HasLineComments;
    // Closed first because its text is replaced. The comment column follows the same flag as the
    // text, so the grid shows KOMMENT only when the query with comments is in use.
    q_forgsor.Close();
    q_forgsor.SQL().Assign({comments ? kSzrendLineSqlWithComments : kSzrendLineSql});
    g_sor->setColumnVisible(g_sor->columnOfField("KOMMENT"), comments);
    // Leads to the first reading through Refresh(), with the sort order taken on the way.
    SortChosen(false);
}

// Lines with their comments are counted as lines, without them as items.
std::string Tszrendfm::lineCountText(int rows) const {
    // The same flag selects the line query in FormShow, so the wording fits the rows counted.
    return td_.HasLineComments ? documents::LineCountText(rows) : documents::ItemCountText(rows);
}

// Coming back to the window reads the list again, which brings in changes made in other windows
// meanwhile. Nothing is read while the company query is closed.
void Tszrendfm::FormActivate() {
    if (td_.q_ceg.Active()) Refresh();
}

void Tszrendfm::openDocType() {
    // Showing the window again with the same type costs no new query.
    if (q_biztip.Active() && q_biztip.ParamByName("kod").AsString() == DocTypeCode) return;
    q_biztip.Close();
    q_biztip.ParamByName("kod").SetValue(DocTypeCode);
    q_biztip.Open();
}

void Tszrendfm::showItemsOfType() {
    const bool orders = SzrendOrderItemsShown(DocTypeCode);
    Bizonylatgeneralas->setVisible(orders);
    for (QAction* item : arrivalItems_) item->setVisible(orders);
    ajanlatbolrendeles->setVisible(SzrendQuotationItemShown(DocTypeCode));
    orderedproducts->setVisible(SzrendImportItemShown(DocTypeCode));
    // A type without a row counts as foreign. "I" shows NETTOFT and BRUTTO; any other value, or no
    // row, shows NETTOERT and DEVIZANEM instead.
    const bool home = !q_biztip.IsEmpty() && q_biztip.FieldByName("BELFOLDI").AsString() == "I";
    g_fej->setColumnVisible(g_fej->columnOfField("NETTOFT"), home);
    g_fej->setColumnVisible(g_fej->columnOfField("NETTOERT"), !home);
    g_fej->setColumnVisible(g_fej->columnOfField("BRUTTO"), home);
    g_fej->setColumnVisible(g_fej->columnOfField("DEVIZANEM"), !home);
}

// Runs after each opening of the header query. A field missing from the result is passed over;
// NETTOFT and BRUTTO are shown without decimals, NETTOERT with up to two.
void Tszrendfm::setDisplayFormats() {
    for (const char* field : {"NETTOFT", "BRUTTO"})
        if (db::Field* f = q_forgfej.FindField(field)) f->SetDisplayFormat("##,###,###");
    if (db::Field* f = q_forgfej.FindField("NETTOERT")) f->SetDisplayFormat("##,###,###.##");
    showHeaderCount();
}

}  // namespace zerib::orders
