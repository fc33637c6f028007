/*
 * Reads whole files, brings their bytes to UTF-8 and cuts text into lines under two rules:
 * LocalTextLines keeps blank lines and inner spacing, while LinesUntilEmpty trims and stops at the
 * first blank line.
 */
#include "textfile.h"

#include <fstream>
#include <iterator>

#include "platform/text/codepage.h"
#include "platform/text/utf8.h"

namespace zerib::core {

std::optional<std::string> ReadLocalText(const std::filesystem::path& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that did not open also leaves content empty; the is_open test tells it from a file
    // that really is empty.
    if (!in.is_open() || in.bad()) return std::nullopt;
    if (content.starts_with("\xEF\xBB\xBF")) content.erase(0, 3);
    if (!text::isValidUtf8(content)) content = text::toUtf8(content, text::CodePage::Windows1250);
    return content;
}

std::vector<std::string> LinesUntilEmpty(std::string_view content) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string_view::npos) end = content.size();
        std::string line = text::trim(content.substr(start, end - start));
        start = end + 1;
        if (line.empty()) break;
        lines.push_back(std::move(line));
    }
    return lines;
}

std::optional<std::vector<std::string>> LocalTextLines(const std::filesystem::path& fileName) {
    std::error_code error;
    // With the error code passed in, a failed status check gives nothing instead of throwing.
    if (!std::filesystem::is_regular_file(fileName, error)) return std::nullopt;
    std::optional<std::string> content = ReadLocalText(fileName);
    if (!content) return std::nullopt;
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Strictly less, so a closing line break adds no line: "a\n" gives one line, "a\n\nb" gives
    // three with the middle one empty.
    while (start < content->size()) {
        std::size_t end = content->find('\n', start);
        if (end == std::string::npos) end = content->size();
        std::string line = content->substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

}  // namespace zerib::core
