#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <variant>

namespace zerib::db {

// A dialect-1 DATE is a timestamp; the fraction is in 1/10000 seconds as the engine keeps it.
struct DateTime {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0, fraction = 0;

    bool hasTime() const { return hour || minute || second || fraction; }
    // "yyyy.mm.dd", followed by " hh:nn:ss" when the time of day is not midnight.
    std::string toText() const;
    // Reads "yyyy.mm.dd", "yyyy-mm-dd" or "yyyy/mm/dd", optionally followed by " hh:nn[:ss]".
    static bool fromText(std::string_view text, DateTime& out);
    auto operator<=>(const DateTime&) const = default;
};

// One value of a parameter or a field. Text is UTF-8. A blob holds the bytes of a BLOB
// (text or binary); it binds as a BLOB parameter.
class Value {
  public:
    enum class Kind { Null, Integer, Double, Text, Blob, DateTime };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(int v) : v_(std::int64_t{v}) {}
    Value(long v) : v_(std::int64_t{v}) {}
    Value(long long v) : v_(std::int64_t{v}) {}
    Value(unsigned v) : v_(std::int64_t{v}) {}
    Value(double v) : v_(v) {}
    Value(bool v) : v_(std::string(v ? "I" : "N")) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(std::string_view v) : v_(std::string(v)) {}
    Value(const char* v) : v_(std::string(v)) {}
    Value(DateTime v) : v_(v) {}
    static Value blob(std::string bytes);

    Kind kind() const;
    bool isNull() const { return kind() == Kind::Null; }

    // Conversions as a data-aware program expects them: NULL reads as "" / 0;
    // a text that is not a number raises ConversionError.
    std::string asString() const;
    std::int64_t asInteger() const;
    double asDouble() const;
    DateTime asDateTime() const;

    bool operator==(const Value& o) const;

  private:
    struct BlobBytes {
        std::string bytes;
        bool operator==(const BlobBytes&) const = default;
    };
    std::variant<std::monostate, std::int64_t, double, std::string, BlobBytes, DateTime> v_;
};

}  // namespace zerib::db
