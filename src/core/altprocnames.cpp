#include "altprocnames.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/altproccodes.h"
#include "core/usermessage.h"
#include "platform/text/datetimeformat.h"

namespace zerib::core {

namespace {

// The time stamp of a new name: the clock, or a millisecond after the last stamp given when
// the clock shows no later time (two tables made in one run must not share a name).
text::LocalTime nextStampTime() {
    static text::LocalTime last{};
    text::LocalTime t = text::now();
    if (t <= last) t = last + std::chrono::milliseconds(1);
    last = t;
    return t;
}

}  // namespace

std::string TempTableName(std::string_view text, std::string_view prefix) {
    std::string compact(text);
    std::erase(compact, ' ');
    const std::string stamp = "_" + text::formatDateTime("yymmddhhnnsszzz", nextStampTime());
    std::string middle = StripAccents(compact);
    // Firebird names hold 31 characters; the time stamp keeps a shortened name unique.
    constexpr std::size_t kLongestName = 31;
    const std::size_t room = kLongestName - std::min(kLongestName, prefix.size() + stamp.size());
    if (middle.size() > room) middle.resize(room);
    return std::string(prefix) + middle + stamp;
}

std::string SafeFileName(std::string_view text, bool keepBlanks) {
    std::string out(text);
    const std::string_view invalid = keepBlanks ? "/\\:*?\"<>|" : "/\\:*?\"<>| ";
    std::replace_if(
        out.begin(), out.end(),
        [invalid](char c) { return invalid.find(c) != std::string_view::npos; }, '_');
    return out;
}

bool CopyFileReport(const std::string& source, const std::string& dest, bool failIfExists) {
    std::error_code error;
    std::filesystem::copy_file(source, dest,
                               failIfExists ? std::filesystem::copy_options::none
                                            : std::filesystem::copy_options::overwrite_existing,
                               error);
    if (!error) return true;
    showUserMessage("A fájl átmásolása nem sikerült. Hibakód=" + std::to_string(error.value()));
    return false;
}

}  // namespace zerib::core
