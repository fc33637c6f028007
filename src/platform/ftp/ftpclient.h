#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zerib::ftp {

enum class FtpSecurity {
    TlsIfOffered,  // explicit FTPS (AUTH TLS, protected data) when the server offers it
    TlsRequired,   // refuse a server without TLS
    None,          // plain FTP
};

struct FtpSettings {
    std::string host;
    std::string user;
    std::string password;  // never written anywhere
    int port = 21;
    FtpSecurity security = FtpSecurity::TlsIfOffered;
    // A file of certificates to trust besides the system's; empty: the system's only.
    std::string caFile;
    int connectTimeoutSeconds = 30;
};

// "host" or "host:port" as the settings keep it: the host, and the port when one follows.
void setHostAndPort(FtpSettings& settings, const std::string& hostAndPort);

// Bytes moved so far and the size of the file (0 while unknown); called on the thread that
// started the transfer.
using TransferProgress = std::function<void(std::int64_t done, std::int64_t total)>;

// The names a failed operation is recorded under.
inline constexpr const char* kOpChangeDir = "ChangeDir";
inline constexpr const char* kOpDownload = "Download";
inline constexpr const char* kOpUpload = "Upload";
inline constexpr const char* kOpSize = "Size";
inline constexpr const char* kOpRename = "Rename";
inline constexpr const char* kOpDelete = "Delete";
// The name a replacing upload sends the file under before it renames it: the final name and this.
inline constexpr const char* kPartialUploadSuffix = ".feltoltes";
// The name the earlier file is moved to while the new one is renamed in, on a server that
// refuses to rename onto an existing file.
inline constexpr const char* kReplacedUploadSuffix = ".elozo";

// An FTP session in passive mode and binary transfers. Folder changes and transfers report
// failure as an error number (0 = success) and record the number and the operation's name;
// nothing throws. The number is the server's failure reply (for example 550) when it sent one,
// else the transfer library's error code. A transfer runs in a thread of its own while the
// calling thread lets its pending events run, so a window stays alive during a long upload.
class FtpClient {
  public:
    explicit FtpClient(FtpSettings settings = {});
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    void setSettings(FtpSettings settings);
    const FtpSettings& settings() const { return settings_; }

    // Logs in (in the server's start folder); false with the error number recorded.
    bool connect();
    bool connected() const { return connected_; }
    // The last connection failed because TLS was required and the server offers none.
    bool refusedWithoutTls() const { return refusedWithoutTls_; }
    // A relative folder goes below the current one, "/..." from the root, ".." one up.
    int changeDir(const std::string& folder);
    // The current folder relative to the start folder ("" there, "/..." from the root).
    const std::string& currentDir() const { return folder_; }
    // Into the local file, replaced whole; a failed download leaves no partial file. -1 when
    // not connected.
    int download(const std::string& remoteName, const std::filesystem::path& localFile,
                 const TransferProgress& progress = {});
    // -1 when not connected.
    int upload(const std::filesystem::path& localFile, const std::string& remoteName,
               const TransferProgress& progress = {});
    // An upload that never leaves a part of the file under remoteName: the file goes up under
    // remoteName + kPartialUploadSuffix, the server's size of it must equal the local size,
    // and only then is it renamed to remoteName (whose earlier file the rename replaces). A
    // server that refuses to rename onto an existing file gets the earlier file moved aside
    // (remoteName + kReplacedUploadSuffix), the new one renamed in and the earlier one deleted;
    // when the new one cannot be renamed in, the earlier one is put back. On a failure whatever
    // stood under remoteName stays as it was, and the part that went up is deleted when the
    // server lets it; the failure recorded is the first one. -1 when not connected.
    int uploadReplacing(const std::filesystem::path& localFile, const std::string& remoteName,
                        const TransferProgress& progress = {});
    // The size of a file in the current folder as the server tells it.
    int remoteSize(const std::string& remoteName, std::int64_t& size);
    // Renames a file of the current folder; the server decides whether an existing target is
    // replaced.
    int rename(const std::string& from, const std::string& to);
    int remove(const std::string& remoteName);
    void disconnect();

    int lastError() const { return lastError_; }
    const std::string& failedOperation() const { return failedOperation_; }
    // The failure in words, for the user; never holds the password.
    const std::string& lastErrorText() const { return lastErrorText_; }

  private:
    struct Handle;
    int perform(const char* operation, const std::string& url,
                const std::function<void(void* curl)>& prepare, const TransferProgress& progress);
    int recordFailure(const char* operation, int error, const std::string& text);
    // rename, with the earlier target moved aside when the server refuses to replace it.
    int renameReplacing(const std::string& from, const std::string& to);
    // Runs the server commands one after the other in the current folder.
    int commands(const char* operation, const std::vector<std::string>& lines);
    std::string urlOf(const std::string& folder, const std::string& name) const;

    FtpSettings settings_;
    std::unique_ptr<Handle> handle_;
    bool connected_ = false;
    bool refusedWithoutTls_ = false;
    std::string folder_;
    int lastError_ = 0;
    std::string failedOperation_;
    std::string lastErrorText_;
};

}  // namespace zerib::ftp
