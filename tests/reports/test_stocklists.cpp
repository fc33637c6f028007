// The three stock lists: the warehouse stock list with its one price row per article and the
// below-minimum list on the demo database, the slow-moving articles on the stored quarter; the
// rows worked out by hand.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "datfixture.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "reports/minkeszlet.h"
#include "reports/nehezen.h"
#include "reports/rkeszlista.h"
#include "storedhistory.h"

namespace zerib::test {
namespace {

using reports::StockListStatement;

std::string number(const db::Field& f) {
    if (f.IsNull()) return "";
    char out[32];
    std::snprintf(out, sizeof out, "%g", f.AsFloat() + 0.0);  // -0 reads as 0
    return out;
}

// Every row of the statement: the columns joined by "|", numbers as %g, NULL empty.
std::vector<std::string> statementRows(db::Connection& c, const StockListStatement& s,
                                       const std::vector<std::string>& texts,
                                       const std::vector<std::string>& numbers) {
    db::Query q(c);
    reports::AssignStockListStatement(q, s);
    q.Open();
    std::vector<std::string> out;
    for (; !q.Eof(); q.Next()) {
        std::string row;
        for (const std::string& col : texts)
            row += (row.empty() ? "" : "|") + q.FieldByName(col).AsString();
        for (const std::string& col : numbers) row += "|" + number(q.FieldByName(col));
        out.push_back(row);
    }
    return out;
}

class StockListsTest : public TdFixture {
  protected:
    // Articles of the lists besides the demo's: N001 without price rows, N002 priced only for
    // customers, N003 in a group that has no group row.
    StockListsTest() {
        for (const char* row : {"'N001', 'Új cikk', 'SZE'", "'N002', 'Vevői áras cikk', 'VEG'",
                                "'N003', 'Csoport nélkül', 'XXX'"})
            exec(std::string("INSERT INTO ARU (KOD, NEV, CSOPORT1, JELLEG, M_EGYSEG, AKTIV)"
                             " VALUES (") +
                 row + ", 'E', 'DB', 'I')");
    }

    // The stock row of an article in a warehouse.
    void stock(const std::string& article, const std::string& warehouse, double onHand,
               double reserved = 0, double supplierOrdered = 0) {
        db::Statement q(td.db1,
                        "UPDATE OR INSERT INTO KESZLET (ARUKOD, RAKTAR, RAKTARON, FOGLALVA,"
                        " SZ_RENDELT) VALUES (:a, :r, :m, :f, :s) MATCHING (ARUKOD, RAKTAR)");
        q.setParam("a", article);
        q.setParam("r", warehouse);
        q.setParam("m", onHand);
        q.setParam("f", reserved);
        q.setParam("s", supplierOrdered);
        q.execute();
    }
    void price(const std::string& article, const std::string& from, const std::string& customer,
               double purchase, double sale = 0) {
        db::Statement q(td.db1,
                        "INSERT INTO AR (ARUKOD, MIKORTOL, UGYFEL, DEVIZANEM, BESZAR, DEVBESZAR,"
                        " ELADAR) VALUES (:a, :d, :u, 'HUF', :b, :b, :e)");
        q.setParam("a", article);
        q.setParam("d", from);
        q.setParam("u", customer);
        q.setParam("b", purchase);
        q.setParam("e", sale);
        q.execute();
    }

