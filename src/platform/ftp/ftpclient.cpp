/*
 * Runs FTP requests over one libcurl handle, so that consecutive requests can share a control
 * connection. An operation turns the current folder and a name into a URL and passes it to
 * perform, which sets the options afresh, runs the transfer on a second thread and waits, keeping
 * the window alive. connect has to succeed first; without it the other requests return -1.
 * Otherwise the result is 0 or an error code, with the details kept in the last-error fields.
 * Since a new request clears those fields, the multi-step operations save the first failure before
 * they clean up.
 */
#include "platform/ftp/ftpclient.h"

#include <curl/curl.h>

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <future>
#include <vector>

#include "platform/text/utf8.h"

namespace zerib::ftp {

namespace fs = std::filesystem;

namespace {

constexpr const char* kOpConnect = "Connect";
// Failures found on this side borrow libcurl's codes, so lastError_ has one numbering: libcurl
// codes are small, and server replies start at 400.
constexpr int kReadErrorCode = CURLE_READ_ERROR;
constexpr int kWriteErrorCode = CURLE_WRITE_ERROR;
constexpr int kPartialFileCode = CURLE_PARTIAL_FILE;
constexpr int kBadNameCode = CURLE_URL_MALFORMAT;

// Reporting the full size tells libcurl that the data was taken; a smaller number would abort the
// transfer with a write error.
std::size_t discard(char*, std::size_t size, std::size_t count, void*) {
    return size * count;
}

// A name that would end the command it goes into and start another.
bool breaksCommand(const std::string& name) {
    return name.find_first_of("\r\n") != std::string::npos;
}

// Empty parts vanish, so "/a//b/" gives a and b. Whether the path was absolute is lost here, and
// callers look at its first character themselves.
std::vector<std::string> segmentsOf(const std::string& path) {
    std::vector<std::string> segments;
    std::size_t from = 0;
    while (from <= path.size()) {
        // When no slash is left, find returns npos; the limit turns that into the end of the text.
        // For "a/b" the second round takes 2 to 3, then from becomes 4 and the loop ends.
        const std::size_t slash = std::min(path.find('/', from), path.size());
        if (slash > from) segments.push_back(path.substr(from, slash - from));
        from = slash + 1;
    }
    return segments;
}

// No segments give "/" when absolute and an empty text when not, which stands for the login
// folder.
std::string joined(const std::vector<std::string>& segments, bool absolute) {
    std::string out = absolute ? "/" : "";
    for (std::size_t i = 0; i < segments.size(); ++i) out += (i ? "/" : "") + segments[i];
    return out;
}

// Escapes a slash inside the text as well, so a name stays one URL segment. The string from
// libcurl has to go back through curl_free, which accepts null.
std::string escaped(CURL* curl, const std::string& text) {
    char* e = curl_easy_escape(curl, text.c_str(), static_cast<int>(text.size()));
    std::string out = e ? e : "";
    curl_free(e);
    return out;
}

// The transfer thread writes the counters while the waiting thread reads them, hence the atomics.
// upload is set before that thread starts and does not change afterwards, so it can be plain.
struct Progress {
    std::atomic<std::int64_t> done{0};
    std::atomic<std::int64_t> total{0};
    bool upload = false;
};

int noteProgress(void* user, curl_off_t dltotal, curl_off_t dlnow, curl_off_t ultotal,
                 curl_off_t ulnow) {
    auto* p = static_cast<Progress*>(user);
    p->done = p->upload ? ulnow : dlnow;
    p->total = p->upload ? ultotal : dltotal;
    // Any other result would make libcurl abort the transfer.
    return 0;
}

// Runs the transfer in a thread of its own; the window thread meanwhile lets its events run
// and hears of the progress.
CURLcode performOffThread(CURL* curl, Progress& state, const TransferProgress& progress) {
    // The async policy is required: a deferred task would never become ready in wait_for, and the
    // loop below would not end.
    auto task = std::async(std::launch::async, [curl] { return curl_easy_perform(curl); });
    QCoreApplication* app = QCoreApplication::instance();
    // Events are pumped only on the Qt application's own thread; another thread, or a program
    // without the application object, just waits.
    const bool pump = app && QThread::currentThread() == app->thread();
    // Starts at -1 so that the first report goes out even at 0 bytes; after that, only a changed
    // count is reported.
    std::int64_t reported = -1;
    auto report = [&] {
        const std::int64_t done = state.done;
        if (progress && done != reported) progress(done, state.total);
        reported = done;
    };
    while (task.wait_for(std::chrono::milliseconds(pump ? 20 : 100)) != std::future_status::ready) {
        // Event handlers run here in the middle of the transfer. They must not start a request on
        // the same client or disconnect it, because the other thread is using the handle.
        if (pump) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        report();
    }
    const CURLcode code = task.get();
    // Reports what arrived after the last round of the loop, so the final count is not missed.
    report();
    return code;
}

}  // namespace

// "host:2121" sets host and port 2121. With nothing, a non-digit or more than five digits after
// the last colon, the whole text stays the host and the port is left alone. The digit limit also
// keeps std::stoi from overflowing.
void setHostAndPort(FtpSettings& settings, const std::string& hostAndPort) {
    settings.host = hostAndPort;
    const std::size_t colon = hostAndPort.rfind(':');
    if (colon == std::string::npos) return;
    const std::string port = hostAndPort.substr(colon + 1);
    if (!port.empty() && port.find_first_not_of("0123456789") == std::string::npos &&
        port.size() < 6) {
        settings.host = hostAndPort.substr(0, colon);
        settings.port = std::stoi(port);
    }
}

// Destroying the handle closes the control connection it holds, which is how disconnect ends the
// session.
struct FtpClient::Handle {
    CURL* curl = curl_easy_init();
    ~Handle() {
        if (curl) curl_easy_cleanup(curl);
    }
};

FtpClient::FtpClient(FtpSettings settings) : settings_(std::move(settings)) {}

FtpClient::~FtpClient() {
    disconnect();
}

void FtpClient::setSettings(FtpSettings settings) {
    // The open connection was logged in with the old settings, so it is dropped; the caller has to
    // connect again, starting from the login folder.
    disconnect();
    settings_ = std::move(settings);
}

// Needs a live handle_ for the escaping. An empty name leaves a closing slash, so the URL means
// the folder itself: folder "a b" gives the path "a%20b/", and with name "c" it gives "a%20b/c".
std::string FtpClient::urlOf(const std::string& folder, const std::string& name) const {
    CURL* h = handle_->curl;
    std::string url = "ftp://" + settings_.host + ":" + std::to_string(settings_.port) + "/";
    // An absolute folder starts with an escaped slash: CWD / first, then the folders.
    if (!folder.empty() && folder.front() == '/') url += "%2F";
    for (const std::string& segment : segmentsOf(folder)) url += escaped(h, segment) + "/";
    return url + escaped(h, name);
}

// All requests pass through here. prepare runs after the common options, so it can add to them or
// override them. Returns 0 on success.
int FtpClient::perform(const char* operation, const std::string& url,
                       const std::function<void(void* curl)>& prepare,
                       const TransferProgress& progress) {
    lastError_ = 0;
    failedOperation_.clear();
    lastErrorText_.clear();
    CURL* h = handle_->curl;
    // Reset keeps the open control connection for the next request.
    curl_easy_reset(h);
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_USERNAME, settings_.user.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, settings_.password.c_str());
    // CURLUSESSL_TRY goes on unencrypted when the server refuses TLS, while CURLUSESSL_ALL makes
    // the request fail instead.
    curl_easy_setopt(h, CURLOPT_USE_SSL,
                     settings_.security == FtpSecurity::TlsIfOffered  ? CURLUSESSL_TRY
                     : settings_.security == FtpSecurity::TlsRequired ? CURLUSESSL_ALL
                                                                      : CURLUSESSL_NONE);
    if (!settings_.caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, settings_.caFile.c_str());
    // TLS 1.3 servers send session tickets on the data connection after the handshake; an
    // upload never reads them, so closing the connection resets it and the server drops the
    // file's last part while it still reports success. TLS 1.2 has no such late messages.
    curl_easy_setopt(h, CURLOPT_SSLVERSION,
                     static_cast<long>(CURL_SSLVERSION_TLSv1_2) |
                         static_cast<long>(CURL_SSLVERSION_MAX_TLSv1_2));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(settings_.connectTimeoutSeconds));
    // Passive mode: the server never has to connect back through a firewall.
    curl_easy_setopt(h, CURLOPT_FTPPORT, nullptr);
    curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, 0L);
    // Less than one byte per second for 120 seconds ends the transfer. There is no limit on the
    // total time, so a large file may take as long as it keeps moving.
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 120L);
    // libcurl must not use signals for its timeouts here, since the transfer runs on a thread
    // beside others.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error);
    Progress state;
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, noteProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &state);
    // Without this libcurl does not call noteProgress.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    prepare(h);
    // noteProgress has to know which pair of counters to read, so this is set before the transfer
    // thread starts.
    state.upload = std::string(operation) == kOpUpload;

    const CURLcode code = performOffThread(h, state, progress);
    // The buffer is local to this call but the handle lives on, so the handle must not keep
    // pointing at it.
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);
    if (code == CURLE_OK) return 0;
    if (code == CURLE_USE_SSL_FAILED) refusedWithoutTls_ = true;
    long reply = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &reply);
    // The server's own reply wins when it is an error, such as 550 for a file it cannot give;
    // without one, libcurl's code is used, such as 7 when no connection could be made.
    return recordFailure(
        operation, reply >= 400 ? static_cast<int>(reply) : static_cast<int>(code),
        std::string(operation) + ": " + (error[0] ? error : curl_easy_strerror(code)));
}

