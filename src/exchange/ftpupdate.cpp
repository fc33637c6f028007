/*
 * Brings the running program up to the version offered on an FTP server. The information file is
 * fetched first and its entries, taken from top to bottom, decide whether there is anything newer
 * and which configuration lines and statement files belong to it. Downloads go to a private
 * folder, and the program and the statement files must match their SHA-256 digests before an
 * installed file changes. FileSwap then replaces the program, its saved earlier copy, the
 * configuration and the patch file as one group and rolls back when a step fails. Refusals and
 * failed downloads are told to the user and give an empty result.
 */
#include "exchange/ftpupdate.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <system_error>
#include <vector>

#include "core/altproccheck.h"
#include "core/altproccodes.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/errorhandler.h"
#include "core/inifile.h"
#include "core/schemapatch.h"
#include "core/textfile.h"
#include "core/usermessage.h"
#include "exchange/ftpkuld.h"
#include "exchange/privatefolder.h"
#include "platform/db/errors.h"
#include "platform/ftp/ftpclient.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"

namespace zerib::exchange {

namespace fs = std::filesystem;

namespace {

// For a program "zerib.bin" the server is asked for "ZERIB.INF", and for its signature as
// "ZERIB.INF.SIG", the second extension being added to the whole name.
constexpr const char* kInfoExtension = ".INF";
constexpr const char* kSignatureExtension = ".SIG";
constexpr const char* kNewProgramExtension = ".NEW";
// Written beside the file it replaces, then renamed over it.
constexpr const char* kPendingSuffix = ".frissites";
// A second name of a replaced file until every file of the update is in place.
constexpr const char* kKeptSuffix = ".elozo";

std::string withCode(const std::string& text, int code) {
    return text + "\rHibakód=" + std::to_string(code);
}

// "zerib.bin" -> "zerib" and ".bin"; a name without a point is all base.
std::pair<std::string, std::string> baseAndExtension(const std::string& fileName) {
    // The last point decides: "zerib.2.bin" splits into "zerib.2" and ".bin", both parts together
    // giving the whole name again.
    const std::size_t point = fileName.rfind('.');
    if (point == std::string::npos) return {fileName, ""};
    return {fileName.substr(0, point), fileName.substr(point)};
}

// The names the update works with. Names on the server are upper case; files beside the
// program keep the program's own spelling.
struct UpdateNames {
    std::string programName;  // on the server
    std::string base;         // on the server
    // The pending name of the new program, in the program's own folder, so that the final rename
    // stays within one file system.
    fs::path newProgram;
    // Where the program being replaced is kept, its version number in the name.
    fs::path previousProgram;
};

// With "/opt/zerib.bin" and version "1.2" the names are "ZERIB.BIN", "ZERIB", "/opt/zerib.NEW" and
// "/opt/zerib1.2.bin". An empty version makes the last one the program's own path, which
// RunProgramUpdate has to leave out.
UpdateNames namesOf(const fs::path& programFile, const std::string& version) {
    const std::string fileName = programFile.filename().string();
    const auto [base, extension] = baseAndExtension(fileName);
    const fs::path folder = programFile.parent_path();
    return {text::toUpper(fileName), text::toUpper(base), folder / (base + kNewProgramExtension),
            folder / (base + version + extension)};
}

struct InfoEntry {
    std::string key;  // upper case
    std::string value;
};

// The information file's entries: lines trimmed up to the first empty one, "*" lines skipped,
// each other line's key before its first "=" and its value after it.
std::vector<InfoEntry> infoEntries(const std::string& content) {
    // A list rather than a map: the order of the lines matters to RunProgramUpdate, and keys such
    // as ADDTOINI may come several times.
    std::vector<InfoEntry> entries;
    for (const std::string& line : core::LinesUntilEmpty(content)) {
        if (line[0] == '*') continue;
        // Only the first "=" divides, so a configuration line can be a value itself: "AddToIni =
        // A=B" gives the key "ADDTOINI" and the value "A=B".
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        entries.push_back({text::toUpper(text::trim(line.substr(0, equals))),
                           text::trim(line.substr(equals + 1))});
    }
    return entries;
}

// "SHA256=<file name> <digest>": the file's expected digest by its upper-case name.
std::map<std::string, std::string> digestsOf(const std::vector<InfoEntry>& entries) {
    std::map<std::string, std::string> digests;
    for (const InfoEntry& e : entries) {
        if (e.key != "SHA256") continue;
        // The last blank divides, so file names may hold blanks: "my prog.bin AB12" becomes "MY
        // PROG.BIN" with "ab12". When a name comes twice the later digest counts.
        const std::size_t blank = e.value.rfind(' ');
        // A value without a blank names no digest; the file it meant is then refused by
        // matchesDigest unless another line covers it.
        if (blank == std::string::npos) continue;
        digests[text::toUpper(text::trim(e.value.substr(0, blank)))] =
            text::toLower(text::trim(e.value.substr(blank + 1)));
    }
    return digests;
}

bool matchesDigest(const std::map<std::string, std::string>& digests, const std::string& name,
                   const fs::path& file) {
    const auto expected = digests.find(text::toUpper(name));
    // A file the information file gives no digest for is refused, just like one that cannot be
    // read or differs.
    if (expected == digests.end()) return false;
    const std::optional<std::string> actual = FileSha256(file);
    // Both sides are lower-case hex, digestsOf and FileSha256 see to that, so a plain comparison
    // is enough.
    return actual && *actual == expected->second;
}

// The lines of a file that may not be there yet; one that is there but cannot be read stops
// the update rather than be replaced by what would lose its lines.
std::vector<std::string> fileLines(const fs::path& file) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return {};
    std::optional<std::vector<std::string>> lines = core::LocalTextLines(file);
    if (!lines) throw std::runtime_error("A fájl nem olvasható: " + file.string());
    return std::move(*lines);
}

std::error_code writeLinesTo(const fs::path& file, const std::vector<std::string>& lines) {
    // Cleared so that a failure below reports its own cause and not an older one; when the stream
    // leaves errno at 0, EIO stands for the failure.
    errno = 0;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) out << line << '\n';
    // Buffered text may reach the disk only at the close, so the stream is judged after it; a full
    // disk would otherwise go unnoticed.
    out.close();
    if (out) return {};
    return {errno ? errno : EIO, std::generic_category()};
}

