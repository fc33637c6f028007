#pragma once

#include <filesystem>
#include <optional>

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
// terminator, lines trimmed, lines starting with "/*" or "--" skipped, the first empty line
// ends it. The patch file is found whatever the letter case of its name (FindPatchFile).
// A failed statement shows "UPDATES.SQL : Hibás SQL utasítás:" with its line and the next
// line runs. A line beyond the bounds of a text from outside (db::SqlTextBoundRefusal) is
// not given to the engine, which could die on it: it counts as failed, shown with the bound
// and its beginning. A SET line beyond them is skipped.
//
// The run records in "<patch file>.progress" beside it how many lines are done, tied to the
// file's content; a run cut short (a crash, the program killed) goes on at the next start
// after the last committed line instead of running the file again, and a progress record of
// another content is ignored. When the progress record cannot be written the file still runs.
//
// After the last line the file is renamed "updates_yyyymmdd_hhnnss.sql" and its progress
// record removed; when that name is taken or the rename fails the file stays with its
// record, nothing is shown and no existing file is replaced: the next start runs none of its
// lines again and tries the rename once more. When CEG has a VERSION column every CEG row
// gets the program version and q_ceg is reopened; a failure there propagates and ends the
// start-up. Then the query users' grants follow the patched schema (KeepQueryUsers).
//
// SET lines: each is run; a failure is ignored without a message, since a line that has taken
// effect already (an added column) fails again at every later start.
//
// A patch file that exists but cannot be read raises std::runtime_error.
void RunSchemaPatches(Td& td, const std::filesystem::path& folder);

// The patch file of the folder, whatever the letter case of its name: the program update
// delivers "UPDATES.SQL", an administrator may drop "updates.sql". Of several, the first by
// name. Nothing when the folder has none (or cannot be read).
std::optional<std::filesystem::path> FindPatchFile(const std::filesystem::path& folder);

// After a program update: the patch file it delivered into the start folder, copied into the
// folder set by ALTERUPDATEPATH, where it replaces a patch file of any letter case (or becomes
// "UPDATES.SQL"). Nothing when the start folder has no patch file or both folders are one.
// A failed copy raises std::filesystem::filesystem_error.
void CopyDeliveredPatchFile(const std::filesystem::path& startFolder,
                            const std::filesystem::path& copyFolder);

// The stocktaking preparation's columns LELVEZ.SZAMOLAS and LELVEZ.SORREND, added as SMALLINT
// where the database lacks them. Errors propagate to the menu handler.
void AddStocktakingColumns(Td& td);

}  // namespace zerib::core
