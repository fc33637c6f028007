/*
 * Builds the document search window: menu, criteria fields, and a header grid above or beside a
 * line grid, each with its navigator. The constructor sets the line statement and the display
 * formats first, then creates the controls, and wires the keys last because that step needs the
 * fields to exist. FormShow reloads what depends on the database or the working year, including
 * the type lists in types_ that a search needs. The search itself and the actions on the current
 * row are handlers called from the menu items, buttons and keys set up here.
 */
#include "reports/ui/nyomoz_ujfm.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>

#include "core/dat.h"
#include "core/dataexport.h"
#include "core/ui/codetablesui.h"
#include "core/ui/docroutinesui.h"
#include "core/ui/formcatalog.h"
#include "core/ui/getdatumfm.h"
#include "core/usermessage.h"
#include "platform/text/floatformat.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"
#include "platform/ui/radiogroup.h"
#include "printing/ui/printpldfm.h"

namespace zerib::reports {

namespace {

// One grid column: the dataset field it shows and the heading above it.
struct Column {
    const char* field;
    const char* title;
};

// The order here is the order on screen. FormShow widens column 1 by its index, which is BIZONYLAT
// when counting from 0, so a column inserted before it would take over that width.
constexpr Column kHeaderColumns[] = {
    {"TIPUS", "Típ."},
    {"BIZONYLAT", "Bizonylat"},
    {"VERZIO", "#"},
    {"AKTIV", "Él"},
    {"HELYESBITO", "Hely."},
    {"AFAS", "ÁFA"},
    {"JUZER", "KI?"},
    {"STORNOJEL", "Sj"},
    {"TELJKELT", "Telj.kelt"},
    {"NETTOERT", "Nettó"},
    {"BRUTTO", "Bruttó"},
    {"UGYFELKOD", "Ügyfél"},
    {"UGYFELNEV", "Ügyfél név"},
    {"UGYFELIRSZ", "Irsz"},
    {"UGYFELVARO", "Település"},
    {"UGYFELUTCA", "Cím"},
    {"SZAMLASZAM", "Számlaszám"},
    {"STORNOBIZ", "Stornója"},
    {"ALAPBIZSZ", "Alapbiz"},
    {"AJANLATSZ", "Ajánlat"},
    {"RENDELESSZ", "Rendelés"},
    {"KOMISSIO", "Foglalás"},
    {"SZALLEVSZ", "Szállev."},
    {"SORS", "Sors"},
    {"BIZKELT", "Biz.kelt"},
    {"BIZTIME", "Biz.idő"},
    {"FIZMOD", ""},
    {"FIZHATIDO", "Fizhatidő"},
    {"KOMMENT", "Komment"},
    {"VEGKOMMENT", "Komment2"},
    {"SZAMLAKELT", "Számlakelt"},
    {"AFAHONAP", "ÁFAhó"},
    {"RAKTAR", "Rakt"},
    {"UGYNOK", "Ügynök"},
    {"DEVIZANEM", "Dev."},
    {"ARFOLYAM", "Árfolyam"},
    {"ENGEDMENY", "Eng."},
    {"NETTOFT", "NettóFt"},
    {"ENGEDSZAZ", "Eng.%"},
    {"ENGEDSZAZ2", "Eng2%"},
    {"ELOLEGSZLA", "Előlegsz"},
    {"ELOLEG", "Előleg"},
    {"ELOLEGBESZ", "Besz.előleg"},
    {"SZERZODES", "Hivatkozási szám"},
    {"NYOMTPELD", "Ny.p"},
    {"FOGLALT", "Foglalt?"},
    {"SZALL_MOD", "Szmód"},
    {"SZALLITANI", "Szállítani"},
    {"TELEPHELY", "TH"},
    {"NTIPUS", "NT"},
    {"DEFAULT_AR", "Alapár"},
    {"ATVEVO", "Átvevő"},
    {"AFAKELT", "ÁFA kelt"},
    {"EREDET", "Eredet"},
};

// Columns of the line grid, in display order. The array reads left to right, two entries to a row.
constexpr Column kLineColumns[] = {
    {"AKTIV", "Él"},          {"TETELSOR", "No."},
    {"RAKTAR", "Rakt"},       {"ARUKOD", "Árukód"},
    {"ARUNEV", "Áru név"},    {"MENNYISEG", "Mennyiség"},
    {"INPUTAR", "Input ár"},  {"ENGEDMENY", "Eng.%"},
    {"NETTOAR", "Nettó ár"},  {"NETTO", "Nettó érték"},
    {"AFAKULCS", "ÁFA%"},     {"BRUTTO", "ÁFÁS érték"},
    {"ENGERT", "Eng. Ft"},    {"AFA", "ÁFA"},
    {"ARUNEV2", "Áru név 2"}, {"ATLAGAR", "Átl.besz.ár"},
};

// Sets one display mask on several fields. A name the dataset does not have is skipped, so a list
// may contain fields that a given statement does not return.
void setFormat(db::Dataset& rows, std::initializer_list<const char*> fields, const char* mask) {
    for (const char* field : fields)
        if (db::Field* f = rows.FindField(field)) f->SetDisplayFormat(mask);
}

}  // namespace

Tnyomoz_ujfm::Tnyomoz_ujfm(core::Td& td)
    : documents::DocListForm("nyomoz_ujfm", td), q_fej(td.db1, "q_fej"), q_sor(td.db1, "q_sor") {
    setCaption(kNyomozCaption);
    // The line statement is fixed and assigned once here, whereas the header statement is prepared
    // anew for each search.
    q_forgsor.SQL().Assign({kNyomoz_q_lines});
    // Formats are set in AfterOpen because they are put on the field objects of the opened
    // dataset; hooking the event applies them again after each search reopens the headers.
    q_forgfej.AfterOpen = [this](db::Dataset&) { setDisplayFormats(); };
    // Quantities and VAT amounts show as whole numbers, prices and values with up to two decimals.
    // The lambda captures nothing and works on the dataset it is given.
    q_forgsor.AfterOpen = [](db::Dataset& rows) {
        setFormat(rows, {"MENNYISEG"}, "#,###,###");
        setFormat(rows, {"INPUTAR", "NETTOAR", "NETTO", "BRUTTO", "ENGERT", "ATLAGAR"},
                  "##,###,###.##");
        setFormat(rows, {"ENGEDMENY"}, "##.##");
        setFormat(rows, {"AFA"}, "##,###,###");
    };
    ui::FormBuilder build(*this);
    buildMenu();
    buildCriteria(build);
    buildGrids(build);
    wireKeys();
    resize(1000, 700);
}

Tnyomoz_ujfm::~Tnyomoz_ujfm() = default;

// The print, workbook and e-mail actions are kept in members so that they can be reached later;
// the other items need no handle once their handler is attached.
void Tnyomoz_ujfm::buildMenu() {
    QMenu* settings = ui::addSubmenu(almenu, "Belltsok1", "Beállítások");
    ui::addItem(settings, "Feltetelektorlese1", "Felteételek törlése",
                [this](QObject*) { FeltetelekTorleseClick(); });
    ui::addItem(almenu, "Keres1", "Keres", [this](QObject*) { KeresClick(); });
    QMenu* print = ui::addSubmenu(almenu, "Nyomtats1", "Nyomtatás");
    // Both print items use the same method; the flag alone decides between preview only (true) and
    // the printer (false).
    Kepernyore1 =
        ui::addItem(print, "Kpernyre1", "Képernyőre", [this](QObject*) { PrintCurrent(true); });
    Nyomtatora1 =
        ui::addItem(print, "Nyomtatra1", "Nyomtatóra", [this](QObject*) { PrintCurrent(false); });
    QMenu* store = ui::addSubmenu(almenu, "Trolsemail1", "Tárolás, e-mail");
    Excel1 = ui::addItem(store, "AktualisExcel1", "Aktuális bizonylat tárolása Excel táblába",
                         [this](QObject*) { StoreWorkbook(); });
    Tablaba1 = ui::addItem(store, "Tablaba1", "Bizonylat tárolása táblába e-mail mellékletnek",
                           [this](QObject*) { SendToPartner(0); });
    Email1 = ui::addItem(store, "Email1", "Bizonylat küldése e-mailben",
                         [this](QObject*) { SendToPartner(1); });
    ui::addItem(almenu, "Vissza1", "Vissza", [this](QObject*) { close(); });
}

void Tnyomoz_ujfm::buildCriteria(ui::FormBuilder& build) {
    e_ugyfel = build.edit("e_ugyfel", {ui::CharCase::Upper});
    e_ugyfel->setMaxLength(7);
    b_vevo = build.button("b_vevo", "?");
    e_ugyfelnev = build.edit("e_ugyfelnev");
    e_ugyfelnev->setMaxLength(7);
    build.row("l_ugyfel", " Ügyfél:", build.inLine("p_ugyfel", {e_ugyfel, b_vevo, e_ugyfelnev}));
    rb_vevoi = build.make<QRadioButton>("rb_vevoi");
    rb_vevoi->setText(ui::qs(" Vevői bizonylatok"));
    rb_szallitoi = build.make<QRadioButton>("rb_szallitoi");
    rb_szallitoi->setText(ui::qs(" Szállítói bizonylatok"));
    e_biztip = build.edit("e_biztip", {ui::CharCase::Upper});
    // The hint records the code table for the type picker, whose call further down passes just the
    // edit and no table name.
    ui::setHint(e_biztip, "SZ_BIZTIP", false);
    ui::setTag(e_biztip, 3);
    b_biztip = build.button("b_biztip", "?");
    build.row("l_biztip", " Bizonylatfajták",
              build.inLine("p_biztip", {e_biztip, b_biztip, rb_vevoi, rb_szallitoi}));
    e_datumtol = build.edit("e_datumtol");
    b_datumtol = build.button("b_datumtol", "Dátum");
    e_datumig = build.edit("e_datumig");
    b_datumig = build.button("b_datumig", "Dátum");
    e_ev = build.edit("e_ev");
    e_ev->setMaxLength(4);
    build.row("l_datum", " Bizonylat kelte",
              build.inLine("p_datum", {e_datumtol, b_datumtol, e_datumig, b_datumig,
                                       build.label("l_ev", " Év:"), e_ev}));
    cb_tipmind = build.make<QCheckBox>("cb_tipmind");
    cb_tipmind->setText(ui::qs(" Minden bizonylat"));
    rg_pontos = build.make<ui::RadioGroup>("rg_pontos");
    rg_pontos->setTitle(ui::qs(" Keresési pontosság "));
    // The order of these items matters: Criteria casts the chosen index straight to NyomozMatch,
    // so moving or inserting an item without changing the enum would change how searches match.
    rg_pontos->setItems({"Eleje egyezik", "Pontos egyezés", "Szövegrészlet"}, 3);
    // A match on the beginning is preselected, so there is a valid index from the start.
    rg_pontos->setItemIndex(0);
    build.column()->addWidget(build.inLine("p_pontos", {cb_tipmind, rg_pontos}));
    e_bizonylat = build.edit("e_bizonylat");
    e_alapbiz = build.edit("e_alapbiz");
    build.row(
        "l_bizonylat", " Bizonylatszám",
        build.inLine("p_bizonylat",
                     {e_bizonylat, build.label("l_alapbiz", " Alapbizonylat szám"), e_alapbiz}));
    e_szamlaszam = build.edit("e_szamlaszam");
    e_szerzodes = build.edit("e_szerzodes");
    build.row(
        "l_szamlaszam", " Számla szám",
        build.inLine("p_szamlaszam",
                     {e_szamlaszam, build.label("l_szerzodes", " Hivatkozási szám"), e_szerzodes}));
    e_komment = build.edit("e_komment");
    build.row("l_komment", " Megjegyzés:", e_komment);
    b_keres = build.button("b_keres", "Keres");
    cb_sum = build.make<QCheckBox>("cb_sum");
    cb_sum->setText(ui::qs(" Kérek összesítőt is"));
    l_netto = build.label("l_netto", "");
    l_brutto = build.label("l_brutto", "");
    p_sum = build.inLine("p_sum", {l_netto, l_brutto});
    // Hidden to agree with cb_sum, which starts unchecked; from then on the toggled signal below
    // keeps the two in step.
    p_sum->setVisible(false);
    build.column()->addWidget(build.inLine("p_keres", {b_keres, cb_sum, p_sum}));

    ui::onClick(b_keres, [this](QObject*) { KeresClick(); });
    // The picker starts from the typed code. PickedValue is read only after a choice was made, and
    // the code is looked up again because takeCustomer needs the full customer record, not just
    // the code.
    ui::onClick(b_vevo, [this](QObject*) {
        if (core::PickFromTable(td_, "UGYFEL", {}, ui::utf8(e_ugyfel->text()), false, "", "KOD"))
            takeCustomer(FindNyomozCustomer(td_, core::PickedValue(td_)));
    });
    ui::onClick(b_biztip, [this](QObject*) { core::PickCodeIntoEdit(td_, e_biztip, true, false); });
    for (auto [button, edit] : {std::pair{b_datumtol, e_datumtol}, std::pair{b_datumig, e_datumig}})
        ui::onClick(button, [edit](QObject*) {
            edit->setText(ui::qs(core::PickDate(ui::utf8(edit->text()))));
        });
    // Ticking the box only reveals the panel. The sums are computed by KeresClick, so new figures
    // appear with the next search.
    connect(cb_sum, &QCheckBox::toggled, p_sum, &QWidget::setVisible);
    // Leaving the code field triggers the customer lookup, which may open the picker when the code
    // is unknown.
    ui::onExit(e_ugyfel, [this](QObject*, QWidget*) { customerCodeLeft(); });
}

// The splitter is created first and filled last, once both grids exist and have been wrapped with
// their navigators. Each navigator gets the same data source as its grid, so moving in one moves
// the other.
void Tnyomoz_ujfm::buildGrids(ui::FormBuilder& build) {
    QSplitter* splitter = addGridSplitter(build);
    g_fej = build.grid("DBGrid1", &ds_forgfej, {}, true);
    for (const Column& c : kHeaderColumns) g_fej->addColumn(c.field, c.title);
    g_sor = build.grid("DBGrid2", &ds_forgsor, {}, true);
    for (const Column& c : kLineColumns) g_sor->addColumn(c.field, c.title);
    placeGrids(build, splitter, gridWithNavigator(build, g_fej, "DBNavigator1", &ds_forgfej),
               gridWithNavigator(build, g_sor, "DBNavigator2", &ds_forgsor));
    // The count line starts at 0 and is rewritten with the same prefix after each search.
    l_reccount = build.label("l_reccount", std::string(kNyomozCountText) + "0");
    build.column()->addWidget(l_reccount);
}

// Only the customer code, the customer name and the document type fields get these keys; the other
// criteria fields are searched with the button or the menu item.
void Tnyomoz_ujfm::wireKeys() {
    // Enter searches; the arrows move between the fields.
    for (QLineEdit* edit : {e_ugyfel, e_ugyfelnev, e_biztip})
        ui::onKeyDown(edit, [this](QObject*, int& key, Qt::KeyboardModifiers) {
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Zeroed before the search starts, so the Enter press is used up here and does not
                // also act elsewhere.
                key = 0;
                KeresClick();
            } else if (key == Qt::Key_Up || key == Qt::Key_Down) {
                // The flag is the direction: Down gives true and goes forward, Up gives false and
                // goes back.
                ui::focusNextControl(this, key == Qt::Key_Down);
                key = 0;
            }
        });
}

