// Automatic list prices after a receipt of B001 (group VEG of the demo company: margins 25 and
// 40 percent, VAT code 27 at 0.27), read back from AR and ARU.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/altproc.h"
#include "datfixture.h"
#include "documents/dat2.h"
#include "documents/eladarauto.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "testdb.h"

using namespace zerib;
using Rows = std::vector<std::string>;

namespace {

const Rows kButtons{"Nem", "Igen, minden cikkre", "Csak ha drágább lesz"};

class AutoSalePriceTest : public test::TdFixture {
  protected:
    AutoSalePriceTest() {
        td.LoginUserCode = "ADM";
        td.HasLastPurchasePrice = true;
        exec("UPDATE SZ_ACSOP1 SET AUTOMATAR = 'B' WHERE KOD = 'VEG'");
        exec("DELETE FROM AR WHERE ARUKOD = 'B001'");
        exec(
            "INSERT INTO AR (ARUKOD, MIKORTOL, UGYFEL, DEVIZANEM, BESZAR, ELADAR, ELADAR2) "
            "VALUES ('B001', '2020.01.01', 'AKÁRKI', 'HUF', 500, 900, 777)");
    }

    // A receipt version with one line of B001 at the net price and average cost.
    void receipt(const std::string& number, double net, double average = 0, int version = 1) {
        exec(
            "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, TELJKELT) VALUES "
            "('BBS', '" +
            number + "', " + std::to_string(version) + ", 'I', 'N', '" + today + "')");
        exec(
            "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, MENNYISEG, "
            "NETTOAR, ATLAGAR, AFAKULCS, AFASZORZO, AKTIV) VALUES ('BBS', '" +
            number + "', " + std::to_string(version) + ", 10, '1', 'B001', 2, " +
            std::to_string(net) + ", " + std::to_string(average) + ", '27', 0.27, 'I')");
    }
    void price(const std::string& number) { documents::AutoSalePrices(d2, "BBS", number); }
    // Today's list-price rows of B001: cost, the four prices, a carried price and the user.
    Rows todaysRows() {
        return column(
            "SELECT CAST(BESZAR AS INTEGER) || ' ' || CAST(ELADAR AS INTEGER) || ' ' || "
            "CAST(ELADARB AS INTEGER) || ' ' || CAST(ELADARK AS INTEGER) || ' ' || CAST(ELADARKB "
            "AS INTEGER) || ' ' || CAST(ELADAR2 AS INTEGER) || ' ' || DEVIZANEM || ' ' || JUZER "
            "FROM AR WHERE ARUKOD = 'B001' AND MIKORTOL = '" +
            today + "' AND UGYFEL = 'AKÁRKI'");
    }
    std::string lastPurchasePrice() {
        return column(
                   "SELECT CAST(COALESCE(UTBESZAR, -1) AS INTEGER) FROM ARU WHERE KOD = "
                   "'B001'")
            .front();
    }

