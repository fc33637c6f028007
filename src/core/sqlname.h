#pragma once

#include <string>
#include <string_view>

// Table and column names that routines must splice into a statement, where a parameter
// cannot stand.
namespace zerib::core {

// A letter, then letters, digits, "_" and "$", at most 31 characters: a name the engine
// takes as it is written (dialect 1 knows no quoted names).
bool isPlainSqlName(std::string_view name);

// The name itself; anything else raises db::DatabaseError, so that no other text reaches
// the statement.
std::string checkedSqlName(std::string_view name);

}  // namespace zerib::core
