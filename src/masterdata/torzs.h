#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/codetables.h"
#include "core/tableaccess.h"

// The rules of the generic code-table editor: key rules, stamps and new-row values before a
// row is written, the change log of deletions, the search of the list and the mirroring of
// shared code tables to the master-data target.
namespace zerib::core {
class Td;
}
namespace zerib::db {
class Dataset;
}

namespace zerib::masterdata {

// The change-log table of a table: "LOG_" + table.
std::string ChangeLogTable(std::string_view table);
// The editor's browse statement: every row of the table (the columns given, every one by
// default), the filter line as the pick or the maintenance put it (possibly empty), ordered by
// the key list when there is one.
std::vector<std::string> BrowseQuery(std::string_view table, const std::string& filterLine,
                                     const std::string& keyList, const std::string& columns = "*");
// The columns the editor reads of the table: "*", but for a table that holds a secret column
// (core/secretcolumns.h) every other column by name, so that no password reaches its grid, its
// full list or a pick, and a row it writes keeps the secret it has.
std::string BrowseColumns(core::Td& td, std::string_view table);
// The change-log rows of one key value (parameter named after keyField), oldest first.
std::vector<std::string> ChangeLogQuery(std::string_view table, std::string_view keyField);
// The insert of one deletion row: JUZER, MIKOR, MUVELET "D" and OLD_ + each key column
// (fieldList, a comma list), its parameters named after the key columns.
std::vector<std::string> ChangeLogInsert(std::string_view table, std::string_view fieldList);

// Key rules of the catalogue row before a row is written. Rule 1 (new rows only): the first
// column gets the table's largest value plus 1 (1 in an empty table). Rule 2: no other row
// may hold the row's UNIQUE_KEY value; a duplicate shows "Ez a " + U + " már szerepel a
// táblázatban" with the other row's key and raises SilentAbort (the row stays in edit).
// Names come from the catalogue and are checked; the row's values are bound.
void ApplyKeyRules(core::Td& td, const core::TableCatalogueRow& catalogue, std::string_view table,
                   db::Dataset& row, std::string_view fieldList);

// The rows of a sub-table that belong to one row of its owner: the link column (checked)
// equal to the bound value.
core::PickFilter LinkedRowsFilter(const std::string& linkColumn, const std::string& value);

// The row is being typed (edit or insert state).
bool RowBeingTyped(const db::Dataset& rows);
// A master's list commands wait while a row is typed: says so ("Adatbevitel közben van...")
// and answers true.
bool RefusedWhileTyping(const db::Dataset& rows);

// JUZER gets the user's code, MIKOR the time as "yyyy.mm.dd hh:nn:ss", where the row has them.
void StampRow(const core::Td& td, db::Dataset& row);

// A new row: newRowValue (when set) into keyField; ARUIKOD's MIKORTOL gets today.
void FillNewRow(db::Dataset& row, std::string_view table, const std::string& newRowValue,
                std::string_view keyField);

// Goes to the first row whose field starts with the longest leading part of text that any
// row starts with (case-insensitive); an empty text goes to the first row. True when the
// whole text matched (an empty text counts as matched); with no match the row stays.
bool LocateLongestPrefix(db::Dataset& rows, std::string_view field, std::string_view text);

// Whether the table's rows are mirrored to the master-data target after a write, and the
// mirroring of the row the dataset stands on (key: its first column).
bool IsMirroredTable(std::string_view table);

// What a write does to a mirrored row, read before the post: "I" a new row, "U" an edit, the
// key the row had before (the receiving sites know the row by it) and the columns an edit
// changes (only they are passed on, so that an edit of other columns elsewhere stands).
struct MirroredWrite {
    std::string kind;
    std::string oldKey;
    std::vector<std::string> changed;
};
MirroredWrite MirroredWriteOf(const db::Dataset& row);
// The row handed to master-data change propagation as written ("D": deleted).
void MirrorRow(core::Td& td, std::string_view table, const db::Dataset& row,
               const MirroredWrite& write);

// Why the user may not write (a new row: isNew) or delete a row of the table, read where the
// editor writes or deletes: the catalogue's rights (core::TableWriteRefusal,
// core::TableDeleteRefusal), for the partners and the articles their masters' rights
// (CustomerWriteRefusal, CustomerDeleteRefusal, ArticleWriteRefusal, MayDeleteArticle), which
// hold the catalogue's; the users (kUserTable) and the menu items' rights (kMenuRightsTable)
// only for a user with "W", as the user administration and the rights editor
// (core::kUsersAdministratorOnly, core::kMenuRightsAdministratorOnly): neither has a catalogue
// row, and a pick of either with editing allowed would let any user grant himself rights.
// Empty when he may.
inline constexpr const char* kUserTable = "SZ_JUZER";
inline constexpr const char* kMenuRightsTable = "MENUK";
std::string RowWriteRefusal(core::Td& td, std::string_view table, bool isNew);
std::string RowDeleteRefusal(core::Td& td, std::string_view table);

// Writes the row the editor posts (the BeforePost of its dataset): refused unless the user
// may write the table's row (RowWriteRefusal, read here, told, then SilentAbort with nothing
// written); then the key rules of the table's catalogue row, the stamps and the row's write.
// A code of a table of core::kCodeUsers keeps its code while a user names it: a changed KOD is
// refused (core::CodeChangeRefusal), read again under lock in the write's transaction.
void WriteTableRow(core::Td& td, db::Dataset& row, std::string_view table,
                   std::string_view fieldList);

// What a deletion needs to know of the table.
struct RowDeletion {
    std::string table;
    std::string title;
    bool hasChangeLog = false;
    std::string fieldList;  // the key columns whose old values the log keeps
};

// Deletes the row the dataset stands on: never from MINKESZ; refused unless the user may
// delete from the table (RowDeleteRefusal, read here), a partner also while it has dealings
// (CustomerDealingCount; "Nem törölhető, volt forgalma", as the master refuses it, and read
// again under lock in the delete's transaction), a code while a table of core::kCodeUsers names
// it (core::CodeChangeRefusal, read again under lock in the delete's transaction); only after
// "Igen" to "Biztos, hogy törölni akarja ?"; the change-log row and the delete statement in
// one transaction, so a refused delete leaves no log row. Any refusal raises SilentAbort
// after its message (the BeforeDelete of the editor's dataset).
void DeleteTableRow(core::Td& td, db::Dataset& row, const RowDeletion& deletion);

// "?+" fields: comma lists with a "," after every key.
bool ListHoldsKey(std::string_view list, std::string_view key);
std::string RemoveListKey(std::string_view list, std::string_view key);

}  // namespace zerib::masterdata
