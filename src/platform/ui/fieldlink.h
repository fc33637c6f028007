#pragma once

#include <QString>

#include <string>
#include <string_view>

#include "datasource.h"

class QWidget;

namespace zerib::ui {

// The binding of an edit-like control to one field of the data source's dataset. The
// control shows the field's display text, or its edit text while it has the focus; typing
// puts the dataset into edit state (when the source allows it); the typed text reaches the
// field when the focus leaves the control and when the row is posted.
class FieldLink : public DataLink {
  public:
    explicit FieldLink(QWidget* control);

    void setDataField(std::string_view name);
    const std::string& dataField() const { return fieldName_; }
    // The bound field; nullptr while the dataset is closed or has no such field.
    db::Field* field() const;

    // The form's own read-only switch, on top of what the dataset allows.
    void setFormReadOnly(bool readOnly);
    // The field may be changed by typing now.
    bool editable() const;

    // Called by the control before a key changes its text: starts editing the row. False
    // (and the key must be dropped) when the text may not change.
    bool beginTyping();
    void textTyped() { modified_ = true; }
    bool modified() const { return modified_; }
    // Writes typed text into the field; an invalid text throws and stays in the control.
    void writeField();
    // Shows the field's value again, dropping what was typed.
    void reset();

    // For the control's focus events.
    void focusEntered();
    void focusLeft();

  protected:
    virtual QString controlText() const = 0;
    virtual void showText(const QString& text) = 0;
    virtual void showEditable(bool editable) = 0;

    void refresh() override;
    void activeChanged(db::Dataset&) override { refresh(); }
    void stateChanged(db::Dataset&) override;
    void rowChanged(db::Dataset&) override { refresh(); }
    void rowsChanged(db::Dataset&) override { refresh(); }
    void fieldChanged(db::Dataset&, db::Field& changed) override;
    void layoutChanged(db::Dataset&) override { refresh(); }
    void updateRecord(db::Dataset&) override { writeField(); }

  private:
    QWidget* control_;
    std::string fieldName_;
    bool formReadOnly_ = false;
    bool modified_ = false;
};

}  // namespace zerib::ui
