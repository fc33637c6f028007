/*
 * Builds and drives a Qt list form for stock receipts: a grid of document headers and a grid of
 * lines, with a menu, a button bar and a colour legend. The constructor sets up the queries, their
 * AfterOpen handlers and the controls once. What depends on the document type waits for FormShow,
 * which reads the type's record before it picks the menu items and amount columns to show. Closing
 * the form closes that record too, so the next show reads it again.
 */
#include "bevetfm.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>

#include "core/dat.h"
#include "documents/ui/doclistbar.h"
#include "documents/ui/doclistcolours.h"
#include "orders/bevet.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtext.h"

namespace zerib::orders {

Tbevetfm::Tbevetfm(core::Td& td) : DocListForm("bevetfm", td), q_sz_biztip(td.db1, "q_sz_biztip") {
    setCaption("Cikk készletre vételezése");
    bindMode("SecondDocTypeCode", &SecondDocTypeCode);
    bindMode("InvoiceDocTypeCode", &InvoiceDocTypeCode);
    bindMode("InvoiceControlModule", &InvoiceControlModule);
    bindMode("CurrencyInvoiceDocTypeCode", &CurrencyInvoiceDocTypeCode);
    bindMode("CurrencyInvoiceControlModule", &CurrencyInvoiceControlModule);
    bindMode("DeliveryNoteMode", &DeliveryNoteMode);
    remember("", "");
    q_forgfej.SQL().Assign(BevetHeaderSql());
    q_forgsor.SQL().Assign({kBevetLineSql});
    q_sz_biztip.SQL().Assign({kBevetDocTypeSql});
    // The preview shows one copy whatever the last print dialog chose.
    previewOneCopy_ = true;
    q_forgfej.AfterOpen = [this](db::Dataset&) { setDisplayFormats(); };
    trackCurrentRow();
    // A result may lack one of these fields, so the pointer is tested before a format is set.
    q_forgsor.AfterOpen = [this](db::Dataset& rows) {
        for (const char* field : {"INPUTAR", "NETTOAR"})
            if (db::Field* f = rows.FindField(field)) f->SetDisplayFormat("#,###,###.##");
        if (db::Field* f = rows.FindField("ENGEDMENY")) f->SetDisplayFormat("##.##");
        showLineCount();
    };

    ui::FormBuilder build(*this);
    buildMenu();
    buildBar(build);
    buildGrids(build);
    buildCounters(build);
    std::vector<documents::DocListLegendItem> legend;
    // The number in the name is taken before the entry is added, so the first entry, at size 0,
    // becomes l_szin1 and the next l_szin2. The colours go through the same DocRowQColor as the
    // grid's text, which keeps legend and rows alike.
    for (const documents::DocRowColourLegendEntry& e : documents::DocRowColourLegend())
        legend.push_back({"l_szin" + std::to_string(legend.size() + 1), e.caption,
                          documents::DocRowQColor(e.colour)});
    buildLegend(build, sb_szinkod, false, LegendHeading::Shown, legend);
    resize(1000, 650);
}

Tbevetfm::~Tbevetfm() = default;

// The five actions kept in members are the ones showMenuItems later shows or hides by mode and
// user rights; the others are just added.
void Tbevetfm::buildMenu() {
    QMenu* items = ui::addSubmenu(almenu, "Ttel1", "Tétel");
    QAction* newReceipt =
        ui::addItem(items, "Ujbizonylat", "&Uj bizonylat", [this](QObject*) { NewReceipt(); });
    items->setDefaultAction(newReceipt);
    ui::addItem(items, "Bizonylatstorno", "&Stornó bizonylat",
                [this](QObject*) { StornoReceipt(); });
    ui::addItem(items, "Visszarubizonylat", "Visszáru bizonylat",
                [this](QObject*) { ReturnOnRow(); });
    ui::addItem(items, "Visszarulezartidoszakra", "Visszáru lezárt időszak bizonylata alapján",
                [this](QObject*) { ReturnForClosedPeriod(); });
    ui::addItem(items, "Adatokfrisstse1", "Adatok frissítése", [this](QObject*) { Refresh(); });
    ui::addSeparator(items, "N1");
    // The three invoice items run the same InvoiceFromNotes and differ by the kind they pass.
    szamla = ui::addItem(items, "szamla", "A szállítólevélről megjött a számla",
                         [this](QObject*) { InvoiceFromNotes(NoteInvoiceKind::Typed); });
    szamladev = ui::addItem(items, "szamladev", "A szállítólevélről megjött a devizás számla",
                            [this](QObject*) { InvoiceFromNotes(NoteInvoiceKind::Currency); });
    szamlaemil =
        ui::addItem(items, "szamlaemil", "A szállítólevélről megjött a számla, E-MAIL melléklettel",
                    [this](QObject*) { InvoiceFromNotes(NoteInvoiceKind::PartnerFile); });
    osszevezetes = ui::addItem(items, "osszevezetes", "Szállítólevél és visszáru összevezetése",
                               [this](QObject*) { MatchNotesAndReturns(); });
    plusktg = ui::addItem(items, "plusktg", "Utólagos költségráterhelés",
                          [this](QObject*) { LaterCosts(); });
    QMenu* prints = ui::addSubmenu(almenu, "Nyomtatsok1", "Nyomtatások");
    ui::addItem(prints, "nyomtatora", "Bevételezési bizonylat nyomtatása",
                [this](QObject*) { PrintRow(); });
    ui::addItem(prints, "kepernyore", "Megnézzük képernyőn", [this](QObject*) { PreviewRow(); });
    ui::addItem(prints, "bizonylatosszesito", "Bizonylat összesítő",
                [this](QObject*) { Summary(); });
    QMenu* reading = ui::addSubmenu(almenu, "Bizonylatbeolvass1", "Bizonylat beolvasás");
    ui::addItem(reading, "bizobeo", "Bizonylat beolvasása külső fájlból",
                [this](QObject*) { ImportPartnerFile(); });
    ui::addItem(almenu, "Vissza", "Vissza", [this](QObject*) { close(); });
}

void Tbevetfm::buildBar(ui::FormBuilder& build) {
    auto* bar = new QHBoxLayout;
    addSpeedButtons(build, *bar, {"Frissítés", "Frissítés", "Bizonylat képernyőre", false});
    documents::AddDocListSpeedButtons(
        build, *bar, {{&sb_open, "sb_open", "Beolvas", "Bizonylat beolvasása külső fájlból"}});
    // The same import as the menu item "bizobeo".
    connect(sb_open, &QPushButton::clicked, this, [this] { ImportPartnerFile(); });
    cb_storno = build.make<QCheckBox>("cb_storno");
    cb_storno->setText(ui::qs("Látszanak a stornók is"));
    // Qt emits clicked for the user's click and not for setChecked, so setting the box in code
    // does not refresh the list.
    connect(cb_storno, &QCheckBox::clicked, this, [this] { Refresh(); });
    bar->addWidget(cb_storno);
    addSearchBox(build, *bar, BevetSortChoices());
    build.column()->addLayout(bar);
}

void Tbevetfm::buildGrids(ui::FormBuilder& build) {
    QSplitter* splitter = addGridSplitter(build);
    // NETTOFT and NETTOERT share the title "Nettó"; showAmountColumns leaves one of them visible.
    g_fej = build.grid("DBGrid1", &ds_forgfej,
                       {{"TIPUS", "Típ."},
                        {"STORNOJEL", "S"},
                        {"BIZONYLAT", "Bizonylat"},
                        {"VERZIO", "#"},
                        {"SZALLEVSZ", "Száll.lev.sz."},
                        {"SZAMLASZAM", "Szlaszám"},
                        {"TELJKELT", "Telj.kelt"},
                        {"UGYFELNEV", "Ügyfél"},
                        {"UGYFELVARO", "Ügyfél címe"},
                        {"UGYFELUTCA", "Ügyfél cime 2"},
                        {"NETTOFT", "Nettó"},
                        {"NETTOERT", "Nettó"},
                        {"BRUTTO", "Bruttó"},
                        {"DEVIZANEM", "Dev."}},
                       true);
    g_fej->setMultiSelect(true);
    // The colour depends on FOGLALT, STORNOJEL and HELYESBITO. FOGLALT and HELYESBITO are not
    // columns of the grid, yet the header query has to return them.
    g_fej->setOnDrawCell([](QObject*, const ui::GridRow& row, int, ui::CellStyle& style) {
        style.textColor = documents::DocRowQColor(documents::DocRowColourOf(
            row.value("FOGLALT").asString(), row.value("STORNOJEL").asString(),
            row.value("HELYESBITO").asString()));
    });
    g_sor = build.grid("DBGrid2", &ds_forgsor,
                       {{"TETELSOR", "No."},
                        {"RAKTAR", "Rak"},
                        {"ARUKOD", "Árukód"},
                        {"ARUNEV", "Áru neve"},
                        {"MENNYISEG", "Menny."},
                        {"INPUTAR", "Lista ár"},
                        {"ENGEDMENY", "Eng%"},
                        {"NETTOAR", "Nettó ár"}},
                       true);
    placeGrids(build, splitter, g_fej, g_sor);
}

// openDocType has to come before showAmountColumns, which reads BELFOLDI from the record it opens.
void Tbevetfm::FormShow() {
    openDocType();
    takeStoredDocument();
    SortChosen(false);
    showMenuItems();
    showAmountColumns();
}

void Tbevetfm::FormClose(ui::CloseAction& action) {
    DocListForm::FormClose(action);
    // openDocType skips a query that is open for the same code, so without this Close a changed
    // type record would not be seen at the next show.
    q_sz_biztip.Close();
}

void Tbevetfm::openDocType() {
    // Keeps the record when the query is already open for the current code. Otherwise the query is
    // closed, given the new code and opened again, so a form shown for another document type does
    // not go on using the old BELFOLDI.
    if (q_sz_biztip.Active() && q_sz_biztip.ParamByName("kod").AsString() == DocTypeCode) return;
    q_sz_biztip.Close();
    q_sz_biztip.ParamByName("kod").SetValue(DocTypeCode);
    q_sz_biztip.Open();
}

void Tbevetfm::showAmountColumns() {
    // A code without a type record gives an empty BELFOLDI, and BevetNetInForints decides from
    // that and the code. True shows NETTOFT alone; false shows NETTOERT together with DEVIZANEM,
    // so the amount has its currency beside it.
    const std::string belfoldi =
        q_sz_biztip.IsEmpty() ? "" : q_sz_biztip.FieldByName("BELFOLDI").AsString();
    const bool forints = BevetNetInForints(belfoldi, DocTypeCode);
    g_fej->setColumnVisible(g_fej->columnOfField("NETTOFT"), forints);
    g_fej->setColumnVisible(g_fej->columnOfField("NETTOERT"), !forints);
    g_fej->setColumnVisible(g_fej->columnOfField("DEVIZANEM"), !forints);
}

void Tbevetfm::showMenuItems() {
    const BevetMenuItems shown =
        BevetMenuItemsOf(DeliveryNoteMode, CurrencyInvoiceDocTypeCode, td_.HasArticleCostCode);
    // An item the user has no right to stays hidden: the rights disable what they hide. A
    // hidden action reads as disabled, so it is shown before its right is read.
    const auto show = [](QAction* item, bool offered) {
        // This runs at each show of the form, so an item hidden for one mode has to be able to
        // come back in another. An item ends up visible when it is both offered and permitted;
        // either one missing hides it.
        item->setVisible(true);
        item->setVisible(offered && item->isEnabled());
    };
    // The typed and the e-mail invoice follow one flag; the currency invoice has its own.
    show(szamla, shown.invoice);
    show(szamlaemil, shown.invoice);
    show(szamladev, shown.currencyInvoice);
    show(osszevezetes, shown.matching);
    show(plusktg, shown.laterCosts);
}

void Tbevetfm::setDisplayFormats() {
    if (db::Field* f = q_forgfej.FindField("NETTOFT")) f->SetDisplayFormat("###,###,##0");
    if (db::Field* f = q_forgfej.FindField("NETTOERT")) f->SetDisplayFormat("###,###,###.##");
    if (db::Field* f = q_forgfej.FindField("BRUTTO")) f->SetDisplayFormat("###,###,##0.##");
    // Called here because this method runs after each opening of the header query, which is when
    // the number of rows can change.
    showHeaderCount();
}

}  // namespace zerib::orders
