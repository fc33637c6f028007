/*
 * Converts the texts that users type and the database stores into dates, numbers and SQL
 * fragments, and back. Dates are handed around mostly as "yyyy.mm.dd" text and parsed through
 * makeDate, which decides what is a real day; number texts pass through NormalizeNumberText before
 * they are converted. Some functions throw ConversionError on bad input while others answer with
 * 0, false or a default, so callers have to know which kind they use. Widths and positions in
 * texts are counted in decoded characters, not bytes. No state is kept between calls, but the
 * decimal separator is read from text::numberFormat() each time.
 */
#include "altproc.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

#include "core/usermessage.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/floatformat.h"
#include "platform/text/numberformat.h"
#include "platform/text/numparse.h"
#include "platform/text/utf8.h"

namespace zerib::core {

using namespace std::chrono;
using text::ConversionError;

namespace {

// Characters pos.. of a date or number text; a part beyond the end is cut or empty, never an
// error.
std::string_view part(std::string_view s, std::size_t pos, std::size_t len) {
    // substr throws when pos lies past the end, so that case is answered first.
    if (pos >= s.size()) return {};
    return s.substr(pos, len);
}

// Digits alone are accepted, so a sign or a blank inside a date part makes the whole date invalid.
std::optional<int> digitsValue(std::string_view s) {
    if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return text::tryToInt(s);
}

std::optional<year_month_day> makeDate(std::optional<int> y, std::optional<int> m,
                                       std::optional<int> d) {
    // The ranges are tested before the parts are cast to unsigned. The upper limit of the day is
    // left to ok(), which knows month lengths and leap years: 2024.02.29 passes and 2023.02.29
    // does not.
    if (!y || !m || !d || *y < 1 || *y > 9999 || *m < 1 || *m > 12 || *d < 1) return std::nullopt;
    year_month_day date{year{*y}, month{static_cast<unsigned>(*m)}, day{static_cast<unsigned>(*d)}};
    if (!date.ok()) return std::nullopt;
    return date;
}

std::string dotted(year_month_day date) {
    return text::formatDateTime("yyyy.mm.dd", date);
}

// Does not return, so callers may dereference their optional right after the check that calls it.
[[noreturn]] void notADate(std::string_view s) {
    throw ConversionError("'" + std::string(s) + "' nem érvényes dátum");
}

// The date forms that users type and the system stores, as IsValidDateText reads them.
struct DateReading {
    std::string normalised;  // "yyyy.mm.dd" of the parts read, or the trimmed text
    std::optional<year_month_day> date;
};

// The length alone selects the form: 6 is "202403", 7 is "2024.03", 8 is "20240315" and 10 is
// "2024.03.15". Without a day the first of the month is meant. The separators are skipped
// unchecked, so "2024-03-15" reads the same.
DateReading readDateText(std::string_view input) {
    const std::string t = text::trim(input);
    std::string_view y = part(t, 0, 4), m, d = "01";
    switch (t.size()) {
        case 6:
            m = part(t, 4, 2);
            break;
        case 7:
            m = part(t, 5, 2);
            break;
        case 8:
            m = part(t, 4, 2), d = part(t, 6, 2);
            break;
        case 10:
            m = part(t, 5, 2), d = part(t, 8, 2);
            break;
        default:
            return {t, std::nullopt};
    }
    // The text is put together even when the date is invalid, so the message of IsValidDateText
    // shows how the input was read: "20241301" appears as "2024.13.01".
    return {std::string(y) + "." + std::string(m) + "." + std::string(d),
            makeDate(digitsValue(y), digitsValue(m), digitsValue(d))};
}

std::string twoDigits(int n) {
    return (n < 10 ? "0" : "") + std::to_string(n);
}

std::string withoutDots(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != '.') out += c;
    return out;
}

// Takes the month from the sixth and seventh characters, so the text must have the dotted form
// "yyyy.mm", with or without a day.
std::optional<int> monthOfDateText(std::string_view dateText) {
    auto m = text::tryToInt(part(dateText, 5, 2));
    if (!m || *m < 1 || *m > 12) return std::nullopt;
    return m;
}

// An apostrophe inside the item is doubled, as SQL literals require: O'Neil becomes 'O''Neil'.
std::string quoted(std::string_view item) {
    std::string out = "'";
    for (char c : item) {
        out += c;
        if (c == '\'') out += '\'';
    }
    return out + "'";
}

// Comma-separated items; an empty text is one empty item.
std::vector<std::string_view> splitAtCommas(std::string_view s) {
    // The items are views into s, so the text behind it must outlive them. A comma at the end
    // yields one more, empty item: "a,b," gives three.
    std::vector<std::string_view> items;
    std::size_t start = 0;
    while (true) {
        std::size_t comma = s.find(',', start);
        items.push_back(s.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (comma == std::string_view::npos) return items;
        start = comma + 1;
    }
}

std::string joinQuoted(const std::vector<std::string_view>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? "," : "") + quoted(items[i]);
    return out;
}

// The width counts characters, so an accented letter takes one place though it has two bytes. A
// text that is already wide enough comes back whole; nothing is cut.
std::string padded(std::string_view s, char ch, int width, bool left) {
    const int missing = width - static_cast<int>(text::charCount(s));
    if (missing <= 0) return std::string(s);
    std::string fill(missing, ch);
    return left ? fill + std::string(s) : std::string(s) + fill;
}

}  // namespace

