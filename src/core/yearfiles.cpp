/*
 * Loads text files into lines, locates and opens the databases of earlier years, and fits texts to
 * the database's field widths. Year copies are looked for in a folder named after the year beside
 * the current database, by a file check for local paths and by a trial connection for server
 * paths. EarliestYearFolder walks back through these copies, while ConnectPreviousYearDb opens a
 * given path on the shared connection td.regi, but only after OtherDatabaseRefusal has let it
 * through.
 */
#include "yearfiles.h"

#include <charconv>
#include <filesystem>
#include <stdexcept>

#include "core/altproccodes.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/textfile.h"
#include "platform/db/connection.h"
#include "platform/text/codepage.h"
#include "platform/text/utf8.h"

namespace zerib::core {

namespace {

namespace fs = std::filesystem;

// The file name the year-end closing gives every year copy.
constexpr const char* kYearCopyFile = "ZERIB.GDB";

// Every line of the text, blank ones too; a closing line break ends the last line and opens
// no empty one after it.
void appendLines(std::string_view content, std::vector<std::string>& lines) {
    // For example "a\r\nb\n" gives "a" and "b": after the last break start equals the size and the
    // loop ends. Empty content gives no line.
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string_view::npos) end = content.size();
        std::string_view line = content.substr(start, end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.emplace_back(line);
        start = end + 1;
    }
}

// A width of zero or less means no limit, and the text passes uncut.
std::string cutToChars(std::string_view text, int width) {
    return width <= 0 ? std::string(text) : text::leftChars(text, static_cast<std::size_t>(width));
}

// Whether a server database can be attached: the client cannot look at the server's files.
bool serverDatabaseOpens(const Td& td, const std::string& path) {
    db::Connection probe("yearcopy");
    probe.setSettings({path, td.DatabaseUser, td.DatabasePassword, {}, 10, {}});
    // Whatever stops the connection, a refused login as much as an absent file, counts as no copy.
    try {
        probe.connect();
    } catch (const std::exception&) {
        return false;
    }
    probe.disconnect();
    return true;
}

bool yearCopyExists(const Td& td, std::string_view databasePath, int year) {
    const std::string copy = YearCopyPath(databasePath, year);
    if (copy.empty()) return false;
    if (db::isServerPath(databasePath)) return serverDatabaseOpens(td, copy);
    // The error_code overload does not throw, so a folder that cannot be examined simply reads as
    // having no copy.
    std::error_code error;
    return fs::is_regular_file(fs::path(copy), error);
}

int workingYear(const Td& td) {
    // The year chosen for the session goes before the company row's. The whole text must be a
    // positive number: "2024a" parses as 2024 but leaves end short of the last character, so it
    // throws.
    std::string year =
        td.WorkingYear.empty() ? text::trim(td.CegValue("AKTUALISEV")) : td.WorkingYear;
    int value = 0;
    auto [end, error] = std::from_chars(year.data(), year.data() + year.size(), value);
    if (error != std::errc() || end != year.data() + year.size() || value <= 0)
        throw std::runtime_error("A munkaév nem évszám: \"" + year + "\"");
    return value;
}

}  // namespace

// Returns 0 when loaded, -2 without a message for a blank name, and -1 after telling the user that
// the file cannot be had. With Clear set, Lines is emptied even when nothing is loaded.
int LoadTextFile(const std::string& FileName, std::vector<std::string>& Lines, bool Clear) {
    if (Clear) Lines.clear();
    if (text::trim(FileName).empty()) return -2;
    std::error_code error;
    if (fs::is_regular_file(fs::path(FileName), error)) {
        if (std::optional<std::string> content = ReadLocalText(FileName)) {
            appendLines(*content, Lines);
            return 0;
        }
    }
    AskChoice("Nincs ilyen fájl: " + FileName, 2, {"OK"});
    return -1;
}

int LoadDocTypeEndText(Td& td, std::string_view DocType, std::vector<std::string>& Lines,
                       bool Clear) {
    // The query is reopened only if it is closed or stands on another document type, so repeated
    // calls for one type cost no new read.
    db::Query& type = td.q_szbiztip;
    if (!type.Active() || type.ParamByName("kod").AsString() != DocType)
        Td::OpenQueryParams(type, {"kod"}, false, {DocType});
    if (Clear) Lines.clear();
    // A CHAR-padded or hand-typed name carries blanks no file name has.
    const std::string endText = text::trim(type.FieldByName("VEGSZOVEG").AsString());
    if (endText.empty()) return -2;
    // The two parts are joined without a separator, so ProgramPath has to end in one.
    return LoadTextFile(td.ProgramPath + endText, Lines, Clear);
}

