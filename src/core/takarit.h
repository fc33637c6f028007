#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The clean-up of work tables ("TMP_..." tables) that sessions left behind.
namespace zerib::core {

class Td;

// The work tables of the shared database ("TMP_" and more), by name.
std::vector<std::string> ListWorkTables(Td& td);

// What the clean-up must leave alone, read when it starts.
struct WorkTableGuards {
    // TMP_TABLAK, the tables it lists and this run's own work tables, upper-cased.
    std::set<std::string, std::less<>> kept;
    // The codes and login names of the users with an open session, as work-table names carry
    // them (blanks removed, plain letters, upper-cased).
    std::vector<std::string> liveUserMarks;
};

// TMP_TABLAK with its rows, Td.SessionTempTables, and the users whose JUZERLOG row has no
// logout time (their login names and, through SZ_JUZER, their codes): a table they made may
// be in use on another workstation.
WorkTableGuards ReadWorkTableGuards(Td& td);

// How a user's code or login name appears in the names TempTableName makes.
std::string WorkTableMark(std::string_view userText);

// Whether the table must stay: a kept one, or one whose name carries a live user's mark
// between underscores, as TempTableName writes prefix + mark + "_" + time stamp.
bool MustKeepWorkTable(std::string_view table, const WorkTableGuards& guards);

// Drops every listed table that need not stay (its name checked first) and tells dropped the
// index of each; then connects db1 again, so the dropped tables leave its metadata. A table
// that cannot be dropped ends the run with the engine's error.
void DropWorkTables(Td& td, const std::vector<std::string>& tables,
                    const std::function<void(std::size_t index)>& dropped);

}  // namespace zerib::core