void writeLines(const fs::path& file, const std::vector<std::string>& lines) {
    // For callers without a rollback of their own; FileSwap needs the error code and goes through
    // writeLinesTo directly.
    if (writeLinesTo(file, lines)) throw std::runtime_error("A fájl nem írható: " + file.string());
}

// The bytes exactly as they were downloaded, since a signature covers them without any decoding. A
// file that cannot be opened gives an empty string.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Hangup {
    FtpProc& ftp;
    ~Hangup() { ftp.DisconnectServer(); }
};

// Two digits make a byte, the higher first: "4f" is 4, then 4 * 16 + 15 = 79. An odd length or any
// other character gives nothing rather than a shortened key.
std::optional<std::string> fromHex(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int value = 0;
        for (char c : hex.substr(i, 2)) {
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0) return std::nullopt;
            value = value * 16 + digit;
        }
        bytes += static_cast<char>(value);
    }
    return bytes;
}

// A second name for the file: a link, a copy where the file system has no links.
std::error_code secondName(const fs::path& file, const fs::path& name) {
    std::error_code ec;
    // A link shares the content without copying it. Renaming another file over the first name
    // later changes only that name, so the second one still leads to the old content.
    fs::create_hard_link(file, name, ec);
    // Also reached when the link failed for another reason, such as the name being taken; the
    // copy's result then replaces the link's error.
    if (ec) fs::copy_file(file, name, fs::copy_options::overwrite_existing, ec);
    return ec;
}

// Whether a file (or a link, even a dangling one) is there under the name.
bool isThere(const fs::path& name) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(name, ec));
}

// One file of the update: its new content, written under the pending name, then renamed over
// the target.
struct Replacement {
    fs::path target;
    fs::path pending;
    // Creates the pending file and gives an empty code on success; it must not touch the target.
    std::function<std::error_code(const fs::path& pending)> write;
    std::string writeFailed;    // the message when the new content cannot be written
    std::string replaceFailed;  // the message when the target cannot be kept or replaced
    // Set for the program, so that a run cut short between two renames leaves the old program in
    // its place, not a new one without its configuration or statements.
    bool last = false;          // replaced after the others
};

