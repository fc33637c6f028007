/*
 * Builds the invoicing window, a list of invoices above the lines of the current one, and adapts
 * it to the document type it is opened for. The constructor creates the queries, menu, search bar,
 * grids and legend without regard to the type. FormShow then uses DocTypeCode to choose the
 * currency columns, calls SortChosen for the load, and hides menu items and buttons that do not
 * apply. Display formats are set in the AfterOpen handlers, so they follow each opening of a
 * query.
 */
#include "vszamlafm.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSplitter>

#include "core/dat.h"
#include "doclistcolours.h"
#include "documents/biztip.h"
#include "documents/doclist.h"
#include "documents/ui/doclistbar.h"
#include "documents/vszamla.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"

namespace zerib::documents {

// Nothing here may depend on DocTypeCode; whatever varies by type belongs in FormShow or in the
// handlers that run after a query has opened.
Tvszamlafm::Tvszamlafm(core::Td& td) : DocListForm("vszamlafm", td) {
    setCaption("Számlázás");
    q_forgfej.SQL().Assign(VszamlaHeaderSql());
    q_forgsor.SQL().Assign({kVszamlaLineSql});
    q_forgfej.AfterOpen = [this](db::Dataset&) { afterHeadersOpen(); };
    trackCurrentRow();
    q_forgsor.AfterOpen = [this](db::Dataset&) {
        showLineCount();
        setLineFormats();
    };

    ui::FormBuilder build(*this);
    buildMenu();
    buildSearchBar(build);
    QSplitter* splitter = addGridSplitter(build);
    g_fej = build.grid("g_fej", &ds_forgfej,
                       {{"BIZONYLAT", "Bizonylat"},
                        {"STORNOJEL", "S"},
                        {"ALAPBIZSZ", "Alapbiz."},
                        {"STORNOBIZ", "Stornója"},
                        {"TELJKELT", "Telj.kelte"},
                        {"UGYFELKOD", "Ü.kód"},
                        {"UGYFELNEV", "Ügyfél neve"},
                        {"UGYFELVARO", "Város"},
                        {"UGYFELUTCA", "Utca"},
                        {"PROJECT", "Pr:"},
                        {"NETTOERT", "Nettó"},
                        {"BRUTTO", "Bruttó"},
                        {"DEVIZANEM", "Dev."},
                        {"ARFOLYAM", "Árfolyam"}},
                       true);
    g_fej->setMultiSelect(true);
    // Captures nothing, because the colour follows from three values of the row alone and not from
    // the form's type. HELYESBITO and FOGLALT are not grid columns, so the header query has to
    // supply them.
    g_fej->setOnDrawCell([](QObject*, const ui::GridRow& row, int, ui::CellStyle& style) {
        style.textColor = DocRowQColor(DocRowColourOf(row.value("FOGLALT").asString(),
                                                      row.value("STORNOJEL").asString(),
                                                      row.value("HELYESBITO").asString()));
    });
    g_sor = build.grid("g_sor", &ds_forgsor,
                       {{"TETELSOR", "No."},
                        {"RAKTAR", "Rakt."},
                        {"ARUKOD", "Árukód"},
                        {"ARUNEV", "Név"},
                        {"MENNYISEG", "Menny."},
                        {"INPUTAR", "Lista ár"},
                        {"ENGEDMENY", "Eng%"},
                        {"NETTOAR", "Nettó ár"},
                        {"BRUTTO", "ÁFÁs ár"}},
                       true);
    placeGrids(build, splitter, g_fej, g_sor);
    buildCounters(build);
    // Takes its colours from the same DocRowQColor as the grid, so the two agree. Object names are
    // made from the caption: a caption X gives l_X, so changing a caption also renames its label.
    std::vector<DocListLegendItem> legend;
    for (const DocRowColourLegendEntry& e : DocRowColourLegend())
        legend.push_back({std::string("l_") + e.caption, e.caption, DocRowQColor(e.colour)});
    buildLegend(build, sb_szinkod, true, LegendHeading::Shown, legend);
    resize(1000, 650);
}

Tvszamlafm::~Tvszamlafm() = default;

// The series item, the N2 separator, the two export items and the EDI item are kept in members
// because showMenuByType shows or hides them later, once the type is known.
void Tvszamlafm::buildMenu() {
    QMenu* items = ui::addSubmenu(almenu, "Ttel1", "Tétel");
    Ujbizonylat =
        ui::addItem(items, "Ujbizonylat", "Új &számla", [this](QObject*) { NewInvoice(); });
    Bizonylatstorno =
        ui::addItem(items, "Bizonylatstorno", "Számla stornó", [this](QObject*) { Storno(); });
    visszaru = ui::addItem(items, "visszaru", "Vevő visszáru ezen bizonylat alapján",
                           [this](QObject*) { ReturnAgainstThis(); });
    regivisszaru =
        ui::addItem(items, "regivisszaru", "Vevő visszáru lezárt időszak bizonylata alapján",
                    [this](QObject*) { ReturnClosedPeriod(); });
    sorozatszamla = ui::addItem(items, "sorozatszamla", "Sorozat számla",
                                [this](QObject*) { SeriesInvoicing(); });
    ui::addItem(items, "Adatokfrisstse1", "Adatok frissítése", [this](QObject*) { Refresh(); });
    // Kept so that it can be hidden together with the two export items; left alone, it would end
    // the menu with a stray line.
    N2 = ui::addSeparator(items, "N2");
    biztarol = ui::addItem(items, "biztarol", "Bizonylat tárolása táblába e-mail mellékletnek",
                           [this](QObject*) { ExportRowForPartner(0); });
    bizkuld = ui::addItem(items, "bizkuld", "Bizonylat küldése e-mailben",
                          [this](QObject*) { ExportRowForPartner(1); });
    QMenu* prints = ui::addSubmenu(almenu, "Nyomtatsok1", "Nyomtatások");
    ui::addItem(prints, "nyomtatora", "Számla nyomtatása", [this](QObject*) { PrintRow(); });
    ui::addItem(prints, "kepernyore", "Megnézzük képernyőn", [this](QObject*) { PreviewRow(); });
    ui::addItem(prints, "bizonylatosszesito", "Számla összesítő", [this](QObject*) { Summary(); });
    EDIteszt = ui::addItem(prints, "EDIteszt", "EDI teszt", [this](QObject*) { EdiTest(); });
    ui::addItem(almenu, "Vissza", "Vissza", [this](QObject*) { close(); });
}

void Tvszamlafm::buildSearchBar(ui::FormBuilder& build) {
    auto* bar = new QHBoxLayout;
    addSpeedButtons(build, *bar, {"Frissít", "Frissítés", "Bizonylat képernyőre", true});
    // addSpeedButtons has to come first, since it provides the two buttons connected here. They
    // run the same exports as the menu items: 0 stores the document in the table, 1 sends it by
    // e-mail.
    connect(sb_save, &QPushButton::clicked, this, [this] { ExportRowForPartner(0); });
    connect(sb_sendmail, &QPushButton::clicked, this, [this] { ExportRowForPartner(1); });
    addSearchBox(build, *bar, VszamlaSortChoices());
    build.column()->addLayout(bar);
}

// DocTypeCode must be set before the form is shown, as all three steps depend on it. The columns
// are settled before the load, so the rows appear in their final layout.
void Tvszamlafm::FormShow() {
    showCurrencyColumns();
    SortChosen(false);
    showMenuByType();
}

// Only "N" in BELFOLDI makes a type foreign; any other value, a blank one included, counts as
// domestic. A foreign type hides the gross column and shows currency and rate. A domestic type
// with DOSKOD3 "EUR" shows all three, and any other domestic type shows only the gross.
void Tvszamlafm::showCurrencyColumns() {
    const DocType type = ReadDocType(td_.q_sz_biztip, DocTypeCode);
    const bool domestic = type.BELFOLDI != "N";
    const bool currency = !domestic || type.DOSKOD3 == "EUR";
    g_fej->setColumnVisible(g_fej->columnOfField("BRUTTO"), domestic);
    g_fej->setColumnVisible(g_fej->columnOfField("DEVIZANEM"), currency);
    g_fej->setColumnVisible(g_fej->columnOfField("ARFOLYAM"), currency);
}

// The four types in the list lose the export items, their separator and series invoicing. EBD
// loses only series invoicing, and other types get that item when the SeriesInvoicing setting is
// on.
void Tvszamlafm::showMenuByType() {
    const bool noPartner = TypeInList("EBK,EBT,EBY,EDI", DocTypeCode);
    const bool currencyDomestic = DocTypeCode == "EBD";
    sorozatszamla->setVisible(!noPartner && !currencyDomestic && td_.SeriesInvoicing);
    for (QAction* item : {N2, biztarol, bizkuld}) item->setVisible(!noPartner);
    // The buttons copy the state of their menu items, so this has to follow the loop. An action's
    // visibility is its own flag and does not depend on the menu being open, so it can be read
    // straight away.
    sb_save->setVisible(biztarol->isVisible());
    sb_sendmail->setVisible(bizkuld->isVisible());
    EDIteszt->setVisible(td_.HasEdi);
}

void Tvszamlafm::afterHeadersOpen() {
    // The three listed types show net amounts with two fixed decimals, the others in whole units:
    // 1234.56 appears as 1,234.56 or as 1,235. Only the display is rounded; the field keeps its
    // value.
    if (db::Field* net = q_forgfej.FindField("NETTOERT"))
        net->SetDisplayFormat(TypeInList("EBD,EUK,EEK", DocTypeCode) ? "##,###,##0.00"
                                                                     : "##,###,###");
    // A field the query does not return is skipped, so a name may stand here without a grid
    // column, as NETTOFT does.
    for (const char* field : {"NETTOFT", "BRUTTO"})
        if (db::Field* f = q_forgfej.FindField(field)) f->SetDisplayFormat("##,###,###");
    if (db::Field* rate = q_forgfej.FindField("ARFOLYAM")) rate->SetDisplayFormat("##,###.###");
    showHeaderCount();
}

// Pairs each field with its mask, so a new column needs only one more entry. A 0 in a mask forces
// a digit where # leaves it out: a discount of 0.5 keeps its leading zero with ##0.##, while the
// net price mask has no such digit. BRUTTO is shown without decimals.
void Tvszamlafm::setLineFormats() {
    const std::pair<const char*, const char*> formats[] = {{"INPUTAR", "#,###,##0.##"},
                                                           {"ENGEDMENY", "##0.##"},
                                                           {"NETTOAR", "#,###,###.##"},
                                                           {"BRUTTO", "#,###,###"}};
    for (const auto& [field, format] : formats)
        if (db::Field* f = q_forgsor.FindField(field)) f->SetDisplayFormat(format);
}

}  // namespace zerib::documents
