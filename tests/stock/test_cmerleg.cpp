// The book-stock lists' computation on a fresh demo database: the work table read back from
// Firebird, the period against the recompute of each article, the document lines untouched.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "stock/cmerleg.h"
#include "stock/keszgen.h"
#include "stockfixture.h"
#include "storedentry.h"

namespace zerib::test {
namespace {

using Lines = std::vector<std::string>;

const char* const kBookColumns[] = {"NYITOMENNY", "NYITOERT",   "ZAROMENNY", "ZAROERT", "ATLAGAR",
                                    "ELABE",      "TULELAD",    "BESZMENNY", "BESZERT", "ELADMENNY",
                                    "ELADERT",    "EGYEBMENNY", "EGYEBERT"};

class BookStockListTest : public StockTest {
  protected:
    BookStockListTest() { td.LoginUserCode = "ADM"; }

    // A supplier invoice or an invoice on the day ("mm.dd" of the working year, or a whole
    // date).
    void receive(const std::string& date, const std::vector<EntryLine>& lines) {
        StoreReceipt(stored, full(date), lines);
    }
    void sell(const std::string& date, const std::vector<EntryLine>& lines) {
        StoreSale(stored, full(date), lines);
    }
    std::string full(const std::string& date) const { return date.size() == 5 ? day(date) : date; }
    StoredDocuments stored{td};

    stock::BookStockRequest period(const std::string& from, const std::string& to,
                                   bool monthly = false) {
        stock::BookStockRequest r;
        r.current = false;
        r.monthly = monthly;
        r.filter.dateFrom = from.size() == 5 ? day(from) : from;
        r.filter.dateTo = to.size() == 5 ? day(to) : to;
        return r;
    }
    void compute(const stock::BookStockRequest& r) { stock::ComputeBookStock(td, state, r); }

    // The work table's rows by "article/warehouse" (and "/month" in the monthly layout).
    std::map<std::string, StockRow> workRows() {
        db::Statement s(td.db1, "SELECT * FROM " + state.table);
        s.open();
        std::map<std::string, StockRow> rows;
        const int evho = s.fieldIndex("EVHO");
        while (s.fetch()) {
            std::string key = s.value("ARUKOD").asString() + "/" + s.value("RAKTAR").asString();
            if (evho >= 0) key += "/" + s.value(evho).asString();
            StockRow& r = rows[key];
            for (const char* c : kBookColumns) r[c] = s.value(c).asDouble();
        }
        return rows;
    }
    Lines workTables() {
        return column(
            "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME "
            "STARTING WITH 'TMP_K_' ORDER BY 1");
    }
    Lines lineStamps() {
        return column(
            "SELECT TIPUS || ' ' || BIZONYLAT || ' ' || TETELSOR || ' ' || "
            "COALESCE(ATLAGAR, -1) || ' ' || COALESCE(NETTOAR2, -1) FROM FORGSOR ORDER BY 1");
    }
    // A year of purchases and sales over four stock rows, every one with opening stock.
    void storeYear() {
        const char* const articles[][2] = {
            {"A001", "1"}, {"A001", "3"}, {"A002", "1"}, {"B001", "1"}};
        for (int m = 1; m <= 12; ++m) {
            const std::string mm = (m < 10 ? "0" : "") + std::to_string(m);
            for (int i = 0; i < 4; ++i) {
                const EntryLine purchase{articles[i][0], 3.0 + i, 1000.0 + 37 * m + 11 * i,
                                         articles[i][1]};
                const EntryLine sale{articles[i][0], 2.0 + (m + i) % 4, 2000.0 + 13 * m,
                                     articles[i][1]};
                receive(mm + ".05", {purchase});
                sell(mm + ".20", {sale});
            }
        }
    }