// The files of the update replaced together, all or none as far as the file system allows:
// every new content is written under its pending name first; then, one file after the other,
// the target gets a second name (kKeptSuffix) and the pending file is renamed over it. A failed
// step shows its message, puts the second names of the targets already replaced back (a target
// that was not there is removed) and the update stops with every file as it was. The pending
// files and the second names go in any case.
class FileSwap {
  public:
    FileSwap(std::vector<Replacement> files, const SwapStepCheck& check)
        : files_(std::move(files)), check_(check) {}
    // Runs after success and failure alike. Names already renamed away no longer exist, and
    // removing a missing file is no error; the old contents are given up here, not in run().
    ~FileSwap() {
        std::error_code ec;
        for (const Replacement& f : files_) fs::remove(f.pending, ec);
        for (const fs::path& kept : kept_) fs::remove(kept, ec);
    }
    FileSwap(const FileSwap&) = delete;
    FileSwap& operator=(const FileSwap&) = delete;

    bool run() {
        // All contents are written before the first target changes, so a full disk or a folder
        // without write access is found while there is nothing to put back.
        for (const Replacement& f : files_) {
            // The check is asked before each step and an error from it counts as the step's own
            // failure. A single file that exists takes step 0 to write, 1 to keep and 2 to rename;
            // one that does not exist yet takes only 0 and 1.
            std::error_code ec = next();
            if (!ec) ec = f.write(f.pending);
            if (ec) return failed(f.writeFailed, ec);
        }
        std::vector<const Replacement*> order;
        for (const Replacement& f : files_) order.push_back(&f);
        // The others keep the order they were given in: program, earlier copy, configuration
        // becomes earlier copy, configuration, program.
        std::stable_partition(order.begin(), order.end(),
                              [](const Replacement* f) { return !f->last; });
        for (const Replacement* f : order) {
            const fs::path kept = f->target.string() + kKeptSuffix;
            // Asked before the rename, after which the target exists in either case; the rollback
            // needs to know whether to restore it or to remove it.
            const bool existed = isThere(f->target);
            std::error_code ec;
            if (existed) {
                ec = next();
                // A second name left by an interrupted run goes first, as a hard link cannot be
                // made over an existing name.
                if (!ec && isThere(kept)) fs::remove(kept, ec);
                if (!ec) ec = secondName(f->target, kept);
                if (ec) return failed(f->replaceFailed, ec);
                // Noted only once it has been made, so the destructor does not delete a name this
                // run failed to create.
                kept_.push_back(kept);
            }
            ec = next();
            // The rename replaces an existing target directly, with no separate removal before it
            // that would leave the name empty if the rename failed.
            if (!ec) fs::rename(f->pending, f->target, ec);
            if (ec) return failed(f->replaceFailed, ec);
            // Entered after the rename, so failed() undoes finished replacements only. When the
            // rename itself fails the target still has its old content and just its second name is
            // dropped.
            replaced_.push_back({f->target, existed ? kept : fs::path()});
        }
        return true;
    }

  private:
    struct Replaced {
        fs::path target;
        fs::path kept;  // empty: the target was not there before
    };

    // The number goes up only when a check was given; without one each step is free to go on.
    std::error_code next() { return check_ ? check_(step_++) : std::error_code(); }

    // Replacements are undone from the newest back to the oldest. The result is false in each
    // case, so that run() can return the call itself.
    bool failed(const std::string& text, const std::error_code& ec) {
        for (auto r = replaced_.rbegin(); r != replaced_.rend(); ++r) {
            std::error_code back;
            if (r->kept.empty()) {
                fs::remove(r->target, back);
            } else {
                // Moves the old content back over the new one; the second name disappears with it
                // and leaves the destructor nothing to remove.
                fs::rename(r->kept, r->target, back);
                // The old content has no other name: it stays where it is.
                if (back)
                    kept_.erase(std::remove(kept_.begin(), kept_.end(), r->kept), kept_.end());
            }
        }
        replaced_.clear();
        // The number follows the text directly, so the messages handed in end with "Hibakód:".
        core::showUserMessage(text + std::to_string(ec ? ec.value() : EIO));
        return false;
    }

