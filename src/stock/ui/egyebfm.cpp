/*
 * Builds the list form of the other stock changes on top of the shared document list form: a grid
 * of headers, a grid of their lines, a menu, a search bar and a colour legend. The constructor
 * assigns the statements and lays out the controls. Showing the form and Refresh both go through
 * SortChosen(true), while a choice made in the combo passes false. Printing, storno and searching
 * use the methods inherited from the base.
 */
#include "egyebfm.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>

#include "core/dat.h"
#include "documents/ui/doclistcolours.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"
#include "stock/egyeb.h"

namespace zerib::stock {

Tegyebfm::Tegyebfm(core::Td& td) : documents::DocListForm("egyebfm", td) {
    setCaption("Egyéb készlet változások");
    // No sort is chosen until the form is first shown.
    sortIndex_ = -1;
    // The preview shows one copy whatever the last print dialog chose.
    previewOneCopy_ = true;
    q_forgfej.SQL().Assign(EgyebHeaderSql());
    q_forgsor.SQL().Assign({kEgyebLineSql});
    // The formats belong to the fields of an opened result, so they are set again after each
    // opening.
    q_forgfej.AfterOpen = [this](db::Dataset&) { setDisplayFormats(); };
    q_forgsor.AfterOpen = [](db::Dataset& rows) {
        // The price keeps two decimals, unlike the header totals, which are shown whole.
        if (db::Field* f = rows.FindField("NETTOAR")) f->SetDisplayFormat("#,###,###.##");
    };

    ui::FormBuilder build(*this);
    buildMenu();
    // The search bar has to come before the legend, because it creates SpeedButton1, which
    // buildLegend receives.
    buildSearchBar(build);
    QSplitter* splitter = addGridSplitter(build);
    g_fej = build.grid("DBGrid1", &ds_forgfej,
                       {{"TIPUS", "Típ."},
                        {"BIZONYLAT", "Bizonylat"},
                        {"STORNOJEL", "S"},
                        {"TELJKELT", "Kelt"},
                        {"SZAMLASZAM", "Hiv. szám"},
                        {"KOMMENT", "Megjegyzés"},
                        {"NETTOFT", "Nettó"}},
                       true);
    // The row colour depends on FOGLALT and STORNOJEL. FOGLALT has no column in the grid, yet the
    // header statement must still supply it.
    g_fej->setOnDrawCell([](QObject*, const ui::GridRow& row, int, ui::CellStyle& style) {
        style.textColor = documents::DocRowQColor(
            EgyebRowColourOf(row.value("FOGLALT").asString(), row.value("STORNOJEL").asString()));
    });
    g_sor = build.grid("DBGrid2", &ds_forgsor,
                       {{"RAKTAR", "Rakt."},
                        {"ARUKOD", "Árukód"},
                        {"ARUNEV", "Megnevezés"},
                        {"MENNYISEG", "Mennyiség"},
                        {"NETTOAR", "Nettó ár"}},
                       true);
    placeGrids(build, splitter, gridWithNavigator(build, g_fej, "DBNavigator1", &ds_forgfej),
               gridWithNavigator(build, g_sor, "DBNavigator2", &ds_forgsor));
    std::vector<documents::DocListLegendItem> legend;
    // The size is read before the entry is added, so the names run l_szin1, l_szin2 and so on. The
    // colours pass through the same DocRowQColor as the rows, which keeps the legend and the grid
    // in agreement.
    for (const documents::DocRowColourLegendEntry& e : EgyebRowColourLegend())
        legend.push_back({"l_szin" + std::to_string(legend.size() + 1), e.caption,
                          documents::DocRowQColor(e.colour)});
    buildLegend(build, SpeedButton1, false, LegendHeading::Shown, legend);
    resize(800, 600);
}

Tegyebfm::~Tegyebfm() = default;

// Hangs its entries on almenu, which comes from the base class. Storno, PrintRow and PreviewRow
// are inherited, while NewDocument and Summary belong to this form.
void Tegyebfm::buildMenu() {
    QMenu* items = ui::addSubmenu(almenu, "Ttel1", "Tétel");
    ui::addItem(items, "Ujbizonylat", "&Uj bizonylat", [this](QObject*) { NewDocument(); });
    ui::addItem(items, "Bizonylatstorno", "&Stornó bizonylat", [this](QObject*) { Storno(); });
    QMenu* prints = ui::addSubmenu(almenu, "Nyomtatsok1", "Nyomtatások");
    ui::addItem(prints, "Bizonylatnyomtatsa1", "Bizonylat nyomtatása",
                [this](QObject*) { PrintRow(); });
    ui::addItem(prints, "Megnzzkkpernyn1", "Megnézzük képernyőn",
                [this](QObject*) { PreviewRow(); });
    ui::addItem(prints, "bizonylatosszesito", "Bizonylat összesítő",
                [this](QObject*) { Summary(); });
    ui::addItem(almenu, "Vissza", "Vissza", [this](QObject*) { close(); });
}

void Tegyebfm::buildSearchBar(ui::FormBuilder& build) {
    auto* bar = new QHBoxLayout;
    sb_print = build.button("sb_print", "Nyomtat");
    sb_print->setToolTip(ui::qs("Bizonylat nyomtatása"));
    sb_preview = build.button("sb_preview", "Képernyő");
    sb_preview->setToolTip(ui::qs("Bizonylat képernyőre"));
    SpeedButton1 = build.button("SpeedButton1", "Színek");
    SpeedButton1->setToolTip(ui::qs("Színkódok magyarázata"));
    for (QPushButton* b : {sb_print, sb_preview, SpeedButton1}) bar->addWidget(b);
    // Called once both sb_print and sb_preview exist.
    connectRowButtons();
    auto* box = ui::named(new QGroupBox(ui::qs("K&eresés"), build.body()), "GroupBox1");
    auto* search = new QHBoxLayout(box);
    cb_sorrend = build.make<QComboBox>("cb_sorrend", box);
    // The combo follows the order of EgyebSortChoices, so an index in one is an index in the
    // other.
    for (const documents::DocListSortChoice& c : EgyebSortChoices())
        cb_sorrend->addItem(ui::qs(c.caption));
    cb_sorrend->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    search->addWidget(cb_sorrend);
    search->addWidget(build.label("Label1", "Mit:", box));
    e_keres = build.edit("e_keres", {}, box);
    e_keres->setMinimumWidth(160);
    search->addWidget(e_keres, 1);
    search->addWidget(build.label("Label2", "Mező:", box));
    l_mezo = build.label("l_order", "", box);
    l_mezo->setMinimumWidth(90);
    search->addWidget(l_mezo);
    bar->addWidget(box, 1);
    // The activated signal comes only from the user's own choice, not from setCurrentIndex.
    // FormShow can therefore reset the combo without starting a sort, and has to call SortChosen
    // itself.
    connect(cb_sorrend, QOverload<int>::of(&QComboBox::activated), this,
            [this](int) { SortChosen(false); });
    // The search runs at every change of the text, so it follows the typing and needs no button.
    connect(e_keres, &QLineEdit::textChanged, this,
            [this](const QString& text) { Search(text.toStdString()); });
    build.column()->addLayout(bar);
}

void Tegyebfm::FormShow() {
    // The width follows the length of document numbers: a DocNumberWidth of 10 gives 70. It is set
    // at showing, so a changed width takes effect the next time.
    g_fej->setColumnWidth(1, td_.DocNumberWidth * 7);
    // The first sort is selected before SortChosen runs, so each showing starts from it and not
    // from the last choice.
    cb_sorrend->setCurrentIndex(0);
    SortChosen(true);
}

void Tegyebfm::setDisplayFormats() {
    // BRUTTO is formatted although the grid has no column for it; a field the result lacks is
    // passed over.
    for (const char* field : {"NETTOFT", "BRUTTO"})
        if (db::Field* f = q_forgfej.FindField(field)) f->SetDisplayFormat("##,###,###");
}

}  // namespace zerib::stock
