#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/db/value.h"

// Helpers the movement-document list shares between its files: bound number lists and the
// copy of a row with some columns changed.
namespace zerib::db {
class Connection;
class Statement;
}  // namespace zerib::db

namespace zerib::stock::rkozisql {

// " (:n0, :n1, ...)": one bound parameter for each number, so no number is ever part of the
// statement's text.
std::string parameterList(std::size_t count);
void bindNumbers(db::Statement& s, const std::vector<std::string>& numbers);

// Inserts into Table a copy of every row WhereSql selects (its parameters in Params), with
// the columns of Changes set to their values.
void copyRows(db::Connection& connection, const std::string& Table, const std::string& WhereSql,
              const std::map<std::string, db::Value>& Params,
              const std::map<std::string, db::Value>& Changes);

}  // namespace zerib::stock::rkozisql
