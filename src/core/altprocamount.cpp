/*
 * Judges a typed amount as a whole before converting it. ParseAmount asks AmountTextRefusal first
 * and throws its message, so the conversion only meets digits with at most one mark, rewritten to
 * a point.
 */
#include "altprocamount.h"

#include <algorithm>

#include "platform/text/numparse.h"
#include "platform/text/utf8.h"

namespace zerib::core {

namespace {

bool isDecimalMark(char c) {
    return c == ',' || c == '.';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::string AmountTextRefusal(std::string_view s) {
    const std::string t = text::trim(s);
    const bool onlyDigitsAndMarks =
        std::all_of(t.begin(), t.end(), [](char c) { return isDigit(c) || isDecimalMark(c); });
    const bool oneMarkAtMost = std::count_if(t.begin(), t.end(), isDecimalMark) <= 1;
    // Refuses a lone "," or ".", which passes both tests above; an empty text counts as an amount.
    const bool digits = t.empty() || std::any_of(t.begin(), t.end(), isDigit);
    if (onlyDigitsAndMarks && oneMarkAtMost && digits) return {};
    return "Hibás összeg: \"" + t +
           "\". Csak számjegyek és legfeljebb egy tizedesjel (vessző vagy pont) adható meg.";
}

double ParseAmount(std::string_view s) {
    const std::string refusal = AmountTextRefusal(s);
    if (!refusal.empty()) throw text::ConversionError(refusal);
    std::string t = text::trim(s);
    // Blank input passes the refusal test, so it is answered here.
    if (t.empty()) return 0;
    std::replace(t.begin(), t.end(), ',', '.');
    return text::toFloat(t, '.');
}

}  // namespace zerib::core
