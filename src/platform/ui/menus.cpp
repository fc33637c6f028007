/*
 * Builds menu entries as QActions and keeps their check marks in a property of their own beside
 * Qt's checked state. Both kinds of mark go through setChecked, which clears the rest of a radio
 * group when one item is checked; makeRadioItem only stores the group and applies the present mark
 * again.
 */
#include "menus.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include "qtext.h"

namespace zerib::ui {

namespace {

const char* const radioProperty = "zerib_radioGroup";

QAction* appendEntry(QWidget* parent, QAction* action) {
    parent->addAction(action);
    return action;
}

}  // namespace

QMenu* addSubmenu(QWidget* parent, std::string_view name, std::string_view caption) {
    auto* menu = new QMenu(qs(caption), parent);
    // The action takes the plain name, so the menu object gets a suffix and a search by objectName
    // can't confuse the two.
    menu->setObjectName(qs(name) + QStringLiteral("_menu"));
    menu->menuAction()->setObjectName(qs(name));
    appendEntry(parent, menu->menuAction());
    return menu;
}

QAction* addItem(QWidget* parent, std::string_view name, std::string_view caption,
                 NotifyEvent handler) {
    auto* item = new QAction(qs(caption), parent);
    item->setObjectName(qs(name));
    if (handler) onClick(item, std::move(handler));
    return appendEntry(parent, item);
}

QAction* addSeparator(QWidget* parent, std::string_view name) {
    auto* item = new QAction(parent);
    item->setSeparator(true);
    item->setObjectName(qs(name));
    return appendEntry(parent, item);
}

std::vector<QAction*> items(const QWidget* menu) {
    const QList<QAction*> list = menu->actions();
    return {list.begin(), list.end()};
}

std::vector<QAction*> items(const QAction* item) {
    return item->menu() ? items(item->menu()) : std::vector<QAction*>{};
}

void setChecked(QAction* item, bool checked) {
    // The property is first set further down, so its absence marks the first call and the
    // connection is made just once per item.
    if (!item->property(checkedProperty).isValid()) {
        // Qt turns the mark over on every click before the handlers run; putting it back
        // first leaves the decision to the item's handler.
        QObject::connect(item, &QAction::triggered, item,
                         [item] { item->setChecked(item->property(checkedProperty).toBool()); });
    }
    item->setCheckable(true);
    // Stored before Qt's state changes, so slots that run on that change already read the new
    // mark.
    item->setProperty(checkedProperty, checked);
    item->setChecked(checked);
    const QVariant group = item->property(radioProperty);
    // Unchecking ends here, which also stops the recursion from the loop below after one level.
    if (!checked || !group.isValid()) return;
    // An action can sit in several menus; the group is cleared in each widget that shows it.
    for (QObject* owner : item->associatedObjects()) {
        const auto* menu = qobject_cast<const QWidget*>(owner);
        if (!menu) continue;
        for (QAction* other : menu->actions())
            if (other != item && other->property(radioProperty) == group &&
                other->property(checkedProperty).toBool())
                setChecked(other, false);
    }
}

void makeRadioItem(QAction* item, int groupIndex) {
    item->setProperty(radioProperty, groupIndex);
    // An item never marked reads as false and becomes checkable but unchecked; one already checked
    // now clears the others of its group.
    setChecked(item, item->property(checkedProperty).toBool());
}

void mirrorEnabled(QAbstractButton* button, QAction* item) {
    button->setEnabled(item->isEnabled());
    // The changed signal also comes for captions and other properties; setting the same state
    // again does nothing. The button as context ends the connection when it is freed.
    QObject::connect(item, &QAction::changed, button,
                     [button, item] { button->setEnabled(item->isEnabled()); });
}

}  // namespace zerib::ui
