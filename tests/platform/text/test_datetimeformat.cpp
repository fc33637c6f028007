/*
 * Formats one fixed moment through a table of patterns, then a date without a time. Letters in a
 * pattern stand for parts of the moment and other characters are copied.
 */
#include <gtest/gtest.h>

#include "platform/text/datetimeformat.h"

using namespace std::chrono;
using zerib::text::formatDateTime;
using zerib::text::makeLocalTime;

namespace {

struct PatternCase {
    const char* pattern;
    const char* text;
};

class DateTimePattern : public ::testing::TestWithParam<PatternCase> {};

TEST_P(DateTimePattern, Formats) {
    // Month, day, hour, minute and second are single digits so that lost zero padding shows; 45
    // milliseconds must print as 045.
    const auto t = makeLocalTime(2024y / March / 5, 7, 8, 9, 45);
    EXPECT_EQ(formatDateTime(GetParam().pattern, t), GetParam().text);
}

// Minutes are nn, since mm is the month; capitals work alike, and digits in a pattern stay as
// written.
INSTANTIATE_TEST_SUITE_P(
    Patterns, DateTimePattern,
    ::testing::Values(PatternCase{"yyyy.mm.dd", "2024.03.05"},
                      PatternCase{"yyyy.mm.dd hh:nn:ss", "2024.03.05 07:08:09"},
                      PatternCase{"hh:nn", "07:08"},
                      PatternCase{"yymmddhhnnsszzz", "240305070809045"},
                      PatternCase{"yyyy_mm_dd_hh_nn_ss_zzz", "2024_03_05_07_08_09_045"},
                      PatternCase{"yyyymmdd_hhnnss", "20240305_070809"},
                      PatternCase{"yyyymm", "202403"}, PatternCase{"YYYY.MM.DD", "2024.03.05"},
                      PatternCase{"yyyy.01.01", "2024.01.01"}));

TEST(DateTimePattern, ADateAloneIsMidnight) {
    EXPECT_EQ(formatDateTime("yyyy.mm.dd hh:nn:ss", 2023y / December / 31), "2023.12.31 00:00:00");
}

}  // namespace
