#pragma once

#include <string>

// What the current user may do with a table of the catalogue TABLAK.
namespace zerib::core {

class Td;

// "FULL" (view and edit), "VIEW" (view only) or "NONE". A table without a TABLAK row is open
// to everybody. "NONE" has shown "Önnek nincs joga az alábbi táblát megtekinteni:" and the
// table's display name already; the caller only stops.
std::string TableAccessLevel(Td& td, const std::string& TableName);

}  // namespace zerib::core
