// The script walk, the run statement by statement and the statement log of the query builder.

#include "brindelrun.h"

#include <QDateTime>
#include <algorithm>
#include <fstream>
#include <sstream>

#include "brindelrights.h"
#include "core/dat.h"
#include "core/queryuser.h"
#include "core/secretcolumns.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/sqlparams.h"
#include "platform/db/sqlwords.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::querybuilder {

namespace {

// Strips only leading blanks, tabs and carriage returns; blanks at the end stay. A line of nothing
// else comes back empty.
std::string ltrim(std::string_view s) {
    const std::size_t at = s.find_first_not_of(" \t\r");
    return at == std::string_view::npos ? std::string() : std::string(s.substr(at));
}

// The text without its comments; a comment's line ends stay, so that text before "/*" and
// after "*/" keep their lines.
std::string withoutComments(std::string_view s) {
    // endOfQuotedOrComment gives back pos itself when neither a quoted text nor a comment starts
    // there; then one character is copied and the walk goes on. A quoted text is copied in one
    // piece, so a "--" inside it is never taken for a comment.
    std::string out;
    for (std::size_t pos = 0; pos < s.size();) {
        const std::size_t end = db::endOfQuotedOrComment(s, pos);
        if (end == pos) {
            out += s[pos++];
            continue;
        }
        const bool comment = s[pos] == '/' || s[pos] == '-';
        for (std::size_t i = pos; i < end; ++i)
            if (!comment || s[i] == '\n') out += s[i];
        pos = end;
    }
    return out;
}

void replaceNoCase(std::string& s, std::string_view marker, std::string_view value) {
    // The search runs on an upper-case copy while the text keeps its own case. Both strings get
    // each replacement, so a position found in one fits the other. The search goes on behind the
    // inserted value, so a value that contains its own marker is not replaced again and cannot
    // loop.
    const std::string m = db::upperAscii(marker);
    std::string up = db::upperAscii(s);
    for (std::size_t at = up.find(m); at != std::string::npos; at = up.find(m, at + value.size())) {
        s.replace(at, m.size(), value);
        up.replace(at, m.size(), value);
    }
}

std::string now(const char* format) {
    return QDateTime::currentDateTime().toString(QString::fromLatin1(format)).toStdString();
}

// Width is counted in characters, not bytes, so accented letters do not upset the columns. With
// left true the text stands left and the blanks follow it. Longer text is returned uncut.
std::string padded(std::string s, std::size_t width, bool left) {
    const std::size_t n = text::charCount(s);
    if (n < width) s = left ? s + std::string(width - n, ' ') : std::string(width - n, ' ') + s;
    return s;
}

// The line with the contents of its quoted texts replaced by stars.
std::string textsMasked(std::string_view line) {
    std::string out;
    for (std::size_t pos = 0; pos < line.size();) {
        const std::size_t end = db::endOfQuotedOrComment(line, pos);
        if (end == pos) {
            out += line[pos++];
        } else {
            // Only single-quoted texts become stars, each with the same five, so their length does
            // not show either. Other spans, such as comments, are copied as they are.
            out += line[pos] == '\'' ? std::string("'*****'")
                                     : std::string(line.substr(pos, end - pos));
            pos = end;
        }
    }
    return out;
}

}  // namespace

