/*
 * Builds the form that reads order lines from an Excel sheet and looks after its state between
 * opening and closing. Widgets are created once, in the constructor; what depends on the current
 * mode or company is filled in again on each showing. The state that matters most is run_.TempDoc,
 * the document read in but not yet stored: while there is one, FormShow leaves run_ alone and
 * FormClose asks before deleting it.
 */
#include "orders/ui/szrendbeofm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtext.h"

namespace zerib::orders {

namespace {

constexpr ui::EditStyle kMoving{ui::CharCase::Normal, false, true};
// The upper-case variant, for short codes and for Excel column letters, so "ab" typed by the user
// is held as "AB".
constexpr ui::EditStyle kColumn{ui::CharCase::Upper, false, true};

// A short edit is as wide as its characters, so codes and dates show whole.
QLineEdit* sized(QLineEdit* edit, int length, bool readOnly = false) {
    // Qt applies this limit to text set by code as well and cuts off the rest, so the length must
    // also cover values the program puts in.
    edit->setMaxLength(length);
    edit->setReadOnly(readOnly);
    // A 3-character code gets the width of five W's, the widest letter plus room for the frame.
    // Longer edits, such as the 50-character customer name, get no fixed width and can stretch
    // with the bar.
    if (length <= 10)
        edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QString(length + 2, 'W')));
    return edit;
}

// Keeps the "?" buttons close to their own text; 24 pixels are left for the button's border and
// padding.
QPushButton* narrow(QPushButton* button) {
    button->setMaximumWidth(button->fontMetrics().horizontalAdvance(button->text()) + 24);
    return button;
}

}  // namespace

Tszrendbeofm::Tszrendbeofm(core::Td& td)
    : ui::Form("szrendbeofm"), td_(td), q_sorok(td.db1, "q_sorok"), ds_sorok(this) {
    setCaption("Adatbeolvasás Excel fájlból");
    bindMode("DocTypeCode", &DocTypeCode);
    bindMode("CustomerOrderFlag", &CustomerOrderFlag);
    // The statement is fixed for the life of the form, so later code only has to open or close the
    // query.
    q_sorok.SQL().Assign({kSzrendbeoImportedLines});
    build();
    // Must follow build, which creates the widgets that signals can be attached to.
    wire();
}

void Tszrendbeofm::build() {
    almenu = ui::named(new QMenuBar(this), "almenu");
    setMenuBar(almenu);
    QMenu* start = ui::addSubmenu(almenu, "Indul1", "&Indul");
    // The action of the whole submenu: enabling or disabling it governs both checking items at
    // once.
    Indul1 = start->menuAction();
    Elozetesellenorzes1 = ui::addItem(start, "Elozetesellenorzes1", "Előzetes ellenőrzés");
    Adatellenorzesesbeolvasas1 =
        ui::addItem(start, "Adatellenorzesesbeolvasas1", "Adatellenőrzés és beolvasás");
    Vissza1 = ui::addItem(almenu, "Vissza1", "&Vissza");

    // This local hides the method of the same name for the rest of the body, so build.edit and the
    // like are calls on the builder.
    ui::FormBuilder build(*this);
    e_file = sized(build.edit("e_file", kMoving), 255, true);
    b_browse = build.button("b_browse", "Tallóz");
    build.buttonBar({build.label("Label1", " A beolvasandó XLS fájl neve:"), e_file, b_browse},
                    false);
    e_ugyfel = sized(build.edit("e_ugyfel", kMoving), 7, true);
    e_ugyfelnev = sized(build.edit("e_ugyfelnev"), 50, true);
    b_ugyfel = narrow(build.button("b_ugyfel", "?"));
    e_devizanem = sized(build.edit("e_devizanem", kColumn), 3);
    b_devizanem = narrow(build.button("b_devizanem", "?"));
    e_arfolyam = build.edit("e_arfolyam", kMoving);
    build.buttonBar({build.label("Label2", " Ügyfél kódja: "), b_ugyfel, e_ugyfel, e_ugyfelnev,
                     build.label("Label3", " Devizanem "), b_devizanem, e_devizanem,
                     build.label("Label4", " Árfolyam "), e_arfolyam},
                    false);
    e_datum = sized(build.edit("e_datum", kMoving), 10);
    b_datum = build.button("b_datum", "Dátum");
    e_raktar = sized(build.edit("e_raktar", kColumn), 3);
    b_raktar = narrow(build.button("b_raktar", "?"));
    // Read-only, so the user cannot type any other letter; the form starts from "N" and the button
    // beside it carries the two choices.
    e_afas = sized(build.edit("e_afas"), 1, true);
    e_afas->setText("N");
    b_afas = build.button("b_afas", "I / N");
    build.buttonBar({build.label("Label5", " Megrendelés kelte: "), b_datum, e_datum,
                     build.label("Label6", " Raktár"), b_raktar, e_raktar,
                     build.label("Label7", " ÁFÁ-s ?"), b_afas, e_afas},
                    false);
    // Two characters allow a first data row up to 99, while the last row may have six digits. The
    // preset 3 leaves two rows above the data for headings.
    e_tol = sized(build.edit("e_tol", kMoving), 2);
    e_tol->setText("3");
    e_ig = sized(build.edit("e_ig", kMoving), 6);
    cb_elsoures = build.make<QCheckBox>("cb_elsoures");
    cb_elsoures->setText("Az első üres sornál megállunk");
    cb_elsoures->setChecked(true);
    build.buttonBar({build.label("Label8", " Az első értelmes adatsor: "), e_tol,
                     build.label("Label9", " Az utolsó értelmes adatsor: "), e_ig, cb_elsoures},
                    false);
    buildKeys(build);
    buildResults(build);
}

