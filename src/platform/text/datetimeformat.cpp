/*
 * Reads the local clock and prints dates and times by letter patterns. now and makeLocalTime build
 * a LocalTime, today cuts one to its day, and formatDateTime splits it into day and clock parts
 * again.
 */
#include "datetimeformat.h"

#include <cstdio>
#include <ctime>

namespace zerib::text {

namespace {

// token must be in lower case, as only the text's letters are folded.
bool startsWithNoCase(std::string_view s, std::size_t pos, std::string_view token) {
    if (pos + token.size() > s.size()) return false;
    for (std::size_t i = 0; i < token.size(); ++i) {
        char c = s[pos + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != token[i]) return false;
    }
    return true;
}

// width is a minimum: 7 in width 2 gives "07", but a longer value is not cut.
void appendPadded(std::string& out, long value, int width) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%0*ld", width, value);
    out += buf;
}

}  // namespace

std::chrono::year_month_day today() {
    return std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(now()));
}

LocalTime now() {
    using namespace std::chrono;
    const auto t = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(t);
    std::tm tm{};
    ::localtime_r(&seconds, &tm);
    // Taken from the same reading as the seconds; a second reading could already be in the next
    // second.
    const auto ms = duration_cast<milliseconds>(t.time_since_epoch()) % 1000;
    return makeLocalTime(year{tm.tm_year + 1900} / (tm.tm_mon + 1) / tm.tm_mday, tm.tm_hour,
                         tm.tm_min, tm.tm_sec, static_cast<int>(ms.count()));
}

LocalTime makeLocalTime(std::chrono::year_month_day date, int hour, int minute, int second,
                        int millisecond) {
    using namespace std::chrono;
    // Parts out of range carry over: hour 25 on 31 January gives 01:00 on 1 February.
    return LocalTime{local_days{date}.time_since_epoch()} + hours{hour} + minutes{minute} +
           seconds{second} + milliseconds{millisecond};
}

std::string formatDateTime(std::string_view pattern, LocalTime time) {
    using namespace std::chrono;
    // Rounding down keeps the clock part from going negative for times before 1970.
    const auto day = floor<days>(time);
    const year_month_day date{day};
    const hh_mm_ss<milliseconds> clock{time - day};
    const int y = static_cast<int>(date.year());
    struct Token {
        std::string_view letters;
        long value;
    };
    // The first match wins, so yyyy must stand before yy; otherwise 2024 would print as "2424".
    const Token tokens[] = {
        {"yyyy", y},
        {"yy", y % 100},
        {"mm", static_cast<long>(static_cast<unsigned>(date.month()))},
        {"dd", static_cast<long>(static_cast<unsigned>(date.day()))},
        {"hh", clock.hours().count()},
        {"nn", clock.minutes().count()},
        {"ss", clock.seconds().count()},
        {"zzz", clock.subseconds().count()},
    };
    std::string out;
    std::size_t pos = 0;
    while (pos < pattern.size()) {
        bool matched = false;
        for (const Token& t : tokens) {
            if (startsWithNoCase(pattern, pos, t.letters)) {
                appendPadded(out, t.value, static_cast<int>(t.letters.size()));
                pos += t.letters.size();
                matched = true;
                break;
            }
        }
        // Letters too few for a token are copied: "yyy" gives "24y" in 2024.
        if (!matched) out += pattern[pos++];
    }
    return out;
}

// The time is midnight, so clock letters print zeros.
std::string formatDateTime(std::string_view pattern, std::chrono::year_month_day date) {
    return formatDateTime(pattern, makeLocalTime(date));
}

}  // namespace zerib::text