// ---- Dates ----

std::string TodayText() {
    return text::formatDateTime("yyyy.mm.dd", text::now());
}

DatePeriod PreviousCalendarMonth(year_month_day day) {
    // Subtracting from a year_month carries over the year: a day in January 2024 leads to December
    // 2023. The last day is then taken from the calendar, so any day of March 2024 gives
    // 2024.02.01 to 2024.02.29.
    const year_month previous = year_month(day.year(), day.month()) - months(1);
    const year_month_day first = previous / std::chrono::day(1);
    const year_month_day last =
        year_month_day_last(previous.year(), month_day_last(previous.month()));
    return {text::formatDateTime("yyyy.mm.dd", first), text::formatDateTime("yyyy.mm.dd", last)};
}

// Reads fixed positions and ignores the separators and whatever follows the tenth character, so
// "2024.03.15 08:00:00" is accepted. The text is not trimmed: a leading blank shifts the positions
// and throws.
year_month_day DotDateToDate(std::string_view s) {
    auto date = makeDate(digitsValue(part(s, 0, 4)), digitsValue(part(s, 5, 2)),
                         digitsValue(part(s, 8, 2)));
    if (!date) notADate(s);
    return *date;
}

bool IsValidDateText(std::string_view s, bool showError) {
    DateReading r = readDateText(s);
    if (!r.date && showError) showUserMessage("Hibás dátum.\r" + r.normalised);
    return r.date.has_value();
}

// Only cuts and joins, without checking: "20240315" becomes "2024.03.15", while a shorter text
// leaves parts empty.
std::string CompactDateToDotted(std::string_view s) {
    return std::string(part(s, 0, 4)) + "." + std::string(part(s, 4, 2)) + "." +
           std::string(part(s, 6, 2));
}

std::string DotsToDashes(std::string_view s) {
    std::string out(s);
    std::replace(out.begin(), out.end(), '.', '-');
    return out;
}

std::string AddMonthsToPeriod(std::string_view period, int n) {
    const std::string s = withoutDots(period);
    // Months are counted from year 0 with January as 0. For "2024.01" and n = -1 this is 2024 * 12
    // + 1 - 1 - 1 = 24287, which gives year 2023 and month 24287 - 24276 + 1 = 12.
    const int months = text::toInt(part(s, 0, 4)) * 12 + text::toInt(part(s, 4, 2)) - 1 + n;
    // Floor division, so that going back past January lands in December of the year before.
    const int y = months >= 0 ? months / 12 : -((-months + 11) / 12);
    const int m = months - y * 12 + 1;
    // The result has a dot only if the input had one, and a day in the input is dropped.
    return std::to_string(y) + (period.find('.') != std::string_view::npos ? "." : "") +
           twoDigits(m);
}