std::vector<std::string> PrepareScript(std::string_view script, LetValues& let,
                                       const PeriodValues& p) {
    std::vector<std::string> kept;
    std::istringstream in(withoutComments(script));
    for (std::string line; std::getline(in, line);) {
        line = ltrim(line);
        // After ltrim the keyword must stand at the start of the line. A LET line without "=" or
        // with a name other than QV1 to QV9 is not an assignment: it falls through and is kept as
        // script text.
        if (db::upperAscii(line.substr(0, 4)) == "LET " || db::upperAscii(line) == "LET") {
            const std::size_t eq = line.find('=');
            const std::string name =
                db::upperAscii(text::trim(line.substr(3, eq == std::string::npos ? 0 : eq - 3)));
            if (eq != std::string::npos && name.size() == 3 && name.starts_with("QV") &&
                name[2] >= '1' && name[2] <= '9') {
                // The value is the rest of the line after the first "=", so it may hold further
                // "=" signs. It goes into the caller's map and serves the lines below it; lines
                // above were already replaced with the earlier value.
                let[name] = text::trim(line.substr(eq + 1));
                continue;
            }
        }
        // Rebuilt for each line, because a LET between two lines changes what the markers stand
        // for.
        std::vector<std::pair<std::string, std::string>> markers = {
            {":qpdatum", p.today},
            {":qphotol", p.january},
            {":qphoig", p.period},
            {":qpaktho", p.period},
            {":qpev", p.year},
            {":qpmultho", p.previous},
            {":qphoeleje", p.periodFirst},
            {":qphovege", p.periodLast},
            {":qpm_hoeleje", p.previousFirst},
            {":qpm_hovege", p.previousLast},
            {":qphokozepe", p.middle}};
        for (const auto& [name, value] : let) markers.push_back({":" + name, value});
        // A marker that is the beginning of another must come after it, or it would eat into the
        // longer one. The LET markers, such as ":QV1", are four characters long and so come last:
        // a ":qpev" inside a LET value is no longer replaced, but a ":QV2" inside the value of QV1
        // still is.
        std::ranges::stable_sort(
            markers, [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
        for (const auto& [marker, value] : markers) replaceNoCase(line, marker, value);
        kept.push_back(line);
    }
    // Statements end at a ";" outside quoted texts.
    std::string all;
    // The lines are joined again before splitting, because a statement or a quoted text may run
    // over several of them.
    for (const std::string& l : kept) all += l + "\n";
    std::vector<std::string> statements;
    std::string current;
    // Blank pieces, as between two ";", give no statement. The call after the loop saves a last
    // statement that has no ";".
    auto flush = [&] {
        std::string s = text::trim(current);
        if (!s.empty()) statements.push_back(s);
        current.clear();
    };
    for (std::size_t pos = 0; pos < all.size();) {
        const std::size_t end = db::endOfQuotedOrComment(all, pos);
        if (end != pos) {
            current += all.substr(pos, end - pos);
            pos = end;
        } else if (all[pos] == ';') {
            flush();
            ++pos;
        } else {
            current += all[pos++];
        }
    }
    flush();
    return statements;
}

std::string StatementVerb(std::string_view sql) {
    std::istringstream in{std::string(sql)};
    std::string first, second;
    in >> first >> second;
    // Words end at white space only. "drop view x" gives "DROP VIEW", an empty text gives an empty
    // verb. RunScript also decides by this word whether a statement is opened as a query or
    // executed.
    first = db::upperAscii(first);
    if (first == "DROP" || first == "CREATE") return first + " " + db::upperAscii(second);
    return first;
}

// ---- the log

std::string RunNumberText(int run) {
    // 42 becomes "000042".
    std::string s = std::to_string(run);
    return std::string(s.size() < 6 ? 6 - s.size() : 0, '0') + s;
}

StatementLog::StatementLog(const std::filesystem::path& folder, std::string_view userCode)
    : user_(text::trim(userCode)) {
    std::string name = "M_" + user_ + "_.TXT";
    // A colon cannot stand in a Windows file name. Only the file name is changed; user_ keeps the
    // code as given for the header line.
    std::ranges::replace(name, ':', '_');
    path_ = folder / name;
}

void StatementLog::append(const std::string& line) const {
    // The file is opened and closed for each line. Binary mode keeps the "\r\n" as written on
    // every platform. A file that cannot be opened also leaves the stream failed and so throws.
    std::ofstream out(path_, std::ios::app | std::ios::binary);
    out << line << "\r\n";
    if (!out) throw std::runtime_error("A naplófájl nem írható: " + path_.string());
}

void StatementLog::header() const {
    append(user_ + "  " + now("yyyy.MM.dd hh:mm:ss.zzz"));
}

void StatementLog::Start(bool keep) {
    // Numbering continues from the highest number found in a kept log, so BeginRun never reuses
    // the number of a run found here.
    highest_ = 0;
    std::filesystem::create_directories(path_.parent_path());
    if (keep && std::filesystem::exists(path_)) {
        std::ifstream in(path_, std::ios::binary);
        // Only lines that start with "0" and five more digits count as run lines: "000041 Select
        // *" gives 41. Six digits always fit an int.
        for (std::string line; std::getline(in, line);)
            if (line.size() >= 6 && line[0] == '0' &&
                std::all_of(line.begin(), line.begin() + 6,
                            [](char c) { return c >= '0' && c <= '9'; }))
                highest_ = std::max(highest_, std::stoi(line.substr(0, 6)));
    } else {
        // Opening with trunc and closing at once leaves an empty file, creating it if needed.
        std::ofstream(path_, std::ios::trunc | std::ios::binary);
    }
    header();
}

int StatementLog::BeginRun(const std::vector<std::string>& scriptLines) {
    // Result and Failure write under highest_, so BeginRun has to come before them for each run.
    ++highest_;
    std::string script;
    for (const std::string& line : scriptLines) script += line + "\n";
    // The script is examined as a whole: one secret column name on one line masks the quoted texts
    // on every line of the run. A name found only in a Text token does not count.
    const std::vector<db::SqlToken> words = db::SqlTokens(script);
    const bool secret = std::ranges::any_of(words, [](const db::SqlToken& t) {
        return t.kind != db::SqlToken::Text && core::IsSecretColumnName(t.text);
    });
    // These are result lines that came back into the memo through RunLines; logged again they
    // would look like part of the script.
    for (const std::string& line : scriptLines)
        if (!line.starts_with("/* . "))
            append(RunNumberText(highest_) + " " + (secret ? textsMasked(line) : line));
    return highest_;
}

void StatementLog::Result(const std::string& resultText) {
    // The result is written as an SQL comment, so when the run is brought back and started again
    // PrepareScript drops it.
    append(RunNumberText(highest_) + " /* . " + padded(resultText, 32, true) + " " +
           now("hh:mm:ss.zzz") + " */");
}

void StatementLog::Failure() {
    Result("HIBA");
}

std::vector<std::string> StatementLog::RunLines(int run) const {
    std::vector<std::string> lines;
    std::ifstream in(path_, std::ios::binary);
    const std::string number = RunNumberText(run);
    for (std::string line; std::getline(in, line);) {
        // The file is read in binary, so the "\r" written by append is still on the line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.starts_with(number))
            lines.push_back(text::trim(line.substr(std::min<std::size_t>(7, line.size()))));
    }
    return lines;
}

void StatementLog::Clear() {
    // The next BeginRun gets number 1 again.
    highest_ = 0;
    std::ofstream(path_, std::ios::trunc | std::ios::binary);
    header();
}

// ---- the advanced tab's helpers

std::vector<std::string> StatementTemplate(std::string_view kind, std::string_view table) {
    const std::string t(table);
    if (kind == "Select") return {"Select *", "From " + t, "Where "};
    if (kind == "Insert") return {"Insert Into " + t, " ", ";"};
    if (kind == "Delete") return {"Delete From " + t, "Where ", ";"};
    if (kind == "Update") return {"Update " + t, "Set =", "Where ", ";"};
    return {};
}

std::string FileNameBoxWithTable(std::string_view box, std::string_view table) {
    // With table "T1" the box "C:\\lists\\old" becomes "C:\\lists\\T1", and "C:old" becomes
    // "C:T1".
    const std::size_t folder = box.find_last_of(":\\");
    if (folder == std::string_view::npos) return std::string(table);
    return std::string(box.substr(0, folder + 1)) + std::string(table);
}

bool MayRunScriptText(const core::Td& td, std::string_view script, std::string_view generated) {
    // The comparison is exact, so any edit of the generated text makes it free SQL. The check for
    // empty is needed because an empty script would otherwise equal a generator text that does not
    // exist yet.
    return HoldsAdministratorLetter(td) || (!generated.empty() && script == generated);
}

int NextRunShown(int shown, int highest, bool down) {
    // With highest 5, a shown of 0 gives 5 in both directions; down from 5 stays 5 and up from 1
    // stays 1. An empty log gives 0.
    if (highest <= 0) return 0;
    if (down) return shown <= 0 ? highest : std::min(shown + 1, highest);
    return shown <= 0 ? highest : std::max(shown - 1, 1);
}

// ---- running

RunOutcome RunScript(core::Td& td, const std::vector<std::string>& statements, bool checkRights,
                     db::Query& result, StatementLog* log,
                     const std::function<void()>& dropWorkObjects) {
    RunOutcome out;
    // A script refused here leaves before the result query is touched: nothing is logged and
    // dropWorkObjects is not called.
    out.refusal = ScriptRefusal(td, statements, checkRights);
    if (!out.refusal.empty()) {
        out.refused = true;
        return out;
    }
    // What the user wrote runs as his query user: the engine refuses whatever his letters do
    // not give, whichever way it is written.
    db::Connection& connection = core::TypedStatementConnection(td);
    // The result query gets the same connection as the other statements, so a SELECT runs under
    // the same user's rights.
    result.SetConnection(connection);
    int ordinal = 0;
    for (const std::string& sql : statements) {
        ++ordinal;
        const std::string verb = StatementVerb(sql);
        std::int64_t rows = 0;
        // Checked again on the objects the statements before it made.
        out.refusal = StatementRefusal(td, sql, checkRights);
        if (!out.refusal.empty()) {
            if (log) log->Failure();
            out.refused = true;
            if (dropWorkObjects) dropWorkObjects();
            return out;
        }
        try {
            if (verb == "SELECT" || verb == "WITH") {
                // Each query replaces the one before it, so after a script with several SELECTs
                // only the last result is open.
                result.Close();
                result.SQL().SetText(sql);
                result.Open();
                rows = result.RecordCount();
                out.selected = true;
            } else {
                db::Statement st(connection, sql);
                // A name left after the markers were replaced has no value to take.
                if (!st.paramNames().empty())
                    throw db::DatabaseError("Ismeretlen paraméter: " + st.paramNames().front());
                rows = st.execute().rowsAffected();
            }
        } catch (const db::DatabaseError& e) {
            if (log) log->Failure();
            // A rights refusal by the engine is reported as refused with its text; other errors
            // only set failed. The results of earlier statements stay in out.
            if (const std::string refused = core::EngineRefusalText(e); !refused.empty()) {
                out.refused = true;
                out.refusal = refused;
            } else {
                out.failed = true;
            }
            if (dropWorkObjects) dropWorkObjects();
            return out;
        }
        const std::string rowText = std::to_string(rows);
        // For statement 2 with 15 rows the list gets "2.:15 DELETE". The padded form sets the 2
        // right-aligned in five places and the 15 left-aligned in eight, so that log lines stand
        // under each other.
        out.lastResult = padded(std::to_string(ordinal), 5, false) +
                         ".:" + padded(rowText, 8, true) + " " + verb;
        out.results.push_back(std::to_string(ordinal) + ".:" + rowText + " " + verb);
        if (log) log->Result(out.lastResult);
    }
    if (dropWorkObjects) dropWorkObjects();
    return out;
}

void DropWorkObjects(core::Td& td, std::string& workTable, std::vector<std::string>& views) {
    // The query user made them and may hold them open: its own connection drops them. One it
    // cannot drop (its connection cannot be had, or a run of an earlier version made the object
    // on the program's connection) the program's connection drops: the names are the
    // generator's own, never a user's text.
    db::Connection* typed = nullptr;
    try {
        typed = &core::TypedStatementConnection(td);
    } catch (const db::DatabaseError&) {
        typed = nullptr;
    }
    auto attempt = [&](const std::string& sql) {
        // The first connection that succeeds ends the attempt; a missing query user connection is
        // skipped. If both fail, the lambda simply returns and the next object is tried.
        for (db::Connection* connection : {typed, &td.db1}) {
            if (!connection) continue;
            try {
                db::Statement(*connection, sql).execute();
                return;
            } catch (const db::DatabaseError&) {
                // An object the failed script never made is not there to drop.
            }
        }
    };
    if (!workTable.empty()) attempt("drop table " + workTable);
    // The caller's names are emptied whether or not the drop worked, so a second call finds
    // nothing to do.
    workTable.clear();
    for (const std::string& v : views) attempt("drop view " + v);
    views.clear();
}

}  // namespace zerib::querybuilder
