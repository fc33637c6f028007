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

}  // namespace zerib::core
