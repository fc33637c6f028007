#pragma once

#include <functional>

#include "core/mainmenu.h"

class QObject;
class QWidget;

namespace zerib::core {

// Fills a menu bar from MainMenuEntries(): headings and submenus as menus, items as actions
// named and captioned as listed, each entry's Tag set to its level, separators in place.
// A click on an item calls onClick with the item's entry and the item itself as sender.
using MainMenuClick = std::function<void(const MainMenuEntry& entry, QObject* sender)>;
void BuildMainMenu(QWidget* menuBar, MainMenuClick onClick);

}  // namespace zerib::core
