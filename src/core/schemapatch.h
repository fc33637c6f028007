#pragma once

#include <filesystem>

// The schema of an installation is brought up to date by the program itself: at start-up from
// the patch file "updates.sql" dropped into the current folder (run once, then kept under a
// time-stamped name) and from the configuration's SET lines (run at every start); and on
// demand by the menu handlers whose forms need columns that older databases lack.
//
// Every patch statement runs on the main connection as it is written (a procedure body's
// ":var" stays as it is) and commits by itself; there is no transaction around a patch file.
namespace zerib::core {

class Td;

// The patch file of the folder, then the SET lines (Td::SchemaPatchLines).
//
// Patch file: UTF-8, or Windows-1250 as older editors wrote it; one statement a line without
// terminator, lines trimmed, lines starting with "/*" skipped, the first empty line ends it.
// The patch file is found whatever the letter case of its name.
// A failed statement shows "UPDATES.SQL : Hibás SQL utasítás:" with its line and the next
// line runs. Then the file is renamed "updates_yyyymmdd_hhnnss.sql"; when that name is taken
// or the rename fails the file stays (and runs again at the next start), nothing is shown and
// no existing file is replaced. When CEG has a VERSION column every CEG row gets the program
// version and q_ceg is reopened; a failure there propagates and ends the start-up.
//
// SET lines: each is run; a failure is ignored without a message, since a line that has taken
// effect already (an added column) fails again at every later start.
//
// A patch file that exists but cannot be read raises std::runtime_error.
void RunSchemaPatches(Td& td, const std::filesystem::path& folder);

// The stocktaking preparation's columns LELVEZ.SZAMOLAS and LELVEZ.SORREND, added as SMALLINT
// where the database lacks them. Errors propagate to the menu handler.
void AddStocktakingColumns(Td& td);

}  // namespace zerib::core
