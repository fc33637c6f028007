#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/stockposting.h"
#include "core/stockservices.h"
#include "datfixture.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "stockpostingpeers.h"
#include "testdb.h"

using namespace zerib;
using test::StockLine;

namespace {

// The book figures of one KESZLET row.
struct Book {
    double zaromenny = 0, zaroert = 0, atlagar = 0, elabe = 0, tulelad = 0;
    double beszmenny = 0, beszert = 0, eladmenny = 0, eladert = 0, egyebmenny = 0, egyebert = 0;
};

constexpr const char* kBookColumns =
    "ZAROMENNY, ZAROERT, ATLAGAR, ELABE, TULELAD, BESZMENNY, BESZERT, ELADMENNY, ELADERT, "
    "EGYEBMENNY, EGYEBERT";

// One line posted: its document is stored before the case's stock row is set.
struct Posting {
    std::string type;
    StockLine line;
    int sign = 0;
    std::string base;  // the header's ALAPBIZSZ
    int lineNo = 1;    // the line posted; another number finds no line
};

struct Case {
    const char* name;
    std::optional<Book> start;  // no row: the first movement of the article in the warehouse
    std::vector<Posting> postings;
    Book expected;        // the row after the last posting
    double result;        // what the last posting returned
    double lineCost;      // the last posted line's ATLAGAR afterwards
    double lineNetPrice;  // and its NETTOAR
    std::optional<std::pair<double, double>> pairedLine;  // ATLAGAR, NETTOAR of its pair
};

class StockPostingTest : public test::TdFixture {
  protected:
    void setRow(const std::string& article, const std::string& warehouse,
                const std::optional<Book>& b) {
        exec("DELETE FROM KESZLET WHERE ARUKOD = '" + article + "' AND RAKTAR = '" + warehouse +
             "'");
        if (!b) return;
        db::Statement s(td.db1, std::string("INSERT INTO KESZLET (ARUKOD, RAKTAR, RAKTARON, ") +
                                    kBookColumns +
                                    ") VALUES (:arukod, :raktar, 77, :zm, :ze, :a, :el, :t, :bm, "
                                    ":be, :em, :ee, :gm, :ge)");
        s.setParam("arukod", article);
        s.setParam("raktar", warehouse);
        const double v[] = {b->zaromenny, b->zaroert,    b->atlagar, b->elabe,
                            b->tulelad,   b->beszmenny,  b->beszert, b->eladmenny,
                            b->eladert,   b->egyebmenny, b->egyebert};
        const char* names[] = {"zm", "ze", "a", "el", "t", "bm", "be", "em", "ee", "gm", "ge"};
        for (int i = 0; i < 11; ++i) s.setParam(names[i], v[i]);
        s.execute();
    }

    // The row's book figures and its RAKTARON.
    std::pair<Book, double> row(const std::string& article, const std::string& warehouse) {
        db::Statement s(td.db1, std::string("SELECT ") + kBookColumns +
                                    ", RAKTARON FROM KESZLET WHERE ARUKOD = :a AND RAKTAR = :r");
        s.setParam("a", article);
        s.setParam("r", warehouse);
        s.open();
        Book b;
        double onHand = -1;
        if (s.fetch()) {
            double* f[] = {&b.zaromenny, &b.zaroert,    &b.atlagar, &b.elabe,
                           &b.tulelad,   &b.beszmenny,  &b.beszert, &b.eladmenny,
                           &b.eladert,   &b.egyebmenny, &b.egyebert};
            for (int i = 0; i < 11; ++i) *f[i] = s.value(i).asDouble();
            onHand = s.value(11).asDouble();
            s.close();
        }
        return {b, onHand};
    }

