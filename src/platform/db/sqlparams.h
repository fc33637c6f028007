#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zerib::db {

// A statement text with its named parameters (":name") turned into positional markers.
struct ParsedSql {
    std::string sql;                     // the text with every ":name" replaced by "?"
    std::vector<std::string> names;      // distinct names (upper case) in order of first use
    std::vector<std::size_t> positions;  // for every "?" in order: its index in names
};

// One pass over the text that skips quoted texts ('..' and ".." are both texts in dialect 1),
// Q'..' literals and comments. Names are case-insensitive; a repeated name is one parameter.
ParsedSql parseNamedParameters(std::string_view text);

// Where the quoted text ('..' or ".." with doubled quotes inside, Q'..') or the comment
// (/* */, or -- up to its line feed) that starts at pos ends; the end of the text when it is
// not closed, and pos itself when none starts there.
std::size_t endOfQuotedOrComment(std::string_view text, std::size_t pos);

// Upper-cases ASCII letters; parameter and field names compare this way.
std::string upperAscii(std::string_view s);

}  // namespace zerib::db
