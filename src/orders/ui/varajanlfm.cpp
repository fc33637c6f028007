/*
 * Sets up the list of customer quotes: header and line queries over two grids, a menu, a button
 * bar and a hidden panel for turning a quote into an order. The shared list behaviour comes from
 * DocListForm, and this code gives it the SQL, columns and handlers that quotes need. Menu items
 * and buttons lead to the same click methods, some told apart by a flag. AfterOpen handlers
 * refresh counts and number formats, and FormShow puts the panel and controls back to their
 * starting state.
 */
#include "varajanlfm.h"

#include <QAction>
#include <QHBoxLayout>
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
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtext.h"

namespace zerib::orders {

Tvarajanlfm::Tvarajanlfm(core::Td& td)
    : DocListForm("varajanlfm", td), q_varajanlat(td.db1, "q_varajanlat") {
    setCaption("Vevőnek árajánlat");
    bindMode("OrderDocTypeCode", &OrderDocTypeCode);
    q_forgfej.SQL().Assign(VarajanlHeaderSql());
    q_forgsor.SQL().Assign({kVarajanlLineSql});
    q_varajanlat.SQL().Assign({kVarajanlCustomerFileSql});
    q_forgfej.AfterOpen = [this](db::Dataset&) { showHeaderCount(); };
    trackCurrentRow();
    // Formats are applied after opening because they sit on the fields of the result, which are
    // looked up by name each time the lines are read.
    q_forgsor.AfterOpen = [this](db::Dataset&) {
        setDisplayFormats();
        showLineCount();
    };

    ui::FormBuilder build(*this);
    // The bar and the conversion panel are appended to the form's column as they are built, so the
    // order of these calls is their order on the screen, with the panel between the bar and the
    // grids.
    buildMenu();
    buildBar(build);
    buildConversionPanel(build);
    buildGrids(build);
    buildCounters(build);
    resize(1000, 650);
}

Tvarajanlfm::~Tvarajanlfm() = default;

void Tvarajanlfm::buildMenu() {
    QMenu* items = ui::addSubmenu(almenu, "Ttel1", "Tétel");
    ui::addItem(items, "Ujbizonylat", "Új &Ajánlat", [this](QObject*) { UjbizonylatClick(); });
    ui::addItem(items, "modositas", "Módosítás", [this](QObject*) { modositasClick(); });
    ui::addItem(items, "torles", "Törlés", [this](QObject*) { torlesClick(); });
    ui::addItem(items, "Adatokfrisstse1", "Adatok frissítése",
                [this](QObject*) { Adatokfrisstse1Click(); });
    ui::addSeparator(items, "N1");
    ui::addItem(items, "rendelesseminosites", "&Rendeléssé minősítés",
                [this](QObject*) { rendelesseminositesClick(); });
    // One method serves this item and the next: true sends the quote by mail, false only produces
    // the attachment. nyomtatoraClick works the same way, with true for the screen.
    ui::addItem(items, "kuldesamail", "Küldés e-mailban",
                [this](QObject*) { kuldesamailClick(true); });
    ui::addItem(items, "emailmell", "E-mail melléklet előállítása",
                [this](QObject*) { kuldesamailClick(false); });
    TrolsXLSbekpekkel1 = ui::addItem(items, "TrolsXLSbekpekkel1", "Tárolás XLS-be, képekkel",
                                     [this](QObject*) { TrolsXLSbekpekkel1Click(); });
    ui::addItem(items, "Bizonylatbeolvassaklsfjlbl1", "Bizonylat beolvasása külső fájlból",
                [this](QObject*) { Bizonylatbeolvassaklsfjlbl1Click(); });
    QMenu* prints = ui::addSubmenu(almenu, "Nyomtatsok1", "Nyomtatások");
    ui::addItem(prints, "nyomtatora", "Ajánlat nyomtatása",
                [this](QObject*) { nyomtatoraClick(false); });
    ui::addItem(prints, "kepernyore", "Ajánlat megnézése képernyőn",
                [this](QObject*) { nyomtatoraClick(true); });
    ui::addSeparator(prints, "N2");
    ui::addItem(prints, "ajanlatosszesito", "Ajánlat összesítő",
                [this](QObject*) { ajanlatosszesitoClick(); });
    QMenu* settings = ui::addSubmenu(almenu, "Belltsok1", "Beállítások");
    // Both settings reload the list and pass on which of them was clicked. The form starts with
    // everybody's documents, but local ones only.
    csaksajat = ui::addItem(settings, "csaksajat", "Csak a saját bizonylatok látszanak",
                            [this](QObject*) { Reload(LoadSender::OwnItem); });
    ui::setChecked(csaksajat, false);
    csakhelyi = ui::addItem(settings, "csakhelyi", "Csak a helyi bizonylatok látszanak",
                            [this](QObject*) { Reload(LoadSender::LocalItem); });
    ui::setChecked(csakhelyi, true);
    ui::addItem(almenu, "Vissza", "Vissza", [this](QObject*) { close(); });
}

void Tvarajanlfm::buildBar(ui::FormBuilder& build) {
    auto* bar = new QHBoxLayout;
    addSpeedButtons(build, *bar, {"Frissítés", "Frissítés", "Bizonylat képernyőre", true});
    documents::AddDocListSpeedButtons(
        build, *bar,
        {{&sb_open, "sb_open", "Beolvas", "Bizonylat beolvasása külső fájlból"},
         {&sb_xls, "sb_xls", "XLS", "Tárolás XLS-be, képekkel"}});
    // A quote has no marks to explain beyond its lock.
    sb_szinkod->hide();
    // Refreshing starts from the first row; printing and preview both go through the dialog.
    for (QPushButton* button : {sb_frissit, sb_print, sb_preview})
        disconnect(button, nullptr, this, nullptr);
    // The loop above has cut every connection from these three buttons to this form, so the
    // handlers added here are the only ones; a connection left from earlier would run its own
    // action on the same click.
    connect(sb_frissit, &QPushButton::clicked, this, [this] { Adatokfrisstse1Click(); });
    connect(sb_print, &QPushButton::clicked, this, [this] { nyomtatoraClick(false); });
    connect(sb_preview, &QPushButton::clicked, this, [this] { nyomtatoraClick(true); });
    connect(sb_save, &QPushButton::clicked, this, [this] { kuldesamailClick(false); });
    connect(sb_sendmail, &QPushButton::clicked, this, [this] { kuldesamailClick(true); });
    connect(sb_open, &QPushButton::clicked, this, [this] { Bizonylatbeolvassaklsfjlbl1Click(); });
    connect(sb_xls, &QPushButton::clicked, this, [this] { TrolsXLSbekpekkel1Click(); });
    addSearchBox(build, *bar, VarajanlSortChoices());
    build.column()->addLayout(bar);
}

// The parts are children of p_atminosit, so hiding or showing the panel handles them together. It
// starts hidden, with "?" where the number of the finished order goes.
void Tvarajanlfm::buildConversionPanel(ui::FormBuilder& build) {
    p_atminosit = build.make<QWidget>("p_atminosit");
    auto* row = new QHBoxLayout(p_atminosit);
    l_ajanlat = build.label("l_ajanlat", "", p_atminosit);
    b_indul = build.button("b_indul", "&Indul", p_atminosit);
    b_ok = build.button("b_ok", "&OK", p_atminosit);
    b_megsem = build.button("b_megsem", "&Mégsem", p_atminosit);
    Gauge1 = build.make<QProgressBar>("Gauge1", p_atminosit);
    QLabel* caption = build.label("l_rendeles", "Az elkészült rendelés száma:", p_atminosit);
    caption->setStyleSheet("color: red");
    l_rendelesszam = build.label("l_rendelesszam", "?", p_atminosit);
    for (QWidget* w : {static_cast<QWidget*>(l_ajanlat), static_cast<QWidget*>(b_indul),
                       static_cast<QWidget*>(b_ok), static_cast<QWidget*>(b_megsem),
                       static_cast<QWidget*>(Gauge1), static_cast<QWidget*>(caption),
                       static_cast<QWidget*>(l_rendelesszam)})
        row->addWidget(w);
    connect(b_indul, &QPushButton::clicked, this, [this] { b_indulClick(); });
    connect(b_ok, &QPushButton::clicked, this, [this] { b_megsemClick(true); });
    connect(b_megsem, &QPushButton::clicked, this, [this] { b_megsemClick(false); });
    p_atminosit->hide();
    build.column()->addWidget(p_atminosit);
}

void Tvarajanlfm::buildGrids(ui::FormBuilder& build) {
    QSplitter* splitter = addGridSplitter(build);
    // The first name in each pair is a field of the query and the second its heading, so a field
    // renamed in the SQL has to be renamed here too.
    g_fej = build.grid("DBGrid1", &ds_forgfej,
                       {{"BIZONYLAT", "Bizonylat"},
                        {"VERZIO", "#"},
                        {"TELJKELT", "Kelt"},
                        {"UGYFELKOD", "Vevőkód"},
                        {"UGYFELNEV", "Ügyfél neve"},
                        {"UGYFELVARO", "Város"},
                        {"UGYFELUTCA", "Utca"},
                        {"NETTOERT", "Nettó"},
                        {"BRUTTOERT", "Bruttó"},
                        {"DEVIZANEM", "Dev."},
                        {"JUZER", "Kié?"},
                        {"KOMMENT", "Megjegyzés"}},
                       true);
    // The text colour of a header row depends on its FOGLALT value alone. That field has no
    // column, so the header query has to go on returning it.
    g_fej->setOnDrawCell([](QObject*, const ui::GridRow& row, int, ui::CellStyle& style) {
        style.textColor = documents::DocRowQColor(
            documents::DocRowColourOf(row.value("FOGLALT").asString(), "", ""));
    });
    g_sor = build.grid("DBGrid2", &ds_forgsor,
                       {{"TETELSOR", "No."},
                        {"ARUKOD", "Árukód"},
                        {"ARUNEV", "Áru neve"},
                        {"MENNYISEG", "Menny."},
                        {"INPUTAR", "Lista ár"},
                        {"ENGEDMENY", "Eng. %"},
                        {"NETTOAR", "Nettó ár"},
                        {"BRUTTOAR", "ÁFÁs ár"},
                        {"ARUNEV2", "Áru neve 2"}},
                       true);
    placeGrids(build, splitter, g_fej, g_sor);
}

// Clears what an earlier showing may have left behind: a conversion panel still open and list
// controls still disabled.
void Tvarajanlfm::FormShow() {
    SortChosen(false);
    p_atminosit->hide();
    enableListControls(true);
    // Chosen on each showing, so a changed setting takes effect the next time the form appears.
    // Only the value "I" gives the caption with pictures, and the menu item and the button hint
    // get the same text.
    const std::string xlsCaption =
        td_.QuoteWithPictures == "I" ? "Tárolás XLS-be, képekkel" : "Tárolás XLS-be";
    TrolsXLSbekpekkel1->setText(ui::qs(xlsCaption));
    sb_xls->setToolTip(ui::qs(xlsCaption));
}

// Runs from the line query's AfterOpen but formats header fields too. A field that the query does
// not have comes back null and is skipped.
void Tvarajanlfm::setDisplayFormats() {
    for (const char* field : {"NETTOERT", "BRUTTOERT"})
        if (db::Field* f = q_forgfej.FindField(field)) f->SetDisplayFormat("##,###,###.##");
    // Of the line prices only NETTOAR keeps two decimals; INPUTAR and BRUTTOAR are shown as whole
    // numbers, which affects the display and not the stored value.
    const struct {
        const char* field;
        const char* format;
    } lineFormats[] = {{"INPUTAR", "##,###,###"},
                       {"ENGEDMENY", "##.##"},
                       {"NETTOAR", "##,###,##0.00"},
                       {"BRUTTOAR", "##,###,##0"}};
    for (const auto& l : lineFormats)
        if (db::Field* f = q_forgsor.FindField(l.field)) f->SetDisplayFormat(l.format);
}

}  // namespace zerib::orders
