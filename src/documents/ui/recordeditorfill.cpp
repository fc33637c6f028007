/*
 * Carries values between a record and the edits that stand for its columns, and serves the
 * editor's buttons. A control belongs to a column by its name alone, so the routines work on a
 * built editor as well as on a form with its own edits. Filling goes from the dataset's fields to
 * the controls, applying goes from the controls to a query's fields or parameters, and saving
 * reads the texts through the function EditorTextsOf returns.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/ui/codetablesui.h"
#include "core/ui/getdatumfm.h"
#include "masterdata/vezerlo.h"
#include "platform/db/query.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/qtext.h"
#include "recordeditor.h"

// Moving values between the record editor's controls and its row, and its buttons.
namespace zerib::documents {

namespace {

// The container's control of that name, its case ignored ("E_KOD" finds "e_kod").
template <class T = QWidget>
T* control(QWidget& container, std::string_view name) {
    // Searches children at every depth and takes the first match of type T. A control with the
    // right name but another type is not found, and callers have to expect null.
    const QString wanted = ui::qs(name);
    for (T* child : container.findChildren<T*>())
        if (child->objectName().compare(wanted, Qt::CaseInsensitive) == 0) return child;
    return nullptr;
}

// No value means there is no such control, or one that holds no editable text; an empty edit gives
// an empty string instead. A null widget is allowed, since qobject_cast passes null through.
std::optional<std::string> textOf(const QWidget* widget) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) return ui::utf8(edit->text());
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(widget))
        return ui::utf8(memo->toPlainText());
    return std::nullopt;
}

QLineEdit* fieldEdit(QWidget& container, const ui::TParaButton& button) {
    return control<QLineEdit>(container, "E_" + button.param1);
}

}  // namespace

// The function looks the control up at each call, so it gives the text of that moment. It keeps a
// reference to Container, which must outlive it.
EditorText EditorTextsOf(QWidget& Container) {
    return
        [&Container](const std::string& field) { return textOf(control(Container, "E_" + field)); };
}

void FillFieldEditor(const db::Dataset& DataSet, QWidget& Container) {
    for (const db::Field* field : DataSet.fieldList()) {
        QWidget* target = control(Container, "E_" + field->FieldName());
        if (!target) continue;
        const std::string typeName = core::Td::FieldTypeName(field->DataType());
        if (auto* memo = qobject_cast<QPlainTextEdit*>(target)) {
            memo->setPlainText(ui::qs(field->AsString()));
            ui::setTag(memo, 0);
        } else if (auto* edit = qobject_cast<QLineEdit*>(target)) {
            if (typeName != "FLOAT") {
                edit->setText(ui::qs(field->AsString()));
                continue;
            }
            // An edit that names its number format in its hint shows the value so.
            const std::string format = ui::hint(edit);
            // Without a format the value is rounded to three decimals first, so 12.34567 is shown
            // as 12.346.
            edit->setText(ui::qs(
                format.empty() ? text::formatFloatGeneral(core::RoundDecimals(3, field->AsFloat()))
                               : text::formatFloat(format, field->AsFloat())));
        }
    }
}

// Line edits and memos are emptied whatever their names, including disabled and read-only ones, so
// the container should hold no input that has to survive.
void ClearFieldEditor(QWidget& Container) {
    for (auto* edit : Container.findChildren<QLineEdit*>()) edit->clear();
    for (auto* memo : Container.findChildren<QPlainTextEdit*>()) memo->clear();
    // The look-up texts; the captions stay.
    for (auto* label : Container.findChildren<QLabel*>())
        if (label->objectName().startsWith("PF1_", Qt::CaseInsensitive)) label->clear();
}

void ApplyEditorsToQuery(db::Query& DataSet, QWidget& Container) {
    // The first line of the SQL decides where the values go: into the current row's fields for a
    // SELECT, otherwise into the statement's parameters. Case and surrounding blanks do not
    // matter, and a query without SQL is treated as a statement.
    const std::string firstLine =
        DataSet.SQL().Count() == 0 ? std::string() : text::toUpper(text::trim(DataSet.SQL()[0]));
    const bool statement = firstLine.substr(0, 6) != "SELECT";
    for (QWidget* widget : Container.findChildren<QWidget*>()) {
        const auto* edit = qobject_cast<const QLineEdit*>(widget);
        const auto* memo = qobject_cast<const QPlainTextEdit*>(widget);
        // Disabled and read-only controls are passed over, so the fields or parameters behind them
        // keep their values.
        if ((!edit && !memo) || !widget->isEnabled() || (edit && edit->isReadOnly()) ||
            (memo && memo->isReadOnly()))
            continue;
        const std::string name = ui::utf8(widget->objectName());
        const std::size_t underscore = name.find('_');
        if (underscore == std::string::npos) continue;
        // The column is what follows the first underscore, up to 30 characters: "e_sajat_kod"
        // gives SAJAT_KOD. The prefix itself is not checked, and a name that matches no parameter
        // or field is ignored below.
        const std::string column = text::toUpper(name.substr(underscore + 1, 30));
        const std::string value = textOf(widget).value_or("");
        if (statement) {
            if (db::Param* param = DataSet.Params().FindParam(column)) param->SetAsString(value);
        } else if (db::Field* field = DataSet.FindField(column)) {
            field->SetAsString(value);
        }
    }
}

bool SaveFieldEditor(core::Td& td, db::Query& Source, db::Query& UpdateQuery,
                     db::Query& InsertQuery, std::string& Mode, QWidget& Container) {
    return documents::SaveFieldEditor(td, Source, UpdateQuery, InsertQuery, Mode,
                                      EditorTextsOf(Container));
}

void PickButtonClick(core::Td& td, QWidget& Container, ui::TParaButton& Button) {
    QLineEdit* edit = fieldEdit(Container, Button);
    // The filter is made from the texts now in the editor, so a pick can depend on what other
    // fields hold.
    const core::PickFilter filter = RecordPickFilter(Button.param5, EditorTextsOf(Container));
    const std::string search = edit ? ui::utf8(edit->text()) : std::string();
    if (core::PickFromTable(td, text::toUpper(Button.param2), filter, search, false, "", "")) {
        if (edit) edit->setText(ui::qs(core::PickedValue(td)));
        // With a copy map named in param4, further columns of the picked row go into their own
        // edits. A map row is skipped if its edit or its source column does not exist.
        const db::Dataset* picked = Button.param4.empty() ? nullptr : core::PickedRow(td);
        if (picked)
            for (const masterdata::CopyMapRow& row : masterdata::ReadCopyMap(td, Button.param4)) {
                auto* target = control<QLineEdit>(Container, "E_" + row.targetField);
                const db::Field* source = picked->FindField(row.sourceColumn);
                if (target && source) target->setText(ui::qs(source->AsString()));
            }
    }
    // The focus goes back to the edit whether or not something was picked.
    if (edit && edit->isEnabled()) edit->setFocus();
}

void DateButtonClick(QWidget& Container, ui::TParaButton& Button) {
    QLineEdit* edit = fieldEdit(Container, Button);
    if (!edit) return;
    edit->setText(ui::qs(core::PickDate(ui::utf8(edit->text()))));
    edit->setFocus();
}

void ValueButtonClick(QWidget& Container, ui::TParaButton& Button) {
    if (QLineEdit* edit = fieldEdit(Container, Button))
        edit->setText(ui::qs(core::NextInCycle(ui::utf8(edit->text()), Button.param2)));
}

}  // namespace zerib::documents