    std::vector<Replacement> files_;
    SwapStepCheck check_;
    int step_ = 0;
    // Second names the destructor deletes; a failed restore takes its name out, because deleting
    // it would lose the old content.
    std::vector<fs::path> kept_;
    // What failed() has to put back, in the order the targets were replaced.
    std::vector<Replaced> replaced_;
};

// Whether an update that no key can check is installed: the user is asked, "Nem" first; a run
// where nobody answers does not install it.
bool installUnsigned(const std::string& version) {
    try {
        return core::AskChoice(UpdateUnsignedQuestion(version), 1, {"Nem", "Igen"}) == 1;
    } catch (const SilentAbort&) {
        return false;
    }
}

}  // namespace

UpdatePaths UpdatePathsFor(const fs::path& programFile, const fs::path& workDir) {
    return {programFile, workDir, core::ConfigurationFile(workDir)};
}

// The client starts without settings; LoadServerParams fills the members and ConnectServer hands
// them over just before connecting.
FtpProc::FtpProc() : client_(std::make_unique<ftp::FtpClient>()) {}
FtpProc::~FtpProc() = default;

void FtpProc::LoadServerParams(core::Td& td, const fs::path& configFolder) {
    if (!td.q_ceg.Active()) core::Td::ReopenQuery(td.q_ceg);
    const auto config = core::ConfigurationEntries(configFolder);
    const auto setting = [&config](std::string_view key) {
        const auto found = config.find(key);
        return found == config.end() ? std::string() : found->second;
    };
    // Takes the first of the two company columns that is not blank, else the configuration entry.
    // With FTPHOST blank and FTP_SERVER filled, FTP_SERVER wins and FRISSITESHOST is not looked
    // at. Whichever is found is unscrambled, so the configuration file must hold these three
    // scrambled too.
    const auto first = [&](const char* column, const char* other, std::string_view key) {
        for (const char* name : {column, other}) {
            const std::string value = td.CegValue(name);
            if (!text::trim(value).empty()) return core::UnscrambleText(value);
        }
        return core::UnscrambleText(setting(key));
    };
    Host = first("FTPHOST", "FTP_SERVER", "FRISSITESHOST");
    User = first("FTPUSERID", "FTP_USER", "FRISSITESUSER");
    Password = first("FTPPWDID", "FTP_PASSWORD", "FRISSITESJELSZO");
    core::AddSessionSecret(Password);
    // The folder is kept as plain text, unlike the host, user and password above.
    Folder = td.CegValue("FTP_DFOLDER");
    if (text::trim(Folder).empty()) Folder = UpdateDefaultFolder;
    CaFile = setting("FRISSITESCA");
    // Empty when the entry is missing: RunProgramUpdate then looks for no signature and asks the
    // user before installing.
    SigningKey = setting("FRISSITESKULCS");
    PlainAccepted = PlainFtpAccepted(configFolder);
}

int FtpProc::ConnectServer() {
    // An open session is kept as it is; members changed since then take effect only after a
    // disconnect.
    if (client_->connected()) return 0;
    ftp::FtpSettings settings;
    ftp::setHostAndPort(settings, Host);
    settings.user = User;
    settings.password = Password;
    settings.caFile = CaFile;
    settings.security = RequiredFtpSecurity(PlainAccepted);
    client_->setSettings(settings);
    if (client_->connect()) return 0;
    // Read before the message is put together and returned as well. The user has been told here,
    // so the caller needs no message of its own.
    const int error = client_->lastError();
    core::showUserMessage(withCode(client_->refusedWithoutTls()
                                       ? FtpNoTlsText(Host)
                                       : "Nem tudok kapcsolódni a tárhelyhez: " + Host,
                                   error));
    return error;
}