// Returns the code it was given, so a caller can record and return in one statement. New failure
// texts should come through here, because this is where withoutSecret is applied with the
// password.
int FtpClient::recordFailure(const char* operation, int error, const std::string& text) {
    lastError_ = error;
    failedOperation_ = operation;
    lastErrorText_ = text::withoutSecret(text, settings_.password);
    return error;
}

bool FtpClient::connect() {
    if (connected_) return true;
    // perform and urlOf use the handle, so it has to exist before the first request.
    handle_ = std::make_unique<Handle>();
    folder_.clear();
    refusedWithoutTls_ = false;
    const int error =
        perform(kOpConnect, urlOf("", ""),
                [](void* h) { curl_easy_setopt(static_cast<CURL*>(h), CURLOPT_NOBODY, 1L); }, {});
    connected_ = error == 0;
    if (!connected_) handle_.reset();
    return connected_;
}

// Works out the new path locally and then has the server enter it. From "a/b", "../c" gives "a/c",
// and "/c" gives "/c". A ".." with nothing left to remove is kept, so a relative path can climb
// above the login folder.
int FtpClient::changeDir(const std::string& folder) {
    if (!connected_) return -1;
    const bool absolute = !folder.empty() && folder.front() == '/';
    std::vector<std::string> segments = absolute ? std::vector<std::string>{} : segmentsOf(folder_);
    const bool fromRoot = absolute || (!folder_.empty() && folder_.front() == '/');
    for (const std::string& segment : segmentsOf(folder)) {
        if (segment == ".") continue;
        if (segment == ".." && !segments.empty() && segments.back() != "..")
            segments.pop_back();
        else
            segments.push_back(segment);
    }
    const std::string target = joined(segments, fromRoot);
    const int error =
        perform(kOpChangeDir, urlOf(target, ""),
                [](void* h) { curl_easy_setopt(static_cast<CURL*>(h), CURLOPT_NOBODY, 1L); }, {});
    // The folder changes only after the server has accepted it; after a refusal the later requests
    // still go to the old one.
    if (error == 0) folder_ = target;
    return error;
}

