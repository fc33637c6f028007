/*
 * Turns the lines of the configuration file, and of the files it includes, into a ConfigGlobals or
 * a plain map of texts. readFile walks the lines and hands each key=value line to the handler its
 * caller gave. For a ConfigGlobals that is applyLine, which finds the key in the settings table
 * and has apply convert the value and store it through a member pointer; the map keeps unknown
 * keys too and converts nothing. Lines take effect in reading order, so a repeated key keeps its
 * last value, except for the keys that append to a list.
 */
#include "inifile.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "core/altproc.h"
#include "core/textfile.h"
#include "platform/text/numparse.h"
#include "platform/text/utf8.h"

namespace zerib::core {

namespace fs = std::filesystem;

namespace {

// How a key's value is taken (after the first "=" of the trimmed line).
enum class Kind {
    Text,       // trimmed
    TextUpper,  // trimmed, upper-cased
    Raw,        // as written: a blank after "=" belongs to the value
    Folder,     // trimmed, with a trailing folder separator
    Year,       // trimmed; four digits or nothing
    Switch,     // on exactly when the value is "I"; "i" and " I" are off
    Integer,    // trimmed decimal integer
    Ratio,      // WKEPARANY: "3/2" or a number with the workstation's decimal separator
    Remote,     // REMOTE: path;name
    Patch,      // SET: adds "ALTER " + the raw value
};

// A row sets just the member pointer its kind writes through, and apply dereferences it untested,
// so pointer and kind must match. Ratio, Remote and Patch rows set none, because apply names their
// target fields itself.
struct Setting {
    std::string_view key;
    Kind kind;
    std::string ConfigGlobals::*text = nullptr;
    bool ConfigGlobals::*flag = nullptr;
    int ConfigGlobals::*number = nullptr;
};

using G = ConfigGlobals;

// Keys must stand here in upper case: applyLine upper-cases the file's key before it compares.
const Setting settings[] = {
    {"DBALIAS", Kind::Text, &G::DbAlias},
    {"ALIASDRIVERNAME", Kind::Text, &G::DbDriverName},
    {"DBSERVER", Kind::Text, &G::DatabasePath},
    {"DBALIAS2", Kind::Text, &G::DbAlias2},
    {"DBSERVER2", Kind::Text, &G::DatabasePath2},
    {"DBUSERNAME", Kind::Text, &G::DbUserName},
    {"DBPASSWORD", Kind::Text, &G::DbPassword},
    {"WPWD", Kind::Text, &G::LoginMode},
    {"TELEPHELY", Kind::TextUpper, &G::ConfiguredSiteCode},
    {"AKTUALISEV", Kind::Year, &G::WorkingYear},
    {"TAVOLITORZS", Kind::Text, &G::MasterExportDbPath},
    {"REMOTE", Kind::Remote},
    {"BERDB", Kind::Text, &G::WageDbPath},
    {"WZERIB_PATH", Kind::Folder, &G::ProgramPath},
    {"WORK_PATH", Kind::Folder, &G::WorkPath},
    {"KEP_PATH", Kind::Folder, &G::PicturePath},
    {"WKULDPATH", Kind::Folder, &G::SendFolder},
    {"WFOGADPATH", Kind::Folder, &G::ReceiveFolder},
    {"WFOK_PATH", Kind::Folder, &G::BookkeepingExportFolder},
    {"NAVMAPPA", Kind::Folder, &G::OnlineInvoiceFolder},
    {"EDI_PATH", Kind::Folder, &G::EdiOutFolder},
    {"EDI_PATHBE", Kind::Folder, &G::EdiInFolder},
    {"EDI_SZLA_NS", Kind::Text, &G::EdiInvoiceNamespace},
    {"EDI_EXT_NS", Kind::Text, &G::EdiExtensionNamespace},
    {"ALTERUPDATEPATH", Kind::Folder, &G::UpdateScriptCopyFolder},
    {"FOGADTABLAK", Kind::TextUpper, &G::ReceivedTables},
    {"EMAILCLIENT", Kind::TextUpper, &G::EmailClient},
    {"WLOGO_KEP", Kind::Text, &G::LogoPictureFile},
    {"WKEPARANY", Kind::Ratio},
    {"WKEPMAGASSAG", Kind::Integer, nullptr, nullptr, &G::LogoHeight},
    {"LPT", Kind::Raw, &G::MatrixPort},
    {"MATRIX", Kind::Switch, nullptr, &G::MatrixPrinting},
    {"SMTPHOST", Kind::Text, &G::SmtpHost},
    {"SMTPPORT", Kind::Integer, nullptr, nullptr, &G::SmtpPort},
    {"SMTPTLS", Kind::TextUpper, &G::SmtpSecurity},
    {"SMTPUSER", Kind::Text, &G::SmtpUser},
    {"SMTPPASSWORD", Kind::Text, &G::SmtpPassword},
    {"SMTPFROM", Kind::Text, &G::SmtpFrom},
    {"EANSCANNER", Kind::Switch, nullptr, &G::BarcodeScanner},
    {"NOKEP", Kind::Switch, nullptr, &G::HidePicture},
    {"GYORSGOMBOK", Kind::Switch, nullptr, &G::ShowQuickButtons},
    {"FOGYASLATSZIK", Kind::Switch, nullptr, &G::ShowConsumption},
    {"BESZARLATSZIK", Kind::Switch, nullptr, &G::ShowPurchasePrice},
    {"CIKKUGYFEL", Kind::Raw, &G::ArticleFormCustomer},
    {"TORZSKERESPONTOS", Kind::Switch, nullptr, &G::ExactMasterSearch},
    {"NYUGTAUGYFELKOD", Kind::Raw, &G::ReceiptCustomerCode},
    {"AUTOMATIKUSUJSOR", Kind::Switch, nullptr, &G::AutoNewLine},
    {"AUTOMATIKUS1", Kind::Switch, nullptr, &G::AutoQuantityOne},
    {"MAXHAVIKP", Kind::Integer, nullptr, nullptr, &G::MonthlyCashLimit},
    {"KEZKTGCIKK", Kind::Raw, &G::HandlingCostArticle},
    {"SOROZATSZAMLA", Kind::Switch, nullptr, &G::SeriesInvoicing},
    {"KEPESAJANLAT", Kind::Raw, &G::QuoteWithPictures},
    {"LEIRASOSAJANLAT", Kind::Raw, &G::QuoteWithDescriptions},
    {"TELEFONMAPPA", Kind::Folder, &G::CallListFolder},
    {"TELEFONSZAMLA", Kind::Text, &G::CallListAccount},
    {"EKAERUSER", Kind::Text, &G::EkaerUser},
    {"EKAERJELSZO", Kind::Text, &G::EkaerPasswordHash},
    {"EKAERKULCS", Kind::Text, &G::EkaerSigningKey},
    {"SET", Kind::Patch},
};

constexpr std::size_t remoteNameLength = 30;

double readRatio(const std::string& value) {
    const std::size_t slash = value.find('/');
    if (slash == std::string::npos) return text::toFloat(value);
    const int width = text::toInt(value.substr(0, slash));
    const int height = text::toInt(value.substr(slash + 1));
    // Raised as a ConversionError so that applyLine can add the file and the key to the message.
    if (height == 0) throw text::ConversionError("'" + value + "' nem érvényes arány");
    // The cast keeps the division from being an integer one: "3/2" gives 1.5, not 1.
    return static_cast<double>(width) / height;
}

// The first semicolon divides path from name, so a later one stays in the name. Without a
// semicolon the whole value is the path and the name is empty.
RemoteDatabase readRemote(const std::string& value) {
    const std::size_t semicolon = value.find(';');
    if (semicolon == std::string::npos) return {value, ""};
    // Decoded before the cut so that the limit counts characters, not bytes, and never splits the
    // bytes of an accented letter.
    const std::u32string name = text::decodeUtf8(std::string_view(value).substr(semicolon + 1));
    return {value.substr(0, semicolon), text::encodeUtf8(name.substr(0, remoteNameLength))};
}

// Takes the value untrimmed, since Raw, Switch and Patch depend on its blanks; the other kinds
// work from the trimmed copy.
void apply(ConfigGlobals& g, const Setting& s, const std::string& raw) {
    const std::string value = text::trim(raw);
    switch (s.kind) {
        case Kind::Text:
            g.*s.text = value;
            break;
        case Kind::TextUpper:
            g.*s.text = text::toUpper(value);
            break;
        case Kind::Raw:
            g.*s.text = raw;
            break;
        case Kind::Folder:
            g.*s.text = AddTrailingBackslash(value);
            break;
        case Kind::Year:
            // Every counter and every year database is keyed by it: a typo stops the start.
            if (!value.empty() && !IsFourDigitYear(value))
                throw text::ConversionError("'" + value + "' nem négyjegyű évszám");
            g.*s.text = value;
            break;
        case Kind::Switch:
            // Any other value, an empty one included, also turns off a switch that an earlier line
            // or the default had on.
            g.*s.flag = raw == "I";
            break;
        case Kind::Integer:
            g.*s.number = text::toInt(value);
            break;
        case Kind::Ratio:
            g.LogoAspectRatio = readRatio(value);
            break;
        case Kind::Remote:
            g.RemoteDatabases.push_back(readRemote(value));
            // The list keeps each REMOTE line in order, while this single path follows the last
            // one read.
            g.RemoteDbPath = g.RemoteDatabases.back().Path;
            break;
        case Kind::Patch:
            g.SchemaPatchLines.push_back("ALTER " + raw);
            break;
    }
}

void applyLine(ConfigGlobals& g, const std::string& line, std::size_t equals,
               const fs::path& fileName) {
    const std::string key = text::toUpper(text::trim(line.substr(0, equals)));
    auto s = std::find_if(std::begin(settings), std::end(settings),
                          [&](const Setting& candidate) { return candidate.key == key; });
    // An unknown key is passed over without a message, so a misspelt key leaves its field as it
    // was.
    if (s == std::end(settings)) return;
    try {
        // For a line ending in "=" the start equals the length, which substr accepts, so the value
        // is an empty string.
        apply(g, *s, line.substr(equals + 1));
    } catch (const text::ConversionError& e) {
        // The user has to find the line: name the file and the key.
        throw text::ConversionError("Hibás érték a konfigurációs fájlban: " + fileName.string() +
                                    ", " + key + " = " + text::trim(line.substr(equals + 1)) +
                                    " (" + e.what() + ")");
    }
}

// A key=value line of the file or of one it includes, and the file it stands in.
using LineHandler =
    std::function<void(const std::string& line, std::size_t equals, const fs::path& fileName)>;

// Calls itself for each "@" line. The list including holds the chain of files now being read, not
// all files read so far: a file may be included twice one after the other, but not from within
// itself.
void readFile(const LineHandler& onValue, const fs::path& fileName, const fs::path& currentFolder,
              std::vector<fs::path>& including) {
    std::error_code ec;
    // A missing file, the main one or an included one, is skipped without error; one that exists
    // but cannot be read raises the error below.
    if (!fs::is_regular_file(fileName, ec)) return;
    const std::optional<std::string> content = ReadLocalText(fileName);
    if (!content) throw IniFileError("A konfigurációs fájl nem olvasható: " + fileName.string());
    including.push_back(fs::weakly_canonical(fileName, ec));
    for (const std::string& line : LinesUntilEmpty(*content)) {
        if (line[0] == '*') continue;
        const std::size_t equals = line.find('=');
        // Tested before the "@", so an "@" line that holds a "=" goes to the handler as a key. A
        // line with neither is ignored.
        if (equals != std::string::npos) {
            onValue(line, equals, fileName);
        } else if (line[0] == '@') {
            const fs::path named = text::trim(std::string_view(line).substr(1));
            // A relative name counts from currentFolder at every depth, not from the folder of the
            // file that includes it.
            const fs::path included = named.is_absolute() ? named : currentFolder / named;
            // Compared in canonical form, so that two spellings of one path, such as "a/../b.ini"
            // and "b.ini", count as the same file. Without this test two files naming each other
            // would recurse without end.
            if (std::find(including.begin(), including.end(), fs::weakly_canonical(included, ec)) !=
                including.end())
                throw IniFileError("A konfigurációs fájlok körbe töltik be egymást: " +
                                   fileName.string() + ", " + line + " sor");
            // The included lines take effect at this point: they override the lines above the "@"
            // line, and the lines below it override them.
            readFile(onValue, included, currentFolder, including);
        }
    }
    // Takes this file off the chain, which lets a later "@" line include it again.
    including.pop_back();
}

}  // namespace

// The exact upper-case name wins; otherwise a file whose name differs only in letter case is
// taken. With none found the exact path is returned although no such file exists, and readFile
// then reads nothing.
fs::path ConfigurationFile(const fs::path& folder) {
    const fs::path exact = folder / "ZERIB.INI";
    std::error_code ec;
    if (fs::is_regular_file(exact, ec)) return exact;
    std::optional<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (text::toUpper(entry.path().filename().string()) != "ZERIB.INI") continue;
        if (!entry.is_regular_file(ec)) continue;
        // Directory order is unspecified, so the smallest path is chosen to give the same file at
        // each start.
        if (!found || entry.path() < *found) found = entry.path();
    }
    return found.value_or(exact);
}

