// The turnover speed: the formula and the period's days as plain functions, and the run on the
// demo database with a stock row of A001 in warehouse 1, a receipt, sales and a document
// stored in two versions, the figures worked out by hand.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/forgseb.h"
#include "test_forgsebfixture.h"

namespace zerib::test {
namespace {

using reports::ForgsebFilter;

TEST(ForgsebRules, SpeedAndDays) {
    struct Case {
        double opening, closing, days, sold, speed;
    };
    const Case cases[] = {
        {100, 50, 120, 300, 30.0},  // (100 + 50) / 2 × 120 / 300
        {100, 50, 120, 0, 0},       // nothing sold
        {100, 0, 120, 300, 0},      // nothing left at the end
        {100, -5, 120, 300, 0},
        {100, 50, 120, -300, 0},  // more came back than was sold: negative
        {0, 10, 30, 5, 30.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(reports::TurnoverSpeed(c.opening, c.closing, c.days, c.sold), c.speed)
            << c.opening << " " << c.closing << " " << c.days << " " << c.sold;
    EXPECT_EQ(reports::PeriodDays("2024.01.01", "2024.04.30"), 120);
    EXPECT_EQ(reports::PeriodDays("2024.02.01", "2024.04.30"), 89);
    EXPECT_EQ(reports::PeriodDays("2024.03.05", "2024.03.05"), 0);
}

class ForgsebTest : public ForgsebFixture {
  protected:
    // The speed of A001 in warehouse 1, "-" when the row was dropped.
    std::string speed(const ForgsebFilter& f) {
        reports::ForgsebRun run(td);
        run.Run(f);
        const auto v = column("select cast(FORGSEB * 100 as integer) from " + run.WorkTable() +
                              " where RAKTAR = '1' and ARUKOD = 'A001'");
        return v.empty() ? "-" : v[0];
    }
    static ForgsebFilter filter(const char* from, const char* to) {
        ForgsebFilter f;
        f.DateFrom = from;
        f.DateTo = to;
        f.ArticleFrom = f.ArticleTo = "A001";
        f.Warehouses = "1,";
        f.Today = "2024.06.01";
        return f;
    }
};

TEST_F(ForgsebTest, SpeedOfTheWorkedExample) {
    // Opening 100, +250 received, 300 sold: closing 50 over 120 days. The sale is stored
    // twice: the older version's line counts nowhere.
    workedExample();
    struct Case {
        const char* what;
        ForgsebFilter f;
        const char* speed;  // × 100
    };
    ForgsebFilter today = filter("2024.01.01", "2024.06.01");
    ForgsebFilter receiptDay = filter("2024.02.01", "2024.04.30");
    ForgsebFilter nothingSold = filter("2024.04.01", "2024.04.30");
    ForgsebFilter dropped = nothingSold;
    dropped.NonZeroOnly = true;
    const Case cases[] = {
        {"from 1 January takes the opening quantity", filter("2024.01.01", "2024.04.30"), "3000"},
        // (100 + 80) / 2 × 152 / 300 = 45.6: the to-date of today takes ZAROMENNY.
        {"a to-date of today", today, "4560"},
        // The receipt on the from-date is in the closing only: (100 + 50) / 2 × 89 / 300.
        {"a receipt on the from-date counted once", receiptDay, "2225"},
        {"nothing sold", nothingSold, "0"},
        {"nothing sold, zero rows dropped", dropped, "-"},
    };
    for (const Case& c : cases) EXPECT_EQ(speed(c.f), c.speed) << c.what;
}

TEST_F(ForgsebTest, ClosingOfNothingGivesZero) {
    move("EBN", "S1", 1, "I", "2024.03.01", -1, 100);
    stock(100, 0);
    EXPECT_EQ(speed(filter("2024.01.01", "2024.04.30")), "0");
}

}  // namespace
}  // namespace zerib::test
