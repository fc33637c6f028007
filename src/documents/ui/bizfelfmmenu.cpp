/*
 * Fills the form's menu with a submenu for the lines, a submenu for the document and one item for
 * leaving without storing. The items hold no logic: each one forwards to a click method of the
 * form through a lambda that captures the form, so they may fire only while the form lives. Three
 * of the actions are also kept in members, where the rest of the form can reach them.
 */
#include <QMenu>
#include <QMenuBar>

#include "bizfelfm.h"
#include "platform/ui/menus.h"

namespace zerib::documents {

// Every item is in place from the start, so that the menu rights of "bizfelfm" find them; the
// base-document choice gets its work with the base documents.
void Tbizfelfm::buildMenu() {
    // The second argument is the item's internal name and the third its caption. Since the menu
    // rights go by names, a caption can be reworded freely, but a renamed item would no longer
    // match its right.
    QMenu* lines = ui::addSubmenu(almenu, "Ttel1", "Tétel");
    Ttel1 = lines->menuAction();
    // This handler and b_okeClick take the sender, so the action is passed on to them; the other
    // lambdas drop it.
    ui::addItem(lines, "Ujtetelsor1", "Uj tételsor", [this](QObject* s) { UjtetelClick(s); });
    ui::addItem(lines, "Modositasegysor1", "Módosítás (egy sor)",
                [this](QObject*) { ModositasClick(); });
    ui::addItem(lines, "Sortorlese1", "Sor törlése", [this](QObject*) { TorlesClick(); });
    ui::addItem(lines, "OKsortarolasa1", "OK, sor tárolása", [this](QObject* s) { b_okeClick(s); });
    ui::addItem(lines, "Mgsemtroljuk1", "Nem tároljuk mégsem ",
                [this](QObject*) { Mgsemtroljuk1Click(); });
    ui::addItem(lines, "Mindensortorlese1", "Minden sor törlése",
                [this](QObject*) { MindensortorleseClick(); });
    ui::addItem(lines, "Elsosor1", "Első sor", [this](QObject*) { ElsosorClick(); });
    ui::addItem(lines, "Elozosor1", "Előző sor", [this](QObject*) { ElozosorClick(); });
    ui::addItem(lines, "Kovetkezosor1", "Következő sor", [this](QObject*) { KovetkezosorClick(); });
    ui::addItem(lines, "Utolsosor1", "Utolsó sor", [this](QObject*) { UtolsosorClick(); });
    ui::addItem(lines, "Teljesraktrkszlettvteleabizonylatra1",
                "Teljes raktárkészlet átvétele a bizonylatra",
                [this](QObject*) { teljesraktarkeszletClick(); });
    Tbbcikkkivlasztsaegyszerre1 =
        ui::addItem(lines, "Tbbcikkkivlasztsaegyszerre1", "Több cikk kiválasztása egyszerre",
                    [this](QObject*) { tobbtetelClick(); });
    QMenu* document = ui::addSubmenu(almenu, "Bizonylat1", "Bizonylat");
    Alapbizonylatkivlasztsa1 =
        ui::addItem(document, "Alapbizonylatkivlasztsa1", "Alapbizonylat kiválasztása",
                    [this](QObject*) { AlapbizonylatkivalasztasaClick(); });
    ui::addItem(document, "Bizonylatbefejezse1", "Bizonylat befejezése",
                [this](QObject*) { BizonylatbefejezeseClick(); });
    ui::addItem(document, "Bizonylatprbanyomat1", "Bizonylat próbanyomat",
                [this](QObject*) { Nyomtatsielnzetikp1Click(); });
    ui::addItem(document, "Bizonylatadatainakellenrzse1", "Bizonylat adatainak ellenőrzése",
                [this](QObject*) { Bizonylatadatainakellenrzse1Click(); });
    // Added to almenu itself, so it stands beside the two submenus and not inside one.
    ui::addItem(almenu, "Visszatrolsnlkl1", "Vissza tárolás nélkül",
                [this](QObject*) { VegeClick(); });
}

}  // namespace zerib::documents
