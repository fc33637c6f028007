// The comparison after closing on a fresh demo database: a count posted through the
// evaluation, then listed again with the posting taken back; nothing is written.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/stockservices.h"
#include "stock/lelkiert.h"
#include "stock/lelujra.h"
#include "stock/stockregistration.h"
#include "stockfixture.h"
#include "storedhistory.h"

namespace zerib::test {
namespace {

using Lines = std::vector<std::string>;

class StocktakingComparisonTest : public StockTest {
  protected:
    StocktakingComparisonTest() {
        td.LoginUserCode = "ADM";
        stock::RegisterStockServices();
        exec("INSERT INTO LELVEZ (RAKTAR, FORDULONAP, TIPUS, ALLAPOT, SZAMOLAS) VALUES ('1', '" +
             td.WorkingYear + ".12.31', 'L', 'F', 1)");
        setOpening("A002", "1", -5, 0, 19000);
        setOpening("B002", "1", 10, 40000, 4000);
        int n = 0;
        for (const auto& [article, counted] : std::vector<std::pair<std::string, int>>{
                 {"A001", 40}, {"A002", 0}, {"B002", 3}, {"K001", 4}, {"B002", 4}}) {
            const std::string q = std::to_string(counted);
            exec(
                "INSERT INTO LELTAR (BIZONYLAT, RAKTAR, ARUKOD, MENNYISEG, ROGZITO, MENNYISEG2, "
                "ROGZITO2, MENNYISEG3, ROGZITO3) VALUES ('T0" +
                std::to_string(++n) + "', '1', '" + article + "', " + q + ", 'ADM', " + q +
                ", 'ADM', " + q + ", 'ADM')");
        }
    }

    // "article surplus shortage book" of every row with a difference, by article, with the
    // difference's value when asked (the average costs move with the posting).
    Lines differences(bool values = false, stock::PriceChoice price = stock::PriceChoice::Average) {
        const std::optional<stock::ComparedCount> count = stock::FindComparedCount(td, "1");
        EXPECT_TRUE(count);
        Lines shown;
        for (const stock::ComparisonRow& r : stock::ReadComparisonRows(td, *count, price))
            if (r.surplus != 0 || r.shortage != 0)
                shown.push_back(r.article + " " + std::to_string(static_cast<int>(r.surplus)) +
                                " " + std::to_string(static_cast<int>(r.shortage)) + " " +
                                std::to_string(static_cast<int>(r.book)) +
                                (values ? " " + std::to_string(static_cast<int>(r.surplusValue +
                                                                                r.shortageValue))
                                        : ""));
        return shown;
    }
    void post() {
        const stock::WarehouseCheck check = stock::CheckEvaluationWarehouse(td, "1");
        ASSERT_TRUE(check.count);
        ASSERT_FALSE(
            stock::RunEvaluation(td, {*check.count, stock::PriceChoice::Average, true}).stopped);
    }

    core::StockServicesInstallation keepServices_{core::StockServices{}};
};

const Lines kBeforePosting = {"A002 5 0 -5", "B001 0 100 100", "B002 0 3 10", "K001 4 0 0"};

TEST_F(StocktakingComparisonTest, AfterThePostingTheDifferencesShowAsTheyStoodBefore) {
    // Before any posting the comparison is the plain one of counted and book stock.
    EXPECT_EQ(differences(true), (Lines{"A002 5 0 -5 95000", "B001 0 100 100 60000",
                                        "B002 0 3 10 12000", "K001 4 0 0 10000"}));
    post();
    const Lines stored = column("SELECT COUNT(*) FROM FORGSOR");
    EXPECT_EQ(differences(), kBeforePosting);
    // A changed price choice and a repeated run read afresh: the same rows each time.
    if (td.HasLastPurchasePrice) differences(false, stock::PriceChoice::LastPurchase);
    EXPECT_EQ(differences(), kBeforePosting);
    EXPECT_EQ(column("SELECT COUNT(*) FROM FORGSOR"), stored);
    EXPECT_EQ(column("SELECT ALLAPOT FROM LELVEZ"), Lines{"L"});
}

TEST_F(StocktakingComparisonTest, MovementsAfterThePostingAppearInTheDifferences) {
    post();
    StoredDocuments(td).store({.type = "EBN", .date = day("12.31")}, {{"A001", 2, 3900}});
    Lines expected = kBeforePosting;
    expected.insert(expected.begin(), "A001 2 0 38");
    EXPECT_EQ(differences(), expected);
}

TEST_F(StocktakingComparisonTest, AWarehouseWithoutACountHasNothingToCompare) {
    EXPECT_FALSE(stock::FindComparedCount(td, "2"));
    EXPECT_FALSE(stock::ComparedWarehouseName(td, "9"));
}

}  // namespace
}  // namespace zerib::test
