#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "events.h"

class QAbstractButton;
class QAction;
class QMenu;
class QWidget;

// Menus of forms: the form's menu bar ("mm", "almenu") holds headings, headings hold items
// and submenus down to the third level. Every item and heading is a QAction whose
// objectName is its component name: the rights table stores these names, so they never
// change. Captions carry "&" before the accelerator letter.
//
// Positions count every entry of a menu, separators included, as the rights' position paths
// do: items(menu)[i] is the i-th entry.
namespace zerib::ui {

// The mark an item shows, kept apart from Qt's own toggling.
inline constexpr char checkedProperty[] = "zerib_checked";

// Adds a heading or submenu to a menu bar or menu; its action carries name and caption.
QMenu* addSubmenu(QWidget* parent, std::string_view name, std::string_view caption);
QAction* addItem(QWidget* parent, std::string_view name, std::string_view caption,
                 NotifyEvent handler = {});
QAction* addSeparator(QWidget* parent, std::string_view name = {});

// The entries of a menu bar or menu, by position.
std::vector<QAction*> items(const QWidget* menu);
// The entries under a heading or submenu item; empty for a plain item.
std::vector<QAction*> items(const QAction* item);

// The check mark is set by code only: clicking an item does not change it, its handler does.
void setChecked(QAction* item, bool checked);
// A radio item: checking it unchecks the other items of its group in the same menu.
void makeRadioItem(QAction* item, int groupIndex);

// A quick button that mirrors the Enabled state of its menu item.
void mirrorEnabled(QAbstractButton* button, QAction* item);

}  // namespace zerib::ui
