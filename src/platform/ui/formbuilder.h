#pragma once

#include <QString>

#include <initializer_list>
#include <string_view>
#include <utility>

#include "controls.h"
#include "qtext.h"

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

// How a form makes its controls: every control gets its component name as objectName, so
// code, rights rows and tests find it; the common arrangements (a column of label-and-control
// rows, a bar of buttons, the modal dialog's frame) are made here once.
namespace zerib::ui {

class DataSource;
class DBGrid;
class Form;

// A column of a grid: the field, its title, its width in pixels (0: as wide as it needs).
struct ColumnSpec {
    std::string_view field;
    std::string_view title = {};
    int width = 0;
};

// The control with its component name.
template <class T>
T* named(T* control, std::string_view name) {
    control->setObjectName(qs(name));
    return control;
}

// How a line edit takes what is typed.
struct EditStyle {
    CharCase charCase = CharCase::Normal;
    bool secret = false;     // shows dots in place of the letters
    bool moveFocus = false;  // Enter and Down go to the next control, Up to the previous
};

class FormBuilder {
  public:
    // Builds into a new central widget of the form, its controls in a column.
    explicit FormBuilder(Form& form);
    // The modal dialog: the caption, a dialog border without icons, a column that keeps the
    // size its controls need.
    static FormBuilder dialog(Form& form, std::string_view caption);

    QWidget* body() const { return body_; }
    QVBoxLayout* column() const { return column_; }

    // A control of type T made on parent (the body when none is given), not yet placed.
    template <class T>
    T* make(std::string_view name, QWidget* parent = nullptr) {
        return named(new T(parent ? parent : body_), name);
    }
    QLabel* label(std::string_view name, std::string_view caption, QWidget* parent = nullptr);
    QLineEdit* edit(std::string_view name, EditStyle style = {}, QWidget* parent = nullptr);
    QPushButton* button(std::string_view name, std::string_view caption, QWidget* parent = nullptr);

    // A grid of the rows of source with the columns in order; rowSelect marks whole rows.
    DBGrid* grid(std::string_view name, DataSource* source,
                 std::initializer_list<ColumnSpec> columns, bool rowSelect = false);

    // A row of the column's label-and-control grid: the caption in a label of its own name,
    // the control beside it. The grid joins the column at its first row.
    QLabel* row(std::string_view labelName, std::string_view caption, QWidget* control);

    // The controls side by side in one cell (named when a name is given), not yet placed: for
    // a row's control or the column.
    QWidget* inLine(std::string_view name, std::initializer_list<QWidget*> controls);

    // The buttons side by side in the column; with alignRight they keep to the right edge.
    QHBoxLayout* buttonBar(std::initializer_list<QWidget*> buttons, bool alignRight = true);

  private:
    QWidget* body_;
    QVBoxLayout* column_;
    QGridLayout* rows_ = nullptr;
    int rowCount_ = 0;
};

}  // namespace zerib::ui
