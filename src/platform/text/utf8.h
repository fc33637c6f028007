#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Texts are UTF-8 throughout the program; these are the few operations that must know it.
namespace zerib::text {

// Both ends cut of blanks and control characters (every byte up to and including " ").
std::string trim(std::string_view s);

// Upper and lower case by the Unicode rules, so accented letters change too ("á" -> "Á").
std::string toUpper(std::string_view s);
std::string toLower(std::string_view s);

bool isValidUtf8(std::string_view s);

// Characters (code points), for widths and positions that count letters, not bytes.
// An invalid byte counts as one character and decodes to U+FFFD.
std::u32string decodeUtf8(std::string_view s);
std::string encodeUtf8(std::u32string_view s);
std::size_t charCount(std::string_view s);
// The first count characters of the text (the whole text when it is shorter): a text cut to a
// column's width without splitting a letter.
std::string leftChars(std::string_view s, std::size_t count);
// The text with every occurrence of the secret replaced by "***": a password never reaches a
// message or a file, whatever text carried it. An empty secret changes nothing.
std::string withoutSecret(std::string s, std::string_view secret);

// A file's path from its name as the program keeps it (UTF-8), whatever the locale.
std::filesystem::path utf8Path(std::string_view s);

}  // namespace zerib::text
