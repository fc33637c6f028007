#pragma once

#include <string>

// Code values typed on forms (warehouse, payment mode, VAT code, document type, customer):
// the existence test and the values of a column.
namespace zerib::core {

class Td;

// Whether TableName has a row whose FieldName holds Value; the row (the first of them) stays
// open in td.q_szotvan for the caller to read. An empty value counts as missing without a
// query. The value is bound, so any character (an apostrophe too) is matched as itself; the
// table and column must exist (else db::DatabaseError). With ShowMsg a missing value shows
// "Nincs olyan érték a " + table + " táblában, ahol " + field + "='" + value + "'".
bool CodeExists(Td& td, const std::string& Value, const std::string& TableName,
                const std::string& FieldName, bool ShowMsg);

// Every value of the column in the rows WhereText selects (a condition; empty: every row),
// each followed by ","; Count the number of rows. A failing query is reported through the
// error handler and leaves what was collected until then.
void ListColumnValues(Td& td, const std::string& TableName, const std::string& ColumnName,
                      const std::string& WhereText, int& Count, std::string& List);

}  // namespace zerib::core
