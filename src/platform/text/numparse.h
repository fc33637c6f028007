#pragma once

#include <optional>
#include <stdexcept>
#include <string_view>

// Strict reading of number texts as the workstation writes them. The lenient readings of
// printed amounts (blanks, thousand separators, units dropped) build on these.
namespace zerib::text {

// A text that is not the number it should be; the message is the user's (Hungarian).
class ConversionError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Optional blanks, an optional sign, digits with at most one decimal separator (at least one
// digit in all), an optional exponent ("E" or "e", optional sign, digits), optional blanks.
// No thousand separators. Raises ConversionError otherwise, also when out of range.
double toFloat(std::string_view s, char decimalSeparator);
// With the current decimal separator (numberFormat()).
double toFloat(std::string_view s);

// A decimal integer: optional blanks, an optional sign, digits, optional blanks; within the
// range of int.
std::optional<int> tryToInt(std::string_view s);
// As tryToInt, raising ConversionError instead of giving nothing.
int toInt(std::string_view s);

}  // namespace zerib::text
