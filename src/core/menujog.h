#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/query.h"

// Menu rights: every menu item of every form has a row of MENUK naming the rights letters
// that grant it; the rows of items met for the first time are written here, so the table
// fills itself with the program's menu structure.
namespace zerib::core {

class Td;

// The letter test of the rights, against the rights letters of a user: "X" (either case)
// grants nobody; the user letter "W" grants the rest; an empty right or user grants all;
// otherwise any letter in common grants (letters compare case-sensitively). Blanks around
// the letters are none: a right of blanks is empty.
bool HasRight(std::string_view RightLetters, std::string_view userRights);
// The same test against the logged-in user's letters.
bool HasRight(const Td& td, std::string_view RightLetters);

// The MENUK rows of one form, read once; an item met for the first time gets its row (no
// letters: it grants everybody) with its caption without "&", its position path and Tag.
class FormMenuRights {
  public:
    FormMenuRights(Td& td, std::string formName);
    // Whether the logged-in user has the item's right.
    bool MenuItemRight(const std::string& ItemName, const std::string& Caption, int Tag,
                       const std::string& path);
    // The same answer without recording anything: an item without a row grants everybody,
    // as its row would once met. For the routines that do an item's work.
    bool Granted(const std::string& ItemName) const;

  private:
    Td& td_;
    std::string formName_;
    std::map<std::string, std::string> rights_;
};

// The rights editor: the MENUK list edited in place, and the active users its current row's
// letters grant.
// The filter line of the list for a detail choice (0 "Teljes": no filter).
std::string menukDetailLine(int detail);
// The order line of the list for an order choice.
std::string menukOrderLine(int order);
// The MENUK list in cached-update mode, written through updates by the row-write protocol;
// every row written or deleted checks the administrator's right of the user logged in then.
void configureMenuRightsList(Td& td, db::Query& q, db::UpdateSql& updates);
// The list's filter and order lines for the editor's choices; the list must be closed.
void setMenuRightsListView(db::Query& q, int detail, int order);
// The list's statements, made from the table's key the first time it is open.
void completeMenuRightsUpdates(Td& td, db::Query& q, db::UpdateSql& updates);
// The active users granted by rightLetters, by NEV2 (NEV, NEV2, JOGOK): everybody for empty
// (or blank) letters, else the holders of "W" or of any of its letters (each letter bound, so any
// character matches as itself).
void configureUsersGrantedBy(db::Query& query, const std::string& rightLetters);
// Their login names.
std::vector<std::string> usersGrantedBy(Td& td, const std::string& rightLetters);
// The user administration and the rights editor are for users holding the letter "W".
bool MayAdministerRights(const Td& td);
// The check of the administration forms where they write, not only where they open (another
// user may have logged in since): without "W" the refusal is shown and the store stops
// (SilentAbort) before anything is written.
void RequireAdministrator(const Td& td, const std::string& refusal);
inline constexpr const char* kMenuRightsAdministratorOnly =
    "A menüpontok jogosultságait csak \"W\" jogú felhasználó módosíthatja.";
inline constexpr const char* kUsersAdministratorOnly =
    "A felhasználókat csak \"W\" jogú felhasználó kezelheti.";
inline constexpr const char* kSessionsAdministratorOnly =
    "A kapcsolatokat csak \"W\" jogú felhasználó kezelheti.";

// The long-lived forms whose own menu "almenu" the rights cover, in the order they are done.
inline constexpr const char* FormsWithRightsMenu[] = {"artorzsfm",   "bizfelfm", "bizossz2fm",
                                                      "cikktorzsfm", "kartonfm", "kkeszletfm",
                                                      "printpldfm",  "torzsfm",  "ugyfeltorzsfm"};

// The main form's quick buttons, each enabled as the menu item it stands for.
struct QuickButton {
    const char* button;
    const char* item;
};
inline constexpr QuickButton QuickButtons[] = {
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

// The main-menu items whose visibility follows a feature of the database, in the order they
// are set after the rights.
struct FeatureItem {
    const char* item;
    bool visible;
};
std::vector<FeatureItem> FeatureItems(Td& td);

}  // namespace zerib::core
