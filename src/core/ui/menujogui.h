#pragma once

#include <string>

class QWidget;

namespace zerib::ui {
class Form;
}

// The menu rights applied to the menus of the forms.
namespace zerib::core {

class Td;

// Applies the rights to the headings and their items of one form's menu bar: each is shown
// and enabled exactly when the user has its right; separators and third-level items keep
// their state. formTag is the Tag of the form that owns the menu, the start of the items'
// position paths.
void ApplyMenuRights(Td& td, const std::string& FormName, QWidget* Menu, int formTag = 0);

// The rights of the main form's menu "mm" and of the menu "almenu" of each long-lived form
// made at start (those not made yet are passed over), then the items that follow features
// of the schema, and the quick buttons that follow their menu items. Runs after every login
// and after a switch of the database.
void ApplyAllMenuRights(Td& td, ui::Form& mainForm);

}  // namespace zerib::core