std::string LastDayOfMonthText(std::string_view period) {
    const std::string s = withoutDots(text::trim(period));
    // Either a month or a full date will do. Of a full date the day is not read, so "2024.02" and
    // "20240210" both give "2024.02.29".
    if (s.size() != 6 && s.size() != 8) notADate(period);
    auto first = makeDate(digitsValue(part(s, 0, 4)), digitsValue(part(s, 4, 2)), 1);
    if (!first) notADate(period);
    return dotted(year_month_day{first->year() / first->month() / last});
}

// Weeks begin on Monday and week 1 is the one holding 1 January, however short, which differs from
// ISO numbering. An invalid date gives 0 for both results.
int WeekNumberOfDate(std::string_view dateText, double& fraction) {
    fraction = 0;
    DateReading r = readDateText(dateText);
    if (!r.date) return 0;
    const sys_days jan1{r.date->year() / January / 1};
    const int daysSince = (sys_days{*r.date} - jan1).count();
    // Days by which 1 January falls after a Monday. In 2023 it was a Sunday, so the offset is 6: 1
    // January gives 6 / 7 and week 1, and 2 January gives 7 / 7 and already week 2.
    const int offset = static_cast<int>(weekday{jan1}.iso_encoding()) - 1;
    fraction = (daysSince + offset) / 7.0;
    return static_cast<int>(std::floor(fraction)) + 1;
}

// An unreadable month returns 0 and leaves both outputs untouched. For "2024.05.10" the quarter is
// (5 - 1) / 3 + 1 = 2, and the outputs are "2024.04" and "2024.06".
int QuarterMonths(std::string_view dateText, std::string& firstMonth, std::string& lastMonth) {
    auto m = monthOfDateText(dateText);
    if (!m) return 0;
    const int quarter = (*m - 1) / 3 + 1;
    const std::string y = std::string(part(dateText, 0, 4)) + ".";
    firstMonth = y + twoDigits(quarter * 3 - 2);
    lastMonth = y + twoDigits(quarter * 3);
    return quarter;
}

void PrevQuarterRange(std::string_view dateText, std::string& from, std::string& to) {
    auto m = monthOfDateText(dateText);
    if (!m) return;
    static const char* const starts[] = {".01.01", ".04.01", ".07.01", ".10.01"};
    static const char* const ends[] = {".03.31", ".06.30", ".09.30", ".12.31"};
    // Index of the quarter before, from 0; -1 means the last quarter of the year before.
    // "2024.02.10" gives 0 - 1 = -1, hence 2023.10.01 to 2023.12.31. Without a readable month the
    // outputs keep their values.
    int previous = (*m - 1) / 3 - 1;
    std::string y(part(dateText, 0, 4));
    if (previous < 0) {
        previous = 3;
        y = std::to_string(text::toInt(y) - 1);
    }
    from = y + starts[previous];
    to = y + ends[previous];
}

std::string AddDaysToWeekday(std::string_view dateText, int days) {
    // The days added are calendar days; only the day reached is moved off a weekend. Friday
    // 2024.03.15 plus 1 is a Saturday and becomes Monday 2024.03.18.
    sys_days d = sys_days{DotDateToDate(dateText)} + std::chrono::days{days};
    if (weekday{d} == Saturday) d += std::chrono::days{2};
    if (weekday{d} == Sunday) d += std::chrono::days{1};
    return dotted(year_month_day{d});
}

// A text without a colon is taken as minutes: "90" is 90, while "8:30" is 8 * 60 + 30 = 510. Two
// characters after the colon are read, so seconds are ignored, and a part that is no number counts
// as 0.
int TimeTextToMinutes(std::string_view s) {
    const std::size_t colon = s.find(':');
    if (colon == std::string_view::npos) return text::tryToInt(s).value_or(0);
    return text::tryToInt(s.substr(0, colon)).value_or(0) * 60 +
           text::tryToInt(part(s, colon + 1, 2)).value_or(0);
}

