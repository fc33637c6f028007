#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/value.h"

// The per-user work tables of the reports: a report fills its table with one INSERT ... SELECT
// and reads the result back grouped and ordered by the breakdown the user chose.
namespace zerib::core {

class Td;

// One column of a work table: its name and its declared SQL type.
struct WorkTableColumn {
    std::string Name;
    std::string Type;
    bool operator==(const WorkTableColumn&) const = default;
};

// A document number, as wide as the documents' own numbers.
WorkTableColumn DocNumberColumn(const Td& td, std::string name);
// An article group, in the type the schema declares groups with.
WorkTableColumn ArticleGroupColumn(const Td& td, std::string name);
// A copy of a customer or article column: the type the source column is declared with.
// A column that does not exist raises db::DatabaseError.
WorkTableColumn SourceColumn(Td& td, std::string_view table, std::string name);
// An amount or quantity, in double precision like the documents' own amounts.
WorkTableColumn AmountColumn(std::string name);
// A counter.
WorkTableColumn CounterColumn(std::string name);

// What a caller may want of its work table beyond the columns.
struct WorkTableOptions {
    // Columns of a primary key, named by WorkTableKeyName (their types say NOT NULL); none:
    // the table has no key.
    std::vector<std::string> Key;
    // The caller drops the table itself: it stays off Td.SessionTempTables.
    bool KeepOffLogoutList = false;
};

// "Pk_" + the table's name. Constraint names share the 31 characters of table names, so a
// longer name loses characters after its prefix letters; the time stamp at its end, which
// makes table names unique, stays whole.
std::string WorkTableKeyName(std::string_view table);

// The work table of one report form. The name is drawn by TempTableName from the prefix and
// the logged-in user's code, so two workstations never share a table. The table is created
// on the first run and again whenever the set of columns changes; every table made is
// registered in Td.SessionTempTables, which the end of the session drops (an older table is
// kept there too), unless the options keep it off that list. Runs with the same columns empty
// the table and fill it again.
class ReportWorkTable {
  public:
    explicit ReportWorkTable(Td& td, std::string prefix = "TMP_", WorkTableOptions options = {});

    // Makes the table ready for a run and returns its name.
    const std::string& Prepare(const std::vector<WorkTableColumn>& columns);
    // "Insert Into " + name followed by the select; the named parameters are set first.
    // Returns the number of rows written.
    std::int64_t Fill(std::string_view select,
                      const std::vector<std::pair<std::string, db::Value>>& params = {});
    // The read-back statement as lines: "Select " + columns, "From " + name, and the
    // "Group by" and "Order by" lines when given.
    std::vector<std::string> ReadBackLines(std::string_view columns, std::string_view groupBy,
                                           std::string_view orderBy) const;

    // Empty before the first Prepare.
    const std::string& Name() const { return name_; }

  private:
    void create(const std::vector<WorkTableColumn>& columns);

    Td& td_;
    std::string prefix_;
    WorkTableOptions options_;
    std::string name_;
    std::vector<WorkTableColumn> columns_;
};

}  // namespace zerib::core