// Downloads beside the target under a ".part" name and renames it only when complete, so a failed
// transfer leaves an existing local file as it was.
int FtpClient::download(const std::string& remoteName, const fs::path& localFile,
                        const TransferProgress& progress) {
    if (!connected_) return -1;
    fs::path partial = localFile;
    partial += ".part";
    FILE* out = std::fopen(partial.c_str(), "wb");
    const std::string unwritable = "A letöltött fájl nem írható: " + localFile.string();
    if (!out) return recordFailure(kOpDownload, kWriteErrorCode, unwritable);
    int error = perform(
        kOpDownload, urlOf(folder_, remoteName),
        [out](void* h) { curl_easy_setopt(static_cast<CURL*>(h), CURLOPT_WRITEDATA, out); },
        progress);
    // fclose writes out what is still buffered, so a full disk may show only here; its result
    // counts as part of the download.
    const bool closed = std::fclose(out) == 0;
    std::error_code ec;
    if (error == 0 && closed) fs::rename(partial, localFile, ec);
    if (error == 0 && (!closed || ec))
        error = recordFailure(kOpDownload, kWriteErrorCode, unwritable);
    if (error != 0) fs::remove(partial, ec);
    return error;
}

// Writes straight to the remote name, so a broken transfer can leave a partial file there.
// uploadReplacing gives it a temporary name for that reason.
int FtpClient::upload(const fs::path& localFile, const std::string& remoteName,
                      const TransferProgress& progress) {
    if (!connected_) return -1;
    std::error_code ec;
    const auto size = fs::file_size(localFile, ec);
    FILE* in = ec ? nullptr : std::fopen(localFile.c_str(), "rb");
    if (!in)
        return recordFailure(kOpUpload, kReadErrorCode,
                             "A feltöltendő fájl nem olvasható: " + localFile.string());
    const int error = perform(
        kOpUpload, urlOf(folder_, remoteName),
        [in, size](void* h) {
            auto* curl = static_cast<CURL*>(h);
            curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
            curl_easy_setopt(curl, CURLOPT_READDATA, in);
            // Announces the length, so libcurl can tell when fewer bytes were sent than promised.
            curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(size));
        },
        progress);
    std::fclose(in);
    return error;
}

