/*
 * Builds the header panel from the control module's rows or, when there are none, from the fields
 * of the given dataset. Either way each edit is named "DBE_" + field, and that object name is the
 * link by which values are filled in, buttons write and the texts are read back. The panel
 * therefore has to be built before FillEdits or a button handler can reach an edit. The line
 * operations and the store see the header through headerTexts, which reads the edits at the moment
 * of asking. The names panel opens its query on entry and closes it on leaving.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/ui/codetablesui.h"
#include "core/ui/getdatumfm.h"
#include "documents/dat2editor.h"
#include "helyesbitofm.h"
#include "masterdata/ui/vezerlopanel.h"
#include "masterdata/vezerlo.h"
#include "platform/text/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/qtext.h"
#include "platform/ui/scrollbox.h"

// The correction's header panel: the record editor's layout of the control module's rows with
// plain edits "DBE_" + field, writable only where a return may change the field (and the
// comment), its buttons, and the panel of walk-in names.
namespace zerib::documents {

namespace {

constexpr int rowPitch = 22;
constexpr int labelWidth = 40 * 6;
// A memo is 60 pixels high and starts 1 pixel into its slot, so it needs three slots of 22 (66
// pixels) to stay clear of the next row.
constexpr int memoRows = 3;

// Searches all descendants, not just direct children, and ignores case. The result is null both
// when no widget has the name and when the one that has it is not a T, so callers test it before
// use.
template <class T = QWidget>
T* control(QWidget& container, std::string_view name) {
    const QString wanted = ui::qs(name);
    for (T* child : container.findChildren<T*>())
        if (child->objectName().compare(wanted, Qt::CaseInsensitive) == 0) return child;
    return nullptr;
}

// A missing field and a blank one both give an empty string; a caller that must tell them apart
// asks FindField first, as PickButtonClick does.
std::string headerValue(const db::Dataset& header, const std::string& field) {
    const db::Field* f = header.FindField(field);
    return f ? text::trim(f->AsString()) : std::string();
}

// The rows the correction shows: the module's own that a return may show, and every row of
// the module 'VISSZARU'.
std::vector<masterdata::VezerloRow> headerRows(core::Td& td, const std::string& Modul) {
    // A row of the module itself with returnUse "N" is left out, while the same row under
    // 'VISSZARU' stays. Case does not matter: "i" counts as "I".
    std::vector<masterdata::VezerloRow> rows;
    for (const masterdata::VezerloRow& row : RecordEditorRows(td, Modul, ""))
        if (text::toUpper(row.module) == "VISSZARU" || row.returnUse.empty() ||
            text::toUpper(row.returnUse) == "I")
            rows.push_back(row);
    return rows;
}

// The counter a is the next free row slot, not the number of fields. For a text, a memo and a text
// field the slots are 0, 1 and 4, the edits start at 1, 23 and 89 pixels, and the result is 5.
int buildFromFields(ui::ScrollBox& Box, db::Dataset& Source) {
    int a = 0;
    for (const db::Field* field : Source.fieldList()) {
        const std::string name = field->FieldName();
        auto* label = Box.add<QLabel>("", 2, a * rowPitch + 4, labelWidth, 16);
        label->setText(ui::qs(" " + name));
        const std::string typeName = core::Td::FieldTypeName(field->DataType());
        QWidget* edit = nullptr;
        if (field->DataType() == db::FieldType::Memo) {
            auto* memo =
                Box.add<QPlainTextEdit>("DBE_" + name, labelWidth + 8, a * rowPitch + 1, 300, 60);
            memo->setReadOnly(name != "KOMMENT");
            edit = memo;
            a += memoRows;
        } else {
            auto* line =
                Box.add<QLineEdit>("DBE_" + name, labelWidth + 8, a * rowPitch + 1, 200, 20);
            line->setReadOnly(name != "KOMMENT");
            edit = line;
            ++a;
        }
        ui::setHint(edit, "Component name=DBE_" + name + "\rComponent type=" + typeName);
    }
    return a;
}

}  // namespace

int Thelyesbitofm::BuildHeaderPanel(ui::ScrollBox& Box, const std::string& Modul,
                                    db::Dataset& Source) {
    // Clears what an earlier opening built. control() returns the first name match, so an edit
    // left behind could take the text meant for its successor. findChildren hands over a finished
    // list, so deleting inside the loop does not disturb it.
    for (auto* old :
         Box.findChildren<masterdata::VezerloPanel*>(QString(), Qt::FindDirectChildrenOnly))
        delete old;
    Box.freeComponents();
    const std::vector<masterdata::VezerloRow> rows = headerRows(td_, Modul);
    // Without rows the panel has no buttons, so the wiring at the end is skipped too.
    if (rows.empty()) return buildFromFields(Box, Source);
    masterdata::PanelOptions options;
    options.builder = masterdata::PanelBuilder::RecordEditor;
    auto* panel = new masterdata::VezerloPanel(td_, Box, nullptr, options);
    panel->build(rows);
    int rowSlots = 0;
    for (const masterdata::VezerloRow& row : rows) {
        // A hidden row takes no slot, but a visible row without a field or an edit still does,
        // because it is counted before those tests. Three visible rows with a memo among them give
        // 1 + 3 + 1 = 5.
        if (!masterdata::RowVisible(row, td_.UserRights)) continue;
        const bool memo = row.button == "MEMO" && !row.field.empty();
        rowSlots += memo ? memoRows : 1;
        if (row.field.empty()) continue;
        // The panel names its edits "E_" + field, so the lookup has to come before the renaming
        // below.
        QWidget* edit = Box.findComponent<QWidget>("E_" + row.field);
        if (!edit) continue;
        // The correction's edits are its own: plain, named as the entry form names them.
        edit->setObjectName(ui::qs("DBE_" + row.field));
        // A row with an empty returnUse is shown but locked; only "I" or the field KOMMENT opens
        // it for typing.
        const bool readOnly = text::toUpper(row.returnUse) != "I" && row.field != "KOMMENT";
        if (auto* line = qobject_cast<QLineEdit*>(edit)) line->setReadOnly(readOnly);
        if (auto* memo = qobject_cast<QPlainTextEdit*>(edit)) memo->setReadOnly(readOnly);
        // PickButtonClick tests the enabled state before it writes, so a locked field keeps its
        // value even if the user picks something.
        edit->setEnabled(!readOnly);
        ui::setColor(edit, ui::windowColor());
        // The discount is taken over when the focus leaves the edit, not at each keystroke, and
        // text set by code does not trigger it.
        if (row.check == 3)
            ui::onExit(edit, [this, edit](QObject*, QWidget*) {
                st.HeaderDiscountPct =
                    core::ParseNumber(ui::utf8(qobject_cast<QLineEdit*>(edit)->text()));
            });
    }
    // Comes last because it looks up buttons that build() has created. It searches sb_fej, so Box
    // has to be that scroll box for the buttons to work.
    hookHeaderButtons(Modul);
    return rowSlots;
}

// The buttons act on the "DBE_" edits: a pick, a date, the next value, the walk-in names.
void Thelyesbitofm::hookHeaderButtons(const std::string& Modul) {
    for (const masterdata::VezerloRow& row : headerRows(td_, Modul)) {
        auto* button = sb_fej->findComponent<ui::TParaButton>("B_" + row.name());
        if (!button) continue;
        // The first matching test wins: "DATE" opens the calendar whatever the function is, and
        // function 1 does so too unless the button is "PIX". A row that fits none of the tests
        // gets no handler.
        if (row.button == "SZOT")
            ui::onClick(button, [this, button](QObject*) { PickButtonClick(*button); });
        else if (row.button == "DATE" || (row.function == 1 && row.button != "PIX"))
            ui::onClick(button, [this, button](QObject*) { DateButtonClick(*button); });
        else if (row.function == 4)
            ui::onClick(button, [this](QObject*) { NameButtonClick(); });
        else if (row.function == 0 && row.button != "PIX" && !row.button.empty())
            ui::onClick(button, [this, button](QObject*) { ValueButtonClick(*button); });
    }
}

// Fields without an edit are passed over, and edits without a field keep their text. A closed or
// empty dataset blanks every edit it has a field for.
void Thelyesbitofm::FillEdits(const db::Dataset& DataSet, QWidget& Container) {
    for (const db::Field* field : DataSet.fieldList()) {
        QWidget* target = control(Container, "DBE_" + field->FieldName());
        if (!target) continue;
        const std::string value =
            DataSet.Active() && !DataSet.IsEmpty() ? EditTextOf(*field) : std::string();
        if (auto* memo = qobject_cast<QPlainTextEdit*>(target))
            memo->setPlainText(ui::qs(value));
        else if (auto* edit = qobject_cast<QLineEdit*>(target))
            edit->setText(ui::qs(value));
    }
}

EditorText Thelyesbitofm::headerTexts() {
    // The lookup runs anew at each call, so it gives the text as it stands then. It holds this
    // form and must not outlive it. No value means there is no such edit; an empty string means
    // the edit is blank.
    return [this](const std::string& field) -> std::optional<std::string> {
        QWidget* widget = control(*sb_fej, "DBE_" + field);
        if (const auto* edit = qobject_cast<const QLineEdit*>(widget))
            return ui::utf8(edit->text());
        if (const auto* memo = qobject_cast<const QPlainTextEdit*>(widget))
            return ui::utf8(memo->toPlainText());
        return std::nullopt;
    };
}

// The filter's "#NAME" is the corrected invoice's header value, bound as a named value.
void Thelyesbitofm::PickButtonClick(ui::TParaButton& Button) {
    // A placeholder between double quotes is a quoted text in this dialect as well: it names
    // the value just as one between apostrophes does.
    std::string where = Button.param5;
    // In KOD="#AB" the opening quote is at 4, the search for the closing one starts at 6, past the
    // quote and the #, and finds it at 8; the result is KOD='#AB'.
    if (const std::size_t open = where.find("\"#"); open != std::string::npos)
        if (const std::size_t close = where.find('"', open + 2); close != std::string::npos) {
            where[open] = '\'';
            where[close] = '\'';
        }
    const core::PickFilter filter = RecordPickFilter(where, [this](const std::string& field) {
        return q.q_forgfej.FindField(field)
                   ? std::optional<std::string>(headerValue(q.q_forgfej, field))
                   : std::nullopt;
    });
    auto* edit = control<QLineEdit>(*sb_fej, "DBE_" + Button.param1);
    const bool chosen = core::PickFromTable(td_, text::toUpper(Button.param2), filter,
                                            headerValue(q.q_forgfej, Button.param1), false, "", "");
    if (chosen && edit && edit->isEnabled()) {
        // Without a copy map only the button's own edit receives the picked value. With one, each
        // map row copies a column of the picked row into its target edit, and pairs lacking either
        // side are skipped.
        if (Button.param4.empty()) {
            edit->setText(ui::qs(core::PickedValue(td_)));
        } else if (const db::Dataset* picked = core::PickedRow(td_)) {
            for (const masterdata::CopyMapRow& row : masterdata::ReadCopyMap(td_, Button.param4)) {
                auto* target = control<QLineEdit>(*sb_fej, "DBE_" + row.targetField);
                const db::Field* source = picked->FindField(row.sourceColumn);
                if (target && source) target->setText(ui::qs(text::trim(source->AsString())));
            }
        }
    }
    if (edit && edit->isEnabled()) edit->setFocus();
}

void Thelyesbitofm::DateButtonClick(ui::TParaButton& Button) {
    auto* edit = control<QLineEdit>(*sb_fej, "DBE_" + Button.param1);
    if (!edit) return;
    edit->setText(ui::qs(core::PickDate(ui::utf8(edit->text()))));
    edit->setFocus();
}

void Thelyesbitofm::ValueButtonClick(ui::TParaButton& Button) {
    if (auto* edit = control<QLineEdit>(*sb_fej, "DBE_" + Button.param1))
        edit->setText(ui::qs(core::NextInCycle(ui::utf8(edit->text()), Button.param2)));
}

void Thelyesbitofm::NameButtonClick() {
    p_kpsnev->show();
    grid_kpsnev->setFocus();
    OpenCorrectionCashNames(st, q);
}

void Thelyesbitofm::b_kivalasztClick() {
    // The test matters because FillEdits on an empty list would blank the header's name and
    // address edits.
    if (q.q_kpsnev.Active() && !q.q_kpsnev.IsEmpty()) FillEdits(q.q_kpsnev, *sb_fej);
    leaveNamePanel();
}

void Thelyesbitofm::b_kpsmegsemClick() {
    leaveNamePanel();
}

void Thelyesbitofm::leaveNamePanel() {
    // The focus goes to the street edit first so that the step to the next control starts from
    // there. The query is closed last; b_kivalasztClick has already copied the row by then.
    if (auto* street = control(*sb_fej, "DBE_UGYFELUTCA")) {
        street->setFocus();
        ui::focusNextControl(this, true);
    }
    p_kpsnev->hide();
    q.q_kpsnev.Close();
}

void Thelyesbitofm::e_keresChange() {
    // Finds the first name beginning with the typed text, in any case: "ab" matches "Abc" but not
    // "Cab". Returning inside the loop leaves the cursor on the match, the row b_kivalasztClick
    // takes. An empty text matches the first row, and no match goes back to it.
    const std::string typed = text::toUpper(ui::utf8(e_keres->text()));
    for (q.q_kpsnev.First(); !q.q_kpsnev.Eof(); q.q_kpsnev.Next())
        if (text::toUpper(headerValue(q.q_kpsnev, "UGYFELNEV")).rfind(typed, 0) == 0) return;
    q.q_kpsnev.First();
}

}  // namespace zerib::documents