void Tnyomoz_ujfm::FormShow() {
    // Must be read before the first search, since KeresClick builds its condition from these
    // lists.
    types_ = ReadNyomozTypeLists(td_);
    // Document number fields accept as many characters as the database's numbers have. The width
    // is known from td_, so it is applied on showing and not fixed in the constructor.
    e_bizonylat->setMaxLength(td_.DocNumberWidth);
    e_alapbiz->setMaxLength(td_.DocNumberWidth);
    int length = 0;
    bool notNull = false;
    std::string type;
    // The invoice number limit comes from the width of the database column. If the column is not
    // found or reports no length, the field keeps the limit it had.
    if (td_.ColumnInfo("FORGFEJ", "SZAMLASZAM", length, notNull, type) && length > 0)
        e_szamlaszam->setMaxLength(length);
    // Replaces the year on each showing, including one the user typed or cleared earlier.
    e_ev->setText(ui::qs(td_.WorkingYear));
    // Allows 8 units of width per character: numbers of 12 characters give a column of 96.
    g_fej->setColumnWidth(1, td_.DocNumberWidth * 8);
}

// Runs after each opening of the headers. Document-currency values keep up to two decimals, forint
// amounts show as whole numbers and the discount percentages have a mask of their own.
void Tnyomoz_ujfm::setDisplayFormats() {
    setFormat(q_forgfej, {"NETTOERT", "BRUTTOERT"}, "###,##,###.##");
    setFormat(q_forgfej, {"NETTOFT", "BRUTTOFT", "BRUTTO", "ENGEDMENY"}, "###,##,###");
    setFormat(q_forgfej, {"ENGEDSZAZ", "ENGEDSZAZ2"}, "##.##");
}

}  // namespace zerib::reports
