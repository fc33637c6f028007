#pragma once

#include <compare>
#include <string>
#include <string_view>
#include <vector>

// The database user that runs what a user typed or loaded: the query builder's scripts, the
// table filter's statement, the conditions typed into reports. It holds only what the rights
// letters give, so the engine refuses everything else whichever way the statement is written:
// SELECT on the tables and views the catalogue lets the letters view, INSERT/UPDATE/DELETE
// where they may write and delete, nothing on a table that holds a secret (core::
// kSecretColumns), no USAGE on any generator, EXECUTE only on routines whose every dependency
// it may use itself, CREATE TABLE and CREATE VIEW for its own work objects (the engine lets
// only their owner alter or drop them).
namespace zerib::db {
class Connection;
class DatabaseError;
}  // namespace zerib::db

namespace zerib::core {

class Td;

// One grant the user holds: the engine's privilege letter ("S", "I", "U", "D", "X", "C") on
// an object of the engine's object type (0 relation, 5 procedure, 15 function, 21 the right
// to create tables, 22 views).
struct QueryPrivilege {
    std::string object;
    int objectType = 0;
    std::string privilege;
    auto operator<=>(const QueryPrivilege&) const = default;
};

inline constexpr const char* kQueryUserPrefix = "ZQ_";
inline constexpr const char* kQueryUserFailed =
    "A beírt utasítások futtatásához szükséges adatbázis-felhasználó nem hozható létre vagy "
    "nem frissíthető: ";

// The user of a set of rights letters: kQueryUserPrefix and the distinct letters in order
// (letters and digits as they are, others by their code), "ZQ_" alone for none.
std::string QueryUserName(std::string_view rightsLetters);

// What the user of the letters is to hold, by the catalogue TABLAK (no row: read by everyone,
// written by "W" only), the routines' dependencies and the secret tables. Letters holding
// "9", or a database without a catalogue, read and write every table without a secret.
// Procedures run only with "W" or "9".
std::vector<QueryPrivilege> QueryUserPrivileges(Td& td, std::string_view rightsLetters);

// Brings the user of the letters to what QueryUserPrivileges says (only the differences are
// granted or revoked, in one transaction on td.db1); on a server it is created first. The
// program's triggers, procedures and functions (made by the database's owner, the program's
// login or SYSDBA) are given what they use, so a write the user may make runs its triggers;
// any other holds nothing, and a trigger on a query user's own object is dropped. Raises
// db::DatabaseError when the grants cannot be made; returns whether any grant changed.
bool KeepQueryUser(Td& td, std::string_view rightsLetters);

// KeepQueryUser for the letters of every user of SZ_JUZER: after a schema patch and after the
// rights or the catalogue changed.
void KeepQueryUsers(Td& td);

// The connection of the logged-in user's query user (td.UserRights): its grants brought up
// to date at every call, opened on first use and again after the letters, the database or a
// grant changed. Statements a user typed or loaded run here and nowhere else, and each runs
// only as a kind core/typedkind.h lets a typed text be (the engine's type of the prepared
// statement, checked before it runs; a refusal raises db::StatementKindRefused).
db::Connection& TypedStatementConnection(Td& td);

inline constexpr const char* kQueryUserRefused = "Erre Önnek nincs jogosultsága";

// When the engine refused the error for want of a grant, the Hungarian message naming what
// was refused ("... a(z) DBASES tábla olvasása ..."); when the query user's connection refused
// the statement's kind (TypedStatementKindRefusal), its message; empty for any other error.
std::string EngineRefusalText(const db::DatabaseError& error);

// Runs, as the logged-in user's query user, the count that reads what a typed or loaded
// condition selects ("select count(*) from UGYFEL where (" + condition + ")"), before the
// condition is glued into a statement the program runs: the Hungarian refusal when the engine
// refuses it for want of a grant, empty when it ran. Other errors propagate.
std::string TypedConditionRefusal(Td& td, const std::string& countStatement);

// A condition the user typed or loaded, ready to be glued after "where" or "and" into a
// statement the program runs over `from` (a FROM text such as "UGYFEL" or "ARU A") and any
// tables joined to it: refused unless it stays one condition (checkedSqlCondition), and only
// once the user's query user ran it over `from` (TypedConditionRefusal); it then selects the
// rows of `from` that this run selected, whatever the statement joins (ConfinedCondition). A refusal raises db::DatabaseError with the
// Hungarian message; an empty condition gives an empty text.
std::string CheckedTypedCondition(Td& td, std::string_view from, std::string_view condition);

// Closes the connection of the session (when the data module goes).
void ForgetTypedStatementConnection(Td& td);

}  // namespace zerib::core
