#include <QMenu>
#include <QMenuBar>

#include "bizfelfm.h"
#include "platform/ui/menus.h"

namespace zerib::documents {

// The items whose work comes with the line entry, the base-document choice and the store
// are in place already, so that the menu rights of "bizfelfm" find them.
void Tbizfelfm::buildMenu() {
    QMenu* lines = ui::addSubmenu(almenu, "Ttel1", "Tétel");
    Ttel1 = lines->menuAction();
    ui::addItem(lines, "Teljesraktrkszlettvteleabizonylatra1",
                "Teljes raktárkészlet átvétele a bizonylatra");
    Tbbcikkkivlasztsaegyszerre1 =
        ui::addItem(lines, "Tbbcikkkivlasztsaegyszerre1", "Több cikk kiválasztása egyszerre");
    QMenu* document = ui::addSubmenu(almenu, "Bizonylat1", "Bizonylat");
    Alapbizonylatkivlasztsa1 =
        ui::addItem(document, "Alapbizonylatkivlasztsa1", "Alapbizonylat kiválasztása");
    ui::addItem(document, "Bizonylatbefejezse1", "Bizonylat befejezése");
    ui::addItem(document, "Bizonylatprbanyomat1", "Bizonylat próbanyomat");
    ui::addItem(document, "Bizonylatadatainakellenrzse1", "Bizonylat adatainak ellenőrzése");
    ui::addItem(almenu, "Visszatrolsnlkl1", "Vissza tárolás nélkül", [this](QObject*) { close(); });
}

}  // namespace zerib::documents
