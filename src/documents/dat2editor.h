#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/codetables.h"
#include "masterdata/vezerlo.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"

// The record editor's rules without windows: which VEZERLO rows an editor shows, the widths
// of its edits, the insert, update and delete statements of the row it edits, and the store
// of the row from the texts of its edits.
namespace zerib::core {
class Td;
}

namespace zerib::documents {

// The text of the editor's edit "E_" + field; nothing when the editor has no such edit.
using EditorText = std::function<std::optional<std::string>(const std::string& field)>;

// The MEZO values of the rows of Modul and of the module 'VISSZARU', in SORREND order, joined
// by ","; "*" when Modul has no rows of its own. Rows without a field add nothing.
std::string VezerloFieldList(core::Td& td, std::string_view Modul);

// The rows an editor of Modul shows: its own and those of module 'VISSZARU', in SORREND order;
// none when Modul has no rows of its own.
// A return document (Extra beginning with "V" or "S") shows only rows whose VISSZARU is empty
// or 'I'.
std::vector<masterdata::VezerloRow> RecordEditorRows(core::Td& td, std::string_view Modul,
                                                     std::string_view Extra);
// Whether Extra asks for a return document's editor.
bool IsReturnEditor(std::string_view Extra);

// TypeName by Td::FieldTypeName of the column's type; the edit's width in characters: a text
// column its declared length, INTEGER and SMALLINT 10, FLOAT 15, others 8.
int FieldEditWidth(const db::FieldDef& Field, std::string& TypeName);

// The text sent for a column of TypeName: an empty number becomes "0", the first "," of a
// FLOAT a ".".
std::string NormalizeEditValue(std::string_view Text, std::string_view TypeName);

// The table the first "FROM" of the statement names: the rest of its line, or the next line
// when the line ends with it, up to the first blank or ","; empty without a "FROM".
std::string TableNameOfQuery(const db::Query& Query);

// Whether only the database writes the column: a header's place in the order of writing
// (IRASREND) is given by its insert trigger, and a statement copying another row's columns
// must never write that row's place over it.
bool DatabaseWrittenColumn(std::string_view Column);

// Writes the insert, update and delete statements of Source's table, one column or key a line.
// Source's columns are the columns written, but those only the database writes; KeyFields (a comma
// list, blanks ignored; empty: every column) the condition: the update compares with the parameters
// "OLD_" + key, the delete with the keys' own parameters.
void BuildDmlQueries(db::Query& Source, db::Query& InsertQuery, db::Query& UpdateQuery,
                     std::string_view KeyFields, db::Query& DeleteQuery);

// Stores the edits' texts (NormalizeEditValue by Source's column types) by Mode.
// "insert": runs InsertQuery; a failure is reported, then "Nem sikerült az új adat felvitel."
// "update": runs UpdateQuery in one transaction, each "OLD_" parameter taking Source's current
// value; a NULL one turns its condition into "IS NULL". The update must change exactly one row:
// none asks whether to store the row anew (Mode becomes "insert" on "Igen"), more than one is
// rolled back and said. True when the row was stored.
bool SaveFieldEditor(core::Td& td, db::Query& Source, db::Query& UpdateQuery,
                     db::Query& InsertQuery, std::string& Mode, const EditorText& Edits);

// The statement's text with each condition "= :OLD_" + field of a NULL old value turned into
// "IS NULL"; NullFields are the fields (upper case) whose old value is NULL.
std::string UpdateTextWithNullKeys(std::string_view Sql,
                                   const std::vector<std::string>& NullFields);

// The filter of a dictionary pick of the editor: "#NAME" (quoted or not) becomes the named
// value NAME, the text of the edit "E_" + NAME, so what was typed never becomes SQL. Without
// that edit the filter is empty.
core::PickFilter RecordPickFilter(std::string_view Szotwhere, const EditorText& Edits);

}  // namespace zerib::documents
