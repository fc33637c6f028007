#pragma once

#include <optional>
#include <string>

// What the current user may do with a table of the catalogue TABLAK.
namespace zerib::core {

class Td;

// A table's row of the catalogue: its display name and the rights letters to view and to
// edit it (HasRight letters).
struct TableCatalogueRow {
    std::string title;
    std::string viewRight;
    std::string editRight;
};

// The row of the table; nothing when the table has none (or there is no catalogue).
std::optional<TableCatalogueRow> ReadTableCatalogue(Td& td, const std::string& TableName);

// "FULL" (view and edit), "VIEW" (view only) or "NONE". A table without a TABLAK row is open
// to everybody. "NONE" has shown "Önnek nincs joga az alábbi táblát megtekinteni:" and the
// table's display name already; the caller only stops.
std::string TableAccessLevel(Td& td, const std::string& TableName);

}  // namespace zerib::core
