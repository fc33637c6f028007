/*
 * Tells the user's ticks from those the program sets. Both reach itemChanged, so addLine and
 * setChecked raise settingByCode_ around their changes, and the handler runs only while it is
 * down.
 */
#include "checklistbox.h"

#include "application.h"
#include "qtext.h"

namespace zerib::ui {

CheckListBox::CheckListBox(QWidget* parent) : QListWidget(parent) {
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* changed) {
        if (settingByCode_ || !onClickCheck_) return;
        // Made current first, because the handler receives only the list and finds the line
        // through it.
        setCurrentItem(changed);
        runGuarded([this] { onClickCheck_(this); });
    });
}

void CheckListBox::addLine(std::string_view text, bool checked) {
    // The constructor puts the line into the list at once, so setting its flags and state already
    // emits itemChanged.
    settingByCode_ = true;
    auto* line = new QListWidgetItem(qs(text), this);
    line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
    line->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    settingByCode_ = false;
}

std::string CheckListBox::line(int index) const {
    // An index outside the list gives no item, hence an empty text.
    const QListWidgetItem* l = item(index);
    return l ? utf8(l->text()) : std::string();
}

bool CheckListBox::checked(int index) const {
    const QListWidgetItem* l = item(index);
    return l && l->checkState() == Qt::Checked;
}

void CheckListBox::setChecked(int index, bool checked) {
    if (QListWidgetItem* l = item(index)) {
        settingByCode_ = true;
        l->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        settingByCode_ = false;
    }
}

}  // namespace zerib::ui
