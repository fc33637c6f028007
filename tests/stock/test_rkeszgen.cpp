// The book-stock rebuild on a fresh demo database, read back from KESZLET and FORGSOR.

#include <gtest/gtest.h>

#include "core/stockposting.h"
#include "core/stockservices.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "stock/rkeszgen.h"
#include "stock/stockregistration.h"
#include "stockfixture.h"
#include "storedentry.h"

namespace zerib::test {
namespace {

class RebuildTest : public StockTest {
  protected:
    StoredDocuments stored{td};
    // The store has posted its documents: their line stamps and the row's book figures are
    // wiped, so what a rebuild leaves is its own.
    void wipe(const std::string& article, const std::string& warehouse) {
        exec("UPDATE FORGSOR SET ATLAGAR = 0 WHERE ARUKOD = '" + article + "' AND RAKTAR = '" +
             warehouse + "'");
        exec(
            "UPDATE KESZLET SET ZAROMENNY = 0, ZAROERT = 0, ATLAGAR = 0, ELABE = 0, TULELAD = 0, "
            "BESZMENNY = 0, BESZERT = 0, ELADMENNY = 0, ELADERT = 0 WHERE ARUKOD = '" +
            article + "' AND RAKTAR = '" + warehouse + "'");
    }
    void rebuild(const std::string& article, const std::string& warehouse,
                 const std::string& dateFrom = {}, const std::string& dateTo = {}) {
        stock::RebuildBookStock(td, article, article, warehouse, "", "KESZLET", dateFrom, dateTo);
    }
    void expectBook(const std::string& article, const std::string& warehouse,
                    const StockRow& want) {
        const auto got = row(article, warehouse);
        ASSERT_TRUE(got) << article << "/" << warehouse;
        for (const auto& [column, value] : want)
            EXPECT_NEAR(got->at(column), value, 1e-6)
                << article << "/" << warehouse << " " << column;
    }
};

// Selling 10 with 4 in stock at 100, then receiving 20 at 130: the 6 oversold pieces are
// costed at the receipt's price once it arrives.
TEST_F(RebuildTest, OversoldSaleIsCostedByTheLaterReceipt) {
    setOpening("A002", "2", 4, 400, 100);
    const std::string s1 = StoreSale(stored, day("03.01"), {{"A002", 10, 150, "2"}});
    const std::string b1 = StoreReceipt(stored, day("03.05"), {{"A002", 20, 130, "2"}});

    wipe("A002", "2");
    rebuild("A002", "2", day("03.01"), day("03.01"));
    expectBook("A002", "2",
               {{"ZAROMENNY", -6},
                {"ZAROERT", 0},
                {"ATLAGAR", 100},
                {"ELABE", 400},
                {"TULELAD", 6},
                {"ELADMENNY", 10},
                {"ELADERT", 1500},
                {"BESZMENNY", 0}});
    EXPECT_NEAR(lineAverage("EBN", s1, 10), 100, 1e-6);

    wipe("A002", "2");
    rebuild("A002", "2");
    expectBook("A002", "2",
               {{"ZAROMENNY", 14},
                {"ZAROERT", 1820},
                {"ATLAGAR", 130},
                {"ELABE", 1180},
                {"TULELAD", 0},
                {"BESZMENNY", 20},
                {"BESZERT", 2600},
                {"NYITOMENNY", 4},
                {"NYITOERT", 400}});
    EXPECT_NEAR(lineAverage("BBK", b1, 10), 130, 1e-6);
}

// The average returns to the opening average too: a replay never starts from a stale one.
TEST_F(RebuildTest, RowWithoutLinesReturnsToItsOpeningFigures) {
    setOpening("B001", "2", 8, 960, 120);
    exec(
        "UPDATE KESZLET SET ZAROMENNY = 3, ZAROERT = 1, ATLAGAR = 77, ELABE = 5, TULELAD = 2, "
        "BESZMENNY = 9, ELADERT = 4, EGYEBMENNY = 1 WHERE ARUKOD = 'B001' AND RAKTAR = '2'");
    rebuild("B001", "2");
    expectBook("B001", "2",
               {{"ZAROMENNY", 8},
                {"ZAROERT", 960},
                {"ATLAGAR", 120},
                {"ELABE", 0},
                {"TULELAD", 0},
                {"BESZMENNY", 0},
                {"ELADERT", 0},
                {"EGYEBMENNY", 0}});
}

// The triggers made a row for the lines; without it the rebuild makes one, and the first
// receipt's price becomes the average.
TEST_F(RebuildTest, MissingRowIsCreated) {
    StoreReceipt(stored, day("02.01"), {{"A002", 5, 200, "2"}});
    StoreSale(stored, day("02.02"), {{"A002", 2, 300, "2"}});
    exec("DELETE FROM KESZLET WHERE ARUKOD = 'A002' AND RAKTAR = '2'");
    rebuild("A002", "2");
    expectBook("A002", "2",
               {{"NYITOMENNY", 0},
                {"ZAROMENNY", 3},
                {"ZAROERT", 600},
                {"ATLAGAR", 200},
                {"ELABE", 400},
                {"BESZMENNY", 5},
                {"ELADMENNY", 2}});
}

TEST_F(RebuildTest, BackDatedPurchaseChangesTheLaterSales) {
    setOpening("B002", "1", 10, 1000, 100);
    const std::string s1 = StoreSale(stored, day("03.10"), {{"B002", 5, 150}});
    wipe("B002", "1");
    rebuild("B002", "1");
    EXPECT_NEAR(lineAverage("EBN", s1, 10), 100, 1e-6);
    expectBook("B002", "1", {{"ELABE", 500}, {"ZAROERT", 500}});

    const std::string b1 = StoreReceipt(stored, day("03.01"), {{"B002", 10, 160}});
    wipe("B002", "1");
    rebuild("B002", "1");
    EXPECT_NEAR(lineAverage("BBK", b1, 10), 130, 1e-6);
    EXPECT_NEAR(lineAverage("EBN", s1, 10), 130, 1e-6);
    expectBook("B002", "1", {{"ZAROMENNY", 15}, {"ZAROERT", 1950}, {"ELABE", 650}});
}

// A service is replayed for its sales totals; it carries no quantity in the book stock.
TEST_F(RebuildTest, NonStockKindKeepsNoClosingQuantity) {
    StoreSale(stored, day("04.01"), {{"S001", 3, 5000}});
    wipe("S001", "1");
    rebuild("S001", "1");
    expectBook("S001", "1",
               {{"ZAROMENNY", 0}, {"TULELAD", 0}, {"ELADMENNY", 3}, {"ELADERT", 15000}});
}

// The dates limit the lines only when both are given.
TEST_F(RebuildTest, DateRangeNeedsBothDates) {
    setOpening("B001", "3", 0, 0, 0);
    StoreReceipt(stored, day("01.10"), {{"B001", 4, 100, "3"}});
    StoreReceipt(stored, day("06.10"), {{"B001", 6, 100, "3"}});
    struct Case {
        std::string from, to;
        double closing;
    } const cases[] = {
        {"", "", 10},
        {day("01.01"), "", 10},
        {"", day("01.31"), 10},
        {day("01.01"), day("01.31"), 4},
    };
    for (const Case& c : cases) {
        rebuild("B001", "3", c.from, c.to);
        expectBook("B001", "3", {{"ZAROMENNY", c.closing}});
    }
}

// The filter of many articles: a range, a warehouse and a group list.
TEST_F(RebuildTest, FilterPicksTheRowsItNames) {
    exec("UPDATE KESZLET SET ZAROMENNY = -1");
    stock::RebuildBookStock(td, "A", "B9", "1", "SZE, KON,", "KESZLET", "", "");
    expectBook("A001", "1", {{"ZAROMENNY", 40}});  // in range, warehouse and group
    expectBook("A002", "1", {{"ZAROMENNY", 10}});
    expectBook("B001", "1", {{"ZAROMENNY", -1}});  // group VEG not listed
    expectBook("A001", "3", {{"ZAROMENNY", -1}});  // another warehouse
    expectBook("K001", "3", {{"ZAROMENNY", -1}});  // beyond the range
}

TEST_F(RebuildTest, TableNameMustBeAPlainName) {
    EXPECT_THROW(stock::RebuildBookStock(td, "", "", "", "", "KESZLET; DROP TABLE ARU", "", ""),
                 db::DatabaseError);
}

class RebuildFailureTest : public RebuildTest {
  protected:
    RebuildFailureTest() {
        s1 = StoreSale(stored, day("03.01"), {{"A001", 4, 5000}, {"B001", 10, 900}});
        ddl("CREATE EXCEPTION E_STOCK_TEST 'test failure'");
        // The stamp of B001's line fails; A001, replayed before it, is already written.
        ddl("CREATE TRIGGER T_STOCK_TEST FOR FORGSOR ACTIVE BEFORE UPDATE AS BEGIN "
            "IF (NEW.ARUKOD = 'B001') THEN EXCEPTION E_STOCK_TEST; END");
        before = {*row("A001", "1"), *row("B001", "1")};
        exec("UPDATE FORGSOR SET ATLAGAR = 1 WHERE ARUKOD = 'A001'");
    }
    void expectUnchanged() {
        EXPECT_EQ(*row("A001", "1"), before[0]);
        EXPECT_EQ(*row("B001", "1"), before[1]);
        EXPECT_NEAR(lineAverage("EBN", s1, 10), 1, 1e-9);
    }
    std::vector<StockRow> before;
    std::string s1;
};

TEST_F(RebuildFailureTest, FailureLeavesEveryRowAsBefore) {
    EXPECT_THROW(stock::RebuildBookStock(td, "", "", "", "", "KESZLET", "", ""), db::DatabaseError);
    expectUnchanged();
}

TEST_F(RebuildFailureTest, FailureInsideCallersTransactionUndoesOnlyTheRebuild) {
    db::Transaction tx(td.db1);
    exec("UPDATE ARU SET NEV2 = 'megmarad' WHERE KOD = 'K001'");
    EXPECT_THROW(stock::RebuildBookStock(td, "", "", "", "", "KESZLET", "", ""), db::DatabaseError);
    expectUnchanged();
    tx.commit();
    EXPECT_EQ(column("SELECT NEV2 FROM ARU WHERE KOD = 'K001'"),
              std::vector<std::string>{"megmarad"});
    expectUnchanged();
}

// The core's posting reaches the registered rebuild.
TEST_F(RebuildTest, PostingThroughTheRegisteredInterfaceRebuilds) {
    core::StockServicesInstallation none{core::StockServices{}};
    stock::RegisterStockServices();
    setOpening("A002", "2", 4, 400, 100);
    const std::string s1 = StoreSale(stored, day("03.01"), {{"A002", 10, 150, "2"}});
    const std::string b1 = StoreReceipt(stored, day("03.05"), {{"A002", 20, 130, "2"}});
    core::PostDocumentToStock(td, "BBK", b1, 1);
    expectBook("A002", "2", {{"ZAROMENNY", 14}, {"ZAROERT", 1820}, {"ELABE", 1180}});

    // The sale is cancelled: neither it nor its storno counts any more.
    const std::string storno = stored.storno("EBN", s1);
    core::PostDocumentToStock(td, "EBN", storno, 1);
    expectBook(
        "A002", "2",
        {{"ZAROMENNY", 24}, {"ZAROERT", 3000}, {"ATLAGAR", 125}, {"ELABE", 0}, {"ELADMENNY", 0}});
    const StockRow posted = *row("A002", "2");
    stock::RebuildBookStock(td, "", "", "", "", "KESZLET", "", "");
    EXPECT_EQ(*row("A002", "2"), posted);
}

}  // namespace
}  // namespace zerib::test
