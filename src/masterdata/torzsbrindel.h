#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "masterdata/vezerlo.h"

// The filtered table list: a condition, an output column list and a sort order put together
// row by row over the fields of one table, and the statement made of them. The conditions
// reach callers as text inserted into their own statements, so a typed value enters its
// condition as an SQL literal.
namespace zerib::core {
class Td;
}

namespace zerib::masterdata {

// The output positions, in order: at most this many outputs.
inline constexpr std::string_view OutputPositions = "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The lines of the operator list; the operator is the first four characters, trimmed.
inline constexpr const char* OperatorLines[] = {
    "=    egyenlő",
    ">    nagyobb",
    ">=  nagyobb, vagy egyenlő",
    "<    kisebb",
    "<=  kisebb, vagy egyenlő",
    "<>  nem egyenlő",
    "%t% szöveget tartalmaz bárhol",
    "%t   szöveg vége",
    "t%   szöveg kezdete",
    "[]    tól - ig",
    "null érték nélkül",
};
inline constexpr int BetweenLine = 9;  // the only line with a second value

// One offered field, a line of the grid.
struct FilterRow {
    std::string caption;    // MEGNEVEZES, or the column name
    std::string output;     // one character of OutputPositions, empty: not output
    int sort = 0;           // sort position from 1, 0: not sorted
    std::string connector;  // "and" or "or" to the conditions before; empty
    std::string condition;  // as the user built or typed it
    std::string field;      // MEZO, or the column name
    std::string subField;   // without MEZO: VALT_ + "." + VALT_MEZO
};

// The grid of one table with the highest output and sort positions given.
struct FilterGrid {
    std::string table;
    std::vector<FilterRow> rows;
    int highestOutput = 0;
    int highestSort = 0;
};

// What the grid gives: the texts callers insert and the statement of the memo.
struct FilterStatement {
    std::string whereText;
    std::string selectList;
    std::string orderList;
    std::string tableList;  // the tables of the outputs, each followed by ","
    std::string sql;        // the memo's lines joined by "\n"
};

// The rows offered for a table: its VEZERLO rows (without memo buttons), else its columns.
std::vector<FilterRow> ReadFilterRows(core::Td& td, const std::string& table);

// A fresh grid for the table: every position and condition empty.
FilterGrid NewFilterGrid(core::Td& td, const std::string& table);

// The highest positions taken from the rows (after a grid was kept between showings).
void RecountPositions(FilterGrid& grid);

// ---- cell clicks
// Gives the row the next output character, or takes its own away and moves the higher ones
// down. A row beyond the last position gets none.
void ToggleOutput(FilterGrid& grid, int row);
// A row that is neither output nor sorted takes a sort position only once some row is output.
bool SortSelectable(const FilterGrid& grid, int row);
// Gives the row the next sort position, or takes its own away and moves the higher ones down.
void ToggleSort(FilterGrid& grid, int row);
// Empty or "or" becomes "and", "and" becomes "or".
void ToggleConnector(FilterRow& row);
void ClearCondition(FilterRow& row);
void ClearConditions(FilterGrid& grid);
// Positions, sorts, connectors and conditions of every row.
void ClearAll(FilterGrid& grid);

// ---- conditions
// The text as an SQL literal's content: its apostrophes doubled.
std::string SqlLiteralContent(std::string_view value);
// The operator of a line of the operator list: its first four characters, trimmed.
std::string OperatorOf(std::string_view operatorLine);
// The condition text an operator line adds; the values are trimmed and, unless the case
// counts, lower-cased.
std::string ConditionText(std::string_view operatorLine, std::string_view value,
                          std::string_view value2, bool caseSensitive);
// Adds the condition to the row ("<>" joined with " and ", the rest with " or ") and makes
// the row's connector "and".
void AddCondition(FilterRow& row, std::string_view operatorLine, std::string_view value,
                  std::string_view value2, bool caseSensitive);

// ---- the statement
FilterStatement BuildFilterStatement(const FilterGrid& grid, bool caseSensitive);

// The summary the "?" button shows.
std::string FilterSummary(const FilterStatement& statement);

// The statement of the distinct values of a field, checked names.
std::string DistinctValuesSql(const std::string& table, const std::string& field);

}  // namespace zerib::masterdata
