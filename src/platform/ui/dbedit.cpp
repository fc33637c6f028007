/*
 * Text controls that edit one dataset field. A key or input-method commit that would change the
 * text first asks the link through mayType, and the Qt base class gets the event only if the link
 * agrees. The text signal then leads to textTyped, leaving the control runs focusLeft, and the
 * field's own text comes back through showText.
 */
#include "dbedit.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include "application.h"
#include "events.h"

namespace zerib::ui {

namespace {

// Judges the key, not its result: Backspace in an empty edit counts too. Ctrl+C gives false, so
// copying starts no edit, while a plain "c" gives true.
bool changesText(const QKeyEvent* e, bool multiLine) {
    if (e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut) ||
        e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo) ||
        e->matches(QKeySequence::DeleteEndOfWord) || e->matches(QKeySequence::DeleteStartOfWord))
        return true;
    switch (e->key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return multiLine;
        default:
            break;
    }
    const QString t = e->text();
    return !t.isEmpty() && t.front().isPrint() && !(e->modifiers() & Qt::ControlModifier);
}

bool windowFocusChange(const QFocusEvent* e) {
    return e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason;
}

// Asks the link whether a key may change the control's text, starting the row's edit.
bool mayType(FieldLink& link) {
    // If beginTyping throws, ok is never assigned, and a guarded failure counts as a refusal.
    bool ok = false;
    runGuarded([&] { ok = link.beginTyping(); });
    return ok;
}

}  // namespace

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent), FieldLink(this) {
    connect(this, &QLineEdit::textEdited, this, [this] { textTyped(); });
    setLeavingCheck(this, [this] { return runGuarded([this] { focusLeft(); }); });
    // DBEdit::setReadOnly sets the form's switch; the qualified call reaches the widget's own
    // state.
    QLineEdit::setReadOnly(true);
}

void DBEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && modified()) {
        reset();
        selectAll();
        return;
    }
    if (changesText(event, false) && !mayType(*this)) return;
    QLineEdit::keyPressEvent(event);
}

void DBEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (!event->commitString().isEmpty() && !mayType(*this)) return;
    QLineEdit::inputMethodEvent(event);
}

void DBEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    if (!windowFocusChange(event)) focusEntered();
}

void DBEdit::showText(const QString& text) {
    // QLineEdit::setText moves the cursor to the end and clears the undo history, so equal text is
    // left alone.
    if (text != QLineEdit::text()) setText(text);
}

void DBEdit::showEditable(bool editable) {
    QLineEdit::setReadOnly(!editable);
}

// fieldMaxLength_ remembers the limit set here last. With a String field of size 20 both lengths
// become 20; after a form's setMaxLength(10) they differ, and the form's 10 stays.
void DBEdit::refresh() {
    // A text field's declared size limits typing unless the form chose a length itself.
    if (const db::Field* f = field(); f && maxLength() == fieldMaxLength_) {
        const bool text = f->DataType() == db::FieldType::String ||
                          f->DataType() == db::FieldType::FixedChar ||
                          f->DataType() == db::FieldType::WideString;
        fieldMaxLength_ = text && f->Size() > 0 ? f->Size() : unlimitedLength;
        setMaxLength(fieldMaxLength_);
    }
    FieldLink::refresh();
}

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent), FieldLink(this) {
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // Unlike QLineEdit's textEdited, this signal also fires for setPlainText, so showText
        // raises showing_ to keep the field's text from counting as typing.
        if (!showing_) textTyped();
    });
    setLeavingCheck(this, [this] { return runGuarded([this] { focusLeft(); }); });
    QPlainTextEdit::setReadOnly(true);
}

void DBMemo::keyPressEvent(QKeyEvent* event) {
    if (changesText(event, true) && !mayType(*this)) return;
    QPlainTextEdit::keyPressEvent(event);
}

void DBMemo::inputMethodEvent(QInputMethodEvent* event) {
    if (!event->commitString().isEmpty() && !mayType(*this)) return;
    QPlainTextEdit::inputMethodEvent(event);
}

void DBMemo::focusInEvent(QFocusEvent* event) {
    QPlainTextEdit::focusInEvent(event);
    if (!windowFocusChange(event)) focusEntered();
}

void DBMemo::showText(const QString& text) {
    if (text == toPlainText()) return;
    showing_ = true;
    setPlainText(text);
    showing_ = false;
}

}  // namespace zerib::ui
