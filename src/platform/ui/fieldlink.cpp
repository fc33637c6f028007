/*
 * Keeps an edit control and one dataset field in step. Before a key changes the text, beginTyping
 * puts the row into edit state, and textTyped then marks the text as modified. writeField carries
 * marked text to the field, while refresh goes the other way and clears the mark, so any refresh
 * drops unwritten text.
 */
#include "fieldlink.h"

#include <QWidget>

#include "qtext.h"

namespace zerib::ui {

namespace {

bool editing(const db::Dataset& ds) {
    return ds.State() == db::DatasetState::Edit || ds.State() == db::DatasetState::Insert;
}

}  // namespace

FieldLink::FieldLink(QWidget* control) : DataLink(control), control_(control) {}

void FieldLink::setDataField(std::string_view name) {
    fieldName_ = name;
    refresh();
}

db::Field* FieldLink::field() const {
    return linkActive() && !fieldName_.empty() ? dataSet()->FindField(fieldName_) : nullptr;
}

void FieldLink::setFormReadOnly(bool readOnly) {
    formReadOnly_ = readOnly;
    showEditable(editable());
}

bool FieldLink::editable() const {
    const db::Field* f = field();
    // This test comes first: a field is found only through an active link, so dataSet() can be
    // dereferenced below.
    if (!f || formReadOnly_ || f->ReadOnly() || f->Calculated()) return false;
    const db::Dataset& ds = *dataSet();
    if (editing(ds)) return true;
    return ds.CanModify() && dataSource() && dataSource()->autoEdit();
}

bool FieldLink::beginTyping() {
    if (!editable()) return false;
    db::Dataset& ds = *dataSet();
    if (!editing(ds)) {
        // Edit may show the row again; what the control shows is the field's value until
        // the key arrives.
        ds.Edit();
        if (!editing(ds)) return false;
    }
    return true;
}

void FieldLink::writeField() {
    db::Field* f = field();
    if (!modified_ || !f) return;
    const QString typed = controlText();
    if (db::isNumericType(f->DataType()))
        f->SetAsString(numberFromTyped(typed));
    else
        f->SetAsString(utf8(typed));
    // Not reached when SetAsString throws, so the text stays marked and the next write tries it
    // again.
    modified_ = false;
    refresh();
}

void FieldLink::reset() {
    modified_ = false;
    refresh();
}

void FieldLink::focusEntered() {
    if (!modified_) refresh();
}

void FieldLink::focusLeft() {
    writeField();
    if (!modified_) refresh();
}

void FieldLink::refresh() {
    modified_ = false;
    const db::Field* f = field();
    QString text;
    if (f) {
        // A focused control shows the text to be edited, the others the formatted one. Both focus
        // events therefore end in a refresh unless typed text is still waiting.
        if (!control_->hasFocus())
            text = qs(f->DisplayText());
        else if (db::isNumericType(f->DataType()))
            text = numberEditText(f->AsString());
        else
            text = qs(f->AsString());
    }
    showText(text);
    showEditable(editable());
}

void FieldLink::stateChanged(db::Dataset&) {
    showEditable(editable());
}

void FieldLink::fieldChanged(db::Dataset&, db::Field& changed) {
    if (&changed == field()) refresh();
}

}  // namespace zerib::ui
