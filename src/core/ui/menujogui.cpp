/*
 * Turns the user's rights into the visible and enabled state of menu actions. ApplyMenuRights asks
 * one FormMenuRights object about the headings and their direct items, giving it the name,
 * caption, tag and position path of each. ApplyAllMenuRights does this for the main form and the
 * listed forms, then sets the feature items and last the quick buttons. That order matters, as
 * each step works on the states left by the one before.
 */
#include "menujogui.h"

#include <QAbstractButton>
#include <QAction>

#include "core/dat.h"
#include "core/menujog.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtext.h"

namespace zerib::core {

namespace {

// An action captioned "-" counts as a separator too, even if Qt does not hold it as one.
bool isSeparator(const QAction* item) {
    return item->isSeparator() || item->text() == QLatin1String("-");
}

void applyToItem(FormMenuRights& rights, QAction* item, const std::string& path) {
    const bool right = rights.MenuItemRight(ui::utf8(item->objectName()), ui::utf8(item->text()),
                                            ui::tag(item), path);
    // Visible first: Qt keeps a hidden action disabled whatever Enabled is set to.
    item->setVisible(right);
    item->setEnabled(right);
}

void applyToFormMenu(Td& td, ui::Form& form, const char* menuName) {
    if (auto* menu = ui::findControl<QWidget>(&form, menuName))
        ApplyMenuRights(td, ui::utf8(form.objectName()), menu, ui::tag(&form));
}

}  // namespace

// A path is the form's tag followed by the positions, written without a divider: with formTag 12
// the third heading is "122" and its first item "1220".
void ApplyMenuRights(Td& td, const std::string& FormName, QWidget* Menu, int formTag) {
    if (!Menu) return;
    FormMenuRights rights(td, FormName);
    const std::vector<QAction*> headings = ui::items(Menu);
    // Separators are skipped but still counted, so an item after one keeps its true position in
    // the path. Inserting or moving an entry changes the paths of those behind it.
    for (std::size_t h = 0; h < headings.size(); ++h) {
        if (isSeparator(headings[h])) continue;
        const std::string headingPath = std::to_string(formTag) + std::to_string(h);
        applyToItem(rights, headings[h], headingPath);
        const std::vector<QAction*> entries = ui::items(headings[h]);
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (!isSeparator(entries[i]))
                applyToItem(rights, entries[i], headingPath + std::to_string(i));
    }
}

void ApplyAllMenuRights(Td& td, ui::Form& mainForm) {
    applyToFormMenu(td, mainForm, "mm");
    if (ui::Application* app = ui::Application::instance())
        for (const char* name : FormsWithRightsMenu)
            if (ui::Form* form = app->forms().findByName(name))
                applyToFormMenu(td, *form, "almenu");
    // Visibility that follows a feature, set after the rights: an item shown here keeps the
    // Enabled state its right gave it.
    for (const FeatureItem& feature : FeatureItems(td))
        if (auto* item = ui::findControl<QAction>(&mainForm, feature.item))
            item->setVisible(feature.visible);
    // Comes last because it copies the final state of the item: one hidden by its feature is
    // disabled in Qt, and so its button is disabled as well. A pair with either half missing is
    // passed over.
    for (const QuickButton& quick : QuickButtons) {
        auto* button = ui::findControl<QAbstractButton>(&mainForm, quick.button);
        auto* item = ui::findControl<QAction>(&mainForm, quick.item);
        if (button && item) button->setEnabled(item->isEnabled());
    }
}

}  // namespace zerib::core
