/*
 * Builds a form's content from code: a central widget with one vertical column that takes rows and
 * button bars. label, edit, button and grid only create named controls; row, inLine and buttonBar
 * put them into layouts. A control or an inLine cell that is never passed on to a layout gets no
 * place in the column.
 */
#include "formbuilder.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dbgrid.h"
#include "events.h"
#include "form.h"

namespace zerib::ui {

FormBuilder::FormBuilder(Form& form) : body_(new QWidget(&form)) {
    form.setCentralWidget(body_);
    column_ = new QVBoxLayout(body_);
}

FormBuilder FormBuilder::dialog(Form& form, std::string_view caption) {
    form.setCaption(caption);
    form.setBorderStyle(BorderStyle::Dialog);
    form.setBorderIcons(false);
    FormBuilder builder(form);
    // The content is held at the size its controls need and follows them when they change.
    builder.column_->setSizeConstraint(QLayout::SetFixedSize);
    return builder;
}

QLabel* FormBuilder::label(std::string_view name, std::string_view caption, QWidget* parent) {
    return named(new QLabel(qs(caption), parent ? parent : body_), name);
}

QLineEdit* FormBuilder::edit(std::string_view name, EditStyle style, QWidget* parent) {
    auto* e = make<QLineEdit>(name, parent);
    setCharCase(e, style.charCase);
    if (style.secret) e->setEchoMode(QLineEdit::Password);
    if (style.moveFocus) moveFocusWithKeys(e);
    return e;
}

QPushButton* FormBuilder::button(std::string_view name, std::string_view caption, QWidget* parent) {
    return named(new QPushButton(qs(caption), parent ? parent : body_), name);
}

DBGrid* FormBuilder::grid(std::string_view name, DataSource* source,
                          std::initializer_list<ColumnSpec> columns, bool rowSelect) {
    auto* g = make<DBGrid>(name);
    g->setDataSource(source);
    for (const ColumnSpec& c : columns) g->addColumn(c.field, c.title, c.width);
    g->setRowSelect(rowSelect);
    return g;
}

QLabel* FormBuilder::row(std::string_view labelName, std::string_view caption, QWidget* control) {
    // All rows share one grid, which sits in the column where the first row put it. A row added
    // after a button bar therefore still appears above that bar.
    if (!rows_) {
        rows_ = new QGridLayout;
        column_->addLayout(rows_);
    }
    QLabel* l = label(labelName, caption);
    rows_->addWidget(l, rowCount_, 0);
    rows_->addWidget(control, rowCount_++, 1);
    return l;
}

QWidget* FormBuilder::inLine(std::string_view name, std::initializer_list<QWidget*> controls) {
    auto* cell = new QWidget(body_);
    if (!name.empty()) named(cell, name);
    auto* line = new QHBoxLayout(cell);
    line->setContentsMargins(0, 0, 0, 0);
    // Adding a control to the layout also makes it a child of the cell, so hiding or disabling the
    // cell affects the whole line.
    for (QWidget* control : controls) line->addWidget(control);
    return cell;
}

QHBoxLayout* FormBuilder::buttonBar(std::initializer_list<QWidget*> buttons, bool alignRight) {
    auto* bar = new QHBoxLayout;
    // The stretch takes up the spare width before the buttons and pushes them to the right.
    if (alignRight) bar->addStretch();
    for (QWidget* b : buttons) bar->addWidget(b);
    column_->addLayout(bar);
    return bar;
}

}  // namespace zerib::ui
