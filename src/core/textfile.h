#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The installation's own text files (configuration, patch files): written by hand on any
// workstation, so either UTF-8 or the Windows code page of the region.
namespace zerib::core {

// The file's text as UTF-8: a byte-order mark dropped, a text that is not valid UTF-8 read
// as Windows-1250. Nothing when the file cannot be read.
std::optional<std::string> ReadLocalText(const std::filesystem::path& fileName);

// Every line of the file as it stands (a last line break makes no empty line); nothing when
// it is not a file or cannot be read.
std::optional<std::vector<std::string>> LocalTextLines(const std::filesystem::path& fileName);

// The lines of a text, each trimmed, up to the first empty one (which ends such a file).
std::vector<std::string> LinesUntilEmpty(std::string_view content);

}  // namespace zerib::core
