/*
 * Holds a database value in a variant and turns it into text, whole numbers, doubles or dates on
 * request. Text is the meeting point: kinds without a direct numeric or date reading go through
 * asString() and are parsed from there, so what DateTime prints has to stay readable by its own
 * parser. Null reads as an empty or zero result, while a text that cannot be parsed raises
 * ConversionError with a Hungarian message.
 */
#include "value.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "errors.h"

namespace zerib::db {

namespace {

std::string trimmed(std::string_view s) {
    auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    auto e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
}

std::string formatDouble(double d) {
    // The shortest text that reads back as the same number.
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
    if (ec != std::errc()) return std::to_string(d);
    return std::string(buf, end);
}

// Takes exactly the given number of digits. pos and out change only on success, so "3." is refused
// where two digits are wanted and nothing is consumed.
bool readInt(std::string_view s, std::size_t& pos, std::size_t digits, int& out) {
    if (pos + digits > s.size()) return false;
    int v = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        char c = s[pos + i];
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    pos += digits;
    out = v;
    return true;
}

}  // namespace

std::string DateTime::toText() const {
    char buf[32];
    // A fraction alone also brings the time part, as 00:00:00; the fraction itself is not printed.
    if (hasTime())
        std::snprintf(buf, sizeof buf, "%04d.%02d.%02d %02d:%02d:%02d", year, month, day, hour,
                      minute, second);
    else
        std::snprintf(buf, sizeof buf, "%04d.%02d.%02d", year, month, day);
    return buf;
}

bool DateTime::fromText(std::string_view text, DateTime& out) {
    DateTime d;
    std::size_t p = 0;
    std::string s = trimmed(text);
    std::string_view t = s;
    auto sep = [&](const char* allowed) {
        if (p < t.size() && std::string_view(allowed).find(t[p]) != std::string_view::npos) {
            ++p;
            return true;
        }
        return false;
    };
    if (!readInt(t, p, 4, d.year) || !sep(".-/") || !readInt(t, p, 2, d.month) || !sep(".-/") ||
        !readInt(t, p, 2, d.day))
        return false;
    // The closing dot of a Hungarian date may follow the day: "2024.03.05." reads like
    // "2024.03.05".
    sep(".");
    if (p < t.size()) {
        if (!sep(" T") || !readInt(t, p, 2, d.hour) || !sep(":") || !readInt(t, p, 2, d.minute))
            return false;
        if (sep(":") && !readInt(t, p, 2, d.second)) return false;
        if (p != t.size()) return false;
    }
    if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > 31 || d.hour > 23 || d.minute > 59 ||
        d.second > 59)
        return false;
    // Assigned last, so a refused text leaves the caller's value as it was.
    out = d;
    return true;
}

Value Value::blob(std::string bytes) {
    Value v;
    v.v_ = BlobBytes{std::move(bytes)};
    return v;
}

Value::Kind Value::kind() const {
    // Kind lists its members in the order of the variant's alternatives; a new one has to take the
    // same place in both.
    return static_cast<Kind>(v_.index());
}

std::string Value::asString() const {
    switch (kind()) {
        case Kind::Null:
            return {};
        case Kind::Integer:
            return std::to_string(std::get<std::int64_t>(v_));
        case Kind::Double:
            return formatDouble(std::get<double>(v_));
        case Kind::Text:
            return std::get<std::string>(v_);
        case Kind::Blob:
            return std::get<BlobBytes>(v_).bytes;
        case Kind::DateTime:
            return std::get<DateTime>(v_).toText();
    }
    return {};
}

std::int64_t Value::asInteger() const {
    switch (kind()) {
        case Kind::Null:
            return 0;
        case Kind::Integer:
            return std::get<std::int64_t>(v_);
        case Kind::Double:
            // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
            return static_cast<std::int64_t>(std::llround(std::get<double>(v_)));
        // Text, blob and date arrive here as text. Blank text counts as 0, but the number must
        // reach the end of the trimmed text: " 12 " gives 12, while "12.5" stops at the point and
        // throws.
        default: {
            std::string s = trimmed(asString());
            if (s.empty()) return 0;
            std::int64_t v = 0;
            auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
            if (ec == std::errc() && end == s.data() + s.size()) return v;
            throw ConversionError("'" + s + "' nem érvényes egész szám");
        }
    }
}

double Value::asDouble() const {
    switch (kind()) {
        case Kind::Null:
            return 0;
        case Kind::Integer:
            return static_cast<double>(std::get<std::int64_t>(v_));
        case Kind::Double:
            return std::get<double>(v_);
        default: {
            std::string s = trimmed(asString());
            if (s.empty()) return 0;
            double v = 0;
            auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
            if (ec == std::errc() && end == s.data() + s.size()) return v;
            throw ConversionError("'" + s + "' nem érvényes szám");
        }
    }
}

DateTime Value::asDateTime() const {
    if (kind() == Kind::DateTime) return std::get<DateTime>(v_);
    if (kind() == Kind::Null) return {};
    DateTime d;
    // Unlike the numeric conversions, a blank text throws here; so does the integer 20240305,
    // whose text has no separators.
    if (!DateTime::fromText(asString(), d))
        throw ConversionError("'" + asString() + "' nem érvényes dátum");
    return d;
}

// The kinds must match as well: integer 1 and double 1.0 differ.
bool Value::operator==(const Value& o) const {
    return v_ == o.v_;
}

}  // namespace zerib::db