    std::vector<std::string> rows(const StockListStatement& s,
                                  const std::vector<std::string>& texts,
                                  const std::vector<std::string>& numbers) {
        return statementRows(td.db1, s, texts, numbers);
    }
};

// ---- warehouse stock list ----

class RkeszlistaTest : public StockListsTest {
  protected:
    RkeszlistaTest() {
        // A001: a list price and a customer's price of the same latest date, and one of a
        // later date still to come.
        price("A001", "2026.01.01", "AKÁRKI", 3200, 4100);
        price("A001", "2026.01.01", "V000001", 2800, 3500);
        price("A001", "2026.09.01", "AKÁRKI", 9999, 9999);
        price("B001", "2099.01.01", "AKÁRKI", 7777, 7777);
        price("N002", "2025.01.01", "V000001", 100, 150);
        price("N002", "2025.06.01", "V000002", 200, 250);
        stock("N001", "2", 7);
        stock("N002", "2", 3, 0, 4);
        stock("B002", "3", -2);
        stock("A002", "1", 10, 1, 5);
        stock("S001", "1", 9);  // a service: never listed
    }
    std::vector<std::string> list(const reports::RkeszlistaFilter& f) {
        return rows(reports::RkeszlistaStatement(f, "2026.06.30"), {"RAKTAR", "KOD"},
                    {"RAKTARON", "AR", "ERTEK"});
    }
};

struct RkeszlistaCase {
    const char* name;
    reports::RkeszlistaFilter filter;
    std::vector<std::string> expected;
};

reports::RkeszlistaFilter at(reports::StockPriceLevel level) {
    reports::RkeszlistaFilter f;
    f.PriceLevel = level;
    return f;
}

TEST_F(RkeszlistaTest, ListsEveryStockRowOnceAtTheLevelsPrice) {
    using L = reports::StockPriceLevel;
    std::vector<RkeszlistaCase> cases;
    cases.push_back({"list purchase price: the list row of today, a customer's latest without one",
                     at(L::ListPurchase),
                     {"1|A001|40|3200|128000", "1|A002|10|19000|190000", "1|B001|100|600|60000",
                      "1|B002|25|4000|100000", "2|N001|7||0", "2|N002|3|200|600",
                      "3|A001|5|3200|16000", "3|B002|-2|4000|-8000", "3|K001|15|2500|37500"}});
    {
        auto f = at(L::ListSale);
        f.Warehouses = "2,3,";
        f.Groups1 = "SZE,VEG,";
        cases.push_back(
            {"sale price of the groups in two warehouses",
             f,
             {"2|N001|7||0", "2|N002|3|250|750", "3|A001|5|4100|20500", "3|B002|-2|5000|-10000"}});
    }
    {
        auto f = at(L::AverageCost);
        f.Positive = f.Zero = false;
        cases.push_back({"only negative stock at the average cost", f, {"3|B002|-2|4000|0"}});
    }
    {
        auto f = at(L::ListPurchase);
        f.Zero = f.Negative = false;
        f.SupplierOrdersOnly = true;
        cases.push_back({"positive stock with open supplier orders",
                         f,
                         {"1|A002|10|19000|190000", "2|N002|3|200|600"}});
    }
    {
        auto f = at(L::ListPurchase);
        f.ArticleFrom = "A002";
        f.ArticleTo = "B001";
        f.Order2 = 1;  // by name: Fúrógép before Ragasztó
        f.Order3 = 1;
        cases.push_back({"article range ordered by name",
                         f,
                         {"1|A002|10|19000|190000", "1|B001|100|600|60000"}});
    }
    for (const RkeszlistaCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(list(c.filter), c.expected);
    }
}

TEST_F(RkeszlistaTest, AverageCostValuesTheStockRowsOwnAverage) {
    // The demo's opening rows carry their average cost; the rows written here have none.
    const auto got =
        rows(reports::RkeszlistaStatement(at(reports::StockPriceLevel::AverageCost), "2026.06.30"),
             {"RAKTAR", "KOD"}, {"ATLAGAR", "ERTEK"});
    EXPECT_EQ(got.front(), "1|A001|3000|120000");
    EXPECT_EQ(got.back(), "3|K001|2500|37500");
}

TEST_F(RkeszlistaTest, LastPurchasePriceReadsTheArticle) {
    exec("UPDATE ARU SET UTBESZAR = 3100 WHERE KOD = 'A001'");
    auto f = at(reports::StockPriceLevel::LastPurchase);
    f.ArticleTo = "A001";
    EXPECT_EQ(rows(reports::RkeszlistaStatement(f, "2026.06.30"), {"RAKTAR", "KOD"},
                   {"UTBESZAR", "ERTEK"}),
              (std::vector<std::string>{"1|A001|3100|124000", "3|A001|3100|15500"}));
}

TEST(RkeszlistaRules, RefusesARunWithoutItsColumnOrAStockLevel) {
    using L = reports::StockPriceLevel;
    struct Case {
        L level;
        bool positive, zero, negative, hasColumn;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {L::LastPurchase, true, true, true, false, reports::kRkeszlistaNoLastPurchasePrice},
        {L::LastPurchase, true, true, true, true, ""},
        {L::ListSale, true, true, true, false, ""},
        {L::AverageCost, false, false, false, true, reports::kRkeszlistaNoStockLevel},
        {L::AverageCost, false, true, false, true, ""},
    };
    for (const Case& c : cases) {
        reports::RkeszlistaFilter f = at(c.level);
        f.Positive = c.positive;
        f.Zero = c.zero;
        f.Negative = c.negative;
        EXPECT_EQ(reports::RkeszlistaRefusal(f, c.hasColumn), c.expected);
    }
}

TEST(RkeszlistaRules, OrderKeysAndLevelsInTheStatement) {
    reports::RkeszlistaFilter f;
    f.Order2 = 2;
    f.Order3 = 2;
    f.Positive = false;
    f.Groups2 = "A1,B2,";
    const StockListStatement s = reports::RkeszlistaStatement(f, "2026.06.30");
    EXPECT_EQ(s.Lines.back(), "Order By KESZLET.RAKTAR,A.CSOPORT1");
    const std::string where = s.Lines[s.Lines.size() - 2];
    EXPECT_NE(where.find("A.CSOPORT2 in (:csoport2_0,:csoport2_1)"), std::string::npos) << where;
    EXPECT_EQ(s.Params.at("csoport2_0"), "A1");
    EXPECT_EQ(s.Params.at("csoport2_1"), "B2");
    EXPECT_NE(
        where.find(" and (coalesce(KESZLET.RAKTARON, 0) = 0 or coalesce(KESZLET.RAKTARON, 0) < 0)"),
        std::string::npos)
        << where;
}

// ---- below-minimum list ----

class MinkeszletTest : public StockListsTest {
  protected:
    MinkeszletTest() {
        exec(
            "INSERT INTO ARU (KOD, NEV, NEV2, CSOPORT1, JELLEG, M_EGYSEG, AKTIV, MINKESZLET)"
            " VALUES ('M001', 'Minimumos', 'cikk', 'SZE', 'E', 'DB', 'I', 10)");
    }
    std::vector<std::string> list(const reports::MinkeszletFilter& f) {
        return rows(reports::MinkeszletStatement(f), {"KOD", "CSOPORT", "FOCSOPORT"},
                    {"MINKESZLET", "RAKTARON", "SZABAD", "SZRENDELT"});
    }
};

TEST_F(MinkeszletTest, ListsTheArticlesWhoseFreeStockIsBelowTheirMinimum) {
    struct StockRow {
        const char* warehouse;
        double onHand, reserved, ordered;
    };
    struct Case {
        const char* name;
        const char* minimum;  // SQL value of ARU.MINKESZLET
        std::vector<StockRow> stock;
        reports::MinkeszletFilter filter;
        std::vector<std::string> expected;
    };
    reports::MinkeszletFilter all;
    all.LocalOnly = false;
    reports::MinkeszletFilter local;
    reports::MinkeszletFilter secondOnly = all;
    secondOnly.Warehouses = "2,";
    reports::MinkeszletFilter firstAndThird = all;
    firstAndThird.Warehouses = "1, 3,";
    const std::vector<Case> cases = {
        {"free 7 under 10", "10", {{"1", 12, 5, 3}}, all, {"M001|SZE|BAR|10|12|7|3"}},
        {"free 10 not under 10", "10", {{"1", 12, 2, 0}}, all, {}},
        {"minimum 0 never", "0", {{"1", 0, 5, 0}}, all, {}},
        {"no minimum never", "NULL", {{"1", 0, 5, 0}}, all, {}},
        {"the local warehouses 1 and 3 count",
         "10",
         {{"1", 4, 0, 0}, {"2", 20, 0, 0}, {"3", 3, 1, 0}},
         local,
         {"M001|SZE|BAR|10|7|6|0"}},
        {"every warehouse without the box",
         "10",
         {{"1", 4, 0, 0}, {"2", 20, 0, 0}, {"3", 3, 1, 0}},
         all,
         {}},
        {"a list of warehouses overrides the box",
         "10",
         {{"1", 4, 0, 0}, {"2", 20, 0, 0}, {"3", 3, 1, 0}},
         secondOnly,
         {}},
        {"a list with blanks",
         "10",
         {{"1", 4, 0, 0}, {"2", 20, 0, 0}, {"3", 3, 1, 0}},
         firstAndThird,
         {"M001|SZE|BAR|10|7|6|0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM KESZLET WHERE ARUKOD = 'M001'");
        exec(std::string("UPDATE ARU SET MINKESZLET = ") + c.minimum + " WHERE KOD = 'M001'");
        for (const StockRow& s : c.stock)
            stock("M001", s.warehouse, s.onHand, s.reserved, s.ordered);
        EXPECT_EQ(list(c.filter), c.expected);
    }
}

TEST_F(MinkeszletTest, AnArticleWithoutAGroupRowIsListedToo) {
    exec("UPDATE ARU SET MINKESZLET = 5 WHERE KOD = 'N003'");
    stock("N003", "1", 2);
    reports::MinkeszletFilter f;
    // M001 has no stock row at all: free stock 0 under its minimum.
    EXPECT_EQ(list(f), (std::vector<std::string>{"M001|SZE|BAR|10|0|0|0", "N003|XXX||5|2|2|0"}));
    f.Groups = "SZE,";
    EXPECT_EQ(list(f), (std::vector<std::string>{"M001|SZE|BAR|10|0|0|0"}));
}

TEST_F(MinkeszletTest, NoLocalWarehouseListsNothingWithTheBox) {
    stock("M001", "1", 1);
    exec("UPDATE SZ_RAKTAR SET HELYI = 'N'");
    reports::MinkeszletFilter f;
    EXPECT_TRUE(list(f).empty());
    f.LocalOnly = false;
    EXPECT_EQ(list(f), (std::vector<std::string>{"M001|SZE|BAR|10|1|1|0"}));
}

TEST(MinkeszletRules, TheConditionLineTellsTheFilters) {
    struct Case {
        reports::MinkeszletFilter filter;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{}, "Cikk: mind, árucsoport: mind,  raktár: a helyiek"},
        {{"", "A001", "", "", true},
         "Cikk: A001-tól utolsóig, árucsoport: mind,  raktár: a helyiek"},
        {{"", "", "B002", "", false}, "Cikk: Elsőtől B002-ig, árucsoport: mind,  raktár: mind"},
        {{"SZE,VEG,", "A001", "B002", "1,3,", true},
         "Cikk: A001-tól B002-ig, árucsoport: SZE,VEG,  raktár: 1,3, "},
    };
    for (const Case& c : cases) EXPECT_EQ(reports::MinkeszletConditionText(c.filter), c.expected);
}

// ---- slow-moving articles ----

// The stored quarter (storedhistory) with its stock as the postings left it, on hand now (the
// sales of customers' types that take goods out; worked out by hand from storedhistory.cpp):
//   A001  43 in warehouse 1, 5 in 3: sold from 1 on 10 January and 27 February;
//   A002   8 in 1, 4 in 2 (received 28 March): sold from 1 on 3 February, the invoice's first
//          version of 1 replaced by a second of 2;
//   B001  72 in 1: sold from 1 on 10 January and 25 February; 10 on 10 February cancelled by
//          its storno; 8 on a delivery note of 20 February, retired when invoiced on the 25th;
//   B002  18 in 1 (the open delivery note's 2 gone), 5 in 2: sold from 1 in January, on the
//          open delivery note of 15 February and in March's credit note;
//   K001   9 in 3: sold from 3 in January and March.
class NehezenTest : public StoredHistoryTest {
  protected:
    std::vector<std::string> list(const reports::NehezenFilter& f) {
        const bool single = !reports::NehezenSingleWarehouse(f.Warehouses).empty();
        return statementRows(
            td.db1, reports::NehezenStatement(f),
            single ? std::vector<std::string>{"KOD", "RAKTAR"} : std::vector<std::string>{"KOD"},
            {"RAKTARON", "ELADAS"});
    }
    reports::NehezenFilter period(const std::string& from, const std::string& to,
                                  const std::string& warehouses) const {
        reports::NehezenFilter f;
        f.DateFrom = day(from);
        f.DateTo = day(to);
        f.Warehouses = warehouses;
        return f;
    }
};

TEST_F(NehezenTest, ListsTheArticlesWithStockThatDidNotSell) {
    struct Case {
        const char* name;
        reports::NehezenFilter filter;
        std::vector<std::string> expected;
    };
    // The day of the cancelled invoice: nothing else sold.
    const reports::NehezenFilter cancelledDay = period("02.10", "02.10", "");
    reports::NehezenFilter groups = cancelledDay;
    groups.Groups = "SZE,";
    reports::NehezenFilter range = cancelledDay;
    range.ArticleFrom = "A002";
    range.ArticleTo = "B002";
    const std::vector<Case> cases = {
        // In February only K001 sold nothing.
        {"every warehouse", period("02.01", "02.28", ""), {"K001|9|0"}},
        {"warehouses 2 and 3: a sale from 1 still counts",
         period("02.01", "02.28", "2,3,"),
         {"K001|9|0"}},
        {"warehouse 3 alone: only its own sales count",
         period("02.01", "02.28", "3,"),
         {"A001|3|5|0", "K001|3|9|0"}},
        {"warehouse 2 alone", period("02.01", "02.28", " 2, "), {"A002|2|4|0", "B002|2|5|0"}},
        {"a cancelled invoice and its storno sell nothing",
         cancelledDay,
         {"A001|48|0", "A002|12|0", "B001|72|0", "B002|23|0", "K001|9|0"}},
        {"a retired delivery note's lines sell nothing",
         period("02.20", "02.24", "1,"),
         {"A001|1|43|0", "A002|1|8|0", "B001|1|72|0", "B002|1|18|0"}},
        {"a group", groups, {"A001|48|0", "A002|12|0"}},
        {"an article range", range, {"A002|12|0", "B001|72|0", "B002|23|0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(list(c.filter), c.expected);
    }
}

// K001 on a sale left in entry in February is still an article that did not sell. (What is on
// hand is the stock row's counter, which the database moves as the draft's line is written: not
// this list's to judge, so only the sales are compared.)
TEST_F(NehezenTest, ASaleStillInEntryCountsNowhere) {
    EntryStore draft(td);
    OpenDraft(draft, "EBN", "V000002", day("02.14"), {{"K001", 1, 3000, "3"}});
    const std::vector<std::string> rows = list(period("02.01", "02.28", ""));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].starts_with("K001|") && rows[0].ends_with("|0")) << rows[0];
    draft.leave();
}

TEST(NehezenRules, TheViewerTitleTellsThePeriodAndTheFilters) {
    struct Case {
        reports::NehezenFilter filter;
        std::string expected;
    };
    const std::string c = reports::kNehezenCaption;
    const std::vector<Case> cases = {
        {{"", "", "", "K1,", "2024.01.01", "2024.06.30"},
         c + ", időszak:2024.01.01-tól 2024.06.30-ig,raktar=K1,"},
        {{"", "", "", "", "2024.01.01", "2024.06.30"},
         c + ", időszak:2024.01.01-tól 2024.06.30-ig,"},
        {{"SZE,VEG,", "A001", "B002", " K1,K2, ", "2026.01.01", "2026.12.14"},
         c + ", időszak:2026.01.01-tól 2026.12.14-ig,raktar=K1,K2, árucsoport=SZE,VEG, "
             "árukódtól:A001 árukódig:B002"},
        {{"", "", "B002", "", "2026.01.01", "2026.12.14"},
         c + ", időszak:2026.01.01-tól 2026.12.14-ig, árukódig:B002"},
    };
    for (const Case& k : cases) EXPECT_EQ(reports::NehezenTitle(c, k.filter), k.expected);
}

TEST(NehezenRules, OneWarehouseOrTheGeneralMode) {
    EXPECT_EQ(reports::NehezenSingleWarehouse("K1,"), "K1");
    EXPECT_EQ(reports::NehezenSingleWarehouse(" K1 "), "K1");
    EXPECT_EQ(reports::NehezenSingleWarehouse("K1,K2,"), "");
    EXPECT_EQ(reports::NehezenSingleWarehouse(""), "");
}

}  // namespace
}  // namespace zerib::test
