/*
 * Everything here that counts, checks or cuts characters reads the text through one decoder,
 * nextChar, so all of it agrees on what one character is, in damaged text as well. Case changes go
 * through QString instead, and trimming and the hiding of secrets work on plain bytes.
 */
#include "utf8.h"

#include <QString>

namespace zerib::text {

namespace {

constexpr char32_t replacementChar = 0xFFFD;

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Decodes one character at s[pos] and advances pos. A byte that does not start a well-formed
// character (overlong forms, surrogates and values above U+10FFFF included) is taken alone
// and gives U+FFFD.
char32_t nextChar(std::string_view s, std::size_t& pos, bool& valid) {
    auto c = static_cast<unsigned char>(s[pos]);
    valid = true;
    if (c < 0x80) {
        ++pos;
        return c;
    }
    // extra is the number of continuation bytes the lead byte announces, and min the smallest code
    // point that needs that length. The bytes C0 80 decode to 0, which is below 0x80, and so show
    // themselves as an overlong form.
    std::size_t extra = 0;
    char32_t cp = 0, min = 0;
    if ((c & 0xE0) == 0xC0) {
        extra = 1, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3, cp = c & 0x07, min = 0x10000;
    } else {
        valid = false;
    }
    for (std::size_t i = 1; valid && i <= extra; ++i) {
        // A character cut off by the end of the text is invalid too.
        if (pos + i >= s.size() || !isContinuation(static_cast<unsigned char>(s[pos + i])))
            valid = false;
        else
            cp = (cp << 6) | (static_cast<unsigned char>(s[pos + i]) & 0x3F);
    }
    if (valid && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) valid = false;
    if (!valid) {
        // Only the lead byte is consumed, and the bytes after it are tried again as starts: a text
        // ending in E2 82 gives two replacement characters, not one.
        ++pos;
        return replacementChar;
    }
    pos += extra + 1;
    return cp;
}

QString toQString(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string fromQString(const QString& s) {
    return s.toUtf8().toStdString();
}

}  // namespace

std::string trim(std::string_view s) {
    // The bytes are compared as unsigned: where char is signed, the bytes of accented letters are
    // negative and would be cut off as if they were blanks.
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return std::string(s.substr(b, e - b));
}

std::string toUpper(std::string_view s) {
    return fromQString(toQString(s).toUpper());
}

std::string toLower(std::string_view s) {
    return fromQString(toQString(s).toLower());
}

bool isValidUtf8(std::string_view s) {
    // nextChar sets valid anew at each call, so the loop has to stop at the first failure to keep
    // that answer. An empty text is valid.
    std::size_t pos = 0;
    bool valid = true;
    while (pos < s.size() && valid) nextChar(s, pos, valid);
    return valid;
}

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    // A character takes at least one byte, so the byte count is enough room.
    out.reserve(s.size());
    std::size_t pos = 0;
    bool valid = true;
    while (pos < s.size()) out.push_back(nextChar(s, pos, valid));
    return out;
}

std::string encodeUtf8(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t c : s) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // Two bytes: "á" is U+00E1, whose upper bits give C3 and whose lower six bits give A1.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::size_t charCount(std::string_view s) {
    std::size_t n = 0, pos = 0;
    bool valid = true;
    while (pos < s.size()) {
        nextChar(s, pos, valid);
        ++n;
    }
    return n;
}

std::string leftChars(std::string_view s, std::size_t count) {
    const std::u32string chars = decodeUtf8(s);
    // A text that fits comes back byte for byte; only a cut one is decoded and encoded again,
    // which turns its invalid bytes into U+FFFD.
    if (chars.size() <= count) return std::string(s);
    return encodeUtf8(std::u32string_view(chars).substr(0, count));
}

std::string withoutSecret(std::string s, std::string_view secret) {
    // An empty text is found at every position, so the loop below would insert stars without end.
    if (secret.empty()) return s;
    // The search goes on behind the three stars just written; otherwise a secret such as "*" would
    // match its own replacement forever.
    for (std::size_t at = s.find(secret); at != std::string::npos; at = s.find(secret, at + 3))
        s.replace(at, secret.size(), "***");
    return s;
}

std::filesystem::path utf8Path(std::string_view s) {
    return std::filesystem::path(std::u8string(s.begin(), s.end()));
}

}  // namespace zerib::text