// ---- Numbers ----

std::int64_t RoundHalfAway(long double x) {
    const long double a = std::fabs(x);
    // Beyond the 64-bit range (and for NaN) there is no whole number to give.
    if (!(a < 9223372036854775808.0L))
        throw ConversionError(text::formatFloatGeneral(static_cast<double>(x)) +
                              " nem kerekíthető egész számra");
    const long double whole = std::trunc(a);
    // Narrowing to float absorbs the binary error just below a half. 1.005 * 100 is slightly less
    // than 100.5, but its fraction becomes exactly 0.5f, so RoundDecimals(2, 1.005) gives 1.01.
    const float fraction = static_cast<float>(a - whole);
    const std::int64_t r = static_cast<std::int64_t>(whole) + (fraction >= 0.5f ? 1 : 0);
    return x < 0 ? -r : r;
}

// The scaled value has to fit in 64 bits, since RoundHalfAway throws beyond that; large numbers
// with many decimals reach the limit first.
double RoundDecimals(int decimals, double x) {
    const long double scale = std::pow(10.0L, decimals);
    return static_cast<double>(RoundHalfAway(x * scale) / scale);
}

std::int64_t CashRound(long double x) {
    const int sign = x < 0 ? -1 : 1;
    const long double a = std::fabs(x);
    const std::int64_t n = RoundHalfAway(a);
    // The last digit with its fraction. n is already rounded, so a - n may be negative: for 12.6,
    // n is 13 and r is 3 - 0.4 = 2.6, base is 10 and 5 is added. For 9.7, r is -0.3 and base is
    // 10, so nothing is added.
    const long double r = RoundDecimals(5, static_cast<double>(n % 10 + (a - n)));
    const std::int64_t base = RoundHalfAway(a - r);
    // The limits go through the same rounding as r, so that a value equal to a limit compares as
    // equal.
    const std::int64_t add = r <= RoundDecimals(5, 2.49) ? 0 : r <= RoundDecimals(5, 7.49) ? 5 : 10;
    return (base + add) * sign;
}

// Keeps digits, decimal separators and a minus in first place, so blanks and units fall away: "1
// 234 Ft" becomes "1234". A text with nothing usable gives an empty result, which the callers
// replace with their own default.
std::string NormalizeNumberText(std::string_view input) {
    const std::string t = text::trim(input);
    const char separator = text::numberFormat().decimalSeparator;
    const std::size_t e = t.find_first_of("Ee");
    // A negative exponent: too small to matter.
    if (e != std::string::npos && e + 1 < t.size() && t[e + 1] == '-') return "0";
    const std::string_view mantissa = std::string_view(t).substr(0, e);
    std::string cleaned;
    for (std::size_t i = 0; i < mantissa.size(); ++i) {
        const char c = mantissa[i];
        if ((c >= '0' && c <= '9') || c == separator || (c == '-' && i == 0)) cleaned += c;
    }
    const std::string exponent = e == std::string::npos ? "" : DigitsOnly(part(t, e + 1, t.size()));
    // Without exponent digits the cleaned text goes back unconverted; whether it really is a
    // number shows only when the caller converts it.
    if (exponent.empty()) return cleaned;
    // Past 10^4000 every mantissa other than 0 overflows; the cap keeps stoi in range.
    const std::size_t significant = std::min(exponent.find_first_not_of('0'), exponent.size());
    // Leading zeros do not count towards the four digits, so "1E00005" still has the power 5. An
    // exponent of zeros alone has no significant digit and gives 0.
    const int power =
        exponent.size() - significant > 4 ? 4000 : std::min(std::stoi("0" + exponent), 4000);
    const auto notANumber = [&] {
        return ConversionError("'" + std::string(input) + "' nem érvényes szám");
    };
    long double value = 0;
    try {
        value = text::toFloat(cleaned) * std::pow(10.0L, power);
    } catch (const ConversionError&) {
        throw notANumber();  // the user's text, not what was left of it
    }
    // The negated comparison also catches NaN, besides infinity and values a double cannot hold,
    // such as "1E400".
    if (!(std::fabs(value) <= std::numeric_limits<double>::max())) throw notANumber();
    return text::formatFloatGeneral(static_cast<double>(value));
}

