#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zerib::db {
class Query;
}

// The user administration's rules: the user list, the checks before a user row is stored, the
// password as it is stored, and the names shown beside the default cash desk and warehouse.
namespace zerib::core {

class Td;

// The list's statement; the third line ("Where AKTIV='I'" or empty) follows "Csak az aktívak".
std::vector<std::string> UserListLines(bool onlyActive);
// The statement that only tells the columns of SZ_JUZER.
std::vector<std::string> UserColumnsLines();

// What the edit panel holds when "OK, tárol" is pressed.
struct UserEntry {
    std::string Password;        // E_JELSZO
    std::string Confirmation;    // E_JELSZO2
    std::string StoredPassword;  // the row's JELSZO; empty for a new user
    std::string Rights;
    std::string Active;
};

// The first check the entry fails: its message and the edit that gets the focus.
struct UserEntryFault {
    std::string Message;
    std::string Control;
};
std::optional<UserEntryFault> CheckUserEntry(const UserEntry& entry);

// What JELSZO is to hold: the stored value when the field still holds it, else the salted
// hash of the typed password in capitals. The typed text itself is never stored.
std::string PasswordToStore(const std::string& typed, const std::string& stored);

// A name label's look-up "TABLE.FIELD,KEY=COLUMN" split up; nothing for a malformed hint.
struct LookupHint {
    std::string Table;
    std::string Field;
    std::string Key;
    std::string Column;
};
std::optional<LookupHint> ParseLookupHint(const std::string& hint);
// The looked-up values of the rows whose key equals value (bound), joined by ", ".
std::string LookupLabelText(Td& td, const LookupHint& hint, const std::string& value);

}  // namespace zerib::core
