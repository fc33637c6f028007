/*
 * Builds the window listing customer orders and reservations, and looks after its showing,
 * activation and closing. The constructor sets the statements and the after-open handlers, then
 * makes menu, bar, grids and panels; the menu items and buttons only pass control to the action
 * methods. What depends on the openers' type codes or on the company's settings waits for
 * FormShow, since the codes are set after construction. The header query is read through Reload,
 * and its after-open handler renews the formats and the count each time.
 */
#include "vrendfm.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>

#include "core/dat.h"
#include "core/ui/formcatalog.h"
#include "documents/ui/doclistbar.h"
#include "documents/ui/doclistcolours.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"

namespace zerib::orders {

namespace {

// Both the grid's draw handler and the legend take their colours from here, so a row and its
// legend entry cannot differ. Only Order is given a colour of this list's own; the other values
// are left to the shared function.
QColor orderRowQColor(OrderRowColour colour) {
    return documents::DocListRowQColor(colour, {{OrderRowColour::Order, QColor(Qt::darkBlue)}});
}

// The agent columns and the storage row of the lines belong to one edition only.
constexpr const char* kAgentEdition = "DROVIK";

}  // namespace

// Nothing is read here: the type codes the statements need are still empty. The handlers are
// attached before the first opening, which FormShow brings about, so that this opening gets its
// formats and counts too.
Tvrendfm::Tvrendfm(core::Td& td) : DocListForm("vrendfm", td), q_biztip(td.db1, "q_biztip") {
    setCaption("Vevő megrendelés és foglalás");
    bindMode("ReservationDocTypeCode", &ReservationDocTypeCode);
    bindMode("DeliveryNoteDocTypeCode", &DeliveryNoteDocTypeCode);
    bindMode("ConsignmentDocTypeCode", &ConsignmentDocTypeCode);
    remember("x", "x");
    q_forgfej.SQL().Assign(VrendHeaderSql());
    q_forgsor.SQL().Assign({kVrendLineSql});
    q_biztip.SQL().Assign({kVrendDocTypesSql});
    sizeAsDocNumber("RENDELESSZ");
    previewOneCopy_ = true;
    q_forgfej.AfterOpen = [this](db::Dataset&) { setDisplayFormats(); };
    trackCurrentRow();
    q_forgsor.AfterOpen = [this](db::Dataset&) { showLineCount(); };

    ui::FormBuilder build(*this);
    buildMenu();
    buildBar(build);
    buildGrids(build);
    buildCounters(build);
    buildReservationPanel(build);
    std::vector<documents::DocListLegendItem> legend;
    // Each legend entry goes through orderRowQColor, the function that colours the rows.
    for (const OrderRowColourLegendEntry& e : OrderRowColourLegend())
        legend.push_back({e.name, e.caption, orderRowQColor(e.colour)});
    buildLegend(build, sb_szinkod, false, LegendHeading::None, legend);
    resize(1000, 650);
}

Tvrendfm::~Tvrendfm() = default;

// Most items need no pointer once they are wired. Those kept in members are needed later, for
// instance to be hidden in FormShow, to carry a filter mark, or to lend their caption to the
// window they open.
void Tvrendfm::buildMenu() {
    QMenu* items = ui::addSubmenu(almenu, "Ttel1", "Tétel");
    ui::addItem(items, "Ujrendeles", "Új &Rendelés", [this](QObject*) { NewOrder(); });
    ui::addItem(items, "Ujfoglalas", "Új &Foglalás (komissió)",
                [this](QObject*) { NewReservation(); });
    ui::addItem(items, "Bizonylatmodositasa", "Módosítás", [this](QObject*) { ModifyRow(); });
    ui::addItem(items, "Bizonylatstorno", "Törlés", [this](QObject*) { DeleteVersion(); });
    ui::addItem(items, "Adatokfrisstse1", "Adatok frissítése", [this](QObject*) { Refresh(); });
    buildConversionItems(items);
    // This item and the next call the same handler and pass themselves as the sender; that is how
    // the merge knows whether orders or reservations are meant. Wiring either without its sender
    // would lose the distinction.
    rendelesosszevonas =
        ui::addItem(items, "rendelesosszevonas", "A kiválasztott rendelések összevonása",
                    [this](QObject* s) { rendelesosszevonasClick(s); });
    foglalasosszevonas =
        ui::addItem(items, "foglalasosszevonas", "A kiválasztott foglalások összevonása",
                    [this](QObject* s) { rendelesosszevonasClick(s); });
    ui::addSeparator(items, "N1");
    ui::addItem(items, "rendbeo", "Vevő rendelés beolvasása külső fájlból",
                [this](QObject*) { ImportPartnerFile(false); });
    XMLbeolvasas = ui::addItem(items, "XMLbeolvasas", "Vevő rendelés beolvasása  XML fájlból",
                               [this](QObject*) { ImportEdiOrders(); });
    ui::addItem(items, "vrendbeo", "Adatbeolvasás Excel fájlból",
                [this](QObject*) { ImportSpreadsheet(); });
    ui::addItem(items, "tarolasdbfbe", "Bizonylat tárolása külső táblába",
                [this](QObject*) { StoreForPartner(); });
    // Kept because FormShow hides it when td_.HasEkaer is false.
    EKAERSlyellenrzs1 = ui::addItem(items, "EKAERSlyellenrzs1", "EKAER - Súly és VTSZ ellenőrzés",
                                    [this](QObject*) { CheckEkaerWeights(); });
    ui::addItem(items, "EANell", "EAN kódok ellenőrzése", [this](QObject*) { CheckEans(); });
    QMenu* prints = ui::addSubmenu(almenu, "Nyomtatsok1", "Nyomtatások");
    ui::addItem(prints, "nyomtatora", "Bizonylat nyomtatása",
                [this](QObject*) { PrintSelected(false); });
    ui::addItem(prints, "kepernyore", "Bizonylat képernyőre",
                [this](QObject*) { PrintSelected(true); });
    ui::addSeparator(prints, "N2");
    ui::addItem(prints, "Megrendelesosszesito", "Megrendelés összesítő",
                [this](QObject*) { OrderSummary(); });
    ui::addItem(prints, "Foglalasosszesito", "Foglalás összesítő",
                [this](QObject*) { ReservationSummary(); });
    ui::addSeparator(prints, "N3");
    kielegitorendelesek = ui::addItem(prints, "kielegitorendelesek", "Kielégíthető megrendelések",
                                      [this](QObject*) { FulfillableOrders(); });
    ui::addItem(prints, "rendelni", "Meg kellene rendelni a szállítótól",
                [this](QObject*) { ToOrderFromSuppliers(); });
    Kiszallitandofoglalasok =
        ui::addItem(prints, "Kiszallitandofoglalasok", "Kiszállítandó foglalások",
                    [this](QObject*) { ReservationsToDeliver(); });
    QMenu* settings = ui::addSubmenu(almenu, "Belltsok1", "Beállítások");
    // The click handler does not turn the mark itself; Reload does, told by the sender. Turning it
    // here as well would put it back where it was.
    csaksajat = ui::addItem(settings, "csaksajat", "Csak a saját bizonylatok látszanak",
                            [this](QObject*) { Reload(LoadSender::OwnItem); });
    ui::setChecked(csaksajat, false);
    Csakhelyi = ui::addItem(settings, "Csakhelyi", "Csak a helyi bizonylatok látszanak",
                            [this](QObject*) { Reload(LoadSender::LocalItem); });
    // Sets the starting state without loading anything. The first Reload with Form therefore works
    // with {false, true}: documents of all users, but only the local ones.
    ui::setChecked(Csakhelyi, true);
    ui::addItem(almenu, "Vissza", "Vissza", [this](QObject*) { close(); });
}

void Tvrendfm::buildBar(ui::FormBuilder& build) {
    auto* bar = new QHBoxLayout;
    addSpeedButtons(build, *bar, {"Frissítés", "Frissítés", "Bizonylat képernyőre", false});
    // The addresses of the two members are handed over to be filled, so this has to come before
    // the connections to sb_rendbeo and sb_save below.
    documents::AddDocListSpeedButtons(
        build, *bar,
        {{&sb_rendbeo, "sb_rendbeo", "Beolvas", "Vevő rendelés beolvasása külső fájlból"},
         {&sb_save, "sb_save", "Tárol", "Bizonylat tárolása táblába"}});
    // Printing and preview go through the selection: several rows print as one picking list.
    disconnect(sb_print, nullptr, this, nullptr);
    disconnect(sb_preview, nullptr, this, nullptr);
    // Connected after the two disconnects, which remove whatever ties these buttons already had to
    // this form. In the reverse order the new handlers would be removed too.
    connect(sb_print, &QPushButton::clicked, this, [this] { PrintSelected(false); });
    connect(sb_preview, &QPushButton::clicked, this, [this] { PrintSelected(true); });
    // The flag separates this button from the menu item, which passes false; ImportPartnerFile
    // hands it on.
    connect(sb_rendbeo, &QPushButton::clicked, this, [this] { ImportPartnerFile(true); });
    connect(sb_save, &QPushButton::clicked, this, [this] { StoreForPartner(); });
    // Reload passes the same VrendSortChoices to reopenSorted, so a position in the list of
    // choices means the same order in both places.
    addSearchBox(build, *bar, VrendSortChoices(), documents::DocListSearchFields::FirstAndSecond);
    build.column()->addLayout(bar);
}

void Tvrendfm::buildGrids(ui::FormBuilder& build) {
    QSplitter* splitter = addGridSplitter(build);
    g_fej = build.grid(
        "g_fej", &ds_forgfej,
        {{"TIPUS", "Típ."},          {"BIZONYLAT", "Bizonylat"},   {"VERZIO", "#"},
         {"RENDELESSZ", "Rend.sz."}, {"SZALL_MOD", "Sz."},         {"TELJKELT", "Kelt"},
         {"UGYFELKOD", "Ügyfél"},    {"UGYFELNEV", "Ügyfél neve"}, {"UGYFELIRSZ", "Irsz."},
         {"UGYFELVARO", "Város"},    {"UGYFELUTCA", "Utca"},       {"DEVIZANEM", "Dev."},
         {"NETTOERT", "Nettó"},      {"BRUTTOERT", "Bruttó"},      {"SZALLITANI", "Szállítani"},
         {"JUZER", "Kié"},           {"NYOMTPELD", "Ny."},         {"ENGEDSZAZ2", "Eng.%"},
         {"UGYNOK", "Ügyn."},        {"UGYNOKSZ", "Ügyn.%"},       {"KOMMENT", "Megj."}},
        true);
    // Merging, the picking list and the EKAER check work on several marked rows. Actions meant for
    // one document have to test selectedCount themselves, as ModifyRow and DeleteVersion do.
    g_fej->setMultiSelect(true);
    // DocTypeCode is read through the form at each drawing, so the type set by the opener counts
    // although the handler is attached in the constructor. FOGLALT is taken from the row although
    // the grid has no column for it.
    g_fej->setOnDrawCell([this](QObject*, const ui::GridRow& row, int, ui::CellStyle& style) {
        style.textColor = orderRowQColor(OrderRowColourOf(
            row.value("FOGLALT").asString(), row.value("TIPUS").asString(), DocTypeCode));
    });
    // RAKFOHELY is made for all editions, and FormShow decides whether it is seen.
    g_sor = build.grid("g_sor", &ds_forgsor,
                       {{"TETELSOR", "No."},
                        {"RAKTAR", "Rakt."},
                        {"RAKFOHELY", "Sor"},
                        {"ARUKOD", "Árukód"},
                        {"ARUNEV", "Megnevezés"},
                        {"MENNYISEG", "Db."},
                        {"INPUTAR", "Lista ár"},
                        {"ENGEDMENY", "Eng.%"},
                        {"NETTOAR", "Nettó ár"},
                        {"BRUTTOAR", "ÁFÁs ár"}},
                       true);
    placeGrids(build, splitter, g_fej, g_sor);
}

void Tvrendfm::FormShow() {
    core::FormOfClass(td_, "Tmegjott3fm");
    SortChosen(false);
    // Only now are the four type codes filled in, so the types cannot be read during construction.
    openDocTypes();
    // A panel left open gives its order back.
    b_okClick(false);
    // The test for an open company query must come first, since KOD is read only if it holds.
    // Without an open company row the edition counts as another one and its columns are hidden.
    const bool edition =
        td_.q_ceg.Active() && td_.q_ceg.FieldByName("KOD").AsString() == kAgentEdition;
    // The columns are found by field name, so rearranging the list in buildGrids does not hide the
    // wrong one.
    for (const char* field : {"UGYNOK", "UGYNOKSZ"})
        g_fej->setColumnVisible(g_fej->columnOfField(field), edition);
    g_sor->setColumnVisible(g_sor->columnOfField("RAKFOHELY"), edition);
    // These two are decided anew at each showing: the weight check follows HasEkaer, and the XML
    // import appears only when an incoming folder is set.
    EKAERSlyellenrzs1->setVisible(td_.HasEkaer);
    XMLbeolvasas->setVisible(!td_.EdiInFolder.empty());
}

// Unlike the quote list, this window does not refuse to close over an open panel: the panel is
// closed as if by "Mégsem", and then the base class does its part.
void Tvrendfm::FormClose(ui::CloseAction& action) {
    b_okClick(false);
    DocListForm::FormClose(action);
}

// Windows opened from here without waiting, such as the reservation summary or the spreadsheet
// import, do not refresh the list themselves; it catches up when it becomes active again. The
// filter marks stay as they are.
void Tvrendfm::FormActivate() {
    if (td_.q_ceg.Active()) Refresh();
}

void Tvrendfm::openDocTypes() {
    // One row is expected for each of the four types. With 4 rows at hand nothing is read; with 3
    // or fewer the query is closed, bound again and reopened, so a code without a row means a new
    // reading at each call.
    if (q_biztip.Active() && q_biztip.RecordCount() > 3) return;
    q_biztip.Close();
    q_biztip.ParamByName("kod1").SetValue(DocTypeCode);
    q_biztip.ParamByName("kod2").SetValue(ReservationDocTypeCode);
    q_biztip.ParamByName("kod3").SetValue(DeliveryNoteDocTypeCode);
    q_biztip.ParamByName("kod4").SetValue(ConsignmentDocTypeCode);
    q_biztip.Open();
}

// Runs after each opening of the header query. A field that the statement does not deliver is
// passed over, so the list still opens without it.
void Tvrendfm::setDisplayFormats() {
    for (const char* field : {"NETTOERT", "BRUTTOERT"})
        if (db::Field* f = q_forgfej.FindField(field)) f->SetDisplayFormat("#,###,###.##");
    for (const char* field : {"ENGEDSZAZ2", "UGYNOKSZ"})
        if (db::Field* f = q_forgfej.FindField(field)) f->SetDisplayFormat("##.##");
    showHeaderCount();
}

}  // namespace zerib::orders