void Tszrendbeofm::buildKeys(ui::FormBuilder& build) {
    build.column()->addWidget(
        build.label("Label10", "Az oszlop mezőkbe az Excel tábla oszlopának betűjét írja!"));
    // Both boxes stay empty here, because their items depend on CustomerOrderFlag, which is known
    // only when the form is shown.
    cbox_mezo = build.make<QComboBox>("cbox_mezo");
    cbox2 = build.make<QComboBox>("cbox2");
    // Creates the edit, stores it in the member passed by reference and returns it, so a single
    // call can sit inside build.row. Two letters reach column ZZ, which is 26 + 26 * 26 = 702
    // columns.
    const auto column = [&](QLineEdit*& edit, const char* name) {
        edit = sized(build.edit(name, kColumn), 2);
        return edit;
    };
    build.row("Label11", " Azonosító adat a Zeribben: ", cbox_mezo);
    build.row("Label12", " Az azonosító kód oszlopa: ", column(e_kod, "e_kod"));
    build.row("Label13", " Másodlagos azonosító adat a Zeribben: ", cbox2);
    build.row("Label14", " A 2. azonosító kód oszlopa: ", column(e_kod2, "e_kod2"));
    build.row("Label15", " A mennyiség oszlopa: ", column(e_mennyiseg, "e_mennyiseg"));
    build.row("Label16", " A nettó ár oszlopa: ", column(e_inputar, "e_inputar"));
    build.row("Label17", " Az EAN kód oszlopa: ", column(e_ean, "e_ean"));
}

