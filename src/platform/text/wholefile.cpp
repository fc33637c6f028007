// Files written whole or not at all: a temporary beside the target, forced out, renamed.

#include "wholefile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace zerib::text {

namespace fs = std::filesystem;

namespace {

// To be called right after the failed call, before another one changes errno. An errno of 0 would
// make an error_code that tests as success, so EIO takes its place.
std::error_code lastError() {
    return {errno != 0 ? errno : EIO, std::generic_category()};
}

// Forced to the disk before the rename: after a power loss the name must not stand for a file
// whose blocks never reached it.
bool syncFile(const fs::path& file, std::error_code& error) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = lastError();
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    // Taken before close, which may set errno itself.
    if (!synced) error = lastError();
    ::close(fd);
    return synced;
}

// Used on the way out of a failure: the result is dropped so that the caller's first error stays
// the one reported, and this overload does not raise when the removal fails.
void removeQuietly(const fs::path& file) {
    std::error_code ignored;
    fs::remove(file, ignored);
}

}  // namespace

fs::path PartialFileName(const fs::path& target) {
    fs::path temporary = target;
    // Appended to the whole name, extension included: "list.csv" becomes "list.csv.part". It stays
    // in the target's folder, since a rename cannot cross file systems.
    temporary += ".part";
    return temporary;
}

bool WriteWholeFile(const fs::path& target, std::string_view bytes, std::error_code& error) {
    error.clear();
    const fs::path temporary = PartialFileName(target);
    // O_TRUNC empties a temporary left behind by an interrupted run. The process's umask narrows
    // the 0666.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = lastError();
        return false;
    }
    // write may take fewer bytes than offered, so done moves on by what was really taken. Empty
    // content skips the loop and still produces an empty file.
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // Interrupted by a signal before anything was written: the same piece is offered again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A result of 0 sets no errno, so it is reported as a full disk; looping on it might
            // never end.
            error = n < 0 ? lastError() : std::make_error_code(std::errc::no_space_on_device);
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (!error && ::fsync(fd) != 0) error = lastError();
    // The descriptor is closed on every path, and a failure counts because some file systems
    // report a lost write only here. An earlier error is kept.
    if (::close(fd) != 0 && !error) error = lastError();
    if (error) {
        removeQuietly(temporary);
        return false;
    }
    // Replaces an existing target in one step, so a reader finds either the old file or the new
    // one. It must come after the sync and the close.
    fs::rename(temporary, target, error);
    if (error) removeQuietly(temporary);
    return !error;
}

void WriteWholeFile(const fs::path& target, std::string_view bytes) {
    std::error_code error;
    if (!WriteWholeFile(target, bytes, error))
        throw WholeFileError(WholeFileMessage(target, error));
}

bool CommitWholeFile(const fs::path& temporary, const fs::path& target, std::error_code& error) {
    error.clear();
    // The rename runs only after a successful sync. Either failure lands in error, which decides
    // below about the removal and the result.
    if (syncFile(temporary, error)) fs::rename(temporary, target, error);
    if (error) removeQuietly(temporary);
    return !error;
}

bool CopyWholeFile(const fs::path& from, const fs::path& target, std::error_code& error) {
    error.clear();
    const fs::path temporary = PartialFileName(target);
    fs::copy_file(from, temporary, fs::copy_options::overwrite_existing, error);
    if (error) {
        removeQuietly(temporary);
        return false;
    }
    // From here the commit removes the temporary if it fails.
    return CommitWholeFile(temporary, target, error);
}

std::string WholeFileMessage(const fs::path& target, const std::error_code& error) {
    std::string reason;
    // Comparing with std::errc matches codes of the generic and the system category alike, so
    // errors from errno and from std::filesystem get the same texts.
    if (error == std::errc::no_space_on_device)
        reason = "betelt a lemez";
    else if (error == std::errc::file_too_large)
        reason = "a fájl nagyobb a megengedettnél";
    else if (error == std::errc::permission_denied)
        reason = "nincs írási jog";
    else if (error == std::errc::no_such_file_or_directory)
        reason = "a mappa nem létezik";
    else if (error == std::errc::read_only_file_system)
        reason = "a lemez csak olvasható";
    else
        reason = error.message();
    return "A fájl nem írható: " + target.string() + " (" + reason + ")";
}

}  // namespace zerib::text