    std::string today = core::TodayText();
    documents::Td2 d2{td};
};

TEST_F(AutoSalePriceTest, PricesFollowTheCostByTheGroupsMargins) {
    receipt("B1", 1000);
    answers = {1};
    price("B1");
    EXPECT_EQ(questions, Rows{"1 db cikkre képezhető automatikusan ár.\r\rIndulhat?"});
    EXPECT_EQ(todaysRows(), Rows{"1000 1250 1588 1400 1778 777 HUF ADM"});
    EXPECT_EQ(lastPurchasePrice(), "1000");
}

// Only when the price gets dearer: an equal new price leaves the article alone, a dearer one
// is written; a "Nem" writes no price but the last purchase price all the same.
TEST_F(AutoSalePriceTest, TheAnswerDecidesWhichArticlesArePriced) {
    struct Case {
        const char* name;
        double currentPrice;
        int answer;
        Rows rows;
    };
    const Case cases[] = {
        {"equal, only dearer", 1250, 2, {}},
        {"cheaper now, only dearer", 1200, 2, {"1000 1250 1588 1400 1778 777 HUF ADM"}},
        {"every article", 1300, 1, {"1000 1250 1588 1400 1778 777 HUF ADM"}},
        {"no", 900, 0, {}},
    };
    receipt("B2", 1000);
    for (const Case& c : cases) {
        exec("DELETE FROM AR WHERE ARUKOD = 'B001' AND MIKORTOL = '" + today + "'");
        exec("UPDATE ARU SET UTBESZAR = NULL WHERE KOD = 'B001'");
        exec("UPDATE AR SET ELADAR = " + std::to_string(c.currentPrice) + " WHERE ARUKOD = 'B001'");
        answers = {c.answer};
        price("B2");
        EXPECT_EQ(todaysRows(), c.rows) << c.name;
        EXPECT_EQ(lastPurchasePrice(), "1000") << c.name;
    }
}

TEST_F(AutoSalePriceTest, ASecondReceiptOfTheDayUpdatesTheRow) {
    receipt("B3", 1000);
    receipt("B4", 1200);
    answers = {1, 1};
    price("B3");
    price("B4");
    EXPECT_EQ(todaysRows(), Rows{"1200 1500 1905 1680 2134 777 HUF ADM"});
    EXPECT_EQ(lastPurchasePrice(), "1200");
}

TEST_F(AutoSalePriceTest, AGroupWithoutAutomaticPricesAsksNothing) {
    exec("UPDATE SZ_ACSOP1 SET AUTOMATAR = 'N' WHERE KOD = 'VEG'");
    receipt("B5", 1000);
    price("B5");
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(todaysRows().empty());
    EXPECT_EQ(lastPurchasePrice(), "1000");
}

TEST_F(AutoSalePriceTest, AverageCostGroupsPriceFromTheLinesAverage) {
    exec("UPDATE SZ_ACSOP1 SET AUTOMATAR = 'A' WHERE KOD = 'VEG'");
    receipt("B6", 1000, 800);
    answers = {1};
    price("B6");
    EXPECT_EQ(todaysRows(), Rows{"800 1000 1270 1120 1422 777 HUF ADM"});
}

// A receipt stored again: only its current version counts, for the prices and for the last
// purchase price.
TEST_F(AutoSalePriceTest, OnlyTheCurrentVersionCounts) {
    receipt("B7", 600, 0, 1);
    receipt("B7", 1000, 0, 2);
    answers = {1};
    price("B7");
    EXPECT_EQ(questions, Rows{"1 db cikkre képezhető automatikusan ár.\r\rIndulhat?"});
    EXPECT_EQ(todaysRows(), Rows{"1000 1250 1588 1400 1778 777 HUF ADM"});
    EXPECT_EQ(lastPurchasePrice(), "1000");
}

// Each row written reaches the master-data target, the first as a new row, the second of the
// day as a change of it.
TEST_F(AutoSalePriceTest, WrittenRowsReachTheMasterDataTarget) {
    test::TestDatabase target{test::TestDatabase::Content::Demo};
    td.MasterExportDbPath = target.file().string();
    const auto targetPrice = [&target, this] {
        td.ttorzs.disconnect();
        const auto check = target.connect("check");
        db::Statement read(*check,
                           "SELECT CAST(ELADAR AS INTEGER) || ' ' || CAST(ELADARKB AS "
                           "INTEGER) FROM AR WHERE ARUKOD = 'B001' AND MIKORTOL = '" +
                               today + "' AND UGYFEL = 'AKÁRKI'");
        read.open();
        return read.fetch() ? read.value(0).asString() : std::string("<none>");
    };
    receipt("B8", 1000);
    receipt("B9", 1200);
    answers = {1, 1};
    price("B8");
    EXPECT_EQ(targetPrice(), "1250 1778");
    price("B9");
    EXPECT_EQ(targetPrice(), "1500 2134");
    EXPECT_TRUE(reports.empty());
}

}  // namespace
