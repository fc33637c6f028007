/*
 * Shows a list of texts as radio buttons in a grid, each with its list position as id in the
 * button group. Reading, checking and counting items all go through that group, so the ids must
 * stay equal to the positions.
 */
#include "radiogroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

#include <algorithm>

#include "application.h"
#include "qtext.h"

namespace zerib::ui {

RadioGroup::RadioGroup(QWidget* parent)
    : QGroupBox(parent), group_(new QButtonGroup(this)), layout_(new QGridLayout(this)) {
    // idClicked comes from the user's clicks, not from setItemIndex. The handler is looked up at
    // each click, so it may be set or replaced later.
    connect(group_, &QButtonGroup::idClicked, this, [this] {
        if (onClick_) runGuarded([this] { onClick_(this); });
    });
}

void RadioGroup::setItems(const std::vector<std::string>& items, int columns) {
    for (QAbstractButton* b : group_->buttons()) {
        group_->removeButton(b);
        delete b;
    }
    columns = std::max(columns, 1);
    // Rounds up, and the buttons fill column by column: 5 items in 2 columns give 3 rows, items 0
    // to 2 on the left, 3 and 4 on the right. With no items rows is 0, but the loop that divides
    // by it doesn't run.
    const int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        auto* b = new QRadioButton(qs(items[i]), this);
        group_->addButton(b, i);
        layout_->addWidget(b, i % rows, i / rows);
    }
}

int RadioGroup::count() const {
    return static_cast<int>(group_->buttons().size());
}

std::string RadioGroup::item(int index) const {
    QAbstractButton* b = group_->button(index);
    return b ? utf8(b->text()) : std::string();
}

int RadioGroup::itemIndex() const {
    return group_->checkedId();
}

void RadioGroup::setItemIndex(int index) {
    if (QAbstractButton* b = group_->button(index)) {
        b->setChecked(true);
        return;
    }
    // No item: every button up.
    group_->setExclusive(false);
    // An exclusive group does not let its checked button be unchecked, hence the switch around
    // this loop.
    for (QAbstractButton* b : group_->buttons()) b->setChecked(false);
    group_->setExclusive(true);
}

}  // namespace zerib::ui
