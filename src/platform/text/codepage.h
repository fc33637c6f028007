#pragma once

#include <string>
#include <string_view>

// The 8-bit code pages of Hungarian text that files, printers and older programs use.
namespace zerib::text {

enum class CodePage {
    Iso8859_2,    // Latin-2, the database's own character set
    Windows1250,  // the ANSI code page of Hungarian Windows workstations
    Cp852,        // DOS Latin-2, for dot-matrix printers
};

// A character the target cannot hold, or input that is not valid in its code, becomes "?".
std::string fromUtf8(std::string_view utf8, CodePage target);
std::string toUtf8(std::string_view bytes, CodePage source);

}  // namespace zerib::text
