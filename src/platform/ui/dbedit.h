#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>

#include "fieldlink.h"

namespace zerib::ui {

// An edit bound to a field ("DBE_" + the field's name on run-time panels). A text field's
// declared size limits the typed length unless the form sets a maximum length. Esc drops
// what was typed since the field was last written.
class DBEdit : public QLineEdit, public FieldLink {
    Q_OBJECT
  public:
    explicit DBEdit(QWidget* parent = nullptr);

    // The form's read-only switch; the dataset's state and the field decide the rest.
    void setReadOnly(bool readOnly) { setFormReadOnly(readOnly); }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

    QString controlText() const override { return text(); }
    void showText(const QString& text) override;
    void showEditable(bool editable) override;
    void refresh() override;

  private:
    static constexpr int unlimitedLength = 32767;  // QLineEdit's own default
    int fieldMaxLength_ = unlimitedLength;
};

// A memo bound to a text field ("M_" + the field's name). Enter starts a new line.
class DBMemo : public QPlainTextEdit, public FieldLink {
    Q_OBJECT
  public:
    explicit DBMemo(QWidget* parent = nullptr);

    void setReadOnly(bool readOnly) { setFormReadOnly(readOnly); }

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

    QString controlText() const override { return toPlainText(); }
    void showText(const QString& text) override;
    void showEditable(bool editable) override { QPlainTextEdit::setReadOnly(!editable); }

  private:
    bool showing_ = false;
};

}  // namespace zerib::ui
