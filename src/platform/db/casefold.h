#pragma once

#include <string>
#include <string_view>

namespace zerib::db {

// Lower-cases UTF-8 text for comparisons that ignore case: ASCII and the Latin letters of
// U+00C0..U+017F, which hold every Hungarian accented letter (Á, É, Ő, Ű...). Other
// characters stay as they are.
std::string foldCase(std::string_view text);

}  // namespace zerib::db
