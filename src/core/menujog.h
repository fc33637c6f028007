#pragma once

#include <string>
#include <string_view>

class QWidget;

namespace zerib::ui {
class Form;
}

// Menu rights: every menu item of every form has a row of MENUK naming the rights letters
// that grant it; the rows of items met for the first time are written here, so the table
// fills itself with the program's menu structure.
namespace zerib::core {

class Td;

// The letter test of the rights, against the rights letters of a user: "X" (either case)
// grants nobody; the user letter "W" grants the rest; an empty right or user grants all;
// otherwise any letter in common grants (letters compare case-sensitively).
bool HasRight(std::string_view RightLetters, std::string_view userRights);
// The same test against the logged-in user's letters.
bool HasRight(std::string_view RightLetters);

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