// Uploads under a temporary name, compares the size on the server with the local one, and only
// then gives the file its real name. Until that last step an existing remote file is not touched.
int FtpClient::uploadReplacing(const fs::path& localFile, const std::string& remoteName,
                               const TransferProgress& progress) {
    if (!connected_) return -1;
    const std::string partial = remoteName + kPartialUploadSuffix;
    std::error_code ec;
    const auto localSize = fs::file_size(localFile, ec);
    if (ec)
        return recordFailure(kOpUpload, kReadErrorCode,
                             "A feltöltendő fájl nem olvasható: " + localFile.string());
    int error = upload(localFile, partial, progress);
    if (error == 0) {
        std::int64_t size = -1;
        error = remoteSize(partial, size);
        // A transfer reported as good is still checked: 900 bytes on the server for a file of 1000
        // counts as a partial file.
        if (error == 0 && size != static_cast<std::int64_t>(localSize))
            error = recordFailure(kOpUpload, kPartialFileCode,
                                  "A tárhelyre " + std::to_string(size) + " bájt került a " +
                                      std::to_string(localSize) + " bájtos fájlból.");
    }
    if (error == 0) error = renameReplacing(partial, remoteName);
    if (error == 0) return 0;
    // The part that went up is of no use; the first failure is the one to tell.
    const std::string operation = failedOperation_;
    const std::string text = lastErrorText_;
    remove(partial);
    lastError_ = error;
    failedOperation_ = operation;
    lastErrorText_ = text;
    return error;
}