std::string YearCopyPath(std::string_view DatabasePath, int year) {
    const std::string yearText = std::to_string(year);
    if (!db::isServerPath(DatabasePath)) {
        fs::path copy = fs::path(DatabasePath).parent_path() / yearText / kYearCopyFile;
        return copy.make_preferred().string();
    }
    // The server's own separator, whichever its path uses.
    const std::size_t folderEnd = DatabasePath.find_last_of("/\\");
    // For year 2023, "srv:/data/AKT.GDB" becomes "srv:/data/2023/ZERIB.GDB". A path with no folder
    // after the colon, such as an alias, gives an empty result, which yearCopyExists takes as no
    // copy.
    const std::size_t serverEnd = DatabasePath.find(':');
    if (folderEnd == std::string_view::npos || folderEnd < serverEnd) return {};
    const char separator = DatabasePath[folderEnd];
    return std::string(DatabasePath.substr(0, folderEnd + 1)) + yearText + separator +
           kYearCopyFile;
}

// An empty result means the path may be opened. The configured databases are compared as trimmed
// text and may lie on any server; other server paths must be on the session's own server.
std::string OtherDatabaseRefusal(const Td& td, std::string_view ServerPath) {
    const std::string path(text::trim(ServerPath));
    if (path.empty()) return kOtherDatabaseRefused;
    for (const RemoteDatabase& remote : td.RemoteDatabases)
        if (!text::trim(remote.Path).empty() && text::trim(remote.Path) == path) return {};
    if (!text::trim(td.WageDbPath).empty() && text::trim(td.WageDbPath) == path) return {};
    // A file this workstation opens itself (the chooser's) sends the login nowhere.
    if (!db::isServerPath(path)) return {};
    // The main connection's own setting decides; the configured path stands in while that
    // connection has no database set.
    const std::string& session = td.db1.settings().database.empty()
                                     ? td.DatabasePath
                                     : td.db1.settings().database;
    if (db::serverOf(session) == db::serverOf(path)) return {};
    return kOtherDatabaseRefused;
}

// On false, a filled Refusal means the path was turned down and td.regi was left untouched; an
// empty one means the connection attempt itself failed.
bool ConnectPreviousYearDb(Td& td, const std::string& ServerPath, std::string* Refusal) {
    if (const std::string refusal = OtherDatabaseRefusal(td, ServerPath); !refusal.empty()) {
        if (Refusal) *Refusal = refusal;
        return false;
    }
    if (Refusal) Refusal->clear();
    // The former connection is given up before the new one is tried, so a failed attempt does not
    // bring it back.
    if (td.regi.isConnected()) td.regi.disconnect();
    db::ConnectionSettings settings;
    settings.database = ServerPath;
    settings.user = td.DatabaseUser;
    settings.password = td.DatabasePassword;
    settings.lockTimeoutSeconds = td.db1.settings().lockTimeoutSeconds;
    td.regi.setSettings(settings);
    try {
        td.regi.connect();
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// Stops at the first gap: with working year 2024 and copies for 2023 and 2021, the answer is
// "2023". Without copies it is the working year itself.
std::string EarliestYearFolder(Td& td, std::string_view DatabasePath) {
    int year = workingYear(td);
    while (year > 1 && yearCopyExists(td, DatabasePath, year - 1)) --year;
    return std::to_string(year);
}

// No conversion happens here; the text is only cut to the field's width, counted in characters.
std::string ToUtf8ViaDb(const Td& td, std::string_view Text) {
    return cutToChars(Text, td.TranszStr1Width);
}

std::string FromUtf8ViaDb(const Td& td, std::string_view Utf8Text) {
    // Unescaped before the cut, so "&amp;" takes one character of the width and no entity is
    // split.
    std::string result = cutToChars(XmlUnescape(Utf8Text), td.TranszUtfWidth);
    for (char32_t c : text::decodeUtf8(result)) {
        // A real question mark converts to "?" too, the very result that marks an unstorable
        // character below, so it has to be passed over first. Only the text left after the cut is
        // checked.
        if (c == U'?') continue;
        const std::string one = text::encodeUtf8(std::u32string(1, c));
        if (text::fromUtf8(one, text::CodePage::Iso8859_2) == "?")
            throw std::runtime_error(
                "A szövegben olyan karakter van (\"" + one +
                "\"), amelyet az adatbázis (ISO-8859-2) nem tud tárolni: " + result);
    }
    return result;
}

}  // namespace zerib::core
