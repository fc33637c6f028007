/*
 * Lists ordered products in a grid under a set of filters and exports the same list. Two queries
 * share one grid: the cb_teteles box chooses between q_teteles and q_osszevont, and ds_lista is
 * pointed at the chosen one when a list is built. The constructor creates the controls, FormCreate
 * connects them to their handlers, and FormShow adapts the form to the database. Filters()
 * collects the edits at the moment a list is built, so changing an edit has no effect on a list
 * that is already open.
 */
#include "orders/ui/orderedfm.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

#include "core/dat.h"
#include "core/dataexport.h"
#include "core/ui/docroutinesui.h"
#include "core/ui/getdatumfm.h"
#include "masterdata/ui/tablefilterdialog.h"
#include "platform/text/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtext.h"

namespace zerib::orders {

namespace {

constexpr int kPickButtonWidth = 30;
// These widths are set as maximum widths, so a control may still become narrower than this.
constexpr int kDateWidth = 100;
constexpr int kCodeWidth = 160;

// The range rows keep their controls together at the left.
QWidget* leftAligned(QWidget* line) {
    // The cast is unchecked, so the line must have a box layout. The stretch at the end takes up
    // the spare width and keeps the controls from spreading.
    static_cast<QBoxLayout*>(line->layout())->addStretch();
    return line;
}

}  // namespace

Torderedfm::Torderedfm(core::Td& td)
    : ui::Form("orderedfm"),
      td_(td),
      q_teteles(td.db1, "q_teteles"),
      q_osszevont(td.db1, "q_osszevont"),
      ds_lista(this, "ds_lista") {
    setCaption("Ordered products");
    auto* menu = ui::named(new QMenuBar(this), "MainMenu1");
    setMenuBar(menu);
    QMenu* run = ui::addSubmenu(menu, "Indul1", "Indul");
    // Added without a handler; FormCreate connects both items.
    Listaellltsa1 = ui::addItem(run, "Listaellltsa1", "Összevont  lista előállítása");
    orderedproducts = ui::addItem(run, "orderedproducts", "Összevont lista mentése táblázatba");
    ui::addItem(menu, "Vissza1", "Vissza", [this](QObject*) { close(); });
    ui::FormBuilder build(*this);
    buildFilters(build);
    // No columns are named, as the grid is fed by either of two queries. It shows nothing until
    // Listaellltsa1Click gives ds_lista a data set.
    DBGrid1 = build.grid("DBGrid1", &ds_lista, {}, true);
    build.column()->addWidget(DBGrid1, 1);
    resize(1000, 700);
}

Torderedfm::~Torderedfm() = default;

// Builds an upper-case code edit with its pick button and returns the box that holds both. The two
// controls come back through the reference parameters, so the members are set once the call
// returns.
QWidget* Torderedfm::picked(ui::FormBuilder& build, QLineEdit*& edit, const char* name,
                            const char* table, QPushButton*& button, const char* buttonName) {
    edit = build.edit(name, {.charCase = ui::CharCase::Upper});
    ui::setHint(edit, table, false);
    button = build.button(buttonName, "?");
    button->setMaximumWidth(kPickButtonWidth);
    return build.inLine("", {edit, button});
}

// Sets the pointers that FormCreate, FormShow and Filters() use without a null check, so it has to
// run in the constructor, before any of them.
void Torderedfm::buildFilters(ui::FormBuilder& build) {
    e_datumtol = build.edit("e_datumtol");
    e_datumig = build.edit("e_datumig");
    for (QLineEdit* e : {e_datumtol, e_datumig}) {
        e->setMaxLength(10);
        e->setMaximumWidth(kDateWidth);
    }
    b_datumtol = build.button("b_datumtol", "Dátum");
    b_datumig = build.button("b_datumig", "Dátum");
    build.row("l_datum", " Teljesítés (bizonylat kelte): ",
              leftAligned(build.inLine("", {b_datumtol, e_datumtol, b_datumig, e_datumig})));
    QWidget* from = picked(build, e_cikktol, "e_cikktol", "ARU", b_cikktol, "b_cikktol");
    QWidget* to = picked(build, e_cikkig, "e_cikkig", "ARU", b_cikkig, "b_cikkig");
    for (QLineEdit* e : {e_cikktol, e_cikkig}) e->setMaximumWidth(kCodeWidth);
    // The Maximum policy keeps each box from growing past its size hint, which leaves the spare
    // width to the stretch at the end of the row.
    for (QWidget* box : {from, to})
        box->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    build.row("l_cikk", " Árukód (tól - ig) :", leftAligned(build.inLine("", {from, to})));
    build.row("l_cikkcsop", " Árucsoport 1: ",
              picked(build, e_cikkcsop, "e_cikkcsop", "SZ_ACSOP1", b_cikkcsop, "b_cikkcsop"));
    build.row("l_cikkcsop2", " Árucsoport 2: ",
              picked(build, e_cikkcsop2, "e_cikkcsop2", "SZ_ACSOP2", b_cikkcsop2, "b_cikkcsop2"));
    // The box is kept as a member so that FormShow can enable or disable the edit and its button
    // together.
    p_cikkcsop3 =
        picked(build, e_cikkcsop3, "e_cikkcsop3", "SZ_ACSOP3", b_cikkcsop3, "b_cikkcsop3");
    build.row("l_cikkcsop3", " Árucsoport 3: ", p_cikkcsop3);
    e_feltetel = build.edit("e_feltetel");
    e_feltetel->setToolTip(ui::qs("A típusokat válassza el vesszővel!"));
    b_feltetel = build.button("b_feltetel", "?");
    b_feltetel->setMaximumWidth(kPickButtonWidth);
    build.row("l_feltetel", " Több cikk kiválasztása:", build.inLine("", {e_feltetel, b_feltetel}));
    e_ugyfel = build.edit("e_ugyfel", {.charCase = ui::CharCase::Upper});
    ui::setHint(e_ugyfel, "UGYFEL", false);
    e_ugyfelnev = build.edit("e_ugyfelnev");
    e_ugyfelnev->setReadOnly(true);
    e_ugyfel->setMaximumWidth(kCodeWidth);
    b_ugyfel = build.button("b_ugyfel", "?");
    b_ugyfel->setMaximumWidth(kPickButtonWidth);
    build.row("l_ugyfel",
              " 1 ügyfél kiválasztása:", build.inLine("", {e_ugyfel, b_ugyfel, e_ugyfelnev}));
    cb_teteles = build.make<QCheckBox>("cb_teteles");
    cb_teteles->setText(ui::qs(" Tételes ?"));
    // The form starts with the itemised list, since List() returns q_teteles while this box is
    // ticked.
    cb_teteles->setChecked(true);
    build.column()->addWidget(cb_teteles);
}

void Torderedfm::FormCreate() {
    // The lambda copies the edit pointer, since the loop variables are gone by the time of a
    // click. The text already in the edit goes to PickDate, and its result replaces that text.
    for (auto [button, edit] : {std::pair{b_datumtol, e_datumtol}, std::pair{b_datumig, e_datumig}})
        ui::onClick(button, [edit](QObject*) {
            edit->setText(QString::fromStdString(core::PickDate(ui::trimmedEditText(edit))));
        });
    for (auto [button, edit] : {std::pair{b_cikktol, e_cikktol}, std::pair{b_cikkig, e_cikkig}})
        ui::onClick(button,
                    [this, edit](QObject*) { core::PickCodeIntoEdit(td_, edit, false, false); });
    for (auto [button, edit] :
         {std::pair{b_cikkcsop, e_cikkcsop}, std::pair{b_cikkcsop2, e_cikkcsop2},
          std::pair{b_cikkcsop3, e_cikkcsop3}})
        ui::onClick(button,
                    [this, edit](QObject*) { core::PickCodeIntoEdit(td_, edit, true, false); });
    ui::onClick(b_feltetel, [this](QObject*) { askCondition(); });
    ui::onClick(b_ugyfel, [this](QObject*) { pickSupplier(); });
    ui::onClick(Listaellltsa1, [this](QObject*) { Listaellltsa1Click(); });
    ui::onClick(orderedproducts, [this](QObject*) { orderedproductsClick(); });
}

void Torderedfm::FormShow() {
    int length = 0;
    bool notNull = false;
    std::string type;
    const bool third = td_.ColumnInfo("ARU", "CSOPORT3", length, notNull, type);
    p_cikkcsop3->setEnabled(third);
    // Filters() reads the edit even when it is disabled, so a leftover code would still filter on
    // a column that the table does not have.
    if (!third) e_cikkcsop3->clear();
    // A closed q_teteles makes orderedproductsClick build the itemised list again after the form
    // is shown.
    q_teteles.Close();
}

// Only the condition is used; the fields and the order that the dialog also fills are dropped.
// When it returns false, the earlier condition stays.
void Torderedfm::askCondition() {
    std::string where, fields, order;
    if (masterdata::AskTableFilter(td_, "ARU", where, fields, order))
        e_feltetel->setText(QString::fromStdString(where));
}

void Torderedfm::pickSupplier() {
    // Without a pick the code and the name both stay as they were, so they keep belonging
    // together.
    if (!core::PickCodeIntoEdit(td_, e_ugyfel, false, false)) return;
    e_ugyfelnev->setText(
        QString::fromStdString(OrderedSupplierName(td_, ui::trimmedEditText(e_ugyfel))));
}

// The values are matched to OrderedFilters by position, so their order must follow the members of
// that struct. The last one comes from the same box as List(), which keeps the chosen query and
// the filter in step.
OrderedFilters Torderedfm::Filters() const {
    return {ui::trimmedEditText(e_datumtol),  ui::trimmedEditText(e_datumig),
            ui::trimmedEditText(e_cikktol),   ui::trimmedEditText(e_cikkig),
            ui::trimmedEditText(e_cikkcsop),  ui::trimmedEditText(e_cikkcsop2),
            ui::trimmedEditText(e_cikkcsop3), ui::trimmedEditText(e_feltetel),
            ui::trimmedEditText(e_ugyfel),    cb_teteles->isChecked()};
}

db::Query& Torderedfm::List() {
    return cb_teteles->isChecked() ? q_teteles : q_osszevont;
}

void Torderedfm::Listaellltsa1Click() {
    db::Query& list = List();
    // The grid is detached while the statement is replaced and opened, so it does not follow a
    // query in transition. Attaching the list afterwards also switches the grid when the box now
    // chooses the other query.
    ds_lista.setDataSet(nullptr);
    OpenOrderedList(td_, list, Filters());
    ds_lista.setDataSet(&list);
}

void Torderedfm::orderedproductsClick() {
    // A list that is open is exported as it stands. After a change of cb_teteles, List() returns
    // the other query, which is built first if it is not open.
    if (!List().Active()) Listaellltsa1Click();
    std::string saved;
    core::ExportDataSet(List(), "", true, false, false, saved);
}

}  // namespace zerib::orders
