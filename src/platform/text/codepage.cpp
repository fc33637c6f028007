/*
 * Converts text between UTF-8 and the 8-bit code pages with iconv. Both public functions go
 * through convert, which does not stop at bad text but puts a "?" there and goes on after it; it
 * throws when iconv does not offer the conversion.
 */
#include "codepage.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace zerib::text {

namespace {

const char* iconvName(CodePage page) {
    switch (page) {
        case CodePage::Iso8859_2:
            return "ISO-8859-2";
        case CodePage::Windows1250:
            return "CP1250";
        case CodePage::Cp852:
            return "CP852";
    }
    return "";
}

// Bytes of the UTF-8 character at the start of s; 1 when no well-formed character starts there.
std::size_t utf8CharLength(std::string_view s) {
    // s must not be empty. The high bits of the first byte give the length: C5, the start of "ő"
    // (C5 91), means 2.
    auto lead = static_cast<unsigned char>(s[0]);
    std::size_t n = (lead & 0xE0) == 0xC0   ? 2
                    : (lead & 0xF0) == 0xE0 ? 3
                    : (lead & 0xF8) == 0xF0 ? 4
                                            : 1;
    if (n > s.size()) return 1;
    for (std::size_t i = 1; i < n; ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 1;
    return n;
}

std::string convert(std::string_view in, const char* from, const char* to, bool fromUtf8) {
    iconv_t cd = ::iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(std::string("A kódlap nem érhető el: ") + to + " / " + from);
    std::string out;
    out.reserve(in.size() * 2);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char buf[1024];
    while (srcLeft > 0) {
        char* dst = buf;
        std::size_t dstLeft = sizeof buf;
        std::size_t rc = ::iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        // Appended before the error is looked at, so that a "?" follows the text converted ahead
        // of it.
        out.append(buf, dst - buf);
        if (rc != static_cast<std::size_t>(-1)) continue;
        if (errno == E2BIG) continue;
        // EILSEQ or EINVAL: one character that cannot be converted, or a cut sequence.
        out += '?';
        // src stands at the offending character. In UTF-8 all of it is passed over, so "€" (E2 82
        // AC) gives one "?" in ISO-8859-2; with its last byte cut off, each remaining byte gives
        // its own.
        std::size_t skip = fromUtf8 ? utf8CharLength({src, srcLeft}) : 1;
        src += skip;
        srcLeft -= skip;
    }
    ::iconv_close(cd);
    return out;
}

}  // namespace

std::string fromUtf8(std::string_view utf8, CodePage target) {
    return convert(utf8, "UTF-8", iconvName(target), true);
}

std::string toUtf8(std::string_view bytes, CodePage source) {
    return convert(bytes, iconvName(source), "UTF-8", false);
}

}  // namespace zerib::text
