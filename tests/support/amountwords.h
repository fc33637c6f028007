#pragma once

#include <optional>
#include <string>

// Hungarian number words read back into the number they say, written here from the language's
// rules (not from the program's own writer), so a printed "azaz ..." line can be held against
// the printed figure.
namespace zerib::test {

// "mínusz kettőezer-ötszáznegyven" gives -2540, "tizenkettő egész öt tized" 12.5, "nulla" 0.
// Blanks, hyphens, a trailing currency word ("forint", "Forint", "euró", "EUR", "HUF") and an
// "azaz" before the words are allowed; nullopt when anything else is left over or no number
// word is found.
std::optional<double> NumberFromWords(const std::string& words);

}  // namespace zerib::test
