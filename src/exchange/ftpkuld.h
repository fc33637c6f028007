#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zerib::core {
class Td;
}
namespace zerib::db {
struct ConnectionSettings;
}
namespace zerib::ftp {
enum class FtpSecurity;
}

// The backup of the whole database file to the FTP storage whose settings the own-company row
// keeps (scrambled). Other workstations keep writing meanwhile, so the file is frozen for the
// moment of a private copy (the database's backup mode), and the copy is what goes up.
namespace zerib::exchange {

inline constexpr const char* FtpkuldCaption = "Adatok feltöltése tárhelyre";
inline constexpr const char* FtpkuldStoreQuestion = "Tárolja az adatokat?";
inline constexpr const char* FtpkuldConnecting = "Kapcsolódás...";
inline constexpr const char* FtpkuldConnected = "Kapcsolódva.";
inline constexpr const char* FtpkuldUploading = "Kapcsolódva. Feltöltés folyamatban...";
inline constexpr const char* FtpkuldUploaded = "Kapcsolódva. Feltöltés kész";
inline constexpr std::size_t FtpkuldRemoteNameChars = 100;
// The rights letter of the upload and of its settings.
inline constexpr const char* kFtpkuldRight = "9";
inline constexpr const char* kFtpkuldAdministratorOnly =
    "Az adatbázis tárhelyre mentését és a beállításait csak \"9\" jogú felhasználó végezheti.";

// The FTP settings of the upload, in plain text.
struct UploadSettings {
    std::string Host;  // "host" or "host:port" (21 when none is given)
    std::string User;
    std::string Password;
    std::string Folder;
    // Certificates to trust besides the system's, for a storage with its own certificate.
    std::string CaFile = {};
};

// The settings an upload or a store takes from the form (shown, its password as typed): the
// typed password, else the stored one, but only for the host and user it was stored with;
// nothing when the password is to be typed again (core::kPasswordNeededText).
std::optional<UploadSettings> SettingsToUse(UploadSettings shown, const UploadSettings& stored);

std::string FtpkuldNoConnectionText(std::string_view host);
std::string FtpkuldDoneText(std::string_view host);
std::string FtpkuldFailedText(std::string_view host);
// A storage refused because it offers no encrypted connection (the upload and the update).
std::string FtpNoTlsText(std::string_view host);

// Whether the configuration file of the folder accepts an FTP server without TLS for the
// upload and the program update: FTPTITKOSITASNELKUL=I (not by default).
bool PlainFtpAccepted(const std::filesystem::path& configFolder);
// TLS required, or where a server without TLS is accepted, TLS whenever the server offers it.
ftp::FtpSecurity RequiredFtpSecurity(bool plainAccepted);

// The name the file gets on the server: the path's text after its last separator ("\" or
// "/"), the whole text when it has none, at most 100 characters.
std::string UploadRemoteName(std::string_view databasePath);

// Copies the database file while the database is in backup mode ("ALTER DATABASE BEGIN
// BACKUP" on a connection of its own with these settings), and takes it out of backup mode
// again whatever happened to the copy. The copy carries the backup mark, which "nbackup -F"
// clears before the copy is opened as a database. A server path cannot be read as a file:
// std::runtime_error.
void CopyFrozenDatabase(const db::ConnectionSettings& settings,
                        const std::filesystem::path& target);

enum class UploadOutcome { NoConnection, Unencrypted, Uploaded, Failed };

struct UploadSteps {
    std::function<void(const std::string& status)> status;
    // Bytes sent so far and the file's size.
    std::function<void(long long done, long long total)> progress;
};

// The upload of the database of td.db1's settings: connects to the FTP server with TLS unless
// the configuration file of td.StartFolder accepts a server without it (nothing else happens
// without a connection; Unencrypted when the server was refused for offering no TLS), changes to
// the folder, makes the frozen copy, closes the program's database connection, uploads the copy
// under a temporary name and renames it to UploadRemoteName(databasePath) once the server holds all
// of it (the previous backup under that name stays whole until then), and in every case deletes the
// local copy and a part left on the server, disconnects and reopens the database connection when it
// was open.
// Only the session's own database goes: a databasePath other than td.db1's is Failed before
// anything is connected. A user without kFtpkuldRight: std::runtime_error
// (kFtpkuldAdministratorOnly), before anything happens.
UploadOutcome UploadDatabase(core::Td& td, const UploadSettings& settings,
                             const std::string& databasePath, const UploadSteps& steps = {});

// Writes the four settings, each scrambled, into every CEG row (they hold whichever company
// row is in force), in one transaction, and reads the company row in force again. A user
// without kFtpkuldRight: std::runtime_error (kFtpkuldAdministratorOnly), nothing written.
void StoreUploadSettings(core::Td& td, const UploadSettings& settings);

}  // namespace zerib::exchange
