#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/codetables.h"
#include "platform/ui/form.h"

namespace zerib::db {
class Dataset;
}

// Picks from a code table and maintenance windows of one table. Both run in the generic
// code-table editor of master data, which core reaches only by its class name "Ttorzsfm"
// (the form catalogue) and its mode fields, and through the small interface below.
//
// Mode fields the editor offers: BrowseTable, ControlModule, TableTitle, SearchText,
// KeyFieldCount, NewRowValue, KeyFieldName, FieldList, FilterText (texts), AllowEdit (the
// rows may be edited), SelectShown ("Kiválaszt" offered); read back: WasSelected (flag),
// SelectedValue (text).
namespace zerib::core {

class Td;

// What a code-table window offers beyond its mode fields.
class CodeTableWindow {
  public:
    virtual ~CodeTableWindow() = default;
    // The values of the named parameters of FilterText; set before each showing.
    virtual void SetFilterValues(const PickFilter& filter) = 0;
    // The browse query, standing on the chosen row after a pick (copy maps read it).
    virtual db::Dataset& ChosenRow() = 0;
};

// Makes a maintenance window for the table (released when the call ends); nullptr when the
// variant does not serve this case, so the generic window serves it.
using TableWindowMaker = std::function<std::unique_ptr<ui::Form>(Td& td)>;

// Registers the window of a table variant; table "" registers the generic window, which
// serves every table without a variant of its own.
void RegisterTableWindow(std::string table, TableWindowMaker make);

// Picks a row of TableSpec ("TABLE" or "TABLE,MODULE") on the picker made at start-up; true
// when the user chose one. The chosen key is then PickedValue, the row PickedRow. Filter:
// see PickFilterLine; its named values are bound. A user without the view right gets the
// message of TableAccessLevel and false. The rows may be edited only with AllowEdit and the
// table's edit right.
bool PickFromTable(Td& td, const std::string& TableSpec, const PickFilter& Filter,
                   const std::string& SearchText, bool AllowEdit, const std::string& NewRowValue,
                   const std::string& KeyFieldName);
// Picks a row of the table on a window made for this pick (the table's variant when one is
// registered, see RegisterTableWindow), read-only whatever the rights; true when the user
// chose one, whose first column is then in Chosen. Nothing is shown to a user whose access
// level to the table is "NONE".
bool PickFromTableWindow(Td& td, const std::string& TableName, int KeyCount,
                         const PickFilter& Filter, const std::string& SearchText,
                         std::string& Chosen);
// The first column of the row chosen by the last pick, as text.
std::string PickedValue(Td& td);
// The picker's browse query on the chosen row; nullptr when the picker cannot say.
db::Dataset* PickedRow(Td& td);

// Shows a maintenance window of the table, ordered by its key, and returns when it closes.
// Where: the condition line ("where ..." or empty) with its named values. Without the view
// right it says "Sajnos Önnek nincs joga az alábbi táblát megtekinteni:" and the title.
void MaintainTable(Td& td, const std::string& TableName, const PickFilter& Where,
                   const std::string& NewRowValue, int KeyCount, bool AllowEdit,
                   const std::string& KeyFieldName);

}  // namespace zerib::core
