/*
 * Pins down how the date helpers of core/altproc.h treat dates held as text, from validity through
 * month, week and quarter arithmetic to clock times. Validity, period and week cases are tables,
 * each row passed to one TEST_P body; the rest are plain tests. Bad input is reported in different
 * ways that callers depend on: a ConversionError, a zero result, or output arguments left as they
 * were.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/altproc.h"
#include "core/usermessage.h"
#include "platform/text/numparse.h"

using namespace zerib::core;
using namespace std::chrono;
using zerib::text::ConversionError;

namespace {

struct ValidityCase {
    const char* text;
    bool valid;
    const char* shown;  // the text of the "Hibás dátum." message when invalid
};

class DateTextValidity : public ::testing::TestWithParam<ValidityCase> {};

TEST_P(DateTextValidity, AcceptsTheFourFormsOfRealDates) {
    const ValidityCase& c = GetParam();
    std::vector<std::string> shown;
    // The sink collects messages from both calls below. The silent call runs first and must leave
    // the list empty, so whatever is found later comes from the second call.
    MessageSinkInstallation recorder([&](const std::string& m) { shown.push_back(m); });
    EXPECT_EQ(IsValidDateText(c.text, false), c.valid);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(IsValidDateText(c.text, true), c.valid);
    // The message shows the text as the check understood it: 202413 appears as 2024.13.01, while
    // an empty text leaves nothing after the line break.
    if (c.valid)
        EXPECT_TRUE(shown.empty());
    else
        EXPECT_EQ(shown, std::vector<std::string>{std::string("Hibás dátum.\r") + c.shown});
}

// A text may give a full date or just year and month, with or without separators. Month and day
// need two digits, so 2024.3.01 fails, and 29 February passes in 2024 but not in 2023.
INSTANTIATE_TEST_SUITE_P(
    Texts, DateTextValidity,
    ::testing::Values(
        ValidityCase{"2024.02.29", true, ""}, ValidityCase{"2024.02.30", false, "2024.02.30"},
        ValidityCase{"2023.02.29", false, "2023.02.29"}, ValidityCase{"202402", true, ""},
        ValidityCase{"202413", false, "2024.13.01"}, ValidityCase{"2024.02", true, ""},
        ValidityCase{"20240230", false, "2024.02.30"},
        ValidityCase{" 2024-03-01 ", true, ""},  // any separators
        ValidityCase{"2024.3.01", false, "2024.3.01"},
        ValidityCase{"0000.01.01", false, "0000.01.01"},
        ValidityCase{"2024.ab.01", false, "2024.ab.01"}, ValidityCase{"", false, ""}));

// The separator characters do not matter, but the day must be there: 2024.02 raises instead of
// falling back to the first of the month.
TEST(DateTexts, DotDateToDateReadsFixedPositions) {
    EXPECT_EQ(DotDateToDate("2024.02.29"), 2024y / February / 29);
    EXPECT_EQ(DotDateToDate("2024-12-01"), 2024y / December / 1);
    EXPECT_THROW(DotDateToDate("2024.02.30"), ConversionError);
    EXPECT_THROW(DotDateToDate("2024.02"), ConversionError);
}

TEST(DateTexts, CompactAndDashedForms) {
    EXPECT_EQ(CompactDateToDotted("20240305"), "2024.03.05");
    EXPECT_EQ(DotsToDashes("2024.03.05"), "2024-03-05");
}

struct MonthsCase {
    const char* period;
    int months;
    const char* result;
};

class PeriodArithmetic : public ::testing::TestWithParam<MonthsCase> {};

TEST_P(PeriodArithmetic, AddsMonthsAcrossYears) {
    EXPECT_EQ(AddMonthsToPeriod(GetParam().period, GetParam().months), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Periods, PeriodArithmetic,
                         ::testing::Values(MonthsCase{"2023.12", 1, "2024.01"},
                                           MonthsCase{"202401", -1, "202312"},
                                           MonthsCase{"2024.01", -24, "2022.01"},
                                           MonthsCase{"2024.03.15", -14, "2023.01"},
                                           MonthsCase{"202412", 13, "202601"},
                                           MonthsCase{"2024.05", 0, "2024.05"}));

// The table above runs as Periods/PeriodArithmetic, so a plain TEST can use the same suite name
// without a clash.
TEST(PeriodArithmetic, APeriodThatIsNoNumberRaises) {
    EXPECT_THROW(AddMonthsToPeriod("ab.cd", 1), ConversionError);
}

// A day in the input has no influence: 2024.12.05 gives the 31st. An impossible month raises.
TEST(DateTexts, LastDayOfMonth) {
    EXPECT_EQ(LastDayOfMonthText("2024.02"), "2024.02.29");
    EXPECT_EQ(LastDayOfMonthText("202302"), "2023.02.28");
    EXPECT_EQ(LastDayOfMonthText("2024.12.05"), "2024.12.31");
    EXPECT_EQ(LastDayOfMonthText("20240415"), "2024.04.30");
    EXPECT_THROW(LastDayOfMonthText("2024.13"), ConversionError);
    EXPECT_THROW(LastDayOfMonthText("február"), ConversionError);
}

struct WeekCase {
    const char* date;
    int week;
    double fraction;
};

class WeekNumbers : public ::testing::TestWithParam<WeekCase> {};

TEST_P(WeekNumbers, CountFromTheWeekOfFirstJanuary) {
    // Starts at a value that no case expects, so a fraction left unwritten is noticed. A refused
    // date must set it to 0.
    double fraction = -1;
    EXPECT_EQ(WeekNumberOfDate(GetParam().date, fraction), GetParam().week);
    EXPECT_DOUBLE_EQ(fraction, GetParam().fraction);
}

// Weeks begin on Monday and week 1 is the one holding 1 January. The expected fraction is (weekday
// offset of 1 January + days since then) / 7, and the week is its whole part plus 1. For
// 2012.12.31 that is (6 + 365) / 7 = 53, so week 54. An invalid date gives week 0.
INSTANTIATE_TEST_SUITE_P(
    Dates, WeekNumbers,
    ::testing::Values(WeekCase{"2023.01.01", 1, 6.0 / 7},  // a Sunday: still week 1
                      WeekCase{"2023.01.02", 2, 1.0},      // the Monday after it
                      WeekCase{"2024.01.01", 1, 0.0},      // a Monday
                      WeekCase{"2024.12.31", 53, 365.0 / 7},
                      WeekCase{"2012.12.31", 54, 371.0 / 7},  // leap year starting on Sunday
                      WeekCase{"2024.02.30", 0, 0.0}));

TEST(Quarters, MonthsOfTheQuarter) {
    std::string first = "-", last = "-";
    EXPECT_EQ(QuarterMonths("2024.05.10", first, last), 2);
    EXPECT_EQ(first, "2024.04");
    EXPECT_EQ(last, "2024.06");
    EXPECT_EQ(QuarterMonths("2024.12.01", first, last), 4);
    EXPECT_EQ(last, "2024.12");
    // Fresh markers show that a refused month returns 0 and touches neither output.
    first = last = "-";
    EXPECT_EQ(QuarterMonths("2024.13.01", first, last), 0);
    EXPECT_EQ(QuarterMonths("2024.xx", first, last), 0);
    EXPECT_EQ(first + last, "--");
}

// The quarter containing the date is never the answer, even on its last day: 2024.12.31 yields
// July to September. A date in the first quarter goes back to the year before.
TEST(Quarters, PreviousQuarterRange) {
    std::string from, to;
    PrevQuarterRange("2024.02.10", from, to);
    EXPECT_EQ(from + " " + to, "2023.10.01 2023.12.31");
    PrevQuarterRange("2024.05.01", from, to);
    EXPECT_EQ(from + " " + to, "2024.01.01 2024.03.31");
    PrevQuarterRange("2024.12.31", from, to);
    EXPECT_EQ(from + " " + to, "2024.07.01 2024.09.30");
    // Month 00 must leave both texts unchanged, so the caller has no other sign of the failure.
    from = to = "-";
    PrevQuarterRange("2024.00.31", from, to);
    EXPECT_EQ(from + to, "--");
}

TEST(DateTexts, AddDaysToWeekdaySkipsTheWeekend) {
    // 2024.03.08 is a Friday.
    EXPECT_EQ(AddDaysToWeekday("2024.03.08", 0), "2024.03.08");
    // One and two days later are Saturday and Sunday, which move on to Monday; three days later is
    // that Monday itself.
    EXPECT_EQ(AddDaysToWeekday("2024.03.08", 1), "2024.03.11");
    EXPECT_EQ(AddDaysToWeekday("2024.03.08", 2), "2024.03.11");
    EXPECT_EQ(AddDaysToWeekday("2024.03.08", 3), "2024.03.11");
    // A weekend is left forwards even when the step is negative: Sunday the 10th becomes Monday
    // the 11th again.
    EXPECT_EQ(AddDaysToWeekday("2024.03.11", -1), "2024.03.11");
    // Eight calendar days lead to Saturday 2025.01.04, and from there to Monday the 6th. The days
    // counted include weekends.
    EXPECT_EQ(AddDaysToWeekday("2024.12.27", 8), "2025.01.06");
}

// Without a colon the whole text counts as minutes. A part that is no number counts as 0, and a
// single minute digit is taken as it stands, so 10:3 is 603 and not 630.
TEST(DateTexts, TimeTextToMinutes) {
    EXPECT_EQ(TimeTextToMinutes("08:30"), 510);
    EXPECT_EQ(TimeTextToMinutes("8:05"), 485);
    EXPECT_EQ(TimeTextToMinutes("10:3"), 603);
    EXPECT_EQ(TimeTextToMinutes("90"), 90);
    EXPECT_EQ(TimeTextToMinutes("x:30"), 30);
    EXPECT_EQ(TimeTextToMinutes("8:xx"), 480);
    EXPECT_EQ(TimeTextToMinutes(""), 0);
}

}  // namespace
