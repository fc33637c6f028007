#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace zerib::core {
class Td;
}
namespace zerib::ftp {
class FtpClient;
}

// The program's update from the update server's folder: an information file "<BASE>.INF"
// names the offered version, lines for the configuration file, statement files for the next
// start's schema patch and, for every file to download, its SHA-256 digest. Everything is
// downloaded and checked before anything changes (and, without a signing key, installed only
// when the user says so); then the configuration file, the patch file and the program file are
// replaced together: all new, or after a failure all as they were. The running process keeps
// its old file; the new one takes effect at the next start.
namespace zerib::exchange {

inline constexpr const char* UpdateNothingNewer = "Nincs újabb frissítés.";
inline constexpr const char* UpdateCheckFailed = "A letöltött fájl ellenőrzése nem sikerült: ";
inline constexpr const char* UpdateDefaultFolder = "public_html/exefiles";
inline constexpr const char* UpdatePatchFileName = "UPDATES.SQL";

// Where the update works: the running program's file, the folder the program started in
// (whose patch file the next start runs) and the configuration file start-up reads there.
struct UpdatePaths {
    std::filesystem::path ProgramFile;
    std::filesystem::path WorkDir;
    std::filesystem::path ConfigFile;
};

// The paths of a program started in workDir: its configuration file is the ZERIB.INI there,
// whatever the letter case of its name.
UpdatePaths UpdatePathsFor(const std::filesystem::path& programFile,
                           const std::filesystem::path& workDir);

// The FTP side of the update: the server's settings and the transfers, each failure recorded
// as an error number and the failed operation's name, never thrown.
class FtpProc {
  public:
    FtpProc();
    ~FtpProc();
    FtpProc(const FtpProc&) = delete;
    FtpProc& operator=(const FtpProc&) = delete;

    // Host, user and password from the company row in force (FTPHOST or FTP_SERVER, FTPUSERID
    // or FTP_USER, FTPPWDID or FTP_PASSWORD: the first that is not empty), else from the
    // configuration file of the folder (FRISSITESHOST, FRISSITESUSER, FRISSITESJELSZO), each
    // unscrambled; the folder FTP_DFOLDER or "public_html/exefiles"; the certificates to trust
    // (FRISSITESCA), the key that signs the information file (FRISSITESKULCS) and whether a
    // server without TLS is accepted (FTPTITKOSITASNELKUL=I). q_ceg is opened when it is closed.
    // The password is masked in error files from now on.
    void LoadServerParams(core::Td& td, const std::filesystem::path& configFolder);
    // 0 when connected; otherwise the connection's error number, after the message. TLS is
    // required unless PlainAccepted.
    int ConnectServer();
    int ChangeServerDir(const std::string& folder);
    // -1 when not connected; else 0 or the recorded error number.
    int DownloadFile(const std::string& remoteName, const std::filesystem::path& localName);
    int UploadFile(const std::filesystem::path& localName, const std::string& remoteName);
    void DisconnectServer();
    // Records a failed folder change, download or upload.
    void FTP_vntFailure(int error, const std::string& operation);

    std::string Host;  // "host" or "host:port"
    std::string User;
    std::string Password;  // never shown nor written anywhere
    std::string Folder;
    std::string CaFile;
    std::string SigningKey;  // hexadecimal Ed25519 public key; empty: no signature asked for
    bool PlainAccepted = false;
    int LastError = 0;
    std::string FailedOperation;

  private:
    std::unique_ptr<ftp::FtpClient> client_;
};

// SHA-256 of the file's bytes as lower-case hexadecimal digits; nothing when it cannot be read.
std::optional<std::string> FileSha256(const std::filesystem::path& file);

// Whether signature is a valid Ed25519 signature of data under the public key given as 64
// hexadecimal digits; a key that does not read as one verifies nothing.
bool VerifyEd25519(std::string_view data, std::string_view signature,
                   std::string_view publicKeyHex);

struct ProgramUpdateResult {
    // The offered version ("0" when the information file names none) when the update ran to
    // its end, whether or not it found a newer program; nothing when it stopped.
    std::optional<std::string> NewVersion;
    // The program file was replaced: the program has to end and start anew.
    bool Swapped = false;
};

// The question before an update without a signing key is installed ("Nem" or "Igen").
std::string UpdateUnsignedQuestion(std::string_view version);

// Called before each step of the swap with the step's number, from 0: first every new file
// written under its temporary name, then for each file in turn its old content given a second
// name and the new file renamed in. An error code makes that step fail as a failing file
// system would; for tests that break the swap step by step.
using SwapStepCheck = std::function<std::error_code(int step)>;

// The whole update for the program of the version text, the company row in force of td
// giving the server and the database's version; every message goes to the user.
ProgramUpdateResult RunProgramUpdate(core::Td& td, const UpdatePaths& paths,
                                     std::string_view version, const SwapStepCheck& check = {});

}  // namespace zerib::exchange