std::string SmtpPasswordInEffect(const ConfigGlobals& g) {
    const char* password = std::getenv("ZERIB_SMTP_PASSWORD");
    // A variable that is set but empty still overrides the file's password; only an unset one
    // falls back to it.
    return password ? password : g.SmtpPassword;
}

// Checks the form, not the range: "2026" and "0000" pass, "26", "+026" and " 2026" do not.
bool IsFourDigitYear(std::string_view value) {
    return value.size() == 4 &&
           std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Writes over the globals as they stand, without a reset: fields whose keys do not occur keep
// their values, and REMOTE and SET lines add to the lists already there.
void ReadIniFile(ConfigGlobals& globals, const fs::path& fileName, const fs::path& currentFolder) {
    std::vector<fs::path> including;
    readFile([&globals](const std::string& line, std::size_t equals,
                        const fs::path& file) { applyLine(globals, line, equals, file); },
             fileName, currentFolder, including);
}

std::map<std::string, std::string, std::less<>> ConfigurationEntries(const fs::path& folder) {
    std::map<std::string, std::string, std::less<>> entries;
    std::vector<fs::path> including;
    readFile(
        [&entries](const std::string& line, std::size_t equals, const fs::path&) {
            // One entry per key: of several REMOTE or SET lines only the last remains here.
            entries[text::toUpper(text::trim(line.substr(0, equals)))] =
                text::trim(line.substr(equals + 1));
        },
        ConfigurationFile(folder), folder, including);
    return entries;
}

// When a value or an include raises an error, the globals stay partly filled: already reset, with
// the lines before the error applied.
void readConfiguration(ConfigGlobals& globals, const fs::path& currentFolder) {
    // Reset first, or a second reading would append its REMOTE and SET entries to those of the
    // first.
    globals = ConfigGlobals{};
    ReadIniFile(globals, ConfigurationFile(currentFolder), currentFolder);
    if (text::trim(globals.SendFolder).empty()) globals.SendFolder = currentFolder.string();
    // The fallback folder has not passed through the Folder kind, so it gets its trailing
    // separator here.
    globals.SendFolder = AddTrailingBackslash(globals.SendFolder);
}

}  // namespace zerib::core
