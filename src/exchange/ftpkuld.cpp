/*
 * Sends a frozen copy of the session's database to an FTP server and keeps that server's login in
 * the company table. The upload first settles what can fail early (right, path, login, folder),
 * then makes the copy, and only then closes the program's own database connection for the
 * transfer. Cleanup hangs on local objects, so every return undoes things in reverse order: the
 * database connection comes back, the private folder goes, the FTP session ends. The choice
 * between required and optional TLS made here also serves the program update.
 */
#include "exchange/ftpkuld.h"

#include <stdexcept>

#include "core/altproccodes.h"
#include "core/dat.h"
#include "core/inifile.h"
#include "core/menujog.h"
#include "core/storedcredential.h"
#include "exchange/privatefolder.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/ftp/ftpclient.h"
#include "platform/text/utf8.h"

namespace zerib::exchange {

namespace fs = std::filesystem;

namespace {

constexpr const char* kq_ftpkuldStore =
    "UPDATE CEG SET FTPUHOST = :ftpuhost ,FTPUUSERID = :ftpuuserid ,FTPUPWDID = :ftpupwdid "
    ",FTPUFOLDER = :ftpufolder";
// From this statement on Firebird writes changed pages to a separate delta file and leaves the
// main file still; END BACKUP merges the delta back, so each BEGIN needs its END.
constexpr const char* kq_ftpkuldBeginBackup = "ALTER DATABASE BEGIN BACKUP";
constexpr const char* kq_ftpkuldEndBackup = "ALTER DATABASE END BACKUP";

// Takes the program's database connection down for the upload and up again afterwards, when
// it was up before, whatever happens in between.
class ConnectionPause {
  public:
    // wasOpen_ is taken in the initialiser, before the body disconnects; asked afterwards it would
    // be false and the destructor would leave the program without its connection.
    explicit ConnectionPause(db::Connection& c) : c_(c), wasOpen_(c.isConnected()) {
        c_.disconnect();
    }
    ~ConnectionPause() {
        if (wasOpen_) c_.connect();
    }
    // A copied guard would reconnect twice, once from each destructor.
    ConnectionPause(const ConnectionPause&) = delete;
    ConnectionPause& operator=(const ConnectionPause&) = delete;