// Tries a plain rename first, which is enough where the server replaces an existing file. If it is
// refused, the old file is moved aside, the new one takes its name, and the old one is deleted
// last, so it can be put back if the second step fails.
int FtpClient::renameReplacing(const std::string& from, const std::string& to) {
    const int refused = rename(from, to);
    if (refused == 0) return 0;
    const std::string operation = failedOperation_;
    const std::string text = lastErrorText_;
    // Restores the first refusal, which the requests made since then have overwritten.
    const auto firstFailure = [&] {
        lastError_ = refused;
        failedOperation_ = operation;
        lastErrorText_ = text;
        return refused;
    };
    // Only an existing target is worth moving aside; else the refusal stands as it came.
    std::int64_t size = -1;
    if (remoteSize(to, size) != 0) return firstFailure();
    const std::string aside = to + kReplacedUploadSuffix;
    remove(aside);  // a leftover of an earlier attempt, if any
    if (rename(to, aside) != 0) return firstFailure();
    if (const int error = rename(from, to); error != 0) {
        const std::string failedText = lastErrorText_;
        // Puts the old file back under its name. The outcome is not checked, and the failure
        // reported is that of the rename before it.
        rename(aside, to);
        lastError_ = error;
        failedOperation_ = kOpRename;
        lastErrorText_ = failedText;
        return error;
    }
    // The new file is in place; an earlier one the server keeps is no failure of the upload.
    remove(aside);
    // The removal above may have recorded a failure of its own, which must not remain after a
    // success.
    lastError_ = 0;
    failedOperation_.clear();
    lastErrorText_.clear();
    return 0;
}

// size is -1 unless the call returns 0, so a size of 0 really means an empty file.
int FtpClient::remoteSize(const std::string& remoteName, std::int64_t& size) {
    size = -1;
    if (!connected_) return -1;
    curl_off_t length = -1;
    const int error = perform(kOpSize, urlOf(folder_, remoteName),
                              [](void* h) {
                                  auto* curl = static_cast<CURL*>(h);
                                  curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
                                  // The size comes back as header lines too; nobody reads them.
                                  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discard);
                              },
                              {});
    if (error != 0) return error;
    // Has to be read before the next request on this handle, which would replace the value. It is
    // negative when the server gave no size.
    curl_easy_getinfo(handle_->curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (length < 0)
        return recordFailure(kOpSize, kPartialFileCode,
                             "A tárhely nem adta meg a fájl méretét: " + remoteName);
    size = length;
    return 0;
}

int FtpClient::rename(const std::string& from, const std::string& to) {
    // The server expects RNTO directly after RNFR on the same connection, so both go in one
    // request. The names are sent unescaped, as these are commands and not URLs.
    return commands(kOpRename, {"RNFR " + from, "RNTO " + to});
}

int FtpClient::remove(const std::string& remoteName) {
    return commands(kOpDelete, {"DELE " + remoteName});
}

int FtpClient::commands(const char* operation, const std::vector<std::string>& lines) {
    if (!connected_) return -1;
    curl_slist* list = nullptr;
    for (const std::string& line : lines) {
        // The lines are checked before perform is called, so one bad name means that none of the
        // commands is sent.
        if (breaksCommand(line)) {
            curl_slist_free_all(list);
            return recordFailure(operation, kBadNameCode, "Érvénytelen fájlnév.");
        }
        // libcurl copies the line and returns the head of the list.
        list = curl_slist_append(list, line.c_str());
    }
    // The commands follow the change into the current folder.
    const int error = perform(operation, urlOf(folder_, ""),
                              [list](void* h) {
                                  auto* curl = static_cast<CURL*>(h);
                                  curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
                                  // The commands run in order after the folder change, and the
                                  // first one refused stops the rest and fails the request. The
                                  // list has to live until perform returns.
                                  curl_easy_setopt(curl, CURLOPT_POSTQUOTE, list);
                              },
                              {});
    curl_slist_free_all(list);
    return error;
}

// Can be called again without harm. The settings and the last error are kept, so the caller can
// still read the failure or connect again.
void FtpClient::disconnect() {
    handle_.reset();
    connected_ = false;
    folder_.clear();
}

}  // namespace zerib::ftp
