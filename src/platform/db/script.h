#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace zerib::db {

class Connection;

struct ScriptStatement {
    std::string sql;
    int line = 0;  // where it starts in the script, 1-based
};

// Splits an isql-style script into statements: ";" ends one unless SET TERM chose another
// terminator; quoted texts and comments are kept whole. SET TERM, SET SQL DIALECT, SET NAMES
// and COMMIT lines are consumed here: every statement commits by itself.
std::vector<ScriptStatement> splitSqlScript(std::string_view text);

// Runs every statement of a script; a failure names the script and line.
void runSqlScript(Connection& c, std::string_view text, const std::string& scriptName = "script");
void runSqlFile(Connection& c, const std::filesystem::path& file);

// The reference schema's files in the order they run (their names sort that way).
std::vector<std::filesystem::path> sqlFilesIn(const std::filesystem::path& folder);

}  // namespace zerib::db
