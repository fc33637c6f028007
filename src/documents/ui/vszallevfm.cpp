/*
 * Builds the window that lists customer delivery notes above the lines of the current note, and
 * sets how both grids look. The constructor installs the two queries and their AfterOpen handlers,
 * then creates the menu, search bar, inactive-note panel, grids and legend. Menu items and buttons
 * hold no logic of their own; they forward to the action methods. FormShow settles what depends on
 * the database and hands over to SortChosen for the load. Number formats and counters are renewed
 * whenever a query opens, because the AfterOpen handlers apply them.
 */
#include "vszallevfm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>

#include "core/amounts.h"
#include "core/dat.h"
#include "documents/doclist.h"
#include "documents/ui/doclistbar.h"
#include "documents/ui/doclistcolours.h"
#include "documents/vszallevlist.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"

namespace zerib::documents {

namespace {

// Names a colour for three of the row states and leaves the rest to DocListRowQColor. The grid and
// the legend both go through here, so a colour changed in this table changes in both places.
QColor noteRowQColor(NoteRowColour colour) {
    return DocListRowQColor(colour, {{NoteRowColour::Return, kDocListPurple},
                                     {NoteRowColour::ReturnCancelling, kDocListGreen},
                                     {NoteRowColour::ReturnCancelled, kDocListTeal}});
}

}  // namespace

// The widget and action pointers have no initial value until the build methods below have run.
// Reload reads cb_stornokis and csakhelyi, so nothing in here may start a load before buildMenu
// and buildSearchBar are done.
Tvszallevfm::Tvszallevfm(core::Td& td) : DocListForm("vszallevfm", td) {
    setCaption("Vevő szállítólevelek");
    // Addresses are passed, not values, because the openers fill these members in only after the
    // form has been constructed.
    bindMode("ReturnDocTypeCode", &ReturnDocTypeCode);
    bindMode("CollectiveInvoice", &CollectiveInvoice);
    q_forgfej.SQL().Assign(VszallevHeaderSql());
    q_forgsor.SQL().Assign({kVszallevLineSql});
    q_forgfej.AfterOpen = [this](db::Dataset&) { setDisplayFormats(); };
    trackCurrentRow();
    // Runs for each opening of the line query, so the line count and the formats belong to the
    // lines just fetched.
    q_forgsor.AfterOpen = [this](db::Dataset&) {
        showLineCount();
        setLineFormats();
    };

    ui::FormBuilder build(*this);
    buildMenu();
    buildSearchBar(build);
    buildInactivePanel(build);
    QSplitter* splitter = addGridSplitter(build);
    g_fej = build.grid("g_fej", &ds_forgfej,
                       {{"BIZONYLAT", "Bizonylat"},
                        {"STORNOJEL", "Jel"},
                        {"ALAPBIZSZ", "Alapbiz."},
                        {"TELJKELT", "Kelt"},
                        {"UGYFELKOD", "Ügyfélkód"},
                        {"UGYFELNEV", "Ügyfél"},
                        {"UGYFELVARO", "Ügyfél címe"},
                        {"UGYFELUTCA", "Ügyfél cime 2"},
                        {"DEVIZANEM", "Dev."},
                        {"NETTOERT", "Nettó"},
                        {"BRUTTOERT", "Bruttó"},
                        {"NETTOFT", "Nettó Ft."},
                        {"BRUTTOFT", "Bruttó Ft."},
                        {"ENGEDSZAZ2", "Eng%"}},
                       true);
    // The row's own TIPUS is compared with the form's DocTypeCode, which is how returns are told
    // from notes in one list. DocTypeCode is read while drawing, since the opener may set another
    // type on the kept form. FOGLALT and TIPUS have no column in the grid, so the header query has
    // to supply them.
    g_fej->setOnDrawCell([this](QObject*, const ui::GridRow& row, int, ui::CellStyle& style) {
        style.textColor = noteRowQColor(
            NoteRowColourOf(row.value("FOGLALT").asString(), row.value("STORNOJEL").asString(),
                            row.value("TIPUS").asString(), DocTypeCode));
    });
    g_sor = build.grid("g_sor", &ds_forgsor,
                       {{"TETELSOR", "No."},
                        {"RAKTAR", "Raktár"},
                        {"ARUKOD", "Árukód"},
                        {"ARUNEV", "Név"},
                        {"MENNYISEG", "Mennyiség"},
                        {"INPUTAR", "Lista ár"},
                        {"ENGEDMENY", "Eng. %"},
                        {"NETTOAR", "Nettó ár"},
                        {"BRUTTO", "ÁFÁs ár"}},
                       true);
    placeGrids(build, splitter, g_fej, g_sor);
    buildCounters(build);
    std::vector<DocListLegendItem> legend;
    for (const NoteRowColourLegendEntry& e : NoteRowColourLegend())
        legend.push_back({e.name, e.caption, noteRowQColor(e.colour)});
    buildLegend(build, sb_szinkod, false, LegendHeading::Shown, legend);
    resize(1000, 650);
}

Tvszallevfm::~Tvszallevfm() = default;

// The first argument after the menu is the item's object name. It is more than a label: the rights
// table and DocumentFromSelected find items by it, so renaming one changes behaviour.
void Tvszallevfm::buildMenu() {
    QMenu* items = ui::addSubmenu(almenu, "Ttel1", "Tétel");
    ui::addItem(items, "Ujbizonylat", "&Uj bizonylat", [this](QObject*) { NewNote(); });
    ui::addItem(items, "Bizonylatstorno", "&Stornó bizonylat", [this](QObject*) { Storno(); });
    ui::addItem(items, "Visszarubizonylat", "Visszáru bizonylat",
                [this](QObject*) { ReturnAgainstThis(); });
    ui::addItem(items, "Adatokfrisstse1", "Adatok frissítése", [this](QObject*) { Refresh(); });
    ui::addSeparator(items, "N1");
    // All target items share one handler. It gets the clicked item as sender and looks its object
    // name up among the same targets, so a new entry in NoteTargets() gets its menu item without a
    // change here.
    for (const NoteTarget& t : NoteTargets())
        ui::addItem(items, t.item, t.caption,
                    [this](QObject* sender) { DocumentFromSelected(sender); });
    ui::addSeparator(items, "N2");
    ui::addItem(items, "osszevezetes", "Visszáru - szállító összevezetés ",
                [this](QObject*) { Matching(); });
    ui::addItem(items, "tarolastablaba", "Bizonylat tárolása táblába",
                [this](QObject*) { ExportRowForPartner(0); });
    ui::addItem(items, "sendemail", "Bizonylat küldése e-mailben",
                [this](QObject*) { ExportRowForPartner(1); });
    EKAERXML = ui::addItem(items, "EKAERXML", "XML fájl előállítása EKAER részére",
                           [this](QObject*) { Ekaer(); });
    ui::addItem(items, "eanell", "EAN kódok ellenőrzése", [this](QObject*) { CheckEans(); });
    QMenu* prints = ui::addSubmenu(almenu, "Nyomtatsok1", "Nyomtatások");
    ui::addItem(prints, "nyomtatora", "Bizonylat nyomtatása", [this](QObject*) { PrintRow(); });
    ui::addItem(prints, "kepernyore", "Megnézzük képernyőn", [this](QObject*) { PreviewRow(); });
    ui::addItem(prints, "nemaktiv", "Nem aktív bizonylat nyomtatása",
                [this](QObject*) { ShowInactivePanel(); });
    ui::addItem(prints, "bizonylatosszesito", "Bizonylat összesítő",
                [this](QObject*) { Summary(); });
    QMenu* settings = ui::addSubmenu(almenu, "Belltsok1", "Beállítások");
    // A click does not turn the mark over by itself; Reload does that when it is told which item
    // was clicked. The starting marks, cancelled notes hidden and local notes only, therefore
    // shape the first load as they stand.
    Astornkisltszanak1 = ui::addItem(settings, "Astornkisltszanak1", "A stornók is látszanak",
                                     [this](QObject*) { Reload(LoadSender::StornoItem); });
    ui::setChecked(Astornkisltszanak1, false);
    csakhelyi = ui::addItem(settings, "csakhelyi", "Csak a helyi bizonylatok látszanak",
                            [this](QObject*) { Reload(LoadSender::LocalItem); });
    ui::setChecked(csakhelyi, true);
    ui::addItem(almenu, "Vissza", "Vissza", [this](QObject*) { close(); });
}

void Tvszallevfm::buildSearchBar(ui::FormBuilder& build) {
    auto* bar = new QHBoxLayout;
    addSpeedButtons(build, *bar, {"Frissít", "Frissítés", "Bizonylat képernyőre", true});
    connect(sb_save, &QPushButton::clicked, this, [this] { ExportRowForPartner(0); });
    connect(sb_sendmail, &QPushButton::clicked, this, [this] { ExportRowForPartner(1); });
    cb_stornokis = build.make<QCheckBox>("cb_stornokis");
    cb_stornokis->setText(ui::qs("A stornók is látszanak"));
    bar->addWidget(cb_stornokis);
    ui::onClick(cb_stornokis, [this](QObject*) { Reload(LoadSender::StornoBox); });
    // Reload passes the same VszallevSortChoices() to reopenSorted, so the combo box and the order
    // line of the query work from one list.
    addSearchBox(build, *bar, VszallevSortChoices());
    connect(e_keres, &QLineEdit::returnPressed, this,
            [this] { Search(e_keres->text().toStdString()); });
    build.column()->addLayout(bar);
}

// Creates the row of fields that PrintInactive reads. It sits under the search bar because that
// was added to the column first, and it stays hidden until ShowInactivePanel is called.
void Tvszallevfm::buildInactivePanel(ui::FormBuilder& build) {
    p_nemaktiv = build.make<QWidget>("p_nemaktiv");
    auto* row = new QHBoxLayout(p_nemaktiv);
    row->addWidget(build.label("Label4", " Típus:", p_nemaktiv));
    e_tipus = build.edit("e_tipus", {ui::CharCase::Upper}, p_nemaktiv);
    // Longer input is cut off at three characters; the preset type fills the field exactly.
    e_tipus->setMaxLength(3);
    e_tipus->setText("EBS");
    row->addWidget(e_tipus);
    row->addWidget(build.label("Label5", " Bizonylat:", p_nemaktiv));
    e_bizonylat = build.edit("e_bizonylat", {}, p_nemaktiv);
    row->addWidget(e_bizonylat);
    b_mehet = build.button("b_mehet", "&Mehet", p_nemaktiv);
    row->addWidget(b_mehet);
    row->addStretch(1);
    connect(b_mehet, &QPushButton::clicked, this, [this] { PrintInactive(); });
    p_nemaktiv->setVisible(false);
    build.column()->addWidget(p_nemaktiv);
}

// Needs DocTypeCode and ReturnDocTypeCode to be set already, because the load started from here
// binds them to the header query.
void Tvszallevfm::FormShow() {
    // Several notes are invoiced together only where customers can hold a collective-invoice
    // contract.
    int length = 0;
    bool notNull = false;
    std::string type;
    // Only the yes or no answer is used. The call fills in length, notNull and type as well, but
    // they are not read.
    g_fej->setMultiSelect(td_.ColumnInfo("UGYFEL", "GYUJTOSZLA", length, notNull, type));
    SortChosen(false);
    EKAERXML->setVisible(td_.HasEkaer);
}

// Masks are worked out again at each opening of the headers, since the decimals depend on the
// currency and on the current DocTypeCode. A field the query does not return is skipped, so the
// column list can change without breaking this.
void Tvszallevfm::setDisplayFormats() {
    const auto mask = [this](const char* currency) {
        return core::NumberFormatMask(14, core::RoundingDecimals(td_, currency, DocTypeCode), true,
                                      true);
    };
    const std::string forint = mask("HUF"), euro = mask("EUR");
    for (const char* field : {"NETTOFT", "BRUTTOFT"})
        if (db::Field* f = q_forgfej.FindField(field)) f->SetDisplayFormat(forint);
    // A format belongs to the whole column, not to a row. These two columns take the euro decimals
    // on every row, whatever DEVIZANEM holds, while the Ft columns above take those of HUF.
    for (const char* field : {"NETTOERT", "BRUTTOERT"})
        if (db::Field* f = q_forgfej.FindField(field)) f->SetDisplayFormat(euro);
    if (db::Field* f = q_forgfej.FindField("ENGEDSZAZ2")) f->SetDisplayFormat("##.##");
    showHeaderCount();
}

// Line prices use fixed masks with at most two decimals, independent of currency and note type,
// unlike the header amounts.
void Tvszallevfm::setLineFormats() {
    for (const char* field : {"INPUTAR", "NETTOAR", "BRUTTO"})
        if (db::Field* f = q_forgsor.FindField(field)) f->SetDisplayFormat("#,###,###.##");
    if (db::Field* f = q_forgsor.FindField("ENGEDMENY")) f->SetDisplayFormat("##.##");
}

}  // namespace zerib::documents
