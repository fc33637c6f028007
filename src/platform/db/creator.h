#pragma once

#include <filesystem>

#include "connection.h"

namespace zerib::db {

// The reference schema's folder: $ZERIB_SQL_DIR, else the sql/ folder of the source tree.
std::filesystem::path referenceSqlFolder();

// Creates a new database (dialect 1, ISO8859_2 with ISO_HUN, page size 8192) and runs the
// schema's scripts in order; with demo, the demo company's scripts (demo/) after them.
// A failure removes the half-made database again.
void createReferenceDatabase(const ConnectionSettings& settings, bool demo,
                             const std::filesystem::path& sqlFolder = referenceSqlFolder());

}  // namespace zerib::db
