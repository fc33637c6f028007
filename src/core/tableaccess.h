#pragma once

#include <optional>
#include <string>

// What the current user may do with a table of the catalogue TABLAK.
namespace zerib::core {

class Td;

// A table's row of the catalogue: its display name, the rights letters (HasRight letters)
// to view, edit and delete it, and its key rules.
struct TableCatalogueRow {
    std::string title;        // MEGNEVEZES
    std::string viewRight;    // NEZHETI_JOG
    std::string editRight;    // IRHATJA_JOG
    std::string deleteRight;  // TOROLHET_JOG
    int keyCount = 1;         // KEYNUM, leading key columns; 0 or NULL counts as 1
    // SZOTAR: "I" offered among the dictionaries, "V" among the control tables.
    std::string launcher;
    // BEFOREPOST: 0 none, 1 a new row's first column is the maximum plus 1, 2 uniqueKey
    // must be unique. Older catalogues lack the column (and UNIQUE_KEY): no rule then.
    int beforePost = 0;
    std::string uniqueKey;  // UNIQUE_KEY
};

// The row of the table; nothing when the table has none (or there is no catalogue). The
// optional columns are looked up by name.
std::optional<TableCatalogueRow> ReadTableCatalogue(Td& td, const std::string& TableName);

// "FULL" (view and edit), "VIEW" (view only) or "NONE". A table without a TABLAK row is open
// to everybody. "NONE" has shown "Önnek nincs joga az alábbi táblát megtekinteni:" and the
// table's display name already; the caller only stops.
std::string TableAccessLevel(Td& td, const std::string& TableName);

// Why the current user may not write a row of the table, read from the catalogue where the
// row is written: he needs its view and its edit letters (what "FULL" asks). Empty when he may;
// a table without a TABLAK row is open to everybody.
std::string TableWriteRefusal(Td& td, const std::string& TableName);
// Why he may not delete a row of it: he needs what a write needs and the delete letters
// (TOROLHET_JOG; none: whoever may write). Empty when he may.
std::string TableDeleteRefusal(Td& td, const std::string& TableName);

}  // namespace zerib::core