    std::pair<double, double> lineCost(const std::string& type, const std::string& number) {
        db::Statement s(td.db1,
                        "SELECT ATLAGAR, NETTOAR FROM FORGSOR WHERE TIPUS = :t AND BIZONYLAT = "
                        ":b AND VERZIO = 1 AND TETELSOR = 1");
        s.setParam("t", type);
        s.setParam("b", number);
        s.open();
        EXPECT_TRUE(s.fetch()) << type << " " << number;
        std::pair<double, double> out{s.value(0).asDouble(), s.value(1).asDouble()};
        s.close();
        return out;
    }
};

void expectBook(const Book& got, const Book& want, const std::string& where) {
    const double g[] = {got.zaromenny, got.zaroert,    got.atlagar, got.elabe,
                        got.tulelad,   got.beszmenny,  got.beszert, got.eladmenny,
                        got.eladert,   got.egyebmenny, got.egyebert};
    const double w[] = {want.zaromenny, want.zaroert,    want.atlagar, want.elabe,
                        want.tulelad,   want.beszmenny,  want.beszert, want.eladmenny,
                        want.eladert,   want.egyebmenny, want.egyebert};
    const char* names[] = {"ZAROMENNY", "ZAROERT",    "ATLAGAR", "ELABE",
                           "TULELAD",   "BESZMENNY",  "BESZERT", "ELADMENNY",
                           "ELADERT",   "EGYEBMENNY", "EGYEBERT"};
    for (int i = 0; i < 11; ++i) EXPECT_NEAR(g[i], w[i], 1e-6) << where << ": " << names[i];
}

// Costs of A001 in warehouse 1 unless a case says otherwise. EBN sells (customer, out), VBN
// takes a customer's return against an EBN (customer, in, its cost from the paired sale), BBK
// buys and SBK returns to the supplier, ME- issues at the price list's cost, MR- sends a
// transfer and stamps its MR+ pair, MR+ receives it at the stamped cost; S001 is a service.
const std::vector<Case> kCases = {
    {"a line number that does not exist writes nothing",
     Book{4, 400, 100},
     {{"EBN", {"A001", "1", 2, 150, 0}, -1, "", 9}},
     Book{4, 400, 100},
     0,
     0,
     150,
     std::nullopt},
    {"the first movement inserts the row with zeros, the receipt's price is the average",
     std::nullopt,
     {{"BBK", {"A001", "1", 5, 200, 0}, 1, "", 1}},
     Book{5, 1000, 200, 0, 0, 5, 1000},
     200,
     200,
     200,
     std::nullopt},
    {"a service keeps closing and oversold quantity at 0",
     Book{3, 0, 0, 0, 5},
     {{"EBN", {"S001", "1", 2, 2000, 0}, -1, "", 1}},
     Book{0, 0, 0, 0, 0, 0, 0, 2, 4000},
     0,
     0,
     2000,
     std::nullopt},
    {"selling 10 of 4 oversells 6 and costs 4 at average",
     Book{4, 400, 100},
     {{"EBN", {"A001", "1", 10, 150, 0}, -1, "", 1}},
     Book{-6, 0, 100, 400, 6, 0, 0, 10, 1500},
     100,
     100,
     150,
     std::nullopt},
    {"a receipt of 10 after that costs the 6 oversold at its price and clears them",
     Book{4, 400, 100},
     {{"EBN", {"A001", "1", 10, 150, 0}, -1, "", 1}, {"BBK", {"A001", "1", 10, 130, 0}, 1, "", 1}},
     Book{4, 520, 130, 1180, 0, 10, 1300, 10, 1500},
     130,
     130,
     130,
     std::nullopt},
    {"a receipt smaller than the oversold quantity leaves value 0 and the rest oversold",
     Book{-6, 0, 100, 400, 6},
     {{"BBK", {"A001", "1", 4, 130, 0}, 1, "", 1}},
     Book{-2, 0, 100, 920, 2, 4, 520},
     100,
     100,
     130,
     std::nullopt},
    {"selling the whole closing quantity writes value 0 and keeps the average",
     Book{4, 400, 100},
     {{"EBN", {"A001", "1", 4, 150, 0}, -1, "", 1}},
     Book{0, 0, 100, 400, 0, 0, 0, 4, 600},
     100,
     100,
     150,
     std::nullopt},
    {"an issue at no average takes the price list's cost, which stays as the average",
     Book{2, 0, 0},
     {{"ME-", {"A001", "1", 2, 50, 0}, -1, "", 1}},
     Book{0, 0, 3000, 0, 0, 0, 0, 0, 0, -2, -6000},
     3000,
     3000,
     50,
     std::nullopt},
    {"the storno of a sale puts the quantity back and takes back its cost and sales",
     Book{6, 600, 100, 400, 0, 0, 0, 4, 600},
     {{"EBN", {"A001", "1", 4, 150, 0}, 1, "", 1}},
     Book{10, 1000, 100, 0, 0, 0, 0, 0, 0},
     100,
     100,
     150,
     std::nullopt},
    {"a customer's return comes back at the cost of the sale it returns",
     Book{0, 0, 120},
     {{"VBN", {"A001", "1", 2, 150, 0}, 1, "B000001", 1}},
     Book{2, 180, 90, -180, 0, 0, 0, -2, -300},
     90,
     90,
     150,
     std::nullopt},
    {"a return to the supplier takes the purchase price off the value",
     Book{10, 1000, 100},
     {{"SBK", {"A001", "1", 2, 120, 0}, -1, "", 1}},
     Book{8, 760, 95, 0, 0, -2, -240},
     95,
     95,
     120,
     std::nullopt},
    {"a transfer out issues at average and stamps itself and its pair",
     Book{10, 1000, 100},
     {{"MR-", {"A001", "1", 3, 0, 0}, -1, "", 1}},
     Book{7, 700, 100, 0, 0, 0, 0, 0, 0, -3, -300},
     100,
     100,
     100,
     std::pair<double, double>{100, 100}},
    {"a transfer in arrives at the cost stamped on it and keeps that cost",
     Book{0, 0, 0},
     {{"MR+", {"A001", "3", 3, 100, 100}, 1, "", 1}},
     Book{3, 300, 100, 0, 0, 0, 0, 0, 0, 3, 300},
     100,
     100,
     100,
     std::nullopt},
};

TEST_F(StockPostingTest, PostLineToStockFollowsTheBookRules) {
    // The sale a customer's return refers to, costed at 90.
    test::storeDocument(td.db1, "EBN", "B000001", {{"A001", "1", 2, 150, 90}});
    int caseNo = 0;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> numbers;
        for (const Posting& p : c.postings) {
            numbers.push_back("T" + std::to_string(++caseNo));
            test::storeDocument(td.db1, p.type, numbers.back(), {p.line});
        }
        // The receiving side of a transfer, stored with it under the same number.
        if (c.pairedLine)
            test::storeDocument(td.db1, "MR+", numbers.back(), {{"A001", "3", 3, 0, 0}});
        const Posting& last = c.postings.back();
        setRow(last.line.article, last.line.warehouse, c.start);
        double result = -1;
        for (std::size_t i = 0; i < c.postings.size(); ++i) {
            const Posting& p = c.postings[i];
            result =
                core::PostLineToStock(td, p.type, numbers[i], p.base, "2026.03.01", 1, p.lineNo,
                                      p.sign, core::ReadStockPostingType(td, p.type));
        }
        EXPECT_NEAR(result, c.result, 1e-9);
        auto [book, onHand] = row(last.line.article, last.line.warehouse);
        expectBook(book, c.expected, c.name);
        // The quantities on hand are the triggers' alone.
        EXPECT_EQ(onHand, c.start ? 77 : 0);
        auto [cost, netPrice] = lineCost(last.type, numbers.back());
        EXPECT_NEAR(cost, c.lineCost, 1e-9);
        EXPECT_NEAR(netPrice, c.lineNetPrice, 1e-9);
        if (c.pairedLine) {
            auto paired = lineCost("MR+", numbers.back());
            EXPECT_NEAR(paired.first, c.pairedLine->first, 1e-9);
            EXPECT_NEAR(paired.second, c.pairedLine->second, 1e-9);
        }
    }
}