double ParseNumber(std::string_view s) {
    const std::string n = NormalizeNumberText(s);
    return n.empty() ? 0 : text::toFloat(n);
}

double ParseNumberDef(std::string_view s, double def) {
    const char separator = text::numberFormat().decimalSeparator;
    std::string either(s);
    // Turns the other of the two marks into the one in force, so with a decimal comma "2.5" is
    // read as "2,5".
    std::replace(either.begin(), either.end(), separator == ',' ? '.' : ',', separator);
    const std::string n = NormalizeNumberText(either);
    return n.empty() ? def : text::toFloat(n);
}

std::string DigitsOnly(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c >= '0' && c <= '9') out += c;
    return out;
}

int DigitsToIntDef(std::string_view s, int def) {
    // Everything but the digits is dropped, the sign included: "AB-12" gives 12.
    const std::string digits = DigitsOnly(s);
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // No digits, or more than an int holds: the default, as for any other text that is no
    // number.
    return digits.empty() || error != std::errc() || end != digits.data() + digits.size() ? def
                                                                                          : value;
}

// Looks at characters only: a minus is allowed in front, and the decimal separator just when
// integerOnly is false. Blanks inside the text make it false.
bool IsNumberText(std::string_view s, bool integerOnly) {
    const std::string t = text::trim(s);
    if (t.empty()) return false;
    const char separator = text::numberFormat().decimalSeparator;
    return std::all_of(t.begin() + (t[0] == '-' ? 1 : 0), t.end(), [&](char c) {
        return (c >= '0' && c <= '9') || (!integerOnly && c == separator);
    });
}

bool IsControlKey(char32_t key) {
    return key == U'\b' || key == U'\t' || key == U'\r';
}

int GreaterInt(int a, int b) {
    return b > a ? b : a;
}

std::string VariantToText(const db::Value& v) {
    switch (v.kind()) {
        case db::Value::Kind::Text:
            return v.asString();
        case db::Value::Kind::Integer:
            return std::to_string(v.asInteger());
        case db::Value::Kind::Double:
            return text::formatFloatGeneral(v.asDouble());
        // Values of any other kind give an empty text.
        default:
            return {};
    }
}

// ---- Text ----

std::string ZeroPadLeft(std::string_view s, int width) {
    // Trims before padding, unlike PadLeft and PadRight: " 7" with width 3 becomes "007".
    return padded(text::trim(s), '0', width, true);
}

std::string PadLeft(std::string_view s, char ch, int width) {
    return padded(s, ch, width, true);
}

std::string PadRight(std::string_view s, char ch, int width) {
    return padded(s, ch, width, false);
}

// An empty text becomes the suffix alone, so AddTrailingBackslash of an empty path gives just the
// delimiter.
std::string EnsureTrailingChar(std::string_view s, char suffix) {
    std::string t = text::trim(s);
    if (t.empty() || t.back() != suffix) t += suffix;
    return t;
}

std::string AddTrailingBackslash(std::string_view path) {
    return EnsureTrailingChar(path, PathDelimiter);
}

int CountChar(std::string_view s, char ch) {
    return static_cast<int>(std::count(s.begin(), s.end(), ch));
}

// Returns the 1-based position of the last character of the n-th match, or 0 without one. "/" in
// "a/b/c" with n = 2 gives 4; "ab" in "abab" with n = 1 gives 2. Matches do not overlap, as each
// search starts behind the previous one.
int NthPos(std::string_view sub, std::string_view s, int n) {
    const std::u32string needle = text::decodeUtf8(sub), hay = text::decodeUtf8(s);
    if (needle.empty() || n < 1) return 0;
    std::size_t from = 0;
    for (int i = 0; i < n; ++i) {
        const std::size_t found = hay.find(needle, from);
        if (found == std::u32string::npos) return 0;
        from = found + needle.size();
    }
    return static_cast<int>(from);
}

