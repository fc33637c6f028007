/*
 * Builds the tab pages of the search form and stores their inputs in members, which the form's
 * show and search methods read later. The constructor calls each builder once, after pc_lapok
 * exists; the click handlers are attached afterwards in FormCreate. The values set here are what
 * the first search uses if the user changes nothing.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "keresfm.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"

// The three pages of the search form.
namespace zerib::masterdata {

namespace {

// The page becomes the Qt parent, so it deletes the edit; the members only point to it.
QLineEdit* pageEdit(QWidget* page, std::string_view name) {
    auto* edit = ui::named(new QLineEdit(page), name);
    ui::moveFocusWithKeys(edit);
    return edit;
}

// A read-only mode field beside the button that cycles it.
QLineEdit* modeEdit(QWidget* page, std::string_view name, std::string_view value) {
    auto* edit = ui::named(new QLineEdit(ui::qs(value), page), name);
    edit->setReadOnly(true);
    edit->setMaximumWidth(30);
    return edit;
}

QLabel* pageLabel(QWidget* page, std::string_view name, std::string_view caption) {
    return ui::named(new QLabel(ui::qs(caption), page), name);
}

}  // namespace

// The grid has three columns: the label, the button and the value. Inputs without a button span
// the last two.
void Tkeresfm::makeTextPage() {
    auto* page = ui::named(new QWidget(pc_lapok), "ts_szoveg");
    auto* rows = new QGridLayout(page);
    // Left empty here; FormShow fills it from ColumnCaptions whenever the table changes.
    cb_oszlop = ui::named(new QComboBox(page), "cb_oszlop");
    rows->addWidget(pageLabel(page, "l_oszlop", " Melyik oszlopban:"), 0, 0);
    rows->addWidget(cb_oszlop, 0, 1, 1, 2);
    e_mit = pageEdit(page, "e_mit");
    rows->addWidget(pageLabel(page, "l_mit", " Mit keresünk:"), 1, 0);
    rows->addWidget(e_mit, 1, 1, 1, 2);
    b_mod = ui::named(new QPushButton("K/E/V", page), "b_mod");
    ui::setHint(b_mod, "EKV", false);
    // The starting letter must be one of those FormCreate cycles through, here "EKV". By the label
    // beside it, K looks within the text, E at its beginning and V at its end.
    e_mod = modeEdit(page, "e_mod", "K");
    rows->addWidget(pageLabel(page, "l_mod", " Keresés módja (Közben/Elején/Végén): "), 2, 0);
    rows->addWidget(b_mod, 2, 1);
    rows->addWidget(e_mod, 2, 2);
    b_sorrend = ui::named(new QPushButton("O/K", page), "b_sorrend");
    ui::setHint(b_sorrend, "KO", false);
    // O orders the result by the searched column, K by the code.
    e_sorrend = modeEdit(page, "e_sorrend", "O");
    rows->addWidget(pageLabel(page, "l_sorrend", " Eredmény tábla sorrend (Oszlop/Kód) :"), 3, 0);
    rows->addWidget(b_sorrend, 3, 1);
    rows->addWidget(e_sorrend, 3, 2);
    b_upper = ui::named(new QPushButton("N/I", page), "b_upper");
    // searchText reads "N" as case not mattering, so this is the default.
    e_upper = modeEdit(page, "e_upper", "N");
    rows->addWidget(pageLabel(page, "l_upper", " Kisbetű és nagybetű különböző:"), 4, 0);
    rows->addWidget(b_upper, 4, 1);
    rows->addWidget(e_upper, 4, 2);
    // The label, button and edit of this row are all members, because FormShow hides the three
    // together when the table is not ARU.
    l_csop1 = pageLabel(page, "l_csop1", " Csak ezekben az árucsoportokban");
    b_csop1 = ui::named(new QPushButton("...", page), "b_csop1");
    e_csop1 = pageEdit(page, "e_csop1");
    ui::setHint(e_csop1, "SZ_ACSOP1", false);
    ui::setTag(e_csop1, 3);
    rows->addWidget(l_csop1, 5, 0);
    rows->addWidget(b_csop1, 5, 1);
    rows->addWidget(e_csop1, 5, 2);
    pc_lapok->addTab(page, "Szövegrészlet");
}

void Tkeresfm::makePartnerCodePage() {
    auto* page = ui::named(new QWidget(pc_lapok), "ts_idegenkod");
    auto* column = new QVBoxLayout(page);
    column->addWidget(pageLabel(page, "l_idegenkod", " A vevő által használt kód, amit keresünk:"));
    e_idegenkod = pageEdit(page, "e_idegenkod");
    column->addWidget(e_idegenkod);
    rb_pontos = ui::named(new QRadioButton("Pontos egyezés", page), "rb_pontos");
    rb_like = ui::named(new QRadioButton("Valami ilyesmi", page), "rb_like");
    // Radio buttons with the same parent exclude each other in Qt, so these two form a group apart
    // from those on the barcode page. searchPartnerCode reads only this one; rb_like merely stands
    // for its unchecked state.
    rb_pontos->setChecked(true);
    cb_ar = ui::named(new QCheckBox("Árakkal együtt", page), "cb_ar");
    cb_ar->setChecked(true);
    column->addWidget(rb_pontos);
    column->addWidget(rb_like);
    column->addWidget(cb_ar);
    column->addStretch();
    pc_lapok->addTab(page, "Partner kódja");
}

void Tkeresfm::makeBarcodePage() {
    auto* page = ui::named(new QWidget(pc_lapok), "ts_ean");
    auto* column = new QVBoxLayout(page);
    column->addWidget(pageLabel(page, "l_ean", " EAN kód, amit keresünk:"));
    e_ean = pageEdit(page, "e_ean");
    column->addWidget(e_ean);
    rb_pontos2 = ui::named(new QRadioButton("Pontos egyezés", page), "rb_pontos2");
    rb_like2 = ui::named(new QRadioButton(" Ezzel kezdődik", page), "rb_like2");
    rb_like2k = ui::named(new QRadioButton(" Ez van benne valahol", page), "rb_like2k");
    // One of the three is checked from the start, so searchBarcode's fallback to a match anywhere
    // applies only when the user picks rb_like2k.
    rb_pontos2->setChecked(true);
    column->addWidget(rb_pontos2);
    column->addWidget(rb_like2);
    column->addWidget(rb_like2k);
    column->addStretch();
    pc_lapok->addTab(page, "Vonalkód");
}

}  // namespace zerib::masterdata