int FtpProc::ChangeServerDir(const std::string& folder) {
    // Cleared first, as a successful call does not write it and an earlier failure would be
    // returned again.
    LastError = 0;
    if (client_->changeDir(folder) != 0)
        FTP_vntFailure(client_->lastError(), client_->failedOperation());
    return LastError;
}

int FtpProc::DownloadFile(const std::string& remoteName, const fs::path& localName) {
    // Without a session the result is -1, and LastError and FailedOperation keep what the last
    // real operation left.
    if (!client_->connected()) return -1;
    LastError = 0;
    if (client_->download(remoteName, localName) != 0)
        FTP_vntFailure(client_->lastError(), client_->failedOperation());
    return LastError;
}

int FtpProc::UploadFile(const fs::path& localName, const std::string& remoteName) {
    if (!client_->connected()) return -1;
    LastError = 0;
    if (client_->upload(localName, remoteName) != 0)
        FTP_vntFailure(client_->lastError(), client_->failedOperation());
    return LastError;
}

void FtpProc::DisconnectServer() {
    if (client_->connected()) client_->disconnect();
}

// Records the failure for the calling operation, which then returns LastError; showing it is left
// to the caller.
void FtpProc::FTP_vntFailure(int error, const std::string& operation) {
    LastError = error;
    FailedOperation = operation;
}

std::optional<std::string> FileSha256(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    // The deleter frees the context on each of the early returns below.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) return std::nullopt;
    char buffer[1 << 16];
    // The last, shorter block fails the read but still leaves its bytes, hence the look at gcount:
    // 70000 bytes come as 65536 and then 4464. An empty file skips the loop and gets the digest of
    // no data.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        if (EVP_DigestUpdate(ctx.get(), buffer, static_cast<std::size_t>(in.gcount())) != 1)
            return std::nullopt;
        if (!in) break;
    }
    // Reaching the end sets only the end and fail bits; bad means a real read error, after which
    // the digest would cover just a part of the file.
    if (in.bad()) return std::nullopt;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1) return std::nullopt;
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        static constexpr char kDigits[] = "0123456789abcdef";
        // The high half of the byte comes first: 167 gives 167 / 16 = 10, "a", and 167 % 16 = 7,
        // "7".
        hex.push_back(kDigits[digest[i] / 16]);
        hex.push_back(kDigits[digest[i] % 16]);
    }
    return hex;
}

bool VerifyEd25519(std::string_view data, std::string_view signature,
                   std::string_view publicKeyHex) {
    const std::optional<std::string> raw = fromHex(publicKeyHex);
    // An Ed25519 public key is 32 bytes, so the text must be 64 hex digits; anything else makes
    // the verification fail instead of being skipped.
    if (!raw || raw->size() != 32) return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char*>(raw->data()),
                                    raw->size()),
        EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!key || !ctx) return false;
    // No digest is named because Ed25519 does its own hashing; OpenSSL takes the whole message in
    // one call for it.
    if (EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    // OpenSSL gives 1 for a valid signature, 0 for a wrong one and may give a negative number for
    // an error, so only 1 may pass.
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                            signature.size(), reinterpret_cast<const unsigned char*>(data.data()),
                            data.size()) == 1;
}

std::string UpdateUnsignedQuestion(std::string_view version) {
    return "A letöltött " + std::string(version) +
           " verziójú program nincs aláírva (a ZERIB.INI-ben nincs FRISSITESKULCS), ezért nem "
           "ellenőrizhető, hogy a program kiadójától származik. Telepíti mégis?";
}

