/*
 * Reads numbers from text and checks which texts are accepted and which refused. The float tables
 * give the decimal separator with the text; integers are tried both through toInt, which throws on
 * bad text, and through tryToInt, which answers false.
 */
#include <gtest/gtest.h>

#include "platform/text/numparse.h"

using zerib::text::ConversionError;
using zerib::text::toFloat;
using zerib::text::toInt;
using zerib::text::tryToInt;

namespace {

struct FloatCase {
    const char* text;
    char separator;
    double value;
};

class FloatText : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FloatText, Reads) {
    EXPECT_DOUBLE_EQ(toFloat(GetParam().text, GetParam().separator), GetParam().value);
}

// Blanks around the number, a plus sign, and a missing digit on one side of the separator are all
// accepted.
INSTANTIATE_TEST_SUITE_P(Texts, FloatText,
                         ::testing::Values(FloatCase{"1.5", '.', 1.5},
                                           FloatCase{" -1,25 ", ',', -1.25},
                                           FloatCase{"+,5", ',', 0.5}, FloatCase{"5.", '.', 5},
                                           FloatCase{"1,5E3", ',', 1500},
                                           FloatCase{"2e-2", '.', 0.02}));

class NotAFloat : public ::testing::TestWithParam<const char*> {};

TEST_P(NotAFloat, RaisesAConversionError) {
    EXPECT_THROW(toFloat(GetParam(), ','), ConversionError);
}

// The separator here is a comma, so "1.5" is refused; "1e999" is well formed but beyond the range
// of a double.
INSTANTIATE_TEST_SUITE_P(Texts, NotAFloat,
                         ::testing::Values("", "-", ",", "1.5", "1 234", "1,2,3", "1e", "abc",
                                           "12abc", "1e999"));

TEST(IntegerText, ReadsDecimalIntegersOnly) {
    EXPECT_EQ(toInt("42"), 42);
    EXPECT_EQ(toInt(" -7 "), -7);
    EXPECT_EQ(toInt("+3"), 3);
    // The last text has digits only, yet is too large for a 32-bit integer.
    for (const char* bad : {"", "-", "+-1", "4.0", "1 000", "0x10", "99999999999"})
        EXPECT_FALSE(tryToInt(bad)) << bad;
    EXPECT_THROW(toInt("12a"), ConversionError);
}

}  // namespace
