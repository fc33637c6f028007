/*
 * Turns a Hungarian amount in words back into a number by peeling the text from its ends inwards.
 * NumberFromWords removes the introducing word, the currency and the sign, splits off a fraction,
 * and gives the whole part and the fraction's count to wholeFromWords, which matches them against
 * a word table. A piece that cannot be read makes the whole result nullopt, so a misspelt amount
 * never yields a partial number.
 */
#include "amountwords.h"

#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace zerib::test {

namespace {

// Tells how a word acts on the sum: Add goes into the current group below a thousand, Hundred
// multiplies that group, Scale closes it, and Zero only proves that a number was read.
enum class Kind { Add, Hundred, Scale, Zero };
struct Word {
    const char* text;
    Kind kind;
    double value;
};

// Every word a whole number is built of: units, tens (the forms before a unit too), the
// hundred and the scales of thousands (long scale).
constexpr std::array<Word, 29> kWords = {{
    {"nulla", Kind::Zero, 0},         {"egy", Kind::Add, 1},
    {"kettő", Kind::Add, 2},          {"két", Kind::Add, 2},
    {"három", Kind::Add, 3},          {"négy", Kind::Add, 4},
    {"öt", Kind::Add, 5},             {"hat", Kind::Add, 6},
    {"hét", Kind::Add, 7},            {"nyolc", Kind::Add, 8},
    {"kilenc", Kind::Add, 9},         {"tíz", Kind::Add, 10},
    {"tizen", Kind::Add, 10},         {"húsz", Kind::Add, 20},
    {"huszon", Kind::Add, 20},        {"harminc", Kind::Add, 30},
    {"negyven", Kind::Add, 40},       {"ötven", Kind::Add, 50},
    {"hatvan", Kind::Add, 60},        {"hetven", Kind::Add, 70},
    {"nyolcvan", Kind::Add, 80},      {"kilencven", Kind::Add, 90},
    {"száz", Kind::Hundred, 100},     {"ezer", Kind::Scale, 1e3},
    {"millió", Kind::Scale, 1e6},     {"milliárd", Kind::Scale, 1e9},
    {"billió", Kind::Scale, 1e12},    {"billiárd", Kind::Scale, 1e15},
    {"trillió", Kind::Scale, 1e18},
}};

// A whole number's words (blanks and hyphens between groups allowed); nullopt when a part of
// it is no number word.
std::optional<double> wholeFromWords(const std::string& text) {
    // The group collects what stands before the next scale word and total holds the closed groups.
    // "kettőezer-ötszáznegyven" gives group 2, then total 2000, then group 5, 500 and 540, in all
    // 2540.
    double total = 0, group = 0;
    bool any = false;
    for (std::size_t at = 0; at < text.size();) {
        if (text[at] == '-' || text[at] == ' ') {
            ++at;
            continue;
        }
        // The longest match wins. Taking "hat" at the start of "hatvan" would leave "van", which
        // is no number word, and the amount would be refused.
        const Word* best = nullptr;
        for (const Word& w : kWords) {
            const std::size_t n = std::strlen(w.text);
            if (text.compare(at, n, w.text) == 0 && (!best || n > std::strlen(best->text)))
                best = &w;
        }
        if (!best) return std::nullopt;
        at += std::strlen(best->text);
        any = true;
        switch (best->kind) {
            case Kind::Zero:
                break;
            case Kind::Add:
                group += best->value;
                break;
            case Kind::Hundred:
                // A hundred or a scale with nothing before it counts once: "száz" is 100 and
                // "ezer" 1000, while "kétszáz" makes 200 of the 2.
                group = (group == 0 ? 1 : group) * 100;
                break;
            case Kind::Scale:
                total += (group == 0 ? 1 : group) * best->value;
                group = 0;
                break;
        }
    }
    // Keeps a text without any number word apart from "nulla", whose value is 0 as well.
    if (!any) return std::nullopt;
    return total + group;
}

std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\r')) s.pop_back();
    std::size_t from = 0;
    while (from < s.size() && s[from] == ' ') ++from;
    return s.substr(from);
}

// Leaves the text untouched and returns false when the prefix is absent; otherwise what remains is
// trimmed, ready for the next piece to be dropped.
bool dropPrefix(std::string& s, const std::string& prefix) {
    if (!s.starts_with(prefix)) return false;
    s = trimmed(s.substr(prefix.size()));
    return true;
}

bool dropSuffix(std::string& s, const std::string& suffix) {
    if (!s.ends_with(suffix)) return false;
    s = trimmed(s.substr(0, s.size() - suffix.size()));
    return true;
}

}  // namespace

std::optional<double> NumberFromWords(const std::string& words) {
    std::string s = trimmed(words);
    dropPrefix(s, "azaz") || dropPrefix(s, "Azaz");
    // The currency has to go before the fraction is looked at, or "tized forint" would not end in
    // "tized". Only one such word is taken off.
    for (const char* currency : {"forint", "Forint", "FORINT", "euró", "Euró", "EUR", "HUF", "Ft"})
        if (dropSuffix(s, currency)) break;
    const bool negative = dropPrefix(s, "mínusz") || dropPrefix(s, "Mínusz");
    // The fraction: " egész " and its count of tenths, hundredths or thousandths.
    double fraction = 0;
    const std::size_t whole = s.find(" egész ");
    if (whole != std::string::npos) {
        // In UTF-8 the searched text is 8 bytes long, so skipping 7 leaves its closing blank,
        // which the trimming removes.
        std::string part = trimmed(s.substr(whole + 7));
        s = trimmed(s.substr(0, whole));
        double scale = 0;
        if (dropSuffix(part, "tized")) scale = 10;
        else if (dropSuffix(part, "század")) scale = 100;
        else if (dropSuffix(part, "ezred")) scale = 1000;
        // A fraction must name its unit: "öt tized" is 5 / 10 = 0.5, but "öt" alone after the
        // whole part is refused.
        if (scale == 0) return std::nullopt;
        const std::optional<double> count = wholeFromWords(part);
        if (!count) return std::nullopt;
        fraction = *count / scale;
    }
    const std::optional<double> integer = wholeFromWords(s);
    if (!integer) return std::nullopt;
    const double value = *integer + fraction;
    return negative ? -value : value;
}

}  // namespace zerib::test