int LastPos(std::string_view sub, std::string_view s) {
    const std::u32string needle = text::decodeUtf8(sub), hay = text::decodeUtf8(s);
    // p is a 1-based position tried from the right. The sizes are made signed first, so a needle
    // longer than the text gives a negative start and the loop does not run.
    for (int p = static_cast<int>(hay.size()) - static_cast<int>(needle.size()); p >= 2; --p)
        if (hay.compare(p - 1, needle.size(), needle) == 0) return p;
    return 0;
}

// A text that fits goes to line1 whole. Otherwise it is cut at width and the begun word moves
// down: "alma korte" with width 7 is cut into "alma ko" and "rte", then becomes "alma" and
// "korte". line2 is not wrapped again and may be longer than width.
void SplitAtWordBoundary(std::string_view s, int width, std::string& line1, std::string& line2) {
    const std::u32string chars = text::decodeUtf8(s);
    const std::size_t w = std::max(width, 0);
    if (chars.size() <= w) {
        line1 = std::string(s);
        line2.clear();
        return;
    }
    std::u32string first = chars.substr(0, w), rest = chars.substr(w);
    line1 = text::encodeUtf8(first);
    // LastPos counts characters, so its result can index the decoded text directly. The blank
    // itself goes to neither line; when no blank is found, the hard cut stays.
    if (const int blank = LastPos(" ", line1); blank > 0) {
        rest = first.substr(blank) + rest;
        first.resize(blank - 1);
        line1 = text::encodeUtf8(first);
    }
    line2 = text::encodeUtf8(rest);
}

// Compares bytes, not by language rules: capitals come before small letters, and accented letters
// after z.
std::string GreaterText(std::string_view a, std::string_view b) {
    return std::string(b > a ? b : a);
}

std::string LesserText(std::string_view a, std::string_view b) {
    return std::string(b < a ? b : a);
}

// Both texts are trimmed first, so a blank at either end of chars is not searched for. An empty
// set gives false.
bool HasAnyChar(std::string_view chars, std::string_view s) {
    const std::u32string wanted = text::decodeUtf8(text::trim(chars));
    const std::u32string hay = text::decodeUtf8(text::trim(s));
    return std::any_of(wanted.begin(), wanted.end(),
                       [&](char32_t c) { return hay.find(c) != std::u32string::npos; });
}

int FindInStrings(std::string_view s, const std::vector<std::string>& list, bool caseSensitive,
                  int fromCol, bool exact) {
    const std::string needle = caseSensitive ? std::string(s) : text::toUpper(s);
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::string line = list[i];
        // fromCol is a 1-based character column. A column past the end leaves an empty line, which
        // can match only an empty text in exact mode.
        if (fromCol > 1) {
            const std::u32string chars = text::decodeUtf8(line);
            line = text::encodeUtf8(std::u32string_view(chars).substr(
                std::min<std::size_t>(fromCol - 1, chars.size())));
        }
        if (!caseSensitive) line = text::toUpper(line);
        // An empty text is contained in no line.
        if (exact ? line == needle : !needle.empty() && line.find(needle) != std::string::npos)
            return static_cast<int>(i);
    }
    return -1;
}

// Appends and keeps what dest already holds. The two vectors must be different ones, because
// push_back may move the elements being iterated.
int CopyLines(const std::vector<std::string>& source, std::vector<std::string>& dest,
              bool keepBlank) {
    int appended = 0;
    for (const std::string& line : source) {
        if (!keepBlank && text::trim(line).empty()) continue;
        dest.push_back(line);
        ++appended;
    }
    return appended;
}

std::string ColumnLetters(int index) {
    std::string letters;
    // Base 26 without a zero digit, hence the n - 1 in both places. Index 25 is "Z"; index 26
    // starts with n = 27, gives "A", goes on with n = 1 and ends as "AA".
    for (long n = static_cast<long>(index) + 1; n > 0; n = (n - 1) / 26)
        letters.insert(letters.begin(), static_cast<char>('A' + (n - 1) % 26));
    return letters;
}

