/*
 * Converts texts for printing, XML and scrambled storage. Both XML directions are chains of
 * replaceAll calls whose order matters, and both scrambling directions share shiftPrintable,
 * differing only in the sign of the shift. The key is read anew on each call, so a text comes back
 * intact only while the key is the one it was scrambled with.
 */
#include "altproccodes.h"

#include <array>
#include <cstdlib>
#include <string>
#include <utility>

#include "platform/text/codepage.h"
#include "platform/text/utf8.h"

namespace zerib::core {

namespace {

// The accented letters StripAccents knows, with the letter each becomes.
constexpr std::array<std::pair<char32_t, char>, 25> kBaseLetters = {{
    {U'Á', 'A'}, {U'É', 'E'}, {U'Í', 'I'}, {U'Ó', 'O'}, {U'Ö', 'O'}, {U'Ő', 'O'}, {U'Ú', 'U'},
    {U'Ü', 'U'}, {U'Ű', 'U'}, {U'á', 'a'}, {U'é', 'e'}, {U'í', 'i'}, {U'ó', 'o'}, {U'ö', 'o'},
    {U'ő', 'o'}, {U'ú', 'u'}, {U'ü', 'u'}, {U'ű', 'u'}, {U'ô', 'o'}, {U'ľ', 'u'}, {U'ś', 'u'},
    {U'Ć', 'a'}, {U'Ł', 'u'}, {U'µ', 'a'}, {U'ë', 'u'},
}};

bool keptAsItIs(char32_t c) {
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    return std::u32string_view(U" .,-/();\":|").find(c) != std::u32string_view::npos;
}

// The search resumes behind the inserted text. Otherwise replacing "&" by "&amp;" would find its
// own "&" again and never end.
std::string replaceAll(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The key is a setting of the installation (every workstation must share it): the
// environment's ZERIB_SCRAMBLE_KEY, or the key the program has always used.
std::string scrambleKey() {
    const char* configured = std::getenv("ZERIB_SCRAMBLE_KEY");
    // A variable set to an empty text counts as unset, so the key is never empty and the remainder
    // by its size in shiftPrintable is defined.
    return configured && *configured ? std::string(configured) : std::string("Kx7#qTz!m2Rb");
}
constexpr int kFirstPrintable = 32;
constexpr int kPrintableCount = 95;  // " " to "~"

std::string shiftPrintable(std::string_view text, int direction) {
    const std::string key = scrambleKey();
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (c < kFirstPrintable || c >= kFirstPrintable + kPrintableCount) continue;
        // The key position follows the byte index, counting skipped bytes too. Since the length
        // never changes, both directions pick the same key byte for each position.
        const int shift = static_cast<unsigned char>(key[i % key.size()]);
        // With a shift of 70, "A" (33 above the blank) goes to 103 mod 95 = 8, which is "(". Back
        // again, 8 - 70 = -62 stays negative under %, so 95 is added to reach 33.
        const int moved = (c - kFirstPrintable + direction * shift) % kPrintableCount;
        out[i] = static_cast<char>(kFirstPrintable + (moved < 0 ? moved + kPrintableCount : moved));
    }
    return out;
}

}  // namespace

std::string HungarianToCP852(std::string_view text) {
    return text::fromUtf8(text, text::CodePage::Cp852);
}

std::string StripAccents(std::string_view text) {
    std::string out;
    // Decoding first makes a two-byte letter give one output character instead of two.
    for (char32_t c : text::decodeUtf8(text)) {
        if (keptAsItIs(c)) {
            out += static_cast<char>(c);
            continue;
        }
        // Stays in place when the table has no entry for the letter.
        char base = 'A';
        for (const auto& [letter, plain] : kBaseLetters)
            if (letter == c) base = plain;
        out += base;
    }
    return out;
}

std::string XmlEscape(std::string_view text, bool commaToDot) {
    // "&" has to go first, or the ampersands of the entities written below would be escaped too.
    std::string out = replaceAll(std::string(text), "&", "&amp;");
    out = replaceAll(std::move(out), ">", "&gt;");
    out = replaceAll(std::move(out), "<", "&lt;");
    out = replaceAll(std::move(out), "\"", "&quot;");
    out = replaceAll(std::move(out), "'", "&apos;");
    if (commaToDot) out = replaceAll(std::move(out), ",", ".");
    return out;
}

std::string XmlUnescape(std::string_view text) {
    std::string out = replaceAll(std::string(text), "&amp;", "&");
    out = replaceAll(std::move(out), "&gt;", ">");
    out = replaceAll(std::move(out), "&lt;", "<");
    out = replaceAll(std::move(out), "&quot;", "\"");
    return replaceAll(std::move(out), "&apos;", "'");
}

std::string ScrambleText(std::string_view text) {
    return shiftPrintable(text, 1);
}

std::string UnscrambleText(std::string_view text) {
    return shiftPrintable(text, -1);
}

}  // namespace zerib::core
