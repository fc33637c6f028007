/*
 * Produces the strings a report prints for numbers, field values and the print time, leaving the
 * pattern work to the platform's text formatters. One function goes the other way and reads a
 * printed number back, which is how Expression::accumulate gets totals that match the printed
 * lines.
 */
#include "format.h"

#include <charconv>

#include "platform/text/datetimeformat.h"
#include "platform/text/floatformat.h"

namespace zerib::report {

namespace {

std::string formatAt(std::string_view pattern, const QDateTime& at) {
    QDate d = at.date();
    QTime t = at.time();
    auto date = std::chrono::year_month_day{std::chrono::year(d.year()),
                                            std::chrono::month(unsigned(d.month())),
                                            std::chrono::day(unsigned(d.day()))};
    return text::formatDateTime(
        pattern, text::makeLocalTime(date, t.hour(), t.minute(), t.second(), t.msec()));
}

}  // namespace

std::string formatNumber(double value, std::string_view mask) {
    if (mask.empty()) return text::formatFloatGeneral(value);
    return text::formatFloat(mask, value);
}

double printedNumber(double value, std::string_view mask) {
    if (mask.empty()) return value;
    // Its digits with a decimal point and without grouping, whatever the workstation prints.
    const std::string printed = text::formatFloat(mask, value, text::NumberFormat{'.', ','});
    // Only digits, dot and minus survive: 1234.567 by "#,##0.00" prints as "1,234.57", becomes
    // "1234.57" and is read as 1234.57. Grouping commas would otherwise stop from_chars early.
    std::string plain;
    for (char c : printed)
        if ((c >= '0' && c <= '9') || c == '.' || c == '-') plain += c;
    double out = 0;
    // A mask may print no digits at all, and such a value counts as zero.
    if (plain.empty() || plain == "-" || plain == ".") return 0;
    std::from_chars(plain.data(), plain.data() + plain.size(), out);
    return out;
}

std::string formatValue(const db::Value& value, std::string_view mask) {
    switch (value.kind()) {
        case db::Value::Kind::Null:
            return {};
        case db::Value::Kind::Integer:
            // Without a mask the integer skips the conversion to double, which cannot hold every
            // integer above 2^53 exactly.
            if (mask.empty()) return value.asString();
            return formatNumber(value.asDouble(), mask);
        case db::Value::Kind::Double:
            return formatNumber(value.asDouble(), mask);
        default:
            return value.asString();
    }
}

std::string formatPrintDate(const QDateTime& at) {
    return formatAt("yyyy.mm.dd", at);
}
std::string formatPrintTime(const QDateTime& at) {
    return formatAt("hh:nn:ss", at);
}
std::string formatPrintDateTime(const QDateTime& at) {
    return formatAt("yyyy.mm.dd hh:nn:ss", at);
}

}  // namespace zerib::report
