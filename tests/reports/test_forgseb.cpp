// The turnover speed: the formula and the period's days as plain functions, and the run on the
// stored quarter: a receipt, sales, a return, a document stored in two versions, a stocktaking's
// shortage, the figures worked out by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "reports/forgseb.h"
#include "storedhistory.h"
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
    // The speed of the article in the warehouse × 100, "-" when the row was dropped.
    std::string speed(const ForgsebFilter& f, const std::string& article = "A001",
                      const std::string& warehouse = "1") {
        reports::ForgsebRun run(td);
        run.Run(f);
        const auto v = column("select cast(FORGSEB * 100 as integer) from " + run.WorkTable() +
                              " where RAKTAR = '" + warehouse + "' and ARUKOD = '" + article +
                              "'");
        return v.empty() ? "-" : v[0];
    }
    ForgsebFilter filter(const char* from, const char* to) const {
        ForgsebFilter f;
        f.DateFrom = day(from);
        f.DateTo = day(to);
        f.Warehouses = "1,2,3,";
        f.Today = day("06.01");
        return f;
    }
    // (opening + closing) / 2 × the period's days / sold, × 100 as the report's cast gives it.
    std::string hundredfold(double opening, double closing, const char* from, const char* to,
                            double sold) const {
        const double days = reports::PeriodDays(day(from), day(to));
        return std::to_string(std::llround((opening + closing) / 2 * days / sold * 100));
    }
};

TEST_F(ForgsebTest, SpeedOfTheStoredQuarter) {
    ForgsebFilter today = filter("01.01", "06.01");
    ForgsebFilter nothingSold = filter("04.01", "04.30");
    ForgsebFilter dropped = nothingSold;
    dropped.NonZeroOnly = true;
    struct Case {
        const char* what;
        ForgsebFilter f;
        const char* article;
        const char* warehouse;
        std::string speed;  // × 100
    };
    const Case cases[] = {
        // (40 + 43) / 2 × the days / 9, the return counted back into the stock, not into the sales.
        {"from 1 January takes the opening quantity", filter("01.01", "04.30"), "A001", "1",
         hundredfold(40, 43, "01.01", "04.30", 9)},
        // The to-date of today takes ZAROMENNY: 43.
        {"a to-date of today", today, "A001", "1", hundredfold(40, 43, "01.01", "06.01", 9)},
        // The receipt on the from-date is in the closing only.
        {"a receipt on the from-date counted once", filter("01.05", "04.30"), "A001", "1",
         hundredfold(40, 43, "01.05", "04.30", 9)},
        // Only the second version's 2 count.
        {"a document stored in two versions", filter("01.01", "04.30"), "A002", "1",
         hundredfold(10, 8, "01.01", "04.30", 2)},
        // The shortage of the count is no sale: 5 sold. The closing before today moves the
        // opening by the customers' and suppliers' documents only, so the count's shortage stays
        // out of it: 15 - 5 = 10, while the book holds 9.
        {"a stocktaking's shortage", filter("01.01", "03.31"), "K001", "3",
         hundredfold(15, 10, "01.01", "03.31", 5)},
        {"received, never sold", filter("01.01", "04.30"), "A002", "2", "0"},
        {"nothing sold", nothingSold, "A001", "1", "0"},
        {"nothing sold, zero rows dropped", dropped, "A001", "1", "-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(speed(c.f, c.article, c.warehouse), c.speed) << c.what;
}

// Fractions of a unit count as stored: 2.4 of A001 sold in April leaves 40.6 at the end of the
// month and 11.4 sold, neither rounded to a whole unit (41 and 11).
TEST_F(ForgsebTest, FractionsOfAUnitCountAsStored) {
    move("EBN", "04.10", 2.4);
    EXPECT_EQ(speed(filter("01.01", "04.30")), hundredfold(40, 40.6, "01.01", "04.30", 11.4));
}

// A sale of A001 left in entry moves neither the closing nor the sales of the period.
TEST_F(ForgsebTest, ASaleStillInEntryCountsNowhere) {
    EntryStore draft(td);
    OpenDraft(draft, "EBN", "V000002", day("02.10"), {{"A001", 6, 3900}});
    EXPECT_EQ(speed(filter("01.01", "04.30")), hundredfold(40, 43, "01.01", "04.30", 9));
    draft.leave();
}

// The shop's last 9 K001 sold: nothing left at the end gives 0 however much was sold.
TEST_F(ForgsebTest, ClosingOfNothingGivesZero) {
    move("EBN", "03.30", 9, "K001", "3", 3000);
    EXPECT_EQ(speed(filter("01.01", "06.01"), "K001", "3"), "0");
}

}  // namespace
}  // namespace zerib::test
