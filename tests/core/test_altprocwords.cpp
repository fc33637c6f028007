/*
 * Checks the writing of numbers in Hungarian words, for amounts with a fraction and for whole
 * numbers. The amounts form a table that runs row by row through one test body. The whole-number
 * functions are called directly, up to the largest unsigned 64-bit value. Together the cases fix
 * how groups are joined, how zero groups vanish, where an amount becomes too large and which unit
 * a fraction takes.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/altprocwords.h"

using namespace zerib::core;

namespace {

struct WordsCase {
    // Places to round to before anything is written; the unit in the words follows the digits left
    // after rounding, not this number.
    int decimals;
    double amount;
    const char* words;
};

class AmountInWords : public ::testing::TestWithParam<WordsCase> {};

TEST_P(AmountInWords, WritesTheRoundedAmountWithoutItsSign) {
    // The decimals and the amount are added to a failure because the name of a row's test carries
    // only its index.
    EXPECT_EQ(AmountToWords(GetParam().decimals, GetParam().amount), GetParam().words)
        << GetParam().decimals << ", " << GetParam().amount;
}

// The limit applies to the rounded amount: 2147483647.4 becomes 2147483647 and is written,
// 2147483647.5 becomes 2147483648 and gets the refusal text. Trailing zeros of the fraction fall
// away: at two places 50.4 is 50.40 and is written as four tenths, while 50.04 stays four
// hundredths. A fraction that rounds away leaves no "egész" part: 7.999 at two places is 8.00,
// just "nyolc".
INSTANTIATE_TEST_SUITE_P(
    Amounts, AmountInWords,
    ::testing::Values(
        WordsCase{0, 0, "nulla"}, WordsCase{0, 1, "egy"}, WordsCase{0, 2, "kettő"},
        WordsCase{0, 10, "tíz"}, WordsCase{0, 11, "tizenegy"}, WordsCase{0, 20, "húsz"},
        WordsCase{0, 21, "huszonegy"}, WordsCase{0, 22, "huszonkettő"},
        WordsCase{0, 99, "kilencvenkilenc"}, WordsCase{0, 100, "egyszáz"},
        WordsCase{0, 110, "egyszáztíz"}, WordsCase{0, 200, "kettőszáz"},
        WordsCase{0, 215, "kettőszáztizenöt"}, WordsCase{0, 1000, "egyezer"},
        WordsCase{0, 1001, "egyezeregy"},
        // Below 2000 one word; from 2000 on the groups are joined by "-".
        WordsCase{0, 1999, "egyezerkilencszázkilencvenkilenc"}, WordsCase{0, 2000, "kettőezer"},
        WordsCase{0, 2001, "kettőezer-egy"}, WordsCase{0, 1000000, "egymillió"},
        WordsCase{0, 1000001, "egymillió-egy"}, WordsCase{0, 2000001, "kettőmillió-egy"},
        WordsCase{0, 1234567, "egymillió-kettőszázharmincnégyezer-ötszázhatvanhét"},
        WordsCase{0, 2147483647,
                  "kettőmilliárd-egyszáznegyvenhétmillió-négyszáznyolcvanháromezer-"
                  "hatszáznegyvenhét"},
        WordsCase{0, 2147483647.4,
                  "kettőmilliárd-egyszáznegyvenhétmillió-"
                  "négyszáznyolcvanháromezer-hatszáznegyvenhét"},
        WordsCase{0, 3000000000.0, "Túl nagy szám! Nem tudom kiírni!"},
        WordsCase{0, 2147483647.5, "Túl nagy szám! Nem tudom kiírni!"},
        // Rounding comes first, half away from zero.
        WordsCase{0, 12.5, "tizenhárom"}, WordsCase{0, -215, "kettőszáztizenöt"},
        // The count of the fraction stands apart from its unit: "négyszázad"
        // would be a four-hundredth.
        WordsCase{2, -12.5, "tizenkettő egész öt tized"},
        WordsCase{2, 1234.5, "egyezerkettőszázharmincnégy egész öt tized"},
        WordsCase{2, 1234.56, "egyezerkettőszázharmincnégy egész ötvenhat század"},
        WordsCase{2, 10.05, "tíz egész öt század"}, WordsCase{2, 50.04, "ötven egész négy század"},
        WordsCase{2, 50.4, "ötven egész négy tized"}, WordsCase{2, 50.40, "ötven egész négy tized"},
        WordsCase{2, 0.01, "nulla egész egy század"}, WordsCase{2, 1.10, "egy egész egy tized"},
        WordsCase{2, 12.25, "tizenkettő egész huszonöt század"},
        WordsCase{2, 100.99, "egyszáz egész kilencvenkilenc század"},
        WordsCase{2, -400.04, "négyszáz egész négy század"},
        WordsCase{3, 0.125, "nulla egész egyszázhuszonöt ezred"},
        WordsCase{3, 4.004, "négy egész négy ezred"}, WordsCase{3, 2.2, "kettő egész kettő tized"},
        WordsCase{2, 7.999, "nyolc"}, WordsCase{0, 7.25, "hét"},
        // More places than the words have: the fraction is written at three.
        WordsCase{4, 1.9999, "kettő"}, WordsCase{5, 3.00001, "három"},
        WordsCase{4, 3.1234, "három egész egyszázhuszonhárom ezred"}));

TEST(IntegerInWords, KeepsOneWordBelowTwoThousandAndHyphensAbove) {
    // Zero gives an empty text here, whereas AmountToWords writes "nulla" for it.
    EXPECT_EQ(HundredsToWords(0), "");
    EXPECT_EQ(HundredsToWords(305), "háromszázöt");
    // Groups of zeros add neither a word nor a hyphen, so a round number stays one word even far
    // above 2000.
    EXPECT_EQ(IntegerToWords(1000000000), "egymilliárd");
    EXPECT_EQ(IntegerToWords(2000000000000), "kettőbillió");
    // The groups are 1, 002 and 003; the leading zeros leave no trace in the words.
    EXPECT_EQ(IntegerToWords(1002003), "egymillió-kettőezer-három");
    // The groups are 18, 446, 744, 073, 709, 551 and 615, which takes in the units from "trillió"
    // down to "ezer" in one number.
    EXPECT_EQ(IntegerToWords(18446744073709551615ull),
              "tizennyolctrillió-négyszáznegyvenhatbilliárd-hétszáznegyvennégybillió-"
              "hetvenhárommilliárd-hétszázkilencmillió-ötszázötvenegyezer-hatszáztizenöt");
}

}  // namespace
