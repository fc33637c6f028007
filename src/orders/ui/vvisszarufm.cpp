/*
 * Builds the list of return documents and adapts it to the type it is opened for. The constructor
 * binds the mode fields, sets the two queries and their AfterOpen handlers, then creates the menu,
 * bar, grids, counters and legend. The type is not fixed at that point: FormShow adjusts columns
 * and menu items to DocTypeCode on each show, and reads the list when NeedsRequery is on or the
 * header query is closed. Click handlers and row colouring also read the type at the moment they
 * run.
 */
#include "vvisszarufm.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>

#include "core/dat.h"
#include "documents/ui/doclistcolours.h"
#include "orders/vvisszaru.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"

namespace zerib::orders {

namespace {

// Adds teal for the second type to the colours shared by document lists. Row text and legend both
// go through here, so they cannot drift apart.
QColor qcolorOf(ReturnRowColour colour) {
    return documents::DocListRowQColor(colour,
                                       {{ReturnRowColour::SecondType, documents::kDocListTeal}});
}

}  // namespace

Tvvisszarufm::Tvvisszarufm(core::Td& td) : DocListForm("vvisszarufm", td) {
    setCaption("Visszáru bizonylatok");
    // Binding by name lets code that knows this form just as a general one set these members, in
    // the way Summary and EdiTest set the fields of other forms.
    bindMode("InvoiceReturnDocTypeCode", &InvoiceReturnDocTypeCode);
    bindMode("NeedsRequery", &NeedsRequery);
    remember("", "");
    q_forgfej.SQL().Assign(VvisszaruHeaderSql());
    q_forgsor.SQL().Assign({kVvisszaruLineSql});
    // The preview shows one copy whatever the last print dialog chose.
    previewOneCopy_ = true;
    // The handlers are attached before anything is opened, so the first read is formatted and
    // counted like later ones.
    q_forgfej.AfterOpen = [this](db::Dataset&) { setDisplayFormats(); };
    trackCurrentRow();
    // Formats are set again after each opening of the lines. A field that the query does not
    // return is skipped instead of failing.
    q_forgsor.AfterOpen = [this](db::Dataset& rows) {
        for (const char* field : {"INPUTAR", "NETTOAR"})
            if (db::Field* f = rows.FindField(field)) f->SetDisplayFormat("#,###,###.##");
        if (db::Field* f = rows.FindField("ENGEDMENY")) f->SetDisplayFormat("##.##");
        if (db::Field* f = rows.FindField("BRUTTO")) f->SetDisplayFormat("#,###,###");
        showLineCount();
    };

    ui::FormBuilder build(*this);
    buildMenu();
    buildBar(build);
    buildGrids(build);
    buildCounters(build);
    // The legend is filled from the same colour values that ReturnRowColourOf yields for the rows,
    // with the captions coming from the shared table.
    std::vector<documents::DocListLegendItem> legend;
    for (const ReturnRowColourLegendEntry& e : ReturnRowColourLegend())
        legend.push_back({e.name, e.caption, qcolorOf(e.colour)});
    buildLegend(build, sb_szinkod, false, LegendHeading::Shown, legend);
    resize(1000, 650);
}

Tvvisszarufm::~Tvvisszarufm() = default;

void Tvvisszarufm::buildMenu() {
    // The lambda reads DocTypeCode when clicked, not when the menu is built, so an item created
    // once follows the type set later by an opener.
    ui::addItem(almenu, "ujbizonylat", "Új bizonylat",
                [this](QObject*) { NewReturn(DocTypeCode); });
    // Kept in a member, like errorlszamla below, because showForType shows or hides it according
    // to the types in force.
    ujbizvevoszamla = ui::addItem(almenu, "ujbizvevoszamla", "Új bizonylat vevő számla alapján",
                                  [this](QObject*) { NewReturn(InvoiceReturnDocTypeCode); });
    ui::addItem(almenu, "Bizonylatstorno", "Bizonylat stornó",
                [this](QObject*) { StornoReturn(); });
    errorlszamla = ui::addItem(almenu, "errorlszamla", "Visszáru számla a szállítólevélről",
                               [this](QObject*) { InvoiceFromNote(); });
    ui::addItem(almenu, "Adatokfrisstse1", "Adatok frissítése", [this](QObject*) { Refresh(); });
    QMenu* prints = ui::addSubmenu(almenu, "Nyomtatasok", "Nyomtatások");
    ui::addItem(prints, "nyomtatora", "Bizonylat nyomtatása",
                [this](QObject*) { PrintReturn(false); });
    ui::addItem(prints, "kepernyore", "Megnézzük képernyőn",
                [this](QObject*) { PrintReturn(true); });
    ui::addItem(prints, "bizonylatosszesito", "Bizonylat összesítő",
                [this](QObject*) { Summary(); });
    ui::addItem(almenu, "EDIteszt1", "EDI teszt", [this](QObject*) { EdiTest(); });
    ui::addItem(almenu, "Vissza", "Vissza", [this](QObject*) { close(); });
}

void Tvvisszarufm::buildBar(ui::FormBuilder& build) {
    auto* bar = new QHBoxLayout;
    addSpeedButtons(build, *bar, {"Frissítés", "Frissítés", "Bizonylat képernyőre", false});
    addSearchBox(build, *bar, VvisszaruSortChoices());
    build.column()->addLayout(bar);
    // Printing from the bar clears the re-reading as the menu's print does.
    connect(sb_print, &QPushButton::clicked, this, [this] { NeedsRequery = false; });
    // The preview button clears the flag too, matching PrintReturn, which does so before it looks
    // at its preview argument.
    connect(sb_preview, &QPushButton::clicked, this, [this] { NeedsRequery = false; });
}

void Tvvisszarufm::buildGrids(ui::FormBuilder& build) {
    QSplitter* splitter = addGridSplitter(build);
    g_fej = build.grid("DBGrid1", &ds_forgfej,
                       {{"TIPUS", "Típ."},
                        {"BIZONYLAT", "Bizonylat"},
                        {"VERZIO", "#"},
                        {"STORNOJEL", "Jel"},
                        {"ALAPBIZSZ", "Alapbiz."},
                        {"STORNOBIZ", "Stornója"},
                        {"TELJKELT", "Kelt"},
                        {"UGYFELNEV", "Ügyfél neve"},
                        {"UGYFELVARO", "Város"},
                        {"UGYFELUTCA", "Utca"},
                        {"NETTOERT", "Nettó"},
                        {"BRUTTO", "Bruttó"},
                        {"DEVIZANEM", "Dev."}},
                       true);
    // Colours the text by the row's lock mark, storno mark and type. The type is compared with the
    // current DocTypeCode, so a row of the second type stands out from the listed one.
    g_fej->setOnDrawCell([this](QObject*, const ui::GridRow& row, int, ui::CellStyle& style) {
        style.textColor = qcolorOf(ReturnRowColourOf(row.value("FOGLALT").asString(),
                                                     row.value("STORNOJEL").asString(),
                                                     row.value("TIPUS").asString(), DocTypeCode));
    });
    g_sor = build.grid("DBGrid2", &ds_forgsor,
                       {{"TETELSOR", "No."},
                        {"RAKTAR", "Raktár"},
                        {"ARUKOD", "Árukód"},
                        {"MENNYISEG", "Mennyiség"},
                        {"INPUTAR", "Lista ár"},
                        {"ENGEDMENY", "Eng. %"},
                        {"NETTOAR", "Nettó ár"},
                        {"BRUTTO", "ÁFÁs ár"}},
                       true);
    placeGrids(build, splitter, g_fej, g_sor);
}

// Runs on each show of a form that is kept between uses. Columns and items are set first, because
// the types may have changed since the last show even when the list need not be read again.
void Tvvisszarufm::FormShow() {
    showForType();
    // A query that is not open is read whatever the flag says, so a cleared flag cannot leave the
    // grid empty. The flag itself is not changed here.
    if (NeedsRequery || !q_forgfej.Active()) {
        // The sort choice is taken before Refresh, which builds its query with it.
        takeSortChoice(false);
        Refresh();
    }
    showSortField(SearchLength::FieldWidth);
}

// The gross amount and the currency share one place: a type that shows currency has DEVIZANEM
// visible and BRUTTO hidden, and other types the reverse.
void Tvvisszarufm::showForType() {
    const bool currency = VvisszaruShowsCurrency(DocTypeCode);
    g_fej->setColumnVisible(g_fej->columnOfField("BRUTTO"), !currency);
    g_fej->setColumnVisible(g_fej->columnOfField("DEVIZANEM"), currency);
    // An item the user has no right to stays hidden: the rights disable what they hide. A
    // hidden action reads as disabled, so it is shown before its own state is read.
    const auto show = [](QAction* item, bool offered) {
        item->setVisible(true);
        // Both conditions must hold. An item offered for the type but disabled by the rights ends
        // hidden, and so does an enabled one that the type does not offer.
        item->setVisible(offered && item->isEnabled());
    };
    show(ujbizvevoszamla, VvisszaruOffersInvoiceBasedReturn(InvoiceReturnDocTypeCode));
    // An empty type from ReturnNoteInvoiceOf means that no invoice can be made from this kind of
    // note; InvoiceFromNote stops on the same condition.
    show(errorlszamla, !ReturnNoteInvoiceOf(DocTypeCode).type.empty());
}

// Called from AfterOpen of the header query, so formats and the header count are renewed with each
// reading.
void Tvvisszarufm::setDisplayFormats() {
    if (db::Field* f = q_forgfej.FindField("NETTOERT")) f->SetDisplayFormat("##,###,###.##");
    if (db::Field* f = q_forgfej.FindField("BRUTTO")) f->SetDisplayFormat("##,###,###");
    showHeaderCount();
}

}  // namespace zerib::orders
