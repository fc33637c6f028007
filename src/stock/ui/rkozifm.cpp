/*
 * Builds the window of the movement document list: menus, search bar, a hidden requalification
 * panel, header and line grids, counters and colour legend. The constructor makes the controls
 * once, independently of the document kind. What depends on the kind waits for adjustToKind, which
 * FormShow calls at each show, so the opener has to set DocTypeCode, CounterDocTypeCode and
 * ShowProductColumn before showing the form. Menu items and buttons lead to the same handlers
 * where they offer the same action, and grid rows and legend take their colours from one function.
 */
#include "rkozifm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>

#include "core/dat.h"
#include "documents/doclist.h"
#include "documents/ui/doclistbar.h"
#include "documents/ui/doclistcolours.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"

namespace zerib::stock {

namespace {

// Adds teal for Processed and leaves the other colours to the common document list function. Grid
// and legend both call this, so a colour changed here changes in both.
QColor rowQColor(RkoziRowColour colour) {
    return documents::DocListRowQColor(colour,
                                       {{RkoziRowColour::Processed, documents::kDocListTeal}});
}

}  // namespace

Trkozifm::Trkozifm(core::Td& td) : documents::DocListForm("rkozifm", td) {
    setCaption("Raktárközi átadás - átvétel");
    // The preview shows one copy whatever the last print dialog chose.
    previewOneCopy_ = true;
    bindMode("CounterDocTypeCode", &CounterDocTypeCode);
    bindMode("ShowProductColumn", &ShowProductColumn);
    q_forgsor.SQL().Assign({kRkoziLineSql});
    // Hooked to the opening of the query, so the count follows each reopening without the callers
    // having to ask for it. The line count below works the same way.
    q_forgfej.AfterOpen = [this](db::Dataset&) { showHeaderCount(); };
    trackCurrentRow();
    q_forgsor.AfterOpen = [this](db::Dataset&) { showLineCount(); };

    ui::FormBuilder build(*this);
    buildMenu();
    buildSearchBar(build);
    buildRequalifyPanel(build);
    QSplitter* splitter = addGridSplitter(build);
    // Made without columns, since they depend on the kind and are added by buildHeaderColumns; the
    // line grid has a fixed set.
    g_fej = build.grid("g_fej", &ds_forgfej, {}, true);
    // The column number is ignored, so a whole row takes one text colour, decided by its FOGLALT,
    // STORNOJEL and SORS values.
    g_fej->setOnDrawCell([](QObject*, const ui::GridRow& row, int, ui::CellStyle& style) {
        style.textColor = rowQColor(RkoziRowColourOf(row.value("FOGLALT").asString(),
                                                     row.value("STORNOJEL").asString(),
                                                     row.value("SORS").asString()));
    });
    g_sor = build.grid("g_sor", &ds_forgsor,
                       {{"TETELSOR", "No."},
                        {"RAKTAR", "Rakt."},
                        {"ARUKOD", "Árukód"},
                        {"ARUNEV", "Áru neve"},
                        {"MENNYISEG", "Mennyiség"},
                        {"NETTOAR", "Nettó ár"},
                        {"AKTIV", "Akt."}},
                       true);
    g_sor->horizontalHeader()->setCursor(Qt::PointingHandCursor);
    placeGrids(build, splitter, g_fej, g_sor);
    buildCounters(build);
    std::vector<documents::DocListLegendItem> legend;
    // The size is read before the entry is added, so the names run l_szin1, l_szin2 and so on in
    // the order of RkoziLegend.
    for (const RkoziLegendEntry& e : RkoziLegend())
        legend.push_back(
            {"l_szin" + std::to_string(legend.size() + 1), e.caption, rowQColor(e.colour)});
    buildLegend(build, sb_szinkod, false, LegendHeading::None, legend);
    resize(1000, 650);
}

Trkozifm::~Trkozifm() = default;

// The items kept in members are those adjustToKind shows or hides, and csakhelyi, whose check mark
// is state. The others stay visible for each kind and need no pointer.
void Trkozifm::buildMenu() {
    QMenu* items = ui::addSubmenu(almenu, "Ttel1", "Tétel");
    Ujbizonylat = ui::addItem(items, "Ujbizonylat", "&Uj bizonylat",
                              [this](QObject*) { UjbizonylatClick(); });
    Bizonylatstorno = ui::addItem(items, "Bizonylatstorno", "&Stornó bizonylat",
                                  [this](QObject*) { BizonylatstornoClick(); });
    Bizonylataktivalas = ui::addItem(items, "Bizonylataktivalas", "Bizonylat aktiválása",
                                     [this](QObject*) { BizonylataktivalasClick(); });
    atminositesrendelesse =
        ui::addItem(items, "atminositesrendelesse", "Átminősítés vevő rendeléssé",
                    [this](QObject*) { atminositesrendelesseClick(); });
    Bizomanyosivisszaru = ui::addItem(items, "Bizomanyosivisszaru", "Bizományosi visszáru",
                                      [this](QObject*) { BizomanyosivisszaruClick(); });
    regivisszaru = ui::addItem(items, "regivisszaru", "Visszáru lezárt időszak bizonylata alapján",
                               [this](QObject*) { regivisszaruClick(); });
    Szmlaksztseakivlasztottbizonylatokrl1 =
        ui::addItem(items, "Szmlaksztseakivlasztottbizonylatokrl1",
                    "Számla készítése a kiválasztott bizonylatokról",
                    [this](QObject*) { Szmlaksztseakivlasztottbizonylatokrl1Click(); });
    ui::addItem(items, "Adatokfrisstse1", "Adatok frissítése", [this](QObject*) { Refresh(); });
    // Mode 0 stores the document in a table and mode 1 sends it by e-mail; the buttons wired in
    // buildSearchBar pass the same numbers.
    ui::addItem(items, "Bizonylattrolsatblba1", "Bizonylat tárolása táblába",
                [this](QObject*) { ExportCounterDocument(0); });
    ui::addItem(items, "Bizonylatkldseemailben1", "Bizonylat küldése e-mailben",
                [this](QObject*) { ExportCounterDocument(1); });
    bizosszevet =
        ui::addItem(items, "bizosszevet", "Bizományosi kiheleyzés és visszáru összevezetése",
                    [this](QObject*) { bizosszevetClick(); });
    QMenu* prints = ui::addSubmenu(almenu, "Nyomtatsok1", "Nyomtatások");
    ui::addItem(prints, "Komissiolistanyomtatasa", "Komissió lista nyomtatása",
                [this](QObject*) { KomissiolistanyomtatasaClick(); });
    ui::addItem(prints, "nyomtatora", "Bizonylat nyomtatása", [this](QObject*) { PrintRow(); });
    ui::addItem(prints, "kepernyore", "Megnézzük képernyőn  ", [this](QObject*) { PreviewRow(); });
    ui::addItem(prints, "bizonylatosszesito", "Bizonylat összesítő",
                [this](QObject*) { bizonylatosszesitoClick(); });
    QMenu* settings = ui::addSubmenu(almenu, "Belltsok1", "Beállítások");
    // The handler turns the check mark over itself and then refreshes, in that order, so that the
    // refresh meets the new setting.
    csakhelyi =
        ui::addItem(settings, "csakhelyi", "Csak a helyi bizonylatok látszanak", [this](QObject*) {
            ui::setChecked(csakhelyi, !csakhelyi->property(ui::checkedProperty).toBool());
            Refresh();
        });
    // Starts checked. The mark is set directly and not through the handler, which would call
    // Refresh while the form is still being built.
    ui::setChecked(csakhelyi, true);
    ui::addItem(almenu, "Vissza", "Vissza", [this](QObject*) { close(); });
}

void Trkozifm::buildSearchBar(ui::FormBuilder& build) {
    auto* bar = new QHBoxLayout;
    // Comes before the two connects, which need sb_save and sb_sendmail to exist.
    addSpeedButtons(build, *bar, {"Frissítés", "Adatok frissítése", "Bizonylat képernyőre", true});
    connect(sb_save, &QPushButton::clicked, this, [this] { ExportCounterDocument(0); });
    connect(sb_sendmail, &QPushButton::clicked, this, [this] { ExportCounterDocument(1); });
    cb_stornokis = build.make<QCheckBox>("cb_stornokis");
    cb_stornokis->setText(ui::qs("&Lássuk a stornókat is"));
    bar->addWidget(cb_stornokis);
    // Passes false because the change comes from the check box and not from the sort combo.
    ui::onClick(cb_stornokis, [this](QObject*) { SortChosen(false); });
    addSearchBox(build, *bar, RkoziSortChoices());
    build.column()->addLayout(bar);
}

void Trkozifm::buildRequalifyPanel(ui::FormBuilder& build) {
    // Parent of the labels, progress bar and buttons below, so hiding or deleting the panel takes
    // them along.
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
    buttons->addStretch(1);
    rows->addLayout(buttons);
    connect(b_indul, &QPushButton::clicked, this, [this] { b_indulClick(); });
    // Cancel and OK share one handler, so b_okClick has to suit both a requalification that was
    // given up and one that is finished.
    connect(b_megsem, &QPushButton::clicked, this, [this] { b_okClick(); });
    connect(b_ok, &QPushButton::clicked, this, [this] { b_okClick(); });
    // A hidden widget takes no room in a Qt layout, so the grids have the space until the panel is
    // shown.
    p_atminosit->setVisible(false);
    build.column()->addWidget(p_atminosit);
}

// Clears first because the form is kept and shown again for other kinds; without that the columns
// would pile up at each show.
void Trkozifm::buildHeaderColumns() {
    g_fej->clearColumns();
    g_fej->addColumn("TIPUS", "Típ.");
    // Seven units of width per character: a DocNumberWidth of 10 gives 70.
    g_fej->addColumn("BIZONYLAT", "Bizonylat", td_.DocNumberWidth * 7);
    g_fej->addColumn("VERZIO", "#");
    g_fej->addColumn("STORNOJEL", "S");
    g_fej->addColumn("TELJKELT", "Telj.kelte");
    g_fej->addColumn("ALAPBIZSZ", "Alapbiz.");
    g_fej->addColumn("STORNOBIZ", "Stornó biz.");
    // The heading stays the same, but kinds for which ShowsOrigin holds fill the column from
    // EREDET instead of KOMMENT.
    g_fej->addColumn(ShowsOrigin(DocTypeCode) ? "EREDET" : "KOMMENT", "Megjegyzés", 310);
    g_fej->addColumn("NETTOFT", "Nettó");
    g_fej->addColumn("RAKTAR", "Rakt");
    if (ShowProductColumn) g_fej->addColumn("SZALLEVSZ", "Árukód");
    g_fej->addColumn("AKTIV", "Akt.");
    g_fej->addColumn("SORS", "Sors");
}

void Trkozifm::adjustToKind() {
    // The decision rests on the kind, its counter kind and the company's TELEPHELY value; this
    // method just applies the resulting flags.
    const RkoziMenu menu = RkoziMenuOf(DocTypeCode, CounterDocTypeCode, td_.CegValue("TELEPHELY"));
    Ujbizonylat->setVisible(menu.newAndStorno);
    Bizonylatstorno->setVisible(menu.newAndStorno);
    Bizonylataktivalas->setVisible(menu.activation);
    atminositesrendelesse->setVisible(menu.requalification);
    // One flag governs all four consignment items, so they appear and disappear together.
    for (QAction* item :
         {Bizomanyosivisszaru, regivisszaru, Szmlaksztseakivlasztottbizonylatokrl1, bizosszevet})
        item->setVisible(menu.consignment);
    g_fej->setMultiSelect(menu.multiSelect);
    buildHeaderColumns();
}

void Trkozifm::FormShow() {
    // Columns and menu are fitted to the kind before SortChosen runs, so the list meets a grid
    // that already suits it.
    adjustToKind();
    SortChosen(false);
}

void Trkozifm::FormActivate() {
    // Runs at each activation, so returning to a window left open refreshes it as well.
    Refresh();
}

}  // namespace zerib::stock
