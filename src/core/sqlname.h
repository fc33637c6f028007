#pragma once

#include <string>
#include <string_view>

// Table and column names that routines must splice into a statement, where a parameter
// cannot stand.
namespace zerib::db {
class Connection;
}

namespace zerib::core {

inline constexpr const char* kTypedConditionRefused =
    "A megadott feltétel csak egy feltétel lehet: megjegyzés, \";\", a saját zárójelén túl "
    "záró zárójel, számláló, blokk, eljárás vagy függvény nem lehet benne.";

// A letter, then letters, digits, "_" and "$", at most 31 characters: a name the engine
// takes as it is written (dialect 1 knows no quoted names).
bool isPlainSqlName(std::string_view name);

// The name itself; anything else raises db::DatabaseError, so that no other text reaches
// the statement.
std::string checkedSqlName(std::string_view name);

// A condition typed or loaded, in brackets, ready to be glued into a statement after "and" or
// "where"; a condition beyond the bounds of a text from outside (db::SqlTextBoundRefusal)
// raises db::DatabaseError with that message before anything reads it, one that would not
// stay one condition there (db::SqlConditionContained) with kTypedConditionRefused.
std::string checkedSqlCondition(db::Connection& connection, std::string_view condition);

// A checked condition (checkedSqlCondition) over the FROM text `from` ("UGYFEL", "ARU A", "ARU A
// LEFT JOIN ..."), as it is glued into a statement that joins further tables: it selects the rows
// of the first table (by its alias, else its name) that a select over `from` alone selects with
// it. Written in place, a name of its own would be taken from whichever joined table holds a
// column of that name too (the dialect picks one and only warns): a customer condition
// "AKTIV = 'N'" would read the document's mark and select no inactive customer's sales.
std::string ConfinedCondition(std::string_view from, std::string_view bracketed);

}  // namespace zerib::core