// A posting inside the caller's transaction is part of it: rolled back with it, and the row
// stays locked for it until it ends.
TEST_F(StockPostingTest, APostingInTheCallersTransactionGoesBackWithIt) {
    test::storeDocument(td.db1, "BBK", "T1", {{"A001", "1", 5, 200, 0}});
    {
        db::Transaction store(td.db1);
        core::PostLineToStock(td, "BBK", "T1", "", "2026.03.01", 1, 1, 1,
                              core::ReadStockPostingType(td, "BBK"));
        EXPECT_EQ(row("A001", "1").first.zaromenny, 45);
        db::ConnectionSettings impatient = database.settings();
        impatient.lockTimeoutSeconds = 1;
        db::Connection other("other");
        other.setSettings(impatient);
        other.connect();
        db::Statement touch(other,
                            "UPDATE KESZLET SET ZAROMENNY = 0 WHERE ARUKOD = 'A001' AND RAKTAR "
                            "= '1'");
        EXPECT_THROW(
            {
                db::Transaction t(other);
                touch.execute();
            },
            db::EngineError);
    }
    EXPECT_EQ(row("A001", "1").first.zaromenny, 40);
    EXPECT_EQ(lineCost("BBK", "T1").first, 0);
}

struct RebuildCall {
    std::string from, to, warehouse, groups, table, dateFrom, dateTo;
    bool inCallersTransaction;
    bool operator==(const RebuildCall&) const = default;
};

