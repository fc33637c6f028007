// Posting stored documents into the book stock of the demo company (A001 in warehouse 1:
// 40 pieces at 3000), and the counter record's own routines.

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/stockservices.h"
#include "dat2stockfixture.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"

using namespace zerib;
using documents::TStockCounters;
using test::Counters;

namespace {

using Recompute = std::tuple<std::string, std::string, std::string>;

class DocumentPostingTest : public test::Dat2StockTest {
  protected:
    // The stock subsystem's recompute, recording its calls.
    std::vector<Recompute> recomputes;
    core::StockServicesInstallation services{recorder()};

    core::StockServices recorder() {
        core::StockServices s;
        s.RecomputeArticleStock = [this](core::Td&, std::string_view article, std::string_view kind,
                                         std::string_view warehouse) {
            recomputes.emplace_back(article, kind, warehouse);
        };
        return s;
    }

    Counters book(const std::string& article, const std::string& warehouse) {
        const auto r = row(article, warehouse);
        EXPECT_TRUE(r) << article << "/" << warehouse;
        return r ? r->first : Counters{};
    }
};

const Counters kDemoA001{40, 120000, 3000};

TEST_F(DocumentPostingTest, FirstReceiptCreatesTheRow) {
    storeDocument("TB+", "B1", {{"A001", "2", 5, 100}});
    ASSERT_FALSE(row("A001", "2"));
    d2.PostStoredDocumentToStock("TB+", "B1", 1);
    const auto r = row("A001", "2");
    ASSERT_TRUE(r);
    test::expectCounters(test::toRecord(r->first), {5, 500, 100, 0, 0, 5, 500}, "new row");
    EXPECT_EQ(r->second, 0) << "NYITOMENNY";
    EXPECT_NEAR(lineRecord("TB+", "B1", 10).nettoar2, 100, 1e-9);
}

// Lines of one document on one row post one after the other, and the row written is the
// last line's; a later purchase covers what the sale oversold.
TEST_F(DocumentPostingTest, LinesOfADocumentFollowEachOther) {
    storeDocument("TS-", "S1",
                  {{"A001", "1", 30, 4000}, {"A001", "1", 20, 4000}, {"B001", "1", 1, 800}});
    d2.PostStoredDocumentToStock("TS-", "S1", 1);
    test::expectCounters(test::toRecord(book("A001", "1")),
                         {-10, 0, 3000, 120000, 10, 0, 0, 50, 200000}, "after the sale");
    test::expectCounters(test::toRecord(book("B001", "1")), {99, 59400, 600, 600, 0, 0, 0, 1, 800},
                         "the other article");
    EXPECT_NEAR(lineRecord("TS-", "S1", 20).atlagar, 3000, 1e-9);

    storeDocument("TB+", "B2", {{"A001", "1", 20, 3100}});
    d2.PostStoredDocumentToStock("TB+", "B2", 1);
    test::expectCounters(test::toRecord(book("A001", "1")),
                         {10, 31000, 3100, 151000, 0, 20, 62000, 50, 200000}, "after the purchase");
    EXPECT_EQ(row("A001", "1")->second, 40) << "NYITOMENNY";
}

// The lines post in the order of their numbers, not in the order they were written: a line
// typed between two others is written last with a number between theirs. Renumbered by hand
// here, as the fixture writes its lines by hand: the second line written becomes line 10.
TEST_F(DocumentPostingTest, LinesPostInTheOrderOfTheirNumbers) {
    storeDocument("TB+", "B3", {{"A001", "2", 5, 100}, {"A001", "2", 5, 300}});
    for (const auto& [from, to] : {std::pair{10, 30}, std::pair{20, 10}, std::pair{30, 20}}) {
        db::Statement renumber(td.db1,
                               "UPDATE FORGSOR SET TETELSOR = :uj WHERE TIPUS = 'TB+' AND "
                               "BIZONYLAT = 'B3' AND TETELSOR = :regi");
        renumber.setParam("uj", to);
        renumber.setParam("regi", from);
        renumber.execute();
    }
    d2.PostStoredDocumentToStock("TB+", "B3", 1);
    // Line 10 (5 at 300) came first into the empty row, line 20 (5 at 100) after it.
    EXPECT_NEAR(lineRecord("TB+", "B3", 10).atlagar, 300, 1e-9);
    EXPECT_NEAR(lineRecord("TB+", "B3", 20).atlagar, 200, 1e-9);
    test::expectCounters(test::toRecord(book("A001", "2")), {10, 2000, 200, 0, 0, 10, 2000},
                         "both receipts");
}

TEST_F(DocumentPostingTest, OneForOnePairArrivesAtTheSendersCost) {
    storeDocument("TP-", "P1", {{"A001", "1", 4, 0}});
    storeDocument("TP+", "P1", {{"A001", "2", 4, 0}});
    d2.PostStoredDocumentToStock("TP-", "P1", 1);
    d2.PostStoredDocumentToStock("TP+", "P1", 1);
    test::expectCounters(test::toRecord(book("A001", "1")),
                         {36, 108000, 3000, 0, 0, 0, 0, 0, 0, -4, -12000}, "sender");
    test::expectCounters(test::toRecord(book("A001", "2")),
                         {4, 12000, 3000, 0, 0, 0, 0, 0, 0, 4, 12000}, "receiver");
}

TEST_F(DocumentPostingTest, NonBookedTypePostsNothing) {
    storeDocument("TN-", "N1", {{"A001", "1", 5, 4000, 77}});
    d2.PostStoredDocumentToStock("TN-", "N1", 1);
    test::expectCounters(test::toRecord(book("A001", "1")), kDemoA001, "unchanged");
    EXPECT_EQ(lineRecord("TN-", "N1", 10).atlagar, 77);
    EXPECT_TRUE(recomputes.empty());
}

// A cancelled document ('X') and its storno ('S') are not posted line by line: the stock
// subsystem recomputes each line's article in all its warehouses.
TEST_F(DocumentPostingTest, CancelledDocumentsGoToTheRecompute) {
    for (const char* mark : {"X", "S"}) {
        recomputes.clear();
        const std::string number = std::string("C") + mark;
        storeDocument("TS-", number, {{"A001", "1", 5, 4000}, {"S001", "2", 1, 2000}}, mark);
        d2.PostStoredDocumentToStock("TS-", number, 1);
        EXPECT_EQ(recomputes, (std::vector<Recompute>{{"A001", "I", ""}, {"S001", "N", ""}}))
            << mark;
        test::expectCounters(test::toRecord(book("A001", "1")), kDemoA001, mark);
        EXPECT_FALSE(row("S001", "2")) << mark;
    }
}

// Inside the store's transaction the posting is a part of it: rolled back with it, nothing
// of it stays.
TEST_F(DocumentPostingTest, StoreRolledBackLeavesNothing) {
    storeDocument("TB+", "B3", {{"A001", "1", 10, 4000}, {"A001", "2", 1, 10}});
    {
        db::Transaction store(td.db1);
        d2.PostStoredDocumentToStock("TB+", "B3", 1);
        test::expectCounters(test::toRecord(book("A001", "1")), {50, 160000, 3200, 0, 0, 10, 40000},
                             "inside the store");
        store.rollback();
    }
    test::expectCounters(test::toRecord(book("A001", "1")), kDemoA001, "after the rollback");
    EXPECT_FALSE(row("A001", "2"));
    EXPECT_EQ(lineRecord("TB+", "B3", 10).atlagar, 0);
}

TEST_F(DocumentPostingTest, WriteStockCountersLeavesTheOpeningColumns) {
    TStockCounters rec;
    for (std::size_t i = 0; i < rec.Values.size(); ++i) rec[i] = static_cast<double>(i + 1);
    d2.WriteStockCounters("A001", "1", rec);
    d2.WriteStockCounters("A002", "2", rec);
    const Counters written{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
    for (const char* warehouse : {"1", "2"}) {
        const auto r = row(warehouse[0] == '1' ? "A001" : "A002", warehouse);
        ASSERT_TRUE(r) << warehouse;
        test::expectCounters(test::toRecord(r->first), written, warehouse);
    }
    EXPECT_EQ(row("A001", "1")->second, 40);
    EXPECT_EQ(row("A002", "2")->second, 0);
}

TEST_F(DocumentPostingTest, ReadStockCountersTakesTheRowOrZeros) {
    db::Query keszlet(td.db1);
    keszlet.SQL().Assign({"Select * From KESZLET Where ARUKOD = :a and RAKTAR = :r"});
    TStockCounters rec;
    rec[21] = 9;
    core::Td::OpenQueryParams(keszlet, {"a", "r"}, false, {db::Value("A001"), db::Value("1")});
    documents::ReadStockCounters(rec, keszlet);
    EXPECT_EQ(rec[TStockCounters::NYITOMENNY], 40);
    EXPECT_EQ(rec[TStockCounters::NYITOERT], 120000);
    test::expectCounters(rec, kDemoA001, "demo row");
    core::Td::OpenQueryParams(keszlet, {"a", "r"}, false, {db::Value("A001"), db::Value("2")});
    documents::ReadStockCounters(rec, keszlet);
    for (std::size_t i = 0; i < documents::kStockCounterColumns.size(); ++i)
        EXPECT_EQ(rec[i], 0) << documents::kStockCounterColumns[i];
    EXPECT_EQ(rec[21], 9) << "a spare value";
}

TEST(StockCounters, InitialisedAndRolled) {
    TStockCounters rec;
    rec[7] = 5;
    documents::InitStockCounters(rec, 0, 100, 42);
    EXPECT_EQ(rec[TStockCounters::ATLAGAR], 42) << "no quantity: the default average";
    EXPECT_EQ(rec[7], 0);
    documents::InitStockCounters(rec, 4, 100, 42);
    EXPECT_EQ(rec[TStockCounters::NYITOMENNY], 4);
    EXPECT_EQ(rec[TStockCounters::ZAROMENNY], 4);
    EXPECT_EQ(rec[TStockCounters::NYITOERT], 100);
    EXPECT_EQ(rec[TStockCounters::ZAROERT], 100);
    EXPECT_EQ(rec[TStockCounters::ATLAGAR], 25);

    for (std::size_t i = 0; i < rec.Values.size(); ++i) rec[i] = static_cast<double>(i + 1);
    documents::RollStockCounters(rec);
    TStockCounters want;
    want.Values = {3, 4, 3, 4, 5, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 22};
    EXPECT_EQ(rec.Values, want.Values);
}

}  // namespace
