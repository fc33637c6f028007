/*
 * Builds and runs the SQL of a report's work table: create or empty it, fill it, read it back. The
 * column helpers pair a name with an SQL type, taken from the session's data where the width
 * depends on the schema. Prepare has to come first, since it sets the table name that Fill and
 * ReadBackLines put into their statements. The columns of the last creation are remembered to
 * decide whether the table can be used again.
 */
#include "core/worktable.h"

#include <algorithm>

#include "core/altprocnames.h"
#include "core/dat.h"
#include "core/sqlname.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"

namespace zerib::core {

WorkTableColumn DocNumberColumn(const Td& td, std::string name) {
    // Before the first connect the width is unknown; the schema's domain holds a number then.
    return {std::move(name), td.DocNumberSqlType.empty() ? "T_BIZONYLAT" : td.DocNumberSqlType};
}

WorkTableColumn ArticleGroupColumn(const Td& td, std::string name) {
    return {std::move(name), td.ArticleGroupType.empty() ? "T_CSOPORT1" : td.ArticleGroupType};
}

// The name serves both as the source column to look up and as the name of the copy. A type of "-"
// counts as not found, just like an empty one.
WorkTableColumn SourceColumn(Td& td, std::string_view table, std::string name) {
    std::string type = td.ColumnSqlType(table, name);
    if (type.empty() || type == "-")
        throw db::DatabaseError("Nincs ilyen oszlop: " + std::string(table) + "." + name);
    return {std::move(name), std::move(type)};
}

WorkTableColumn AmountColumn(std::string name) {
    return {std::move(name), "DOUBLE PRECISION"};
}

WorkTableColumn CounterColumn(std::string name) {
    return {std::move(name), "INTEGER"};
}

std::string WorkTableKeyName(std::string_view table) {
    constexpr std::string_view kKeyPrefix = "Pk_";
    constexpr std::size_t kLongestName = 31;
    std::string name(table);
    if (kKeyPrefix.size() + name.size() > kLongestName) {
        // Cut right after the table's own prefix letters ("TMP_"), so the stamp is kept.
        const std::size_t cut = kKeyPrefix.size() + name.size() - kLongestName;
        // A 30-character name with the 3 of "Pk_" is 2 too long: cut is 2, characters 5 and 6 go,
        // and the result has exactly 31. Names up to 28 characters stay whole.
        const std::size_t keep = std::min<std::size_t>(4, name.size() - cut);
        name.erase(keep, cut);
    }
    return std::string(kKeyPrefix) + name;
}

ReportWorkTable::ReportWorkTable(Td& td, std::string prefix, WorkTableOptions options)
    : td_(td), prefix_(std::move(prefix)), options_(std::move(options)) {}

const std::string& ReportWorkTable::Prepare(const std::vector<WorkTableColumn>& columns) {
    // The comparison covers names, types and order, so a changed type or a mere reordering also
    // leads to a new table under a new name.
    if (name_.empty() || columns != columns_)
        create(columns);
    else
        db::Statement(td_.db1, "Delete From " + checkedSqlName(name_)).execute();
    return name_;
}

// Throws before any member changes when the column list is empty or the statement fails, so the
// object still describes its previous table, if it had one.
void ReportWorkTable::create(const std::vector<WorkTableColumn>& columns) {
    if (columns.empty()) throw db::DatabaseError("A munkatáblának nincs oszlopa.");
    const std::string name = checkedSqlName(TempTableName(td_.LoginUserCode, prefix_));
    std::string sql = "CREATE TABLE " + name + " (";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) sql += ", ";
        sql += checkedSqlName(columns[i].Name) + " " + columns[i].Type;
    }
    // The key's columns must be among those passed in, because the constraint is part of the same
    // CREATE TABLE statement.
    if (!options_.Key.empty()) {
        sql += ", CONSTRAINT " + checkedSqlName(WorkTableKeyName(name)) + " PRIMARY KEY (";
        for (std::size_t i = 0; i < options_.Key.size(); ++i)
            sql += (i > 0 ? ", " : "") + checkedSqlName(options_.Key[i]);
        sql += ")";
    }
    sql += ")";
    td_.db1.executeImmediate(sql);
    // Registered at once, so a failing fill later still leaves the table to the session's end.
    name_ = name;
    // Stored only after the table exists: Prepare trusts this copy when it chooses between
    // emptying and creating.
    columns_ = columns;
    if (!options_.KeepOffLogoutList) td_.SessionTempTables.push_back(name_);
}

// Adds to what the table already holds, so several calls after one Prepare accumulate rows. The
// select's columns must match the table's in number and order, as the INSERT names none.
std::int64_t ReportWorkTable::Fill(std::string_view select,
                                   const std::vector<std::pair<std::string, db::Value>>& params) {
    if (name_.empty()) throw db::DatabaseError("A munkatábla még nem készült el.");
    db::Statement insert(td_.db1,
                         "Insert Into " + checkedSqlName(name_) + " " + std::string(select));
    for (const auto& [param, value] : params) insert.setParam(param, value);
    return insert.execute();
}

std::vector<std::string> ReportWorkTable::ReadBackLines(std::string_view columns,
                                                        std::string_view groupBy,
                                                        std::string_view orderBy) const {
    // Uses the name drawn by Prepare, so lines read before the first run would have nothing after
    // "From ".
    std::vector<std::string> lines{"Select " + std::string(columns), "From " + name_};
    if (!groupBy.empty()) lines.push_back("Group by " + std::string(groupBy));
    if (!orderBy.empty()) lines.push_back("Order by " + std::string(orderBy));
    return lines;
}

}  // namespace zerib::core
