/*
 * Fixes the rounding rules and the reading of numbers typed by users, as the helpers of
 * core/altproc.h apply them. Rounding is checked at and just beside the halves, where the single
 * precision comparison decides the result. The text functions take the decimal mark from a setting
 * and not from an argument, so their tests set it through DecimalSeparatorGuard before calling.
 * Some functions raise on bad input and others return a fallback, and the tests keep these apart.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/altproc.h"
#include "numberformatguard.h"
#include "platform/text/numparse.h"

using namespace zerib::core;
using zerib::test::DecimalSeparatorGuard;
using zerib::text::ConversionError;

namespace {

struct RoundCase {
    long double x;
    std::int64_t rounded;
};

class HalfAwayRounding : public ::testing::TestWithParam<RoundCase> {};

TEST_P(HalfAwayRounding, ComparesTheFractionInSinglePrecision) {
    EXPECT_EQ(RoundHalfAway(GetParam().x), GetParam().rounded);
}

// Only the fraction is narrowed to float. That of 2.4999999999 becomes 0.5 and rounds up, while
// that of 2.4999 stays below. 0.5 - 2^-24 is itself a float, so it remains under the half and
// gives 0. The whole part keeps its precision, as the row near 1e15 shows.
INSTANTIATE_TEST_SUITE_P(
    Values, HalfAwayRounding,
    ::testing::Values(RoundCase{2.5L, 3}, RoundCase{-2.5L, -3}, RoundCase{2.4999999999L, 3},
                      RoundCase{2.4999L, 2}, RoundCase{0.5L, 1}, RoundCase{-0.5L, -1},
                      RoundCase{0.0L, 0}, RoundCase{-1234.5L, -1235},
                      // The float just below 0.5 is 0.5 - 2^-25; halfway to it ties to 0.5.
                      RoundCase{0.5L - std::ldexp(1.0L, -26), 1},
                      RoundCase{0.5L - std::ldexp(1.0L, -24), 0},
                      RoundCase{1e15L + 0.5L, 1000000000000001}));

TEST(HalfAwayRounding, NoWholeNumberBeyond64Bits) {
    // The largest 64-bit integer is about 9.22e18, so 1e19 has no result to return.
    EXPECT_THROW(RoundHalfAway(1e19L), ConversionError);
    EXPECT_THROW(RoundHalfAway(std::numeric_limits<long double>::quiet_NaN()), ConversionError);
}

// The value is scaled, rounded half away from zero and scaled back: -0.125 becomes -12.5, then
// -13, then -0.13. A negative count of decimals rounds before the decimal mark: 1235 becomes
// 123.5, then 124, then 1240.
TEST(HalfAwayRounding, RoundDecimals) {
    EXPECT_DOUBLE_EQ(RoundDecimals(2, -0.125), -0.13);
    EXPECT_DOUBLE_EQ(RoundDecimals(0, 7.5), 8);
    // 1.005 is stored a little below; the product's fraction is 0.5 in single precision.
    EXPECT_DOUBLE_EQ(RoundDecimals(2, 1.005), 1.01);
    EXPECT_DOUBLE_EQ(RoundDecimals(3, 2.0004999), 2.0);
    EXPECT_DOUBLE_EQ(RoundDecimals(-1, 1235), 1240);
}

struct CashCase {
    long double x;
    std::int64_t rounded;
};

class CashRounding : public ::testing::TestWithParam<CashCase> {};

TEST_P(CashRounding, RoundsToZeroOrFive) {
    EXPECT_EQ(CashRound(GetParam().x), GetParam().rounded);
}

// Results are multiples of 5, with the limits at 2.5 and 7.5 and halves going away from zero.
// 2.495 already gives 5 while 2.49 gives 0, which fits rounding to two decimals before the
// comparison with 2.5.
INSTANTIATE_TEST_SUITE_P(Values, CashRounding,
                         ::testing::Values(CashCase{1232.49L, 1230}, CashCase{1232.5L, 1235},
                                           CashCase{1237.49L, 1235}, CashCase{1237.5L, 1240},
                                           CashCase{-1237.6L, -1240}, CashCase{2.495L, 5},
                                           CashCase{2.49L, 0}, CashCase{0.0L, 0},
                                           CashCase{7.5L, 10}, CashCase{9.6L, 10},
                                           CashCase{1002.4L, 1000}));

struct CleanCase {
    char separator;
    const char* text;
    const char* cleaned;
};

class NumberTextCleaning : public ::testing::TestWithParam<CleanCase> {};

TEST_P(NumberTextCleaning, KeepsDigitsTheSeparatorAndALeadingMinus) {
    // The guard has to exist before the call, because the separator is not passed to the function.
    DecimalSeparatorGuard guard(GetParam().separator);
    EXPECT_EQ(NormalizeNumberText(GetParam().text), GetParam().cleaned);
}

// The mark that is not the current separator is dropped as a thousands mark, and a minus survives
// only in front. A text with an exponent is evaluated, not filtered: 1.5E3 gives 1500, where
// dropping the E would give 1.53. The E of 12 EUR is no exponent.
INSTANTIATE_TEST_SUITE_P(
    Texts, NumberTextCleaning,
    ::testing::Values(CleanCase{',', " 1 234,50 Ft ", "1234,50"}, CleanCase{',', "-12 %", "-12"},
                      CleanCase{',', "1.234,5", "1234,5"}, CleanCase{'.', "1,234.5", "1234.5"},
                      CleanCase{'.', "+5", "5"}, CleanCase{'.', "5-", "5"},
                      CleanCase{'.', "1e-5", "0"}, CleanCase{'.', "1.5E3", "1500"},
                      CleanCase{',', "2,5E+02", "250"}, CleanCase{'.', "12 EUR", "12"},
                      CleanCase{'.', "abc", ""}));

// The inner block ends the comma guard before the dot guard starts, so the two do not overlap.
TEST(NumberTexts, ParseNumberCountsOnlyTheCurrentDecimalMark) {
    {
        DecimalSeparatorGuard comma(',');
        EXPECT_DOUBLE_EQ(ParseNumber("1 234,50"), 1234.5);
        EXPECT_DOUBLE_EQ(ParseNumber("1.234,50"), 1234.5);
        EXPECT_DOUBLE_EQ(ParseNumber("-12 %"), -12);
        // Nothing to read counts as 0 without an error, whereas a second decimal mark or a value
        // too large for a double raises.
        EXPECT_DOUBLE_EQ(ParseNumber(""), 0);
        EXPECT_DOUBLE_EQ(ParseNumber("abc"), 0);
        EXPECT_THROW(ParseNumber("1,2,3"), ConversionError);
        EXPECT_THROW(ParseNumber("1e99999"), ConversionError);
    }
    DecimalSeparatorGuard dot('.');
    EXPECT_DOUBLE_EQ(ParseNumber("1,234.5"), 1234.5);
}

// The fallback is 7 and not 0, so a returned default can be told from a parsed zero. Unlike
// ParseNumber, both marks work under either setting.
TEST(NumberTexts, ParseNumberDefTakesEitherMark) {
    for (char separator : {',', '.'}) {
        DecimalSeparatorGuard guard(separator);
        EXPECT_DOUBLE_EQ(ParseNumberDef("1,5", 7), 1.5);
        EXPECT_DOUBLE_EQ(ParseNumberDef("1.5", 7), 1.5);
        EXPECT_DOUBLE_EQ(ParseNumberDef(" ", 7), 7);
        EXPECT_DOUBLE_EQ(ParseNumberDef("kg", 7), 7);
    }
}

// The minus goes with the other characters, so -5 db reads as 5. The largest int still counts as a
// number.
TEST(NumberTexts, DigitsOnly) {
    EXPECT_EQ(DigitsOnly("a1-b2 3"), "123");
    EXPECT_EQ(DigitsToIntDef("-5 db", 9), 5);
    EXPECT_EQ(DigitsToIntDef("nincs", 9), 9);
    // More digits than an int holds are no number either.
    EXPECT_EQ(DigitsToIntDef("12345678901234567890", 9), 9);
    EXPECT_EQ(DigitsToIntDef("2147483647", 9), 2147483647);
}

struct NumberTextCase {
    const char* text;
    bool integerOnly;
    bool isNumber;
};

class NumberTextCheck : public ::testing::TestWithParam<NumberTextCase> {};

TEST_P(NumberTextCheck, WithTheDotAsSeparator) {
    DecimalSeparatorGuard guard('.');
    EXPECT_EQ(IsNumberText(GetParam().text, GetParam().integerOnly), GetParam().isNumber);
}

// A true result does not promise a usable value: the characters are checked, so 1.5.5 and a lone
// minus pass. A blank text fails in both modes.
INSTANTIATE_TEST_SUITE_P(
    Texts, NumberTextCheck,
    ::testing::Values(NumberTextCase{" 12 ", true, true}, NumberTextCase{"-12", true, true},
                      NumberTextCase{"1.5", true, false}, NumberTextCase{"1.5", false, true},
                      NumberTextCase{"1.5.5", false, true}, NumberTextCase{"1,5", false, false},
                      NumberTextCase{"--1", true, false}, NumberTextCase{"-", true, true},
                      NumberTextCase{" ", false, false}, NumberTextCase{"", true, false}));

TEST(Keys, OnlyEditingKeysPassNumberFilters) {
    for (char32_t key : {U'\b', U'\t', U'\r'}) EXPECT_TRUE(IsControlKey(key));
    for (char32_t key : {U'&', U'(', U'5', U'a'}) EXPECT_FALSE(IsControlKey(key));
}

// A null and a date-time both come out as empty text. Numbers use the current decimal mark, and
// the binary remainder of 0.1 + 0.2 must not show.
TEST(FieldValues, VariantToText) {
    DecimalSeparatorGuard comma(',');
    EXPECT_EQ(VariantToText(zerib::db::Value()), "");
    EXPECT_EQ(VariantToText(zerib::db::Value("ÁRU")), "ÁRU");
    EXPECT_EQ(VariantToText(zerib::db::Value(-42)), "-42");
    EXPECT_EQ(VariantToText(zerib::db::Value(1.5)), "1,5");
    EXPECT_EQ(VariantToText(zerib::db::Value(0.1 + 0.2)), "0,3");
    EXPECT_EQ(VariantToText(zerib::db::Value(zerib::db::DateTime{2024, 1, 2})), "");
}

}  // namespace
