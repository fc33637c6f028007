#include "exchange/ftpkuld.h"

#include <stdlib.h>

#include <stdexcept>

#include "core/altproccodes.h"
#include "core/dat.h"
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
constexpr const char* kq_ftpkuldBeginBackup = "ALTER DATABASE BEGIN BACKUP";
constexpr const char* kq_ftpkuldEndBackup = "ALTER DATABASE END BACKUP";

// A folder only this user can read, removed with what it holds.
class PrivateFolder {
  public:
    PrivateFolder() {
        std::string pattern = (fs::temp_directory_path() / "zerib_feltoltes_XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("Nem készíthető átmeneti mappa a feltöltéshez.");
        path_ = pattern;
    }
    ~PrivateFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

// Takes the program's database connection down for the upload and up again afterwards, when
// it was up before, whatever happens in between.
class ConnectionPause {
  public:
    explicit ConnectionPause(db::Connection& c) : c_(c), wasOpen_(c.isConnected()) {
        c_.disconnect();
    }
    ~ConnectionPause() {
        if (wasOpen_) c_.connect();
    }
    ConnectionPause(const ConnectionPause&) = delete;
    ConnectionPause& operator=(const ConnectionPause&) = delete;

  private:
    db::Connection& c_;
    bool wasOpen_;
};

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

std::string UploadRemoteName(std::string_view databasePath) {
    const std::size_t separator = databasePath.find_last_of("\\/");
    const std::string_view name =
        separator == std::string_view::npos ? databasePath : databasePath.substr(separator + 1);
    return text::leftChars(name, FtpkuldRemoteNameChars);
}

void CopyFrozenDatabase(const db::ConnectionSettings& settings, const fs::path& target) {
    if (db::isServerPath(settings.database))
        throw std::runtime_error("A szerveren levő adatbázis fájlja innen nem olvasható: " +
                                 settings.database);
    db::Connection freezer("feltoltes");
    freezer.setSettings(settings);
    freezer.connect();
    freezer.executeImmediate(kq_ftpkuldBeginBackup);
    try {
        fs::copy_file(settings.database, target, fs::copy_options::overwrite_existing);
    } catch (...) {
        freezer.executeImmediate(kq_ftpkuldEndBackup);
        throw;
    }
    freezer.executeImmediate(kq_ftpkuldEndBackup);
}

UploadOutcome UploadDatabase(core::Td& td, const UploadSettings& settings,
                             const std::string& databasePath, const UploadSteps& steps) {
    auto status = [&steps](const std::string& text) {
        if (steps.status) steps.status(text);
    };
    ftp::FtpSettings connection;
    connection.host = settings.Host;
    // A port may follow the host after a colon.
    if (const std::size_t colon = settings.Host.rfind(':'); colon != std::string::npos) {
        const std::string port = settings.Host.substr(colon + 1);
        if (!port.empty() && port.find_first_not_of("0123456789") == std::string::npos &&
            port.size() < 6) {
            connection.host = settings.Host.substr(0, colon);
            connection.port = std::stoi(port);
        }
    }
    connection.caFile = settings.CaFile;
    connection.user = settings.User;
    connection.password = settings.Password;
    connection.security = ftp::FtpSecurity::TlsIfOffered;
    ftp::FtpClient client(connection);
    status(FtpkuldConnecting);
    if (!client.connect()) return UploadOutcome::NoConnection;
    status(FtpkuldConnected);
    struct Hangup {
        ftp::FtpClient& c;
        ~Hangup() { c.disconnect(); }
    } hangup{client};
    if (!text::trim(settings.Folder).empty() && client.changeDir(settings.Folder) != 0)
        return UploadOutcome::Failed;

    db::ConnectionSettings frozen = td.db1.settings();
    frozen.database = databasePath;
    PrivateFolder folder;
    const fs::path copy = folder.path() / "adatbazis.fdb";
    try {
        CopyFrozenDatabase(frozen, copy);
    } catch (const std::exception&) {
        // A path the workstation cannot read as a file, or a database that cannot be frozen:
        // the connection is still closed and reopened as for any upload.
        ConnectionPause pause(td.db1);
        return UploadOutcome::Failed;
    }
    ConnectionPause pause(td.db1);
    status(FtpkuldUploading);
    const ftp::TransferProgress progress = [&steps](std::int64_t done, std::int64_t total) {
        if (steps.progress) steps.progress(done, total);
    };
    if (client.upload(copy, UploadRemoteName(databasePath), progress) != 0)
        return UploadOutcome::Failed;
    status(FtpkuldUploaded);
    return UploadOutcome::Uploaded;
}

void StoreUploadSettings(core::Td& td, const UploadSettings& settings) {
    {
        db::Transaction tx(td.db1);
        db::Statement store(td.db1, kq_ftpkuldStore);
        store.setParam("ftpuhost", core::ScrambleText(settings.Host));
        store.setParam("ftpuuserid", core::ScrambleText(settings.User));
        store.setParam("ftpupwdid", core::ScrambleText(settings.Password));
        store.setParam("ftpufolder", core::ScrambleText(settings.Folder));
        store.execute();
        tx.commit();
    }
    if (td.q_ceg.Active()) core::Td::ReopenQuery(td.q_ceg);
}

}  // namespace zerib::exchange