ProgramUpdateResult RunProgramUpdate(core::Td& td, const UpdatePaths& paths,
                                     std::string_view version, const SwapStepCheck& check) {
    FtpProc ftp;
    ftp.LoadServerParams(td, paths.WorkDir);
    const std::string running = text::trim(version);
    std::string databaseVersion = text::trim(td.CegValue("VERSION"));
    // A company row without a version counts as the lowest, so an offered version brings its
    // statements along.
    if (databaseVersion.empty()) databaseVersion = "0";
    const UpdateNames names = namesOf(paths.ProgramFile, running);
    const std::string infoName = names.base + kInfoExtension;

    if (ftp.ConnectServer() != 0) return {};
    // Ends the session on every return from here on; the log upload near the end still needs it.
    Hangup hangup{ftp};
    if (const int error = ftp.ChangeServerDir(ftp.Folder); error != 0) {
        core::showUserMessage(withCode("Nem találom a mappát: " + ftp.Folder, error));
        return {};
    }
    PrivateFolder downloads("zerib_frissites_");
    const fs::path info = downloads.path() / "info";
    if (const int error = ftp.DownloadFile(infoName, info); error != 0) {
        core::showUserMessage(withCode(
            "Nem tudom letölteni a frissítési információkat: " + ftp.Folder + "/" + infoName + ".",
            error));
        return {};
    }
    const auto refuse = [](const std::string& name) {
        core::showUserMessage(UpdateCheckFailed + name);
        return ProgramUpdateResult{};
    };
    // A signed information file is checked before any of its lines counts.
    const std::string infoBytes = readBytes(info);
    // With a key configured, a signature that cannot be downloaded is refused like a wrong one;
    // otherwise removing it from the server would be enough to get round the key.
    if (!ftp.SigningKey.empty()) {
        const fs::path signature = downloads.path() / "signature";
        if (ftp.DownloadFile(infoName + kSignatureExtension, signature) != 0 ||
            !VerifyEd25519(infoBytes, readBytes(signature), ftp.SigningKey))
            return refuse(infoName);
    }
    // The signature was checked on the raw bytes, the entries are read from the decoded text. Text
    // that cannot be read gives no entries, and the run ends with nothing newer.
    const std::optional<std::string> infoText = core::ReadLocalText(info);
    const std::vector<InfoEntry> entries = infoEntries(infoText.value_or(""));
    const std::map<std::string, std::string> digests = digestsOf(entries);

    std::string offered = "0";
    // Both flags are set by the VERSION line while the entries are walked, so ADDTOINI and UPDATES
    // lines standing before it have no effect.
    bool programNewer = false;
    bool databaseNewer = false;
    std::vector<std::string> configLines;
    std::vector<std::string> statements;
    int statementFiles = 0;
    for (const InfoEntry& e : entries) {
        if (e.key == "VERSION") {
            offered = e.value;
            // For equal versions the higher one is also the offered one, so the inequality is what
            // keeps the same version from being installed again.
            programNewer = core::HigherVersion(offered, running) == offered && offered != running;
            // The database is compared on its own, as it may be ahead of this program: running 1.2
            // with database and offer at 1.3 takes the new program but not the statements.
            databaseNewer = core::HigherVersion(offered, databaseVersion) == offered &&
                            offered != databaseVersion;
        } else if (e.key == "ADDTOINI" && programNewer) {
            configLines.push_back(e.value);
        } else if (e.key == "UPDATES" && programNewer && databaseNewer && e.value != "NONE") {
            // The server's name never becomes a local path.
            const fs::path local =
                downloads.path() / ("statements" + std::to_string(++statementFiles));
            if (const int error = ftp.DownloadFile(e.value, local); error != 0) {
                core::showUserMessage(withCode("Hiba a feldolgozás közben: " + e.value, error));
                return {};
            }
            // The digest is looked up by the name on the server, since the local name is only a
            // running number.
            if (!matchesDigest(digests, e.value, local)) return refuse(e.value);
            for (std::string& line : fileLines(local))
                if (!text::trim(line).empty()) statements.push_back(std::move(line));
        }
    }
    // An older offer ends here as well. The result still carries the offered version, with false
    // for not installed.
    if (!programNewer) {
        core::showUserMessage(UpdateNothingNewer);
        return {offered, false};
    }
    const fs::path program = downloads.path() / "program";
    if (const int error = ftp.DownloadFile(names.programName, program); error != 0) {
        core::showUserMessage("nem tudom letölteni a frissítést.\rhibakód=" +
                              std::to_string(error));
        return {};
    }
    // Done before the question below, so the user is not asked about a damaged download.
    if (!matchesDigest(digests, names.programName, program)) return refuse(names.programName);

    // Everything is here and checked. An update that no key vouches for is the user's call.
    if (ftp.SigningKey.empty() && !installUnsigned(offered)) return {};

    // The files change now, all together, the program last.
    std::vector<Replacement> files;
    const std::string copyFailed =
        "Nem sikerült átmásolni a letöltött programot a helyére. Hibakód:";
    // The writers below hold references to this and to the downloaded file; that is enough because
    // run() calls them before this function returns.
    const fs::path programFile = paths.ProgramFile;
    files.push_back({programFile, names.newProgram,
                     [&program, &programFile](const fs::path& pending) {
                         std::error_code ec;
                         // The new file may be run as the old one was.
                         fs::perms perms = fs::status(programFile, ec).permissions();
                         if (ec) perms = fs::perms::owner_all;
                         fs::copy_file(program, pending, fs::copy_options::overwrite_existing, ec);
                         // The permissions are set on the pending file, so the program is already
                         // executable at the moment it takes its final name.
                         if (!ec) fs::permissions(pending, perms | fs::perms::owner_exec, ec);
                         return ec;
                     },
                     copyFailed, copyFailed, true});
    // The two are equal when the running version is empty; the program would then be replaced by a
    // copy of itself.
    if (names.previousProgram != programFile)
        files.push_back({names.previousProgram, names.previousProgram.string() + kPendingSuffix,
                         [&programFile](const fs::path& pending) {
                             std::error_code ec;
                             fs::remove(pending, ec);
                             // Runs in FileSwap's writing phase, while the program's name still
                             // leads to the old content, so it is the old program that is kept.
                             return ec ? ec : secondName(programFile, pending);
                         },
                         "Nem sikerült átnevezni a jelenlegi programot. Hibakód:",
                         "Nem sikerült törölni a program előző verziójú példányát. Hibakód:"});
    const auto linesFile = [&files](const fs::path& target, std::vector<std::string> lines) {
        files.push_back({target, target.string() + kPendingSuffix,
                         [lines = std::move(lines)](const fs::path& pending) {
                             return writeLinesTo(pending, lines);
                         },
                         "A fájl nem írható: " + target.string() + ". Hibakód:",
                         "Nem sikerült lecserélni a fájlt: " + target.string() + ". Hibakód:"});
    };
    if (!configLines.empty()) {
        std::vector<std::string> lines;
        // The lines already there stay ahead of the new ones, and blank ones are dropped.
        for (std::string& line : fileLines(paths.ConfigFile))
            if (!text::trim(line).empty()) lines.push_back(std::move(line));
        lines.insert(lines.end(), configLines.begin(), configLines.end());
        linesFile(paths.ConfigFile, std::move(lines));
    }
    if (!statements.empty()) {
        // New statements go behind those already waiting in the patch file; a file is started in
        // the work folder only when none is found there.
        const fs::path patchFile =
            core::FindPatchFile(paths.WorkDir).value_or(paths.WorkDir / UpdatePatchFileName);
        std::vector<std::string> lines = fileLines(patchFile);
        lines.insert(lines.end(), statements.begin(), statements.end());
        linesFile(patchFile, std::move(lines));
    }
    // The swap has shown its own message and put the files back. The object lives for this
    // statement only, so the pending files and second names are gone before the log is written.
    if (!FileSwap(std::move(files), check).run()) return {};

    const std::string kod = td.CegValue("KOD");
    // The company's code and the version stand side by side: base "ZERIB", code "7" and version
    // "1.3" give "download_ZERIB_71.3.txt".
    const std::string logName = "download_" + names.base + "_" + kod + offered + ".txt";
    const fs::path log = downloads.path() / "log";
    writeLines(log, {names.programName + " downloaded by " + kod + ", " + td.CegValue("NEV") +
                     " from " + running + " to " + offered + " at " +
                     text::formatDateTime("yyyy.mm.dd hh:nn:ss", text::now())});
    // The result is not looked at: the update is in place by now, and a log the server does not
    // take changes nothing about it.
    ftp.UploadFile(log, logName);
    core::showUserMessage("Letöltöttük a friss programot.\rverzió=" + offered +
                          "\rKérem indítsa újra a programot!");
    // The only return with true; the old program keeps running until the user restarts it.
    return {offered, true};
}

}  // namespace zerib::exchange
