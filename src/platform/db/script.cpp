/*
 * Cuts a script text into single statements and runs them one after another on a connection. A
 * script file is read whole and split before the first statement runs. Each statement then goes to
 * executeImmediate in script order, and the first DatabaseError stops the run with the earlier
 * statements already executed. The splitter takes its rules for quoted texts and comments from
 * endOfQuotedOrComment, which the parameter parser uses too.
 */
#include "script.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "connection.h"
#include "errors.h"
#include "sqlparams.h"

namespace zerib::db {

namespace {

std::string trim(std::string_view s) {
    auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    auto e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
}

// "SET TERM ^ " -> "^"; empty when the statement is not a SET TERM.
std::string setTermOf(const std::string& upper, const std::string& original) {
    // upperAscii keeps the length, so offset 8, just after "SET TERM", is the same place in both
    // strings.
    if (!upper.starts_with("SET TERM")) return {};
    return trim(std::string_view(original).substr(8));
}

}  // namespace

std::vector<ScriptStatement> splitSqlScript(std::string_view t) {
    std::vector<ScriptStatement> out;
    std::string term = ";";
    std::string current;
    int line = 1;
    int startLine = 0;
    std::size_t i = 0;
    const std::size_t n = t.size();
    auto flush = [&] {
        std::string sql = trim(current);
        current.clear();
        if (sql.empty()) return;
        std::string upper = upperAscii(sql);
        // With ";" in force, "SET TERM ^ ;" arrives here as "SET TERM ^" and makes "^" the
        // terminator; "SET TERM ; ^" later turns it back.
        if (auto newTerm = setTermOf(upper, sql); !newTerm.empty()) {
            term = newTerm;
            return;
        }
        if (upper == "COMMIT" || upper == "COMMIT WORK" || upper.starts_with("SET SQL DIALECT") ||
            upper.starts_with("SET NAMES") || upper.starts_with("SET AUTODDL"))
            return;
        out.push_back({sql, startLine});
    };
    while (i < n) {
        char c = t[i];
        if (current.empty() && (c == ' ' || c == '\t' || c == '\r' || c == '\n')) {
            if (c == '\n') ++line;
            ++i;
            continue;
        }
        if (current.empty()) startLine = line;
        // Tested before the terminator, so a ";" inside a quoted text or a comment ends nothing.
        if (std::size_t end = endOfQuotedOrComment(t, i); end != i) {
            std::string_view piece = t.substr(i, end - i);
            line += static_cast<int>(std::count(piece.begin(), piece.end(), '\n'));
            // A comment before a statement is dropped; one inside it stays.
            bool comment = piece.starts_with("--") || piece.starts_with("/*");
            if (!comment || !current.empty()) current += piece;
            i = end;
        } else if (t.substr(i, term.size()) == term) {
            const std::size_t length = term.size();  // a SET TERM changes it
            flush();
            i += length;
        } else {
            if (c == '\n') ++line;
            current += c;
            ++i;
        }
    }
    // The last statement may come without a terminator.
    flush();
    return out;
}

void runSqlScript(Connection& c, std::string_view text, const std::string& scriptName) {
    for (const auto& s : splitSqlScript(text)) {
        try {
            c.executeImmediate(s.sql);
        } catch (const DatabaseError& e) {
            throw DatabaseError(scriptName + ":" + std::to_string(s.line) + ": " + e.what());
        }
    }
}

void runSqlFile(Connection& c, const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw DatabaseError("Nem olvasható: " + file.string());
    std::stringstream ss;
    ss << in.rdbuf();
    runSqlScript(c, ss.str(), file.filename().string());
}

std::vector<std::filesystem::path> sqlFilesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        if (e.is_regular_file() && e.path().extension() == ".sql") files.push_back(e.path());
    // directory_iterator gives no fixed order, so the run order comes from this sort.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace zerib::db
