#pragma once

#include <string>
#include <string_view>

#include "numberformat.h"

// Numbers as the forms, layouts and exports print them. Totals are later rebuilt by reading
// printed texts back, so the digits and the rounding here are part of the program's results.
namespace zerib::text {

// Formats a number by a mask such as "##,###,##0.00", "#0.##%" or "####.###":
//   "0"  a digit that always prints;
//   "#"  a digit that prints only when significant: leading zeros of the integer part and
//        trailing zeros of the fraction are left out, and so is a decimal point with no
//        fraction digit after it;
//   "."  the first one is the decimal point and prints the decimal separator;
//   ","  anywhere: the integer digits are grouped by three with the thousand separator;
//   any other character prints as it is, where it stands.
// Integer digits beyond the mask's integer places print in front of the first place.
//
// Rounding: the value is taken to 18 significant decimal digits (correctly rounded from the
// binary value), and those digits are rounded half up at the mask's number of decimal places.
// So 0.125 prints "0.13" with two places, while 1.005, which is stored a little below, prints
// "1.00".
//
// A value that rounds to zero prints empty when the mask holds no "0" at all, and never with
// a minus sign. A negative value gets "-" in front of everything else.
std::string formatFloat(std::string_view mask, double value, const NumberFormat& format);
std::string formatFloat(std::string_view mask, double value);

// The general form: up to `precision` significant digits, no trailing zeros; fixed notation
// unless the value has more than `precision` integer digits or is below 0.00001, then
// scientific as "1.5E20" or "1E-6". "NAN", "INF" and "-INF" for what is not a number.
std::string formatFloatGeneral(double value, int precision, const NumberFormat& format);
std::string formatFloatGeneral(double value, int precision = 15);

}  // namespace zerib::text
