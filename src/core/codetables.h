#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Code values typed on forms (warehouse, payment mode, VAT code, document type, customer):
// the existence test and the values of a column.
namespace zerib::db {
class Query;
}

namespace zerib::core {

class Td;

// A filter as the pick of a code table takes it: the condition text ("where " in front when
// there is one) and the values of its named parameters (":NAME" in the text), so that no
// typed value is ever written into the text itself.
struct PickFilter {
    std::string where;
    std::vector<std::pair<std::string, std::string>> values;
};

// A pick's table spec "TABLE" or "TABLE,MODULE", upper-cased; the module is the table's
// name when none is given.
struct PickTableSpec {
    std::string table;
    std::string module;
};
PickTableSpec SplitTableSpec(std::string_view TableSpec);

// The filter line of a pick: trimmed; "$FLAG" becomes "WHERE FLAG='I'" (the flag column's
// name must be a plain SQL name); a text not starting with "WHERE " (in any case) gets it
// in front; empty stays empty.
std::string PickFilterLine(std::string_view Filter);

// Whether TableName has a row whose FieldName holds Value; the row (the first of them) stays
// open in td.q_szotvan for the caller to read. An empty value counts as missing without a
// query. The value is bound, so any character (an apostrophe too) is matched as itself; the
// table and column must exist (else db::DatabaseError). With ShowMsg a missing value shows
// "Nincs olyan érték a " + table + " táblában, ahol " + field + "='" + value + "'".
bool CodeExists(Td& td, const std::string& Value, const std::string& TableName,
                const std::string& FieldName, bool ShowMsg);

// Every value of the column in the rows WhereText selects (a condition the user typed, in
// brackets and checked by checkedSqlCondition; empty: every row), each followed by ","; Count
// the number of rows. It runs as the user's query user: a refusal of the engine is shown in
// Hungarian, any other failure reported through the error handler; both leave what was
// collected until then.
void ListColumnValues(Td& td, const std::string& TableName, const std::string& ColumnName,
                      const std::string& WhereText, int& Count, std::string& List);

// The catalogued tables of a kind the dictionary launcher offers ("I" dictionaries, "V"
// control tables), by display name; never a table whose view right is "X".
void OpenDictionaryList(Td& td, db::Query& q, const std::string& Kind);

// After a table was maintained, the session's datasets that hold its rows are read again:
// the own company (CEG) and the online-reporting settings (NAVONLINE).
void RefreshAfterMaintaining(Td& td, const std::string& TableName);

}  // namespace zerib::core
