/*
 * Finds where quoted texts and comments end, and uses this to turn ":name" parameters into "?"
 * markers. The parser walks the text once, copies quoted texts and comments whole, and so leaves a
 * colon inside them alone. Names are upper-cased before they are compared, and each marker records
 * which distinct name it stands for.
 */
#include "sqlparams.h"

#include <algorithm>

namespace zerib::db {

namespace {

bool isNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$';
}

// Brackets close with their partner, another character with itself: q'[it's]' ends at ]' and
// q'!it's!' at !'.
char closingQuoteOfQ(char open) {
    switch (open) {
        case '(':
            return ')';
        case '[':
            return ']';
        case '{':
            return '}';
        case '<':
            return '>';
        default:
            return open;
    }
}

}  // namespace

std::string upperAscii(std::string_view s) {
    std::string r(s);
    for (auto& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

// A result other than i means that something was recognised and lies at least one character
// further on, so callers can both test it and jump to it.
std::size_t endOfQuotedOrComment(std::string_view t, std::size_t i) {
    const std::size_t n = t.size();
    if (i >= n) return i;
    const char c = t[i];
    if (c == '\'' || c == '"') {
        // A doubled quote inside the text is part of it.
        std::size_t j = i + 1;
        while (j < n) {
            if (t[j] == c) {
                if (j + 1 < n && t[j + 1] == c) {
                    j += 2;
                    continue;
                }
                break;
            }
            ++j;
        }
        return std::min(j + 1, n);
    }
    // The character before must not belong to a name, or the last letter of a word ending in q
    // would start a literal.
    if ((c == 'q' || c == 'Q') && i + 2 < n && t[i + 1] == '\'' &&
        (i == 0 || !isNameChar(t[i - 1]))) {
        char close = closingQuoteOfQ(t[i + 2]);
        std::size_t j = i + 3;
        while (j + 1 < n && !(t[j] == close && t[j + 1] == '\'')) ++j;
        // An unclosed literal stops the loop at n - 1, and min keeps the result at n.
        return std::min(j + 2, n);
    }
    if (c == '-' && i + 1 < n && t[i + 1] == '-') {
        auto eol = t.find('\n', i);
        // The line feed stays outside the comment, so a caller counting lines meets it as an
        // ordinary character.
        return eol == std::string_view::npos ? n : eol;
    }
    if (c == '/' && i + 1 < n && t[i + 1] == '*') {
        auto end = t.find("*/", i + 2);
        return end == std::string_view::npos ? n : end + 2;
    }
    return i;
}

ParsedSql parseNamedParameters(std::string_view t) {
    ParsedSql out;
    out.sql.reserve(t.size());
    const std::size_t n = t.size();
    std::size_t i = 0;
    while (i < n) {
        char c = t[i];
        if (std::size_t end = endOfQuotedOrComment(t, i); end != i) {
            out.sql.append(t.substr(i, end - i));
            i = end;
        } else if (c == ':' && i + 1 < n && isNameChar(t[i + 1])) {
            std::size_t j = i + 1;
            while (j < n && isNameChar(t[j])) ++j;
            std::string name = upperAscii(t.substr(i + 1, j - i - 1));
            auto it = std::find(out.names.begin(), out.names.end(), name);
            // For a new name the iterator is at the end, so the index is the place push_back is
            // about to give it. "a=:x or b=:Y or c=:X" yields the names X, Y and the positions 0,
            // 1, 0.
            std::size_t index = static_cast<std::size_t>(it - out.names.begin());
            if (it == out.names.end()) out.names.push_back(name);
            out.positions.push_back(index);
            out.sql += '?';
            i = j;
        } else {
            out.sql += c;
            ++i;
        }
    }
    return out;
}

}  // namespace zerib::db