TEST_F(StockPostingTest, PostDocumentToStockRebuildsEachArticleOnceInAllItsWarehouses) {
    const std::vector<StockLine> lines = {{"A001", "1", 1, 3100, 0},
                                          {"A001", "1", 2, 3100, 0},
                                          {"A001", "3", 1, 3100, 0},
                                          {"A001", "1", 3, 3100, 0}};
    test::storeDocument(td.db1, "EBN", "T1", lines);
    test::storeDocument(td.db1, "EBS", "T1", lines);  // a delivery note is not booked
    const std::string before =
        column("SELECT " + std::string(kBookColumns) + " FROM KESZLET WHERE ARUKOD = 'A001'")
            .front();
    struct {
        const char* type;
        bool registered;
        std::vector<RebuildCall> calls;
    } cases[] = {
        {"EBN",
         true,
         {{"A001", "A001", "", "", "KESZLET", "", "", true}}},
        {"EBS", true, {}},
        {"EBN", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.registered ? " registered" : " nothing registered"));
        std::vector<RebuildCall> calls;
        core::StockServices services;
        if (c.registered)
            services.RebuildBookStock = [&](core::Td& t, std::string_view from, std::string_view to,
                                            std::string_view warehouse, std::string_view groups,
                                            std::string_view table, std::string_view dateFrom,
                                            std::string_view dateTo) {
                calls.push_back({std::string(from), std::string(to), std::string(warehouse),
                                 std::string(groups), std::string(table), std::string(dateFrom),
                                 std::string(dateTo), t.db1.activeTransaction() != nullptr});
            };
        core::StockServicesInstallation installed(services);
        db::Transaction store(td.db1);
        core::PostDocumentToStock(td, c.type, "T1", 1);
        store.commit();
        EXPECT_EQ(calls, c.calls);
    }
    EXPECT_EQ(column("SELECT " + std::string(kBookColumns) + " FROM KESZLET WHERE ARUKOD = 'A001'")
                  .front(),
              before);
}

// Two workstations on one machine post purchases of the same article into the same warehouse
// at once; the row ends as if one had posted after the other.
TEST(StockPostingConcurrency, TwoWorkstationsPostingOneRowGiveTheSequentialFigures) {
    test::TestDatabase database(test::TestDatabase::Content::Demo);
    auto c = database.connect();
    constexpr int kLines = 60;
    std::vector<StockLine> all;
    for (int peer = 0; peer < 2; ++peer) {
        auto receipts = test::peerReceipts(peer, kLines);
        test::storeDocument(*c, "BBK", "P" + std::to_string(peer), receipts);
        all.insert(all.end(), receipts.begin(), receipts.end());
    }
    test::postConcurrently(database.file().string(), {"P0", "P1"}, kLines);
    test::expectSequentialReceipts(*c, all);
}

}  // namespace
