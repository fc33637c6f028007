#include "menujog.h"

#include <QAbstractButton>
#include <QAction>

#include <map>

#include "core/dat.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/form.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtext.h"

namespace zerib::core {

namespace {

std::string withoutAmpersands(std::string caption) {
    std::erase(caption, '&');
    return caption;
}

// The MENUK rows of one form, and the registration of the items that have none yet.
class FormMenuRights {
  public:
    FormMenuRights(Td& td, std::string formName) : td_(td), formName_(std::move(formName)) {
        db::Statement rows(td_.db1,
                           "select jogosult, cegspec, telephely, menuitem from menuk "
                           "Where Form= :form");
        rows.setParam("form", formName_);
        rows.open();
        while (rows.fetch()) rights_[rows.value(3).asString()] = rows.value(0).asString();
    }

    bool MenuItemRight(const std::string& ItemName, const std::string& Caption, int Tag,
                       const std::string& path) {
        if (auto found = rights_.find(ItemName); found != rights_.end())
            return HasRight(found->second);
        db::Statement insert(td_.db1,
                             "insert into menuk (form, menuitem, megnevezes, jogosult, szint, "
                             "sorrend) Values (:form, :menuitem, :megnevezes, :jogosult, :szint, "
                             ":sorrend)");
        insert.setParam("form", formName_);
        insert.setParam("menuitem", ItemName);
        insert.setParam("megnevezes", withoutAmpersands(Caption));
        insert.setParam("jogosult", std::string());
        insert.setParam("szint", path);
        insert.setParam("sorrend", db::Value(static_cast<long long>(Tag)));
        try {
            insert.execute();
        } catch (const db::EngineError& e) {
            // Another workstation met the item first (both starting on a fresh table): its
            // row stands, and a new row grants everybody either way.
            if (e.engineCode() != db::KeyViolation) throw;
        }
        rights_[ItemName] = std::string();
        return true;
    }

  private:
    Td& td_;
    std::string formName_;
    std::map<std::string, std::string> rights_;
};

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

// The long-lived forms whose own menu "almenu" the rights cover, in the order they are done.
constexpr const char* kFormsWithSubmenu[] = {"artorzsfm",   "bizfelfm", "bizossz2fm",
                                             "cikktorzsfm", "kartonfm", "kkeszletfm",
                                             "printpldfm",  "torzsfm",  "ugyfeltorzsfm"};

struct QuickButton {
    const char* button;
    const char* item;
};
constexpr QuickButton kQuickButtons[] = {
    {"b_cikkek", "Cikkek"},
    {"b_szallitoszamla", "szallitoszamla"},
    {"b_raktarkozi", "raktarkozi"},
    {"b_vevorendeles", "vevorendeles"},
    {"b_nagykerszamlak", "nagykerszamla"},
    {"b_ugyfel", "Partnerek"},
    {"b_ujnagykerszamla", "nagykerszamla"},
    {"b_ujkiskerszamla", "kiskerszamla"},
    {"b_ujnyugta", "kiskernyugta"},
    {"b_bizossz", "Idoszakiertekesites"},
    {"b_foglalas", "vevorendeles"},
    {"b_vevoszlev", "szallitolevel"},
};

void applyToFormMenu(Td& td, ui::Form& form, const char* menuName) {
    if (auto* menu = ui::findControl<QWidget>(&form, menuName))
        ApplyMenuRights(td, ui::utf8(form.objectName()), menu, ui::tag(&form));
}

// Visibility that follows a feature, set after the rights: an item shown here keeps the
// Enabled state its right gave it.
void applyFeatureVisibility(Td& td, ui::Form& mainForm) {
    const auto show = [&mainForm](const char* name, bool visible) {
        if (auto* item = ui::findControl<QAction>(&mainForm, name)) item->setVisible(visible);
    };
    show("tervezes", td.TableExists("TERV"));
    show("telefonia", td.TableExists("TELEFON"));
    show("kvtdij", td.HasEnvProductFee);
    show("ediszamla", td.HasEdi);
    if (!td.HasBonusTable) show("bonux", false);
    // Also after a later login, which applies the rights again: an item of a feature the
    // database lacks stays hidden.
    show("gyariszamok", td.HasSerialNumbers);
    show("kitarbetar", td.HasSerialNumbers);
    show("adatbernek", td.HasWageHandover);
    show("gdbupload", td.q_ceg.FindField("FTPUHOST") != nullptr);
}

}  // namespace

bool HasRight(std::string_view RightLetters, std::string_view userRights) {
    if (text::toUpper(RightLetters) == "X") return false;
    if (userRights.find('W') != std::string_view::npos) return true;
    const std::string user = text::trim(userRights);
    const std::string letters = text::trim(RightLetters);
    if (user.empty() || RightLetters.empty()) return true;
    return letters.find_first_of(user) != std::string::npos;
}

bool HasRight(std::string_view RightLetters) {
    return HasRight(RightLetters, d ? std::string_view(d->UserRights) : std::string_view());
}

void ApplyMenuRights(Td& td, const std::string& FormName, QWidget* Menu, int formTag) {
    if (!Menu) return;
    FormMenuRights rights(td, FormName);
    const std::vector<QAction*> headings = ui::items(Menu);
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
        for (const char* name : kFormsWithSubmenu)
            if (ui::Form* form = app->forms().findByName(name))
                applyToFormMenu(td, *form, "almenu");
    applyFeatureVisibility(td, mainForm);
    for (const QuickButton& quick : kQuickButtons) {
        auto* button = ui::findControl<QAbstractButton>(&mainForm, quick.button);
        auto* item = ui::findControl<QAction>(&mainForm, quick.item);
        if (button && item) button->setEnabled(item->isEnabled());
    }
}

}  // namespace zerib::core