    stock::BookStockState state;
};

// ---- the stored quarter (storedhistory)

class BookStockListHistoryTest : public StoredHistoryTest {
  protected:
    // The work table's rows by "article/warehouse" (and "/yyyy.mm" by months).
    std::map<std::string, StockRow> computed(bool monthly) {
        stock::BookStockRequest r;
        r.current = false;
        r.monthly = monthly;
        r.filter.dateFrom = day("01.01");
        r.filter.dateTo = day("03.31");
        stock::ComputeBookStock(td, state, r);
        db::Statement s(td.db1, "SELECT * FROM " + state.table);
        s.open();
        std::map<std::string, StockRow> rows;
        while (s.fetch()) {
            std::string key = s.value("ARUKOD").asString() + "/" + s.value("RAKTAR").asString();
            if (monthly) key += "/" + s.value("EVHO").asString();
            for (const char* c : kBookColumns) rows[key][c] = s.value(c).asDouble();
        }
        return rows;
    }
    stock::BookStockState state;
};

// The quarter's book-stock list as the stock postings of the stored documents leave it, worked
// out by hand from storedhistory.cpp (the same book stock and cost of sales the cross-check of
// the reports states): the demo's opening, the receipts and Delta's return, the sales less
// Alfa's return and Béta's credit note, the cancelled invoice and its storno nothing, the
// transfer and the stocktaking's shortage as other movements, the receipt with its freight at
// 19 500. By months, each month opens with the last one's closing and the months add up to the
// quarter.
TEST_F(BookStockListHistoryTest, TheStoredQuarterAndItsMonths) {
    struct Figures {
        const char* row;
        double opening, closing, closingValue, costOfSales, purchased, sold, soldValue, other;
    };
    const Figures quarter[] = {
        {"A001/1", 40, 43, 133300, 21700, 10, 7, 51700, 0},
        {"A001/3", 5, 5, 15000, 0, 0, 0, 0, 0},
        {"A002/1", 10, 8, 152000, 38000, 0, 2, 49400, 0},
        {"A002/2", 0, 4, 78000, 0, 4, 0, 0, 0},
        {"B001/1", 100, 72, 43200, 16800, 0, 28, 21000, 0},
        {"B002/1", 25, 20, 80000, 16000, 4, 4, 20000, -5},
        {"B002/2", 0, 5, 20000, 0, 0, 0, 0, 5},
        {"K001/3", 15, 9, 22500, 12500, 0, 5, 15000, -1},
        {"S001/1", 0, 0, 0, 0, 0, 1, 2000, 0},
    };
    const auto expectFigures = [](const StockRow& r, const Figures& f) {
        EXPECT_EQ(r.at("NYITOMENNY"), f.opening);
        EXPECT_EQ(r.at("ZAROMENNY"), f.closing);
        EXPECT_NEAR(r.at("ZAROERT"), f.closingValue, 0.005);
        EXPECT_NEAR(r.at("ELABE"), f.costOfSales, 0.005);
        EXPECT_EQ(r.at("BESZMENNY"), f.purchased);
        EXPECT_EQ(r.at("ELADMENNY"), f.sold);
        EXPECT_NEAR(r.at("ELADERT"), f.soldValue, 0.005);
        EXPECT_EQ(r.at("EGYEBMENNY"), f.other);
    };
    const std::map<std::string, StockRow> rows = computed(false);
    EXPECT_EQ(rows.size(), std::size(quarter));
    for (const Figures& f : quarter) {
        SCOPED_TRACE(f.row);
        ASSERT_TRUE(rows.contains(f.row));
        expectFigures(rows.at(f.row), f);
    }

    const std::map<std::string, StockRow> months = computed(true);
    const std::string y = "/" + history.year + ".";
    const Figures byMonth[] = {
        {"A001/1/01", 40, 45, 139500, 15500, 10, 5, 19500, 0},
        {"A001/1/02", 45, 41, 127100, 12400, 0, 4, 40000, 0},
        {"A001/1/03", 41, 43, 133300, -6200, 0, -2, -7800, 0},
        {"B001/1/01", 100, 80, 48000, 12000, 0, 20, 15000, 0},
        {"B001/1/02", 80, 72, 43200, 4800, 0, 8, 6000, 0},
        {"B001/1/03", 72, 72, 43200, 0, 0, 0, 0, 0},
        {"K001/3/01", 15, 13, 32500, 5000, 0, 2, 6000, 0},
        {"K001/3/02", 13, 13, 32500, 0, 0, 0, 0, 0},
        {"K001/3/03", 13, 9, 22500, 7500, 0, 3, 9000, -1},
    };
    for (const Figures& f : byMonth) {
        const std::string row = f.row;
        const std::string key = row.substr(0, 6) + y + row.substr(7);
        SCOPED_TRACE(key);
        ASSERT_TRUE(months.contains(key));
        expectFigures(months.at(key), f);
    }
    for (const Figures& f : quarter) {
        SCOPED_TRACE(f.row);
        double sold = 0, cost = 0, purchased = 0, other = 0;
        for (const char* m : {"01", "02", "03"}) {
            const StockRow& r = months.at(std::string(f.row) + y + m);
            sold += r.at("ELADMENNY");
            cost += r.at("ELABE");
            purchased += r.at("BESZMENNY");
            other += r.at("EGYEBMENNY");
        }
        EXPECT_EQ(sold, f.sold);
        EXPECT_NEAR(cost, f.costOfSales, 0.005);
        EXPECT_EQ(purchased, f.purchased);
        EXPECT_EQ(other, f.other);
        EXPECT_EQ(months.at(std::string(f.row) + y + "03").at("ZAROMENNY"), f.closing);
    }
}

// A line of the working year dated in the previous year counts on January 1: inside a period
// that starts then, in the opening of a later one.
TEST_F(BookStockListTest, PreviousYearLineCountsOnJanuaryFirst) {
    const std::string previous = std::to_string(std::stoi(td.WorkingYear) - 1) + ".12.30";
    receive(previous, {{"A001", 10, 3100, "1"}});
    struct Case {
        const char* from;
        const char* to;
        bool monthly;
        double opening, purchased;
    };
    const std::string january = "/" + td.WorkingYear + ".01";
    for (const Case& c :
         {Case{"01.01", "01.31", false, 40, 10}, Case{"01.02", "01.31", false, 50, 0},
          Case{"01.01", "02.28", true, 40, 10}}) {
        SCOPED_TRACE(std::string(c.from) + " " + c.to);
        compute(period(c.from, c.to, c.monthly));
        const std::string key = "A001/1" + (c.monthly ? january : std::string());
        const auto rows = workRows();
        ASSERT_TRUE(rows.contains(key));
        EXPECT_EQ(rows.at(key).at("NYITOMENNY"), c.opening);
        EXPECT_EQ(rows.at(key).at("BESZMENNY"), c.purchased);
        EXPECT_EQ(rows.at(key).at("ZAROMENNY"), 50);
    }
}

// 03.10 to 05.20 by months: March holds only the lines from the 10th, May only those up to the
// 20th; a row without movement keeps its opening in every month.
TEST_F(BookStockListTest, MonthlyRowsSplitThePeriod) {
    receive("03.05", {{"A001", 5, 3000, "1"}});
    sell("03.15", {{"A001", 2, 4000, "1"}});
    receive("04.10", {{"A001", 3, 3200, "1"}});
    sell("05.18", {{"A001", 1, 4000, "1"}});
    sell("05.25", {{"A001", 4, 4000, "1"}});
    compute(period("03.10", "05.20", true));
    const auto rows = workRows();
    const std::string y = td.WorkingYear;
    struct Case {
        std::string key;
        double opening, purchased, sold, closing;
    };
    for (const Case& c :
         {Case{"A001/1/" + y + ".03", 45, 0, 2, 43}, Case{"A001/1/" + y + ".04", 43, 3, 0, 46},
          Case{"A001/1/" + y + ".05", 46, 0, 1, 45}, Case{"A002/1/" + y + ".03", 10, 0, 0, 10},
          Case{"A002/1/" + y + ".05", 10, 0, 0, 10}}) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(rows.contains(c.key));
        const StockRow& r = rows.at(c.key);
        EXPECT_EQ(r.at("NYITOMENNY"), c.opening);
        EXPECT_EQ(r.at("BESZMENNY"), c.purchased);
        EXPECT_EQ(r.at("ELADMENNY"), c.sold);
        EXPECT_EQ(r.at("ZAROMENNY"), c.closing);
    }
    const auto months = std::count_if(rows.begin(), rows.end(),
                                      [](const auto& r) { return r.first.starts_with("A001/1/"); });
    EXPECT_EQ(months, 3);
}

// An article with opening stock and no line: opening and closing equal, the stored average,
// no movements.
TEST_F(BookStockListTest, OpeningStockWithoutLinesIsListed) {
    sell("02.03", {{"A001", 2, 4000, "1"}});
    compute(period("01.01", "12.31"));
    const auto rows = workRows();
    ASSERT_TRUE(rows.contains("A002/1"));
    const StockRow& r = rows.at("A002/1");
    EXPECT_EQ(r.at("NYITOMENNY"), 10);
    EXPECT_EQ(r.at("ZAROMENNY"), 10);
    EXPECT_EQ(r.at("NYITOERT"), 190000);
    EXPECT_EQ(r.at("ZAROERT"), 190000);
    EXPECT_EQ(r.at("ATLAGAR"), 19000);
    for (const char* c : {"BESZMENNY", "ELADMENNY", "EGYEBMENNY", "ELABE", "ELADERT"})
        EXPECT_EQ(r.at(c), 0) << c;
}

// A row that no line up to the period's end reaches stands as the year opened it, in both
// layouts: its opening figures as closing and the average the replay starts from, not the one
// the stock row holds since later lines moved it; whatever the article's group, or none.
TEST_F(BookStockListTest, RowsWithoutLinesInThePeriodStandAtTheirOpening) {
    // A002 (10 at 19 000) bought again after the period at 25 000: its row averages 21 000 now.
    receive("06.10", {{"A002", 5, 25000, "1"}});
    ASSERT_NEAR(row("A002", "1")->at("ATLAGAR"), 21000, 1e-6);
    // Hand-made: the article master stores an article without a group when the required
    // fields leave it out; the demo's articles all have one. B002: 25 at 4 000, no line.
    exec("UPDATE ARU SET CSOPORT1 = NULL WHERE KOD = 'B002'");
    struct Case {
        const char* key;
        double quantity, value, average;
    };
    const Case cases[] = {{"A002/1", 10, 190000, 19000}, {"B002/1", 25, 100000, 4000}};
    for (const bool monthly : {false, true}) {
        compute(period("01.01", "03.31", monthly));
        const auto rows = workRows();
        for (const Case& c : cases) {
            const std::string key = c.key + (monthly ? "/" + td.WorkingYear + ".03" : "");
            SCOPED_TRACE(key);
            ASSERT_TRUE(rows.contains(key));
            const StockRow& r = rows.at(key);
            EXPECT_EQ(r.at("ZAROMENNY"), c.quantity);
            EXPECT_EQ(r.at("ZAROERT"), c.value);
            EXPECT_NEAR(r.at("ATLAGAR"), c.average, 1e-6);
        }
    }
}

// Over the whole year the period list is the recompute of each article, and the check value
// (opening + purchases - cost of sales + other - closing) is 0 on every row.
TEST_F(BookStockListTest, WholeYearEqualsTheRecompute) {
    storeYear();
    compute(period("01.01", "12.31"));
    const auto rows = workRows();
    for (const char* article : {"A001", "A002", "B001"})
        stock::RecomputeArticleStock(td, article, "E", "");
    for (const char* key : {"A001/1", "A001/3", "A002/1", "B001/1"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(rows.contains(key));
        const std::string k = key;
        const auto recomputed = row(k.substr(0, 4), k.substr(5));
        ASSERT_TRUE(recomputed);
        const StockRow& r = rows.at(key);
        for (const char* c : kBookColumns) EXPECT_NEAR(r.at(c), recomputed->at(c), 1e-6) << c;
        EXPECT_GT(r.at("ELADMENNY"), 0);
        EXPECT_NEAR(
            r.at("NYITOERT") + r.at("BESZERT") - r.at("ELABE") + r.at("EGYEBERT") - r.at("ZAROERT"),
            0, 1e-6);
    }
}

// No list run writes onto the document lines, the monthly one included.
TEST_F(BookStockListTest, ListRunsLeaveTheLinesAlone) {
    storeYear();
    exec("UPDATE FORGSOR SET ATLAGAR = 1, NETTOAR2 = 2 WHERE TIPUS = 'EBN'");
    const Lines before = lineStamps();
    compute(period("03.10", "05.20", true));
    compute(period("01.01", "12.31"));
    EXPECT_EQ(lineStamps(), before);
}

// Switching the months on and off makes the table again in the other layout: the old one is
// dropped and the register of the session's tables names only the new one.
TEST_F(BookStockListTest, TheOtherLayoutReplacesTheTable) {
    receive("04.10", {{"A001", 3, 3200, "1"}});
    const std::string y = td.WorkingYear;
    compute(period("03.01", "04.30", true));
    const std::string monthlyTable = state.table;
    EXPECT_TRUE(workRows().contains("A001/1/" + y + ".04"));
    compute(period("03.01", "04.30", false));
    EXPECT_NE(state.table, monthlyTable);
    EXPECT_EQ(workRows().at("A001/1").at("BESZMENNY"), 3);
    EXPECT_EQ(workTables(), Lines{state.table});
    EXPECT_EQ(td.SessionTempTables, Lines{state.table});
    compute(period("03.01", "04.30", true));
    EXPECT_EQ(workRows().at("A001/1/" + y + ".04").at("BESZMENNY"), 3);
    EXPECT_EQ(workRows().at("A001/1/" + y + ".03").at("BESZMENNY"), 0);
    EXPECT_EQ(workTables(), Lines{state.table});
}

// Sales of an article that is not stock-kept stay out of the period list and appear among the
// totals of what is not in the book stock.
TEST_F(BookStockListTest, NonStockSalesAreTotalledApart) {
    sell("02.03", {{"S001", 2, 2000, "1"}, {"A001", 1, 4000, "1"}});
    stock::BookStockRequest r = period("01.01", "12.31");
    compute(r);
    db::Query list(td.db1);
    list.SQL().SetText(stock::PeriodListStatement(state, stock::ListColumnsFor(r, true)).sql);
    list.Open();
    EXPECT_FALSE(list.Locate("ARUKOD", std::string("S001")));
    EXPECT_TRUE(list.Locate("ARUKOD", std::string("A001")));
    const stock::OutsideStock outside = stock::OutsideStockTotalsFor(td, r.filter);
    EXPECT_TRUE(outside.nonStockArticles.any);
    EXPECT_EQ(outside.nonStockArticles.sales, 4000);
    EXPECT_EQ(outside.nonStockArticles.purchase, 0);
    r.filter.warehouses = "3";
    EXPECT_FALSE(stock::OutsideStockTotalsFor(td, r.filter).nonStockArticles.any);
}

// What goes back takes off its side, as the book takes a return off the sales and purchases of
// stock-kept articles: S001 (not stock-kept) sold 2 at 2 000 and 1 given back is 2 000 of sales;
// 3 bought at 500.25 and 1 sent back is 1 000.50 of purchases.
TEST_F(BookStockListTest, ReturnsOfNonStockArticlesTakeOffTheirSide) {
    const std::string sale = StoreSale(stored, day("02.03"), {{"S001", 2, 2000, "1"}});
    const std::string receipt = StoreReceipt(stored, day("02.04"), {{"S001", 3, 500.25, "1"}});
    StoreReturnOfLines(td, "EBN", sale, "VNAGYKER", {{10, 1}}, day("02.05"));
    StoreReturnOfLines(td, "BBK", receipt, "BEVSZLA", {{10, 1}}, day("02.06"));
    stock::BookStockRequest r = period("01.01", "12.31");
    compute(r);
    const stock::OutsideStock outside = stock::OutsideStockTotalsFor(td, r.filter);
    EXPECT_NEAR(outside.nonStockArticles.sales, 2000, 1e-6);
    EXPECT_NEAR(outside.nonStockArticles.purchase, 1000.5, 1e-6);
    EXPECT_NEAR(outside.nonStockArticles.other, 0, 1e-6);
}

// A supplier invoice's freight is spread onto its goods' prices, so its goods' purchase value
// holds it: the purchases outside the book stock do not count it again. A sale's freight, which
// no goods carry, counts among them. By hand: 3 A001 at 1 000.33 and 1 S001 (not stock-kept) at
// 499.01 are 3 500 net; the freight of 350 raises each price by a tenth: A001 3 301.089 in the
// book, S001 548.911 apart, 3 850 in all, as much as the supplier invoiced. The invoice to Alfa:
// 1 S001 at 2 000 and a freight of 250.
TEST_F(BookStockListTest, ASupplierInvoicesFreightIsCountedOnce) {
    const auto freight = [this](const char* amount) {
        return
            [this, amount](EntryStore& entry) { StoreEndValueItem(td, entry, "SZK", "+", amount); };
    };
    stored.store(
        {.type = "BBK", .customer = "S000001", .date = day("02.03"), .inEntry = freight("350")},
        {{"A001", 3, 1000.33, "1"}, {"S001", 1, 499.01, "1"}});
    stored.store({.type = "EBN", .date = day("02.04"), .inEntry = freight("250")},
                 {{"S001", 1, 2000, "1"}});
    stock::BookStockRequest r = period("01.01", "12.31");
    compute(r);
    const auto rows = workRows();
    const double goods = rows.at("A001/1").at("BESZERT");
    EXPECT_NEAR(goods, 3301.089, 0.005);
    const stock::OutsideStock outside = stock::OutsideStockTotalsFor(td, r.filter);
    EXPECT_NEAR(outside.nonStockArticles.purchase, 548.911, 0.005);
    EXPECT_NEAR(outside.endValueItems.purchase, 0, 1e-9);
    EXPECT_NEAR(goods + outside.nonStockArticles.purchase + outside.endValueItems.purchase, 3850,
                0.005);
    EXPECT_NEAR(outside.endValueItems.sales, 250, 1e-9);
}

// The end-value items outside the book stock count in forints as the book does: a freight of
// 5 EUR on a euro invoice at 392.4567 is 1 962.28 Ft (to the forint), not 5.
TEST_F(BookStockListTest, ACurrencyInvoicesItemsCountInForints) {
    stored.store({.type = "EBD",
                  .date = day("02.04"),
                  .columns = {{"DEVIZANEM", "EUR"}, {"ARFOLYAM", "392.4567"}},
                  .inEntry =
                      [this](EntryStore& entry) {
                          entry.pickCustomer("V000001");
                          StoreEndValueItem(td, entry, "SZK", "+", "5");
                      }},
                 {{"S001", 1, 10, "1"}});
    stock::BookStockRequest r = period("01.01", "12.31");
    compute(r);
    const stock::OutsideStock outside = stock::OutsideStockTotalsFor(td, r.filter);
    EXPECT_NEAR(outside.endValueItems.sales, 5 * 392.4567, 0.5);
    EXPECT_NEAR(outside.nonStockArticles.sales, 10 * 392.4567, 0.5);
}

// The filters: one code or a bound list each, and the caption the layouts print.
TEST_F(BookStockListTest, FiltersAndTheirCaption) {
    sell("02.03", {{"A001", 1, 4000, "1"}, {"B001", 1, 900, "1"}});
    struct Case {
        stock::BookStockFilter filter;
        const char* caption;
        Lines articles;
    };
    const std::string from = day("01.01"), to = day("12.31");
    const Case cases[] = {
        {{"", "", "", "", "", "", from, to},
         "Árukód: mind, Árufőcsoportok: mind, Árucsoport: mind, Árucsoport2: mind, Raktárak: mind",
         {"A001", "A001", "A002", "B001", "B002", "K001"}},
        {{"A001", "A001", "", "", "", "1,", from, to},
         "Árukód:A001, Árufőcsoportok: mind, Árucsoport: mind, Árucsoport2: mind, Raktár:1",
         {"A001"}},
        {{"A002", "", "BAR", "VEG,KON", "", "1,3", from, to},
         "Árukód:A002-tól utolsóig, Árufőcsoport:BAR, Árucsoportok:VEG,KON, Árucsoport2: mind, "
         "Raktárak:1,3",
         {"B001", "B002"}},
        // Codes shorter than the edit's code length still make a list.
        {{"A001", "A001", "", "", "", "1,3,", from, to},
         "Árukód:A001, Árufőcsoportok: mind, Árucsoport: mind, Árucsoport2: mind, Raktárak:1,3,",
         {"A001", "A001"}},
        {{"", "B001", "", "", "", "", from, to},
         "Árukód:elsőtől B001-ig, Árufőcsoportok: mind, Árucsoport: mind, Árucsoport2: mind, "
         "Raktárak: mind",
         {"A001", "A001", "A002", "B001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const stock::BookStockFilter f = stock::NormalizedFilter(c.filter);
        EXPECT_EQ(stock::FilterCaption(f), c.caption);
        stock::BookStockRequest r = period(from, to);
        r.filter = f;
        compute(r);
        EXPECT_EQ(column("SELECT ARUKOD FROM " + state.table + " ORDER BY ARUKOD, RAKTAR"),
                  c.articles);
    }
}

// Rows summed over warehouses (an article's, by the article order) state the average of the
// goods they hold and their oversold quantities at each warehouse's own average, whichever
// list sums them. A001: 40 at 3 000 in warehouse 1 and 1.5 more at 5 333.33 (41.5 worth
// 127 999.995); 5 at 3 000 in warehouse 3, of which 8 are sold: 3 oversold at 3 000, nothing on
// the shelf there. The goods held average 127 999.995 / 41.5, not the sum or the mean of the
// two warehouses' averages; the oversold 3 are worth 9 000.
TEST_F(BookStockListTest, SummedWarehousesAverageTheGoodsTheyHold) {
    receive("02.03", {{"A001", 1.5, 5333.33, "1"}});
    sell("02.10", {{"A001", 8, 4000, "3"}});
    ASSERT_NEAR(row("A001", "3")->at("TULELAD"), 3, 1e-9);
    const double average = 127999.995 / 41.5;
    const auto summedRow = [this](const stock::BookListStatement& statement) {
        db::Query list(td.db1);
        list.SQL().SetText(statement.sql);
        for (const auto& [name, value] : statement.params) list.ParamByName(name).SetValue(value);
        list.Open();
        EXPECT_TRUE(list.Locate("ARUKOD", std::string("A001")));
        EXPECT_NEAR(list.FieldByName("ZAROMENNY").AsFloat(), 38.5, 1e-9);
        return std::make_pair(
            list.FieldByName("ATLAGAR").AsFloat(),
            list.FindField("TULELADERT") ? list.FieldByName("TULELADERT").AsFloat() : -1.0);
    };

    stock::BookStockRequest monthly = period("02.01", "02.28", true);
    compute(monthly);
    const auto [monthAverage, oversoldValue] =
        summedRow(stock::MonthlyListStatement(state, stock::ListColumnsFor(monthly, true)));
    EXPECT_NEAR(monthAverage, average, 1e-6);
    EXPECT_NEAR(oversoldValue, 9000, 1e-6);

    stock::BookStockRequest whole = period("02.01", "02.28");
    compute(whole);
    const stock::BookListColumns cols = stock::ListColumnsFor(whole, true);
    EXPECT_NEAR(summedRow(stock::ExportStatement(state, whole, true, cols)).first, average, 1e-6);
    whole.current = true;
    EXPECT_NEAR(summedRow(stock::ExportStatement(state, whole, false, cols)).first, average, 1e-6);
}

}  // namespace
}  // namespace zerib::test