  private:
    db::Connection& c_;
    bool wasOpen_;
};

// The upload and its settings are the administrator's: checked where the work is done, as
// another user may have logged in since the form opened.
void requireUploadRight(const core::Td& td) {
    // Both callers ask this first, so the exception leaves the server, the database and the
    // settings untouched.
    if (!core::HasRight(td, kFtpkuldRight)) throw std::runtime_error(kFtpkuldAdministratorOnly);
}

}  // namespace

std::string FtpkuldNoConnectionText(std::string_view host) {
    return "Nincs kapcsolat a " + std::string(host) + " FTP szerverrel.";
}

std::string FtpkuldDoneText(std::string_view host) {
    return "A teljes adatbázis felkerült a " + std::string(host) + " FTP szerverre.";
}

std::string FtpkuldFailedText(std::string_view host) {
    return "A feltöltés nem sikerült a " + std::string(host) + " FTP szerverre.";
}

std::string FtpNoTlsText(std::string_view host) {
    return "A tárhely nem támogat titkosított kapcsolatot: " + std::string(host) +
           ". Titkosítás nélküli kapcsolatot csak a ZERIB.INI FTPTITKOSITASNELKUL=I sora enged.";
}

bool PlainFtpAccepted(const fs::path& configFolder) {
    const auto config = core::ConfigurationEntries(configFolder);
    const auto found = config.find("FTPTITKOSITASNELKUL");
    // The value is compared exactly with a capital "I"; a missing entry or another value leaves
    // TLS required.
    return found != config.end() && found->second == "I";
}

ftp::FtpSecurity RequiredFtpSecurity(bool plainAccepted) {
    return plainAccepted ? ftp::FtpSecurity::TlsIfOffered : ftp::FtpSecurity::TlsRequired;
}

std::string UploadRemoteName(std::string_view databasePath) {
    // Either separator counts, whichever comes last: "C:\adat/zerib.fdb" gives "zerib.fdb".
    const std::size_t separator = databasePath.find_last_of("\\/");
    const std::string_view name =
        separator == std::string_view::npos ? databasePath : databasePath.substr(separator + 1);
    return text::leftChars(name, FtpkuldRemoteNameChars);
}

void CopyFrozenDatabase(const db::ConnectionSettings& settings, const fs::path& target) {
    if (db::isServerPath(settings.database))
        throw std::runtime_error("A szerveren levő adatbázis fájlja innen nem olvasható: " +
                                 settings.database);
    // A connection of its own makes the freeze independent of whether td.db1 is open or in a
    // transaction.
    db::Connection freezer("feltoltes");
    freezer.setSettings(settings);
    freezer.connect();
    freezer.executeImmediate(kq_ftpkuldBeginBackup);
    try {
        fs::copy_file(settings.database, target, fs::copy_options::overwrite_existing);
    } catch (...) {
        // The database leaves backup mode before the error travels on. The END BACKUP of the good
        // path stands outside the try, so a failure of it is not answered with a second one.
        freezer.executeImmediate(kq_ftpkuldEndBackup);
        throw;
    }
    freezer.executeImmediate(kq_ftpkuldEndBackup);
}

UploadOutcome UploadDatabase(core::Td& td, const UploadSettings& settings,
                             const std::string& databasePath, const UploadSteps& steps) {
    requireUploadRight(td);
    // Only the session's own database is frozen and sent, as its own connection reaches it: a
    // typed path (another file, another host) would take the program's login elsewhere.
    if (text::trim(databasePath) != text::trim(td.db1.settings().database))
        return UploadOutcome::Failed;
    // Both callbacks may be empty, as in the default UploadSteps, and calling an empty
    // std::function throws.
    auto status = [&steps](const std::string& text) {
        if (steps.status) steps.status(text);
    };
    ftp::FtpSettings connection;
    ftp::setHostAndPort(connection, settings.Host);
    connection.caFile = settings.CaFile;
    connection.user = settings.User;
    connection.password = settings.Password;
    connection.security = RequiredFtpSecurity(PlainFtpAccepted(td.StartFolder));
    ftp::FtpClient client(connection);
    status(FtpkuldConnecting);
    if (!client.connect())
        return client.refusedWithoutTls() ? UploadOutcome::Unencrypted
                                          : UploadOutcome::NoConnection;
    status(FtpkuldConnected);
    // Declared once the login has succeeded, so the failed connection above returns without a
    // hang-up.
    struct Hangup {
        ftp::FtpClient& c;
        ~Hangup() { c.disconnect(); }
    } hangup{client};
    // A blank folder means staying in the directory the login leads to.
    if (!text::trim(settings.Folder).empty() && client.changeDir(settings.Folder) != 0)
        return UploadOutcome::Failed;

    db::ConnectionSettings frozen = td.db1.settings();
    // After the comparison above the given path can differ from the session's only in blanks
    // around it.
    frozen.database = databasePath;
    PrivateFolder folder("zerib_feltoltes_");
    const fs::path copy = folder.path() / "adatbazis.fdb";
    try {
        CopyFrozenDatabase(frozen, copy);
    } catch (const std::exception&) {
        // A path the workstation cannot read as a file, or a database that cannot be frozen:
        // the connection is still closed and reopened as for any upload.
        ConnectionPause pause(td.db1);
        return UploadOutcome::Failed;
    }
    // Begins after the copy is made, so the program lacks its database for the transfer only.
    ConnectionPause pause(td.db1);
    status(FtpkuldUploading);
    const ftp::TransferProgress progress = [&steps](std::int64_t done, std::int64_t total) {
        if (steps.progress) steps.progress(done, total);
    };
    // The name on the server comes from the database's path, not from the local copy, whose name
    // is fixed.
    if (client.uploadReplacing(copy, UploadRemoteName(databasePath), progress) != 0)
        return UploadOutcome::Failed;
    status(FtpkuldUploaded);
    return UploadOutcome::Uploaded;
}

std::optional<UploadSettings> SettingsToUse(UploadSettings shown, const UploadSettings& stored) {
    const std::optional<std::string> password = core::SecretFor(
        {stored.Host, stored.User, stored.Password}, shown.Host, shown.User, shown.Password);
    if (!password) return std::nullopt;
    // Only the password is filled in; host, user, folder and CaFile stay as the form showed them.
    shown.Password = *password;
    return shown;
}

void StoreUploadSettings(core::Td& td, const UploadSettings& settings) {
    requireUploadRight(td);
    {
        // The block ends the transaction before the company row is read again below, so that the
        // reading finds the committed values.
        db::Transaction tx(td.db1);
        db::Statement store(td.db1, kq_ftpkuldStore);
        store.setParam("ftpuhost", core::ScrambleText(settings.Host));
        store.setParam("ftpuuserid", core::ScrambleText(settings.User));
        store.setParam("ftpupwdid", core::ScrambleText(settings.Password));
        store.setParam("ftpufolder", core::ScrambleText(settings.Folder));
        store.execute();
        tx.commit();
    }
    // A query that was closed stays closed; its next opening reads the new values anyway.
    if (td.q_ceg.Active()) core::Td::ReopenQuery(td.q_ceg);
}

}  // namespace zerib::exchange