std::string ModeCaption(std::string_view mode) {
    if (mode == "browse") return "böngész";
    // Any mode that begins with "insert" counts; the other names must match exactly, and an
    // unknown one is shown as it is.
    if (mode.starts_with("insert")) return "új tétel";
    if (mode == "update") return "módosítás";
    if (mode == "modify") return "változtatás";
    if (mode == "wiev") return "megnéz";
    return std::string(mode);
}

CharCase CharCaseOfCode(std::string_view code) {
    const std::string c = text::toUpper(code);
    if (c == "U" || c == "N") return CharCase::Upper;
    if (c == "L" || c == "K") return CharCase::Lower;
    return CharCase::Normal;
}

std::string CycleValuesCaption(std::string_view values) {
    const std::string t = text::trim(values);
    const std::u32string chars = text::decodeUtf8(t);
    // One or two characters are shown as the values to switch between, so "IN" becomes "I/N"; a
    // longer text is returned trimmed but otherwise unchanged.
    if (chars.size() >= 3) return t;
    std::string out;
    for (std::size_t i = 0; i < chars.size(); ++i)
        out += (i ? "/" : "") + text::encodeUtf8(chars.substr(i, 1));
    return out;
}

std::string NextInCycle(std::string_view current, std::string_view values) {
    const std::u32string cycle = text::decodeUtf8(values), now = text::decodeUtf8(current);
    if (cycle.empty()) return {};
    // An empty or unknown current value starts at the first one, and the last wraps round to it:
    // in "IN", "I" gives "N" and "N" gives "I".
    const std::size_t at = now.empty() ? std::u32string::npos : cycle.find(now);
    const std::size_t next = at == std::u32string::npos || at + 1 >= cycle.size() ? 0 : at + 1;
    return text::encodeUtf8(cycle.substr(next, 1));
}

// ---- SQL texts ----

std::string QuoteListItems(std::string_view input) {
    const std::string t = text::trim(input);
    if (t.empty()) return {};
    std::vector<std::string_view> items = splitAtCommas(t);
    // A comma at the end closes the list and adds no item: "a,b," gives 'a','b'. Blanks around
    // inner items stay part of them.
    if (t.back() == ',') items.pop_back();
    return joinQuoted(items);
}

// An empty input gives an empty text, not "()", so the caller has to leave out the condition in
// that case.
std::string SqlInList(std::string_view input) {
    std::string t = text::trim(input);
    if (t.empty()) return {};
    if (t.back() == ',') t.pop_back();
    return "(" + joinQuoted(splitAtCommas(t)) + ")";
}

// Returns the field in capitals from the first ORDER BY line that yields one; which picks the
// whole list (0), the first field (1) or the second (2). For "order by f.kelt, f.szam", 1 gives
// "KELT" and 2 gives "SZAM".
std::string OrderByField(const std::vector<std::string>& sqlLines, int which) {
    for (const std::string& line : sqlLines) {
        const std::string upper = text::toUpper(text::trim(line));
        if (upper.find("ORDER BY") == std::string::npos) continue;
        // The line is taken to begin with "ORDER BY ".
        const std::u32string chars = text::decodeUtf8(upper);
        const std::string fields = text::encodeUtf8(
            std::u32string_view(chars).substr(std::min<std::size_t>(9, chars.size())));
        const std::size_t comma = fields.find(',');
        std::string field;
        if (which == 0) {
            field = fields;
        } else if (which == 1) {
            field = fields.substr(0, comma);
        } else if (which == 2 && comma != std::string::npos) {
            const std::string after = fields.substr(comma + 1);
            field = text::trim(after.substr(0, after.find(',')));
        }
        // Drops the table prefix up to the first dot.
        if (const std::size_t dot = field.find('.'); dot != std::string::npos)
            field.erase(0, dot + 1);
        // A line without the wanted field, such as one with a single field when the second is
        // asked for, does not end the search.
        if (!field.empty()) return field;
    }
    return {};
}

}  // namespace zerib::core
