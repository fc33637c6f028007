#include "mainmenuui.h"

#include <QMenu>
#include <QWidget>

#include "platform/ui/controls.h"
#include "platform/ui/menus.h"

namespace zerib::core {

void BuildMainMenu(QWidget* menuBar, MainMenuClick onClick) {
    // The parent of an entry follows from its level: the bar, the last heading, the last
    // submenu. An entry of a higher level closes the heading or submenu before it, so an
    // item can never slip into a menu it does not follow.
    QMenu* heading = nullptr;
    QMenu* submenu = nullptr;
    for (const MainMenuEntry& entry : MainMenuEntries()) {
        if (entry.level <= 2) submenu = nullptr;
        if (entry.level <= 1) heading = nullptr;
        QWidget* parent = entry.level == 1   ? menuBar
                          : entry.level == 2 ? static_cast<QWidget*>(heading)
                          : entry.level == 3 ? static_cast<QWidget*>(submenu)
                                             : nullptr;
        if (!parent) throw std::logic_error(std::string("Menüpont helye hibás: ") + entry.name);
        QObject* action = nullptr;
        switch (entry.kind) {
            case MainMenuEntry::Kind::Heading:
                heading = ui::addSubmenu(parent, entry.name, entry.caption);
                action = heading->menuAction();
                break;
            case MainMenuEntry::Kind::Submenu:
                submenu = ui::addSubmenu(parent, entry.name, entry.caption);
                action = submenu->menuAction();
                break;
            case MainMenuEntry::Kind::Separator:
                action = ui::addSeparator(parent, entry.name);
                break;
            case MainMenuEntry::Kind::Item:
                action =
                    ui::addItem(parent, entry.name, entry.caption,
                                [&entry, onClick](QObject* sender) { onClick(entry, sender); });
                break;
        }
        ui::setTag(action, entry.level);
    }
}

}  // namespace zerib::core
