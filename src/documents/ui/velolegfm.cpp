/*
 * Builds the list window for advance invoices and payment requests on top of the shared document
 * list form. The constructor binds the mode values, assigns the SQL texts, lays out menu, search
 * bar, header and line grids, and ends with a colour legend. One colour mapping serves both the
 * grid and the legend, so the two agree. Captions that contain document type codes are completed
 * when the form is shown, and the menu handlers read those codes at the moment of the click.
 */
#include "velolegfm.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>

#include "core/dat.h"
#include "documents/doclist.h"
#include "documents/ui/doclistbar.h"
#include "documents/ui/doclistcolours.h"
#include "documents/veloleg.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"

namespace zerib::documents {

namespace {

// The single place where a row state becomes a screen colour. The draw handler and the legend both
// call it, so a new state needs its colour added here once.
QColor advanceRowQColor(AdvanceRowColour colour) {
    return DocListRowQColor(colour, {{AdvanceRowColour::RequestOrRefund, kDocListPurple},
                                     {AdvanceRowColour::Usable, kDocListGreen}});
}

}  // namespace

Tvelolegfm::Tvelolegfm(core::Td& td) : DocListForm("velolegfm", td), q_eloleg(td.db1, "q_eloleg") {
    setCaption("Előleg számlák és díjbekérők");
    // Each name is tied to the address of a member, so a mode value can be set by name. FormShow
    // and the menu handlers use the type codes later.
    bindMode("ProformaDocTypeCode", &ProformaDocTypeCode);
    bindMode("ReturnDocTypeCode", &ReturnDocTypeCode);
    bindMode("ProformaControlModule", &ProformaControlModule);
    q_forgfej.SQL().Assign(VelolegHeaderSql());
    q_forgsor.SQL().Assign({kVelolegLineSql});
    q_eloleg.SQL().Assign({kPendingAdvancesSql});
    // Runs after each opening of the header query, because the display format belongs to field
    // objects that are looked up in the opened rows.
    q_forgfej.AfterOpen = [this](db::Dataset& rows) {
        showHeaderCount();
        // FindField gives null for a column the query does not return, and such a column is
        // skipped. The format groups thousands, shows up to two decimals and keeps one digit, so
        // zero appears as 0.
        for (const char* field : {"BRUTTO", "ELOLEGBESZ"})
            if (db::Field* f = rows.FindField(field)) f->SetDisplayFormat("###,###,##0.##");
    };
    q_forgsor.AfterOpen = [this](db::Dataset&) { showLineCount(); };

    ui::FormBuilder build(*this);
    buildMenu();
    buildSearchBar(build);
    // The splitter is made before the grids, which placeGrids later puts into it.
    QSplitter* splitter = addGridSplitter(build);
    g_fej = build.grid("g_fej", &ds_forgfej,
                       {{"TIPUS", "Típ."},
                        {"BIZONYLAT", "Bizonylat"},
                        {"STORNOJEL", "S"},
                        {"SZAMLAJEL", "Jel"},
                        {"ALAPBIZSZ", "Alapbiz"},
                        {"TELJKELT", "Kelt"},
                        {"UGYFELNEV", "Ügyfél neve"},
                        {"UGYFELIRSZ", "Irsz."},
                        {"UGYFELVARO", "Város"},
                        {"UGYFELUTCA", "Utca"},
                        {"BRUTTO", "Előleg"},
                        {"ELOLEGBESZ", "Beszámítás"},
                        {"DEVIZANEM", "Dev."},
                        {"AFAS", "ÁFA?"}},
                       true);
    // The colour is worked out from the row's own values whenever a cell is drawn, so it follows a
    // refresh without stored state. DocTypeCode is read through this, so the value current at
    // drawing time counts. The column number is ignored, which gives a whole row one text colour.
    g_fej->setOnDrawCell([this](QObject*, const ui::GridRow& row, int, ui::CellStyle& style) {
        style.textColor = advanceRowQColor(
            AdvanceRowColourOf(row.value("FOGLALT").asString(), row.value("STORNOJEL").asString(),
                               row.value("TIPUS").asString(), DocTypeCode,
                               row.value("BRUTTO").asDouble(), row.value("ELOLEGBESZ").asDouble()));
    });
    g_sor = build.grid("g_sor", &ds_forgsor,
                       {{"TETELSOR", "No."},
                        {"RAKTAR", "Raktár"},
                        {"ARUKOD", "Árukód"},
                        {"ARUNEV", "Megnevezés"},
                        {"MENNYISEG", "Mennyiség"},
                        {"NETTOAR", "Nettó ár"}},
                       true);
    placeGrids(build, splitter, g_fej, g_sor);
    buildCounters(build);
    // The entries come from AdvanceRowColourLegend and pass through the same mapping as the rows,
    // so the legend needs no colour list of its own.
    std::vector<DocListLegendItem> legend;
    for (const AdvanceRowColourLegendEntry& e : AdvanceRowColourLegend())
        legend.push_back({e.name, e.caption, advanceRowQColor(e.colour)});
    buildLegend(build, sb_szinkod, false, LegendHeading::Shown, legend);
    resize(1000, 650);
}

Tvelolegfm::~Tvelolegfm() = default;

// Handlers capture this and call the form's methods on click. Items whose captions change later
// are kept in members, the others are left to the menu.
void Tvelolegfm::buildMenu() {
    QMenu* items = ui::addSubmenu(almenu, "Ttel1", "Tétel");
    Ujbizonylat = ui::addItem(items, "Ujbizonylat", "Új &díjbekérő (átutalásos)",
                              [this](QObject*) { NewRequest(); });
    elolegszamla =
        ui::addItem(items, "elolegszamla", "Új előlegszámla", [this](QObject*) { NewAdvance(); });
    ui::addItem(items, "Bizonylatstorno", "Bizonylat &stornó", [this](QObject*) { Storno(); });
    ebboleloleg = ui::addItem(items, "ebboleloleg", "A &kiválasztott díjbekérőből előlegszámla",
                              [this](QObject*) { AdvanceFromRequest(); });
    ui::addItem(items, "elolegvissza", "Előleg &visszafizetése", [this](QObject*) { Refund(); });
    ui::addItem(items, "Adatokfrisstse1", "Adatok &frissítése", [this](QObject*) { Refresh(); });
    QMenu* prints = ui::addSubmenu(almenu, "Nyomtatsok1", "Nyomtatások");
    ui::addItem(prints, "nyomtatora", "Bizonylat nyomtatása", [this](QObject*) { PrintRow(); });
    ui::addItem(prints, "kepernyore", "Megnézzük képernyőn", [this](QObject*) { PreviewRow(); });
    // The three summaries start with the same caption and differ in the type code passed to
    // Summary. The code is read at the click, not while the menu is built, and FormShow adds it to
    // the caption.
    osszesito1 = ui::addItem(prints, "osszesito1", "Bizonylat összesítő",
                             [this](QObject*) { Summary(DocTypeCode); });
    osszesito2 = ui::addItem(prints, "osszesito2", "Bizonylat összesítő",
                             [this](QObject*) { Summary(ProformaDocTypeCode); });
    osszesito3 = ui::addItem(prints, "osszesito3", "Bizonylat összesítő",
                             [this](QObject*) { Summary(ReturnDocTypeCode); });
    // The caption uses the constant kPendingAdvancesTitle instead of a literal, so the title text
    // is kept in one place.
    ui::addItem(prints, "Fggbenlevellegszmlk1", kPendingAdvancesTitle,
                [this](QObject*) { PendingAdvances(); });
    ui::addItem(almenu, "Vissza", "Vissza", [this](QObject*) { close(); });
}

void Tvelolegfm::buildSearchBar(ui::FormBuilder& build) {
    auto* bar = new QHBoxLayout;
    // The buttons and the search box go into the same horizontal bar, in the order of these two
    // calls.
    addSpeedButtons(build, *bar, {"Frissít", "Adatok frissítése", "Megnézzük képernyőn", false});
    addSearchBox(build, *bar, VelolegSortChoices());
    build.column()->addLayout(bar);
}

// The summary captions are rebuilt from their fixed text plus the type code at each showing, so
// showing the form again does not append a second code. With a code of ABC the entry reads
// "Bizonylat összesítő : ABC".
void Tvelolegfm::FormShow() {
    SortChosen(false);
    elolegszamla->setText(ui::qs("Új előlegszámla"));
    ebboleloleg->setText(ui::qs("A &kiválasztott díjbekérőből előlegszámla"));
    osszesito1->setText(ui::qs("Bizonylat összesítő : " + DocTypeCode));
    osszesito2->setText(ui::qs("Bizonylat összesítő : " + ProformaDocTypeCode));
    osszesito3->setText(ui::qs("Bizonylat összesítő : " + ReturnDocTypeCode));
}

void Tvelolegfm::FormClose(ui::CloseAction& action) {
    // The shared closing runs first and receives the action, so it can decide how the form closes.
    // The query for pending advances is a member of this class and is closed here.
    DocListForm::FormClose(action);
    q_eloleg.Close();
}

}  // namespace zerib::documents
