#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

// A file another program reads (a provider's collector, an accounting import, a shop, a
// printer queue) appears whole or not at all: it is written under a temporary name beside its
// target, forced to the disk and then renamed over the target in one step. A full disk, a
// file-size limit or a crash midway leaves at most the temporary, removed at once where the
// program lives on, and an earlier file of the name as it was.
namespace zerib::text {

// What WriteWholeFile raises: "A fájl nem írható: <target> (<reason>)".
class WholeFileError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The temporary name beside the target: the target's name with ".part".
std::filesystem::path PartialFileName(const std::filesystem::path& target);

// Writes the bytes whole under `target`; false, with the reason in `error`, when they could
// not be, and then nothing new is left.
bool WriteWholeFile(const std::filesystem::path& target, std::string_view bytes,
                    std::error_code& error);
// The same, raising WholeFileError.
void WriteWholeFile(const std::filesystem::path& target, std::string_view bytes);

// For files a library writes by name: the complete `temporary` (beside the target, on the
// same file system) forced to the disk and renamed over `target`. On failure it is removed.
bool CommitWholeFile(const std::filesystem::path& temporary, const std::filesystem::path& target,
                     std::error_code& error);

// Copies the file `from` whole under `target`: a copy beside the target under the temporary
// name, forced to the disk and renamed over it. False, with the reason in `error`, when it
// could not be, and then nothing new is left.
bool CopyWholeFile(const std::filesystem::path& from, const std::filesystem::path& target,
                   std::error_code& error);

// "A fájl nem írható: <target> (<reason>)"
std::string WholeFileMessage(const std::filesystem::path& target, const std::error_code& error);

}  // namespace zerib::text
