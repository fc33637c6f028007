/*
 * Offers a searchable list from which a walk-in customer's name and address can be put into the
 * header. The panel is built once, and its query is opened each time the list is shown and closed
 * by either button, so every showing reads the list afresh. Because the query is closed while the
 * panel is hidden, the search and the choice both test that it is active before touching it.
 */
#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "bizfelfm.h"
#include "core/dat.h"
#include "documents/bizfelcustomer.h"
#include "platform/text/utf8.h"
#include "platform/ui/application.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/scrollbox.h"

// The names and addresses walk-in customers were invoiced under before, offered for the
// header of a walk-in customer's document.
namespace zerib::documents {

namespace {

// The header columns a chosen name fills, the last address edit last.
constexpr const char* kNameColumns[] = {
    "UGYFELNEV",      "UGYFELIRSZ", "UGYFELVARO",   "UGYFELUTCA",   "UGYFELADO",
    "UGYFELADOALANY", "UGYFELKER",  "UGYFELKOZTER", "UGYFELKOZJEL", "UGYFELHSZ",
    "UGYFELEP",       "UGYFELLH",   "UGYFELEM",     "UGYFELAJTO"};

}  // namespace

void Tbizfelfm::buildCashNamePanel(ui::FormBuilder& build, QWidget* parent) {
    // Only the text of the query is set here; no row is read until the list is shown.
    q_kpsnev.SQL().Assign({kSelectCashNames});
    p_kpsnev = build.make<QWidget>("p_kpsnev", parent);
    auto* column = new QVBoxLayout(p_kpsnev);
    DBGrid3 = build.make<ui::DBGrid>("DBGrid3", p_kpsnev);
    // CIM is there for display only: choosing a row copies the separate address columns, not this
    // one.
    for (const ui::ColumnSpec& spec :
         std::initializer_list<ui::ColumnSpec>{{"UGYFELNEV", "Név", 200},
                                               {"UGYFELIRSZ", "Irsz.", 40},
                                               {"UGYFELVARO", "Város", 100},
                                               {"CIM", "Cím", 200}})
        DBGrid3->addColumn(spec.field, spec.title, spec.width);
    ds_kpsnev.setDataSet(&q_kpsnev);
    DBGrid3->setDataSource(&ds_kpsnev);
    DBGrid3->setMinimumHeight(90);
    column->addWidget(DBGrid3);
    auto* row = new QHBoxLayout;
    row->addWidget(build.label("l_kpkeres", "Keresés:", p_kpsnev));
    e_keres = build.edit("e_keres", {}, p_kpsnev);
    row->addWidget(e_keres, 1);
    QPushButton* choose = build.button("b_kpkivalaszt", "&Kiválaszt", p_kpsnev);
    QPushButton* cancel = build.button("b_kpmegsem", "&Mégsem", p_kpsnev);
    row->addWidget(choose);
    row->addWidget(cancel);
    column->addLayout(row);
    QObject::connect(e_keres, &QLineEdit::textChanged, this, [this] { e_keresChange(); });
    ui::onClick(choose, [this](QObject*) { b_kpkivalasztClick(); });
    ui::onClick(cancel, [this](QObject*) { b_kpmegsemClick(); });
    // Qt does not support exceptions leaving a slot, so the choice made by double click is run
    // through runGuarded.
    QObject::connect(DBGrid3, &QAbstractItemView::doubleClicked, this,
                     [this] { ui::runGuarded([this] { b_kpkivalasztClick(); }); });
}

// The parameter is a pattern of the document type's first letter, so a type EBF searches with "E%"
// and finds names used on all types beginning with E.
void Tbizfelfm::ShowCashNameList() {
    p_kpsnev->show();
    ui::focusIfPossible(e_keres);
    core::Td::OpenQueryParams(q_kpsnev, {"tipus"}, false,
                              {db::Value(DocTypeCode.substr(0, 1) + "%")});
}

// Moves to a matching row instead of filtering, so the rest of the list stays in view.
void Tbizfelfm::e_keresChange() {
    if (!q_kpsnev.Active()) return;
    q_kpsnev.Locate("UGYFELNEV", ui::utf8(e_keres->text()), {true, true});
}

// Copies the whole row, so empty columns of the chosen address also overwrite what the header had.
// Columns the header lacks are skipped, but the query has to supply every name in kNameColumns.
void Tbizfelfm::b_kpkivalasztClick() {
    if (!q_kpsnev.Active() || q_kpsnev.IsEmpty()) return;
    for (const char* name : kNameColumns)
        if (db::Field* target = q_forgfej.FindField(name))
            target->SetAsString(q_kpsnev.FieldByName(name).AsString());
    // An address kept before the street parts existed is all in the street line.
    if (q_kpsnev.FieldByName("UGYFELKOZJEL").AsString().empty())
        if (db::Field* street = q_forgfej.FindField("UGYFELKOZTER"))
            street->SetAsString(q_kpsnev.FieldByName("UGYFELUTCA").AsString());
    // Searches from the end for the last of these columns that has an edit on this form and moves
    // the focus past it. If UGYFELAJTO has no edit, UGYFELEM is tried next, and so on.
    for (auto last = std::rbegin(kNameColumns); last != std::rend(kNameColumns); ++last)
        if (QLineEdit* edit = headerEdit(*last)) {
            focusAfter(edit);
            break;
        }
    // Closed only here, since the copying above reads the query's current row.
    p_kpsnev->hide();
    q_kpsnev.Close();
}

// Gives up the choice: the header keeps what it had.
void Tbizfelfm::b_kpmegsemClick() {
    p_kpsnev->hide();
    q_kpsnev.Close();
}

}  // namespace zerib::documents
