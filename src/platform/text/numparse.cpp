/*
 * Reads number texts strictly: after trimming, the whole text must fit the grammar or the reading
 * fails. A float is first rebuilt in a plain spelling while its characters are checked, and that
 * copy goes to std::from_chars. An integer needs no rebuilding, and the raising reader only wraps
 * the optional one.
 */
#include "numparse.h"

#include <charconv>
#include <string>
#include <system_error>

#include "numberformat.h"
#include "utf8.h"

namespace zerib::text {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

[[noreturn]] void notANumber(std::string_view s) {
    throw ConversionError("'" + std::string(s) + "' nem érvényes szám");
}

}  // namespace

double toFloat(std::string_view s, char decimalSeparator) {
    const std::string t = trim(s);
    // Rebuilt with "." so that the conversion does not depend on the C locale.
    std::string plain;
    std::size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        if (t[i] == '-') plain += '-';
        ++i;
    }
    // Counts the digits on both sides of the separator, so with "," as separator "5," and ",5"
    // pass and "," alone does not.
    int digits = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        if (isDigit(t[i])) {
            plain += t[i];
            ++digits;
        } else if (t[i] == decimalSeparator && !point) {
            plain += '.';
            point = true;
        } else {
            // A second separator ends up here too: "1,2,3" stops at the second comma and is
            // refused below, because i has not reached the end.
            break;
        }
    }
    if (digits == 0) notANumber(s);
    if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
        plain += 'e';
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) plain += t[i++];
        std::size_t expStart = i;
        while (i < t.size() && isDigit(t[i])) plain += t[i++];
        if (i == expStart) notANumber(s);
    }
    if (i != t.size()) notANumber(s);
    double value = 0;
    auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // An exponent can fit the grammar and still leave the range of double: "1E999" fails here.
    if (ec != std::errc() || end != plain.data() + plain.size()) notANumber(s);
    return value;
}

double toFloat(std::string_view s) {
    return toFloat(s, numberFormat().decimalSeparator);
}

std::optional<int> tryToInt(std::string_view s) {
    std::string t = trim(s);
    std::size_t digitsFrom = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
    // Refuses an empty text and a lone sign, so t[0] exists below.
    if (digitsFrom == t.size()) return std::nullopt;
    for (std::size_t i = digitsFrom; i < t.size(); ++i)
        if (!isDigit(t[i])) return std::nullopt;
    // from_chars reads a "-" but not a "+".
    const char* first = t.data() + (t[0] == '+' ? 1 : 0);
    int value = 0;
    auto [end, ec] = std::from_chars(first, t.data() + t.size(), value);
    // The characters are already checked, so only the range can fail: "2147483648" gives nothing
    // where int has 32 bits.
    if (ec != std::errc()) return std::nullopt;
    return value;
}

int toInt(std::string_view s) {
    if (auto v = tryToInt(s)) return *v;
    throw ConversionError("'" + std::string(s) + "' nem érvényes egész szám");
}

}  // namespace zerib::text
