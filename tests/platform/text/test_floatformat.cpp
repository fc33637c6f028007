/*
 * Prints numbers in two ways and compares the text: formatFloat follows a mask of digit places,
 * formatFloatGeneral picks the shape itself within a count of significant digits. Each mask row is
 * printed with two decimal separators, so the rounding and grouping expected of a value are
 * checked twice. Single tests cover another thousand separator and values that are not finite.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/text/floatformat.h"

using zerib::text::formatFloat;
using zerib::text::formatFloatGeneral;
using zerib::text::NumberFormat;

namespace {

// The first character is the decimal separator, the second the thousand separator. Both formats
// group with a blank, so the two expected texts of a row differ at most in the decimal mark.
const NumberFormat dot{'.', ' '};
const NumberFormat comma{',', ' '};

struct MaskCase {
    const char* mask;
    double value;
    const char* dotText;    // with "." as decimal separator
    const char* commaText;  // with ","
};

class FloatMask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(FloatMask, PrintsDigitsPlacesAndLiterals) {
    const MaskCase& c = GetParam();
    EXPECT_EQ(formatFloat(c.mask, c.value, dot), c.dotText);
    EXPECT_EQ(formatFloat(c.mask, c.value, comma), c.commaText);
}

// A "0" place prints a digit even when there is none to show, a "#" place drops it: 0.5 gives
// "0.5" under "#,###,##0.##" but ".5" under "#,###,###.##". Rounding comes before the sign and the
// empty places are settled, so -0.4 in whole "#" places prints nothing and -0.001 at two places
// prints "0.00" without a minus. Rounding can also add a group: 999.995 becomes "1 000.00".
INSTANTIATE_TEST_SUITE_P(
    Masks, FloatMask,
    ::testing::Values(
        // Whole amounts with optional places only.
        MaskCase{"##,###,###", 1234567, "1 234 567", "1 234 567"},
        MaskCase{"##,###,###", 999, "999", "999"}, MaskCase{"##,###,###", 1234.5, "1 235", "1 235"},
        MaskCase{"##,###,###", -1234.5, "-1 235", "-1 235"}, MaskCase{"##,###,###", 0, "", ""},
        MaskCase{"##,###,###", 0.4, "", ""}, MaskCase{"##,###,###", -0.4, "", ""},
        // More digits than the mask has places: all print, still grouped.
        MaskCase{"##,###,###", 1234567890123, "1 234 567 890 123", "1 234 567 890 123"},
        MaskCase{"###,###,###,##0", 2.5, "3", "3"}, MaskCase{"###,###,###,##0", -2.5, "-3", "-3"},
        MaskCase{"0", 0.5, "1", "1"}, MaskCase{"0", 0.49, "0", "0"},
        // Optional decimals drop trailing zeros and a lone point.
        MaskCase{"#,###,##0.##", 1234.567, "1 234.57", "1 234,57"},
        MaskCase{"#,###,##0.##", 5, "5", "5"}, MaskCase{"#,###,##0.##", 0.5, "0.5", "0,5"},
        MaskCase{"#,###,##0.##", 0, "0", "0"}, MaskCase{"#,###,###.##", 0.5, ".5", ",5"},
        MaskCase{"0.##", 0.004, "0", "0"}, MaskCase{"0.##", 2.5, "2.5", "2,5"},
        MaskCase{"####.###", 12345.6789, "12345.679", "12345,679"},
        MaskCase{"####.###", 0.0005, ".001", ",001"}, MaskCase{"####.###", 0.0004, "", ""},
        MaskCase{"####.###", 0, "", ""},
        // Fixed decimals; halves round away from zero on the decimal digits.
        MaskCase{"##,##0.00", 0.125, "0.13", "0,13"},
        MaskCase{"##,##0.00", -0.125, "-0.13", "-0,13"},
        MaskCase{"##,##0.00", 999.995, "1 000.00", "1 000,00"},
        MaskCase{"##,##0.00", 1.005, "1.00", "1,00"},  // stored as 1.00499999...
        MaskCase{"##,##0.00", 0, "0.00", "0,00"}, MaskCase{"##,##0.00", -0.001, "0.00", "0,00"},
        MaskCase{"##,###,##0.000", -1234567.8915, "-1 234 567.891", "-1 234 567,891"},
        MaskCase{"#,##0.00", 123456789012.345, "123 456 789 012.35", "123 456 789 012,35"},
        // Literal characters print where they stand.
        MaskCase{"#0.##%", 12.5, "12.5%", "12,5%"}, MaskCase{"#0.##%", 0, "0%", "0%"},
        MaskCase{"##.##%", 0, "", ""}, MaskCase{"-#0.## %", 5, "-5 %", "-5 %"},
        MaskCase{"#,###.### m3", 1500.25, "1 500.25 m3", "1 500,25 m3"}));

// In a mask "," and "." mark grouping and the decimal point whatever the format prints for them;
// here they come out exchanged.
TEST(FloatMask, PrintsTheConfiguredThousandSeparator) {
    EXPECT_EQ(formatFloat("#,##0.00", 1234.5, NumberFormat{',', '.'}), "1.234,50");
}

// The mask plays no part for these values, but the minus sign of an infinity is kept.
TEST(FloatMask, NotANumberPrintsItsName) {
    EXPECT_EQ(formatFloat("0.00", std::numeric_limits<double>::quiet_NaN(), dot), "NAN");
    EXPECT_EQ(formatFloat("0.00", -std::numeric_limits<double>::infinity(), dot), "-INF");
}

struct GeneralCase {
    double value;
    const char* text;
};

class FloatGeneral : public ::testing::TestWithParam<GeneralCase> {};

TEST_P(FloatGeneral, FifteenSignificantDigits) {
    EXPECT_EQ(formatFloatGeneral(GetParam().value, 15, comma), GetParam().text);
}

// The sum 0.1 + 0.2 is slightly above 0.3 as a double, and 15 digits hide that. Fifteen whole
// digits still print plainly; a sixteenth brings the exponent form and rounds ...3456 to
// ...346E15. On the small side 0.00001 is still plain and 0.0000015 is not.
INSTANTIATE_TEST_SUITE_P(Values, FloatGeneral,
                         ::testing::Values(GeneralCase{0, "0"}, GeneralCase{100, "100"},
                                           GeneralCase{-2.5, "-2,5"}, GeneralCase{0.1 + 0.2, "0,3"},
                                           GeneralCase{1.0 / 3, "0,333333333333333"},
                                           GeneralCase{0.00001, "0,00001"},
                                           GeneralCase{0.0000015, "1,5E-6"},
                                           GeneralCase{123456789012345, "123456789012345"},
                                           GeneralCase{1234567890123456, "1,23456789012346E15"},
                                           GeneralCase{1e20, "1E20"}));

}  // namespace