void Tszrendbeofm::buildResults(ui::FormBuilder& build) {
    ProgressBar1 = build.make<QProgressBar>("ProgressBar1");
    build.column()->addWidget(ProgressBar1);
    PageControl1 = build.make<QTabWidget>("PageControl1");

    // Created without a parent; addTab below hands the page to the tab widget, which then owns it
    // along with everything placed on it.
    auto* check = ui::named(new QWidget, "TabSheet1");
    auto* checkColumn = new QVBoxLayout(check);
    Memo1 = ui::named(new QPlainTextEdit(check), "Memo1");
    Memo1->setReadOnly(true);
    b_mentes = build.button("b_mentes", "Hibalista mentése", check);
    l_allapot = build.label("l_allapot", "", check);
    checkColumn->addWidget(Memo1, 1);
    auto* checkBar = new QHBoxLayout;
    checkBar->addWidget(b_mentes);
    checkBar->addWidget(l_allapot, 1);
    checkColumn->addLayout(checkBar);
    PageControl1->addTab(check, "Ellenőrzés");

    auto* import = ui::named(new QWidget, "TabSheet2");
    auto* importColumn = new QVBoxLayout(import);
    b_tarol = build.button("b_tarol", "Bizonylat tárolása", import);
    l_allapot2 = build.label("l_allapot2", "", import);
    auto* importBar = new QHBoxLayout;
    importBar->addWidget(b_tarol);
    importBar->addWidget(l_allapot2, 1);
    importColumn->addLayout(importBar);
    // Ties the grid's source to the query, so the grid shows the imported lines as soon as q_sorok
    // is opened.
    ds_sorok.setDataSet(&q_sorok);
    DBG_sorok = build.grid("DBG_sorok", &ds_sorok,
                           {{"TETELSOR", "Tétel"},
                            {"RAKTAR", "Raktár"},
                            {"ARUKOD", "Árukód"},
                            {"ARUNEV", "Megnevezés"},
                            {"ARUNEV2", "Megnevezés 2"},
                            {"MENNYISEG", "Mennyiség"},
                            {"INPUTAR", "Ár"},
                            {"NETTOAR", "Nettó ár HUF"},
                            {"NETTO", "Nettó HUF"},
                            {"AFAKULCS", "ÁFA"},
                            {"BRUTTO", "Bruttó HUF"}},
                           true);
    // Unlike the buttons and labels of this page, the grid was created without naming a parent, so
    // it is moved onto the page here.
    DBG_sorok->setParent(import);
    importColumn->addWidget(DBG_sorok, 1);
    PageControl1->addTab(import, "Beolvasás");
    // The stretch factor gives the spare height of the form to the result pages, not to the input
    // rows above.
    build.column()->addWidget(PageControl1, 1);
}

void Tszrendbeofm::keyPressEvent(QKeyEvent* event) {
    // "Vissza" is a menu item, so Esc closes the form here.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    // Everything else, including Esc pressed with a modifier, keeps the base form's handling.
    ui::Form::keyPressEvent(event);
}

void Tszrendbeofm::FormShow() {
    e_datum->setText(ui::qs(core::TodayText()));
    ProgressBar1->hide();
    Indul1->setEnabled(true);
    // Only a starting folder for browsing; it replaces the file name chosen in an earlier showing.
    e_file->setText(ui::qs(td_.ProgramPath));
    // An unstored document of an earlier showing stays the form's until stored or dropped.
    if (run_.TempDoc == kSzrendbeoNoTempDoc) run_ = {};
    e_raktar->setText(ui::qs(td_.CegValue("RAKTAR")));
    // Anything but "N" counts as a customer order, an empty flag included.
    const bool customers = CustomerOrderFlag != "N";
    for (auto [combo, items] : {std::pair{cbox_mezo, SzrendbeoPrimaryKeyItems(customers)},
                                std::pair{cbox2, SzrendbeoSecondaryKeyItems(customers)}}) {
        // Read before clear, which would reset it to -1. The choice is kept by position, not by
        // text, so the third item stays selected even if the new list names it differently. On the
        // first showing the box is empty, the index is -1 and the first item is taken.
        const int index = combo->currentIndex();
        combo->clear();
        for (const std::string& item : items) combo->addItem(ui::qs(item));
        combo->setCurrentIndex(index < 0 ? 0 : index);
    }
}

void Tszrendbeofm::FormClose(ui::CloseAction& action) {
    if (run_.TempDoc == kSzrendbeoNoTempDoc) return;
    // Only "Igen", the answer with index 0, lets the form close; any other result cancels the
    // closing and leaves the document and run_ as they were.
    if (core::AskChoice("Van letárolatlan adat. Biztosan kilép?", 0, {"Igen", "Nem"}) != 0) {
        action = ui::CloseAction::None;
        return;
    }
    // Deleted before run_ is reset, since the reset would lose the number that identifies the
    // document.
    DeleteSzrendbeoTempDoc(td_, DocTypeCode, run_.TempDoc);
    run_ = {};
}

}  // namespace zerib::orders
