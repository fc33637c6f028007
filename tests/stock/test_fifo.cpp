// The FIFO lists' computation on a fresh demo database: the layers and the costed sales read
// back from the work tables, the listed result, the tables dropped at the end of the session.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../core/numberingfixture.h"
#include "core/doclock.h"
#include "core/zeribmain.h"
#include "documents/bizfel.h"
#include "hostileconditions.h"
#include "platform/db/statement.h"
#include "stock/fifo.h"
#include "stockfixture.h"
#include "storedentry.h"
#include "storedhistory.h"

namespace zerib::test {
namespace {

struct SaleRow {
    double quantity = 0, value = 0, cost = 0, unitCost = 0;
};

class FifoTest : public StockTest {
  protected:
    FifoTest() {
        // The demo company's opening stock would be a layer of every test.
        db::Statement(td.db1, "UPDATE KESZLET SET NYITOMENNY = 0, NYITOERT = 0").execute();
        filter.dateFrom = day("01.01");
        filter.dateTo = day("12.31");
    }

    // Gamma's supplier invoice (BBK) and an invoice to Alfa (EBN) on the working year's day,
    // typed in the entry and stored by the entry store; the stored number.
    std::string receipt(const std::string& monthDay, const std::vector<EntryLine>& lines) {
        return StoreReceipt(stored, day(monthDay), lines);
    }
    std::string sale(const std::string& monthDay, const std::vector<EntryLine>& lines) {
        return StoreSale(stored, day(monthDay), lines);
    }
    // The lines (TETELSOR, quantity) of a stored invoice (EBN) or supplier invoice (BBK) given
    // back by the return's routines; the return's number.
    std::string giveBack(const std::string& type, const std::string& number,
                         const std::vector<std::pair<int, double>>& back,
                         const std::string& monthDay) {
        return StoreReturnOfLines(td, type, number, type == "EBN" ? "VNAGYKER" : "BEVSZLA", back,
                                  day(monthDay));
    }

    void compute() {
        stock::ComputeFifo(td, state, stock::ReadFifoTypeLists(td), filter,
                           {[this](int phase) { phases.push_back(phase); }, nullptr, nullptr});
    }
    // The remaining quantity of the layers by "type number line".
    std::map<std::string, double> layers() {
        db::Statement s(td.db1,
                        "SELECT TIPUS, BIZONYLAT, TETELSOR, MARADEK FROM " + state.layerTable);
        s.open();
        std::map<std::string, double> rows;
        while (s.fetch())
            rows[s.value(0).asString() + " " + s.value(1).asString() + " " +
                 s.value(2).asString()] = s.value(3).asDouble();
        return rows;
    }
    // The sales rows by "type number".
    std::map<std::string, SaleRow> sales() {
        db::Statement s(td.db1,
                        "SELECT TIPUS, BIZONYLAT, MENNYISEG, NETTOERT, BESZ_ERT, BESZ_AR FROM " +
                            state.salesTable);
        s.open();
        std::map<std::string, SaleRow> rows;
        while (s.fetch())
            rows[s.value(0).asString() + " " + s.value(1).asString()] = {
                s.value(2).asDouble(), s.value(3).asDouble(), s.value(4).asDouble(),
                s.value(5).asDouble()};
        return rows;
    }
    // The listed rows "number quantity cost" of the line-by-line result.
    std::vector<std::string> listed(stock::FifoDetail detail, stock::FifoKey primary) {
        stock::FifoListRequest r;
        r.detail = detail;
        r.primary = primary;
        r.dateFrom = filter.dateFrom;
        const auto st = stock::FifoResultStatement(state, stock::ReadFifoTypeLists(td), r);
        db::Statement s(td.db1, st.sql);
        for (const auto& [name, value] : st.params) s.setParam(name, value);
        s.open();
        std::vector<std::string> rows;
        const int key = s.fieldIndex(primary == stock::FifoKey::Warehouse ? "RAKTAR" : "BIZONYLAT");
        while (s.fetch())
            rows.push_back(s.value(key).asString() + " " +
                           std::to_string(static_cast<long>(s.value("MENNYISEG").asDouble())) +
                           " " + std::to_string(static_cast<long>(s.value("BESZ_ERT").asDouble())));
        return rows;
    }

    StoredDocuments stored{td};
    stock::FifoFilter filter;
    stock::FifoState state;
    std::vector<int> phases;
};

// ---- the stored quarter (storedhistory)

// The FIFO lists over the quarter as the program stored it, on the built-in types: the demo's
// opening stock (A001 40 at 3 000 in warehouse 1, 5 in the shop; A002 10 at 19 000; B001 100
// at 600; B002 25 at 4 000; K001 15 at 2 500 in the shop) is each article's first layer, the
// receipts the later ones. Worked out by hand from storedhistory.cpp:
//   - Alfa's return of 2 A001 reduces its January sale to 3; the cancelled invoice and its
//     storno leave nothing;
//   - Béta's credit note restates its B002 line: the 4 of January go, the note's 3 are sold;
//   - Delta's return takes 1 off its receipt of 5; the transfer and the stocktaking's shortage
//     are issues; the service sold has no layer and no cost;
//   - the receipt whose freight was spread onto it is a layer at its cost, 19 500.
class FifoHistoryTest : public StoredHistoryTest {
  protected:
    // "type number article warehouse": quantity, value, cost.
    std::map<std::string, std::vector<double>> salesRows(const stock::FifoState& state) {
        std::map<std::string, std::vector<double>> sales;
        db::Statement s(td.db1,
                        "SELECT TIPUS, BIZONYLAT, ARUKOD, RAKTAR, MENNYISEG, NETTOERT, "
                        "BESZ_ERT FROM " +
                            state.salesTable);
        s.open();
        while (s.fetch())
            sales[s.value(0).asString() + " " + s.value(1).asString() + " " +
                  s.value(2).asString() + " " + s.value(3).asString()] = {
                s.value(4).asDouble(), s.value(5).asDouble(), s.value(6).asDouble()};
        return sales;
    }
};

TEST_F(FifoHistoryTest, TheStoredQuartersSalesAndLayers) {
    stock::FifoFilter filter;
    filter.dateFrom = day("01.01");
    filter.dateTo = day("12.31");
    stock::FifoState state;
    stock::ComputeFifo(td, state, stock::ReadFifoTypeLists(td), filter);
    const auto& h = history;
    // "type number article warehouse": quantity, value, cost.
    const std::map<std::string, std::vector<double>> expectedSales = {
        {"EBN " + h.janAlfa + " A001 1", {3, 11700, 9000}},
        {"EBN " + h.janAlfa + " B001 1", {20, 15000, 12000}},
        {"EBN " + h.janBeta + " K001 3", {2, 6000, 5000}},
        {"EBN " + h.janCash + " B002 1", {1, 5000, 4000}},
        {"EBN " + h.febAlfa + " A002 1", {2, 49400, 38000}},
        {"EBN " + h.febInvoiced + " B001 1", {8, 6000, 4800}},
        {"EBD " + h.euroInvoice + " A001 1", {4, 40000, 12000}},
        {"EBN " + h.marKovacs + " K001 3", {3, 9000, 7500}},
        {"EBN " + h.marKovacs + " S001 1", {1, 2000, 0}},
        {"EBN " + h.creditNote + " B002 1", {3, 15000, 12000}},
        {"MR- " + h.transfer + " B002 1", {5, 20000, 20000}},
        {"ML- " + h.shortage + " K001 3", {1, 2500, 2500}},
        // April's services, of no cost: Béta's 2 at 4 000, Alfa's 2 at 3 900 (its return
        // cancelled) and Kovács's 3 at 2 000 (its credit note cancelled: the line is whole again).
        {"EBN " + h.aprFreight + " S001 1", {2, 8000, 0}},
        {"EBN " + h.aprAlfa + " S001 1", {2, 7800, 0}},
        {"EBN " + h.aprKovacs + " S001 1", {3, 6000, 0}},
        // May to July's services (storedhistory's advances()): Kovács's cash invoice, the final
        // invoices' lines (Béta's last line of 200 000 standing for its two under one key; the
        // euro one's 500 EUR at 395.5678, 197 783.90 at whole forints); the advance invoices
        // sell nothing.
        {"EBN " + h.mayCash5 + " S001 1", {1, 1000, 0}},
        {"EBN " + h.junFinal + " S001 1", {1, 200000, 0}},
        {"EBD " + h.junEuroFinal + " S001 1", {1, 197784, 0}},
        {"EBN " + h.julFinal + " S001 1", {3, 300000, 0}},
    };
    EXPECT_EQ(salesRows(state), expectedSales);
    // "type number article warehouse": what is left of the layer at its price.
    const std::map<std::string, std::vector<double>> expectedLayers = {
        {"NyK  A001 1", {33, 3000}},
        {"NyK  A001 3", {5, 3000}},
        {"NyK  A002 1", {8, 19000}},
        {"NyK  B001 1", {72, 600}},
        {"NyK  B002 1", {16, 4000}},
        {"NyK  K001 3", {9, 2500}},
        {"BBK " + h.receipt + " A001 1", {10, 3500}},
        {"BBK " + h.receipt2 + " B002 1", {4, 4000}},
        {"MR+ " + h.transfer + " B002 2", {5, 4000}},
        {"BBK " + h.costReceipt + " A002 2", {4, 19500}},
    };
    std::map<std::string, std::vector<double>> layers;
    db::Statement l(td.db1, "SELECT TIPUS, BIZONYLAT, ARUKOD, RAKTAR, MARADEK, NETTOAR FROM " +
                                state.layerTable);
    l.open();
    while (l.fetch())
        layers[l.value(0).asString() + " " + l.value(1).asString() + " " + l.value(2).asString() +
               " " + l.value(3).asString()] = {l.value(4).asDouble(), l.value(5).asDouble()};
    l.close();
    EXPECT_EQ(layers, expectedLayers);
}

// The customer and article conditions are the user's: each runs first as his query user and
// only as one condition. One that escapes its brackets, reads a secret or steps a counter
// stops the run before a work table is made; ones his letters allow still narrow the sales.
TEST_F(FifoHistoryTest, TheTypedConditionsAreRefusedBeyondTheUsersLetters) {
    stock::FifoFilter filter;
    filter.dateFrom = day("01.01");
    filter.dateTo = day("12.31");
    stock::FifoState state;
    const stock::FifoTypeLists types = stock::ReadFifoTypeLists(td);
    const struct {
        const char* column;
        std::string stock::FifoFilter::*condition;
    } points[] = {{"UGYFEL.KOD", &stock::FifoFilter::customerWhere},
                  {"ARU.KOD", &stock::FifoFilter::articleWhere}};
    for (const auto& p : points) {
        SCOPED_TRACE(p.column);
        ExpectHostileConditionsRefused(td, p.column, [&](const std::string& condition) {
            stock::FifoFilter hostile = filter;
            hostile.*p.condition = condition;
            stock::ComputeFifo(td, state, types, hostile);
        });
    }
    EXPECT_EQ(state.layerTable, "");
    EXPECT_EQ(state.salesTable, "");
    EXPECT_FALSE(state.last);
    // Béta's K001 and the stocktaking's shortage of K001 (an issue, no customer's); Kovács's
    // K001 is not Béta's.
    filter.customerWhere = "UGYFEL.KOD = 'V000002'";
    filter.articleWhere = "ARU.KOD = 'K001' or ARU.KOD = 'A002'";
    stock::ComputeFifo(td, state, types, filter);
    EXPECT_EQ(salesRows(state), (std::map<std::string, std::vector<double>>{
                                    {"EBN " + history.janBeta + " K001 3", {2, 6000, 5000}},
                                    {"ML- " + history.shortage + " K001 3", {1, 2500, 2500}}}));
}

// A transfer's receiving layer costs what the transfer took out of the sending warehouse,
// not its typed price (0): A001 4 at 150 in warehouse 1, 10 at 100 in warehouse 2, 6 moved
// from 2 to 1 and 5 sold from 1: the layer is 6 at 100 and the sale costs 4 × 150 + 1 × 100 =
// 700. A002 the same but warehouse 2 holds 5 at 100 and 5 at 200: the 6 moved are 700 (five
// of the first layer, one of the second), 116.67 each, which the sale's fifth piece costs
// (716.67), though the book moved them at the average 150.
TEST_F(FifoTest, ATransfersReceivingLayerCostsWhatItTookOutOfTheSender) {
    receipt("03.01", {{"A001", 4, 150, "1"}, {"A001", 10, 100, "2"}, {"A002", 4, 150, "1"},
                      {"A002", 5, 100, "2"}});
    receipt("03.02", {{"A002", 5, 200, "2"}});
    StoreMovement(td, "MR-", "1", day("03.03"), {{"2", "A001", 6, 0}, {"2", "A002", 6, 0}});
    sale("03.04", {{"A001", 5, 300}, {"A002", 5, 300}});
    compute();
    const auto byArticle = [this](const std::string& sql) {
        db::Statement s(td.db1, sql);
        s.open();
        std::map<std::string, double> rows;
        while (s.fetch()) rows[s.value(0).asString()] = s.value(1).asDouble();
        return rows;
    };
    const auto layers =
        byArticle("SELECT ARUKOD, NETTOAR FROM " + state.layerTable + " WHERE TIPUS = 'MR+'");
    EXPECT_NEAR(layers.at("A001"), 100, 1e-9);
    EXPECT_NEAR(layers.at("A002"), 700.0 / 6, 1e-9);
    const auto costs =
        byArticle("SELECT ARUKOD, BESZ_ERT FROM " + state.salesTable + " WHERE TIPUS = 'EBN'");
    EXPECT_NEAR(costs.at("A001"), 700, 1e-9);
    EXPECT_NEAR(costs.at("A002"), 600 + 700.0 / 6, 1e-9);
    const auto sent =
        byArticle("SELECT ARUKOD, BESZ_ERT FROM " + state.salesTable + " WHERE TIPUS = 'MR-'");
    EXPECT_NEAR(sent.at("A001"), 600, 1e-9);
    EXPECT_NEAR(sent.at("A002"), 700, 1e-9);
}

// Goods moved on from warehouse to warehouse keep the cost they left the first one at, however
// long the chain: warehouse 3 holds 5 at 100 and 5 at 200 (the book's average 150); 6 go to
// warehouse 1 (500 + 200 = 700), then back and forth between 1 and 2 ten times, all of them
// each time; the 6 sold from warehouse 1 at the end cost 700, not the 900 of the average.
TEST_F(FifoTest, GoodsMovedOnAndOnKeepTheCostTheyLeftTheFirstWarehouseAt) {
    receipt("03.01", {{"A001", 5, 100, "3"}});
    receipt("03.02", {{"A001", 5, 200, "3"}});
    StoreMovement(td, "MR-", "1", day("03.03"), {{"3", "A001", 6, 0}});
    for (int i = 0; i < 10; ++i) {
        const char* from = i % 2 == 0 ? "1" : "2";
        const char* to = i % 2 == 0 ? "2" : "1";
        StoreMovement(td, "MR-", to, day(i < 6 ? "03.0" + std::to_string(4 + i)
                                               : "03." + std::to_string(4 + i)),
                      {{from, "A001", 6, 0}});
    }
    sale("03.20", {{"A001", 6, 300}});
    compute();
    EXPECT_EQ(column("SELECT CAST(BESZ_ERT AS NUMERIC(15, 2)) FROM " + state.salesTable +
                     " WHERE TIPUS = 'EBN' AND ARUKOD = 'A001'"),
              (std::vector<std::string>{"700"}));
}

// Two transfers whose costs hang on each other: 3 go from warehouse 1 to 2 on 11.20, then a
// transfer of 6 from 2 to 1 is entered back-dated to 10.19. Warehouse 1 holds 2 at 1 000.50,
// warehouse 2 5 at 2 000.25. The back-dated transfer takes warehouse 2's 5 and 1 of what the
// first brings there (x a piece); the first takes warehouse 1's 2 and 1 of what the second
// brought there (y a piece):
//   x = (2 × 1 000.50 + y) / 3,  y = (5 × 2 000.25 + x) / 6
//   18x = 6 × 2 001 + 10 001.25 + x  ->  x = 22 007.25 / 17 = 1 294.5441176...
//   y = (10 001.25 + x) / 6 = 192 028.5 / 102 = 1 882.6323529...
// The 5 sold from warehouse 1 on 12.01 are the rest of y's layer: 5y = 960 142.5 / 102.
// (A fixed number of rounds from the book's average stops short of this.)
TEST_F(FifoTest, TwoTransfersInACircleCostTheirLeastSolution) {
    receipt("03.01", {{"A001", 2, 1000.5, "1"}, {"A001", 5, 2000.25, "2"}});
    const std::string first = StoreMovement(td, "MR-", "2", day("11.20"), {{"1", "A001", 3, 0}});
    const std::string back = StoreMovement(td, "MR-", "1", day("10.19"), {{"2", "A001", 6, 0}});
    const std::string s1 = "EBN " + sale("12.01", {{"A001", 5, 3000}});
    compute();
    const double x = 22007.25 / 17, y = 192028.5 / 102;
    const auto s = sales();
    EXPECT_NEAR(s.at("MR- " + first).cost, 3 * x, 1e-6);
    EXPECT_NEAR(s.at("MR- " + back).cost, 6 * y, 1e-6);
    EXPECT_NEAR(s.at(s1).cost, 960142.5 / 102, 1e-6);
    EXPECT_NEAR(s.at(s1).unitCost, y, 1e-6);
    // The receiving layers: the first's in warehouse 2 at x with 2 left, the back-dated one's
    // in warehouse 1 at y, all taken.
    db::Statement l(td.db1, "SELECT RAKTAR, NETTOAR, MARADEK FROM " + state.layerTable +
                                " WHERE TIPUS = 'MR+' ORDER BY RAKTAR");
    l.open();
    std::vector<std::vector<double>> received;
    while (l.fetch())
        received.push_back({std::stod(l.value(0).asString()), l.value(1).asDouble(),
                            l.value(2).asDouble()});
    ASSERT_EQ(received.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        const std::vector<double> expected = i == 0 ? std::vector<double>{1, y, 0}
                                                    : std::vector<double>{2, x, 2};
        for (std::size_t c = 0; c < 3; ++c) EXPECT_NEAR(received[i][c], expected[c], 1e-6);
    }
}

TEST_F(FifoTest, SaleConsumesTheOpeningLayerThenTheLaterReceipt) {
    setOpening("A001", "1", 10, 1000, 100);
    const std::string r1 = receipt("02.01", {{"A001", 20, 120}});
    const std::string s1 = "EBN " + sale("03.01", {{"A001", 15, 300}});
    compute();

    EXPECT_EQ(phases, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    const auto s = sales();
    ASSERT_EQ(s.count(s1), 1u);
    // 10 of the opening at 100 and 5 of the receipt at 120.
    EXPECT_DOUBLE_EQ(s.at(s1).cost, 1600);
    EXPECT_DOUBLE_EQ(s.at(s1).unitCost, 1600.0 / 15);
    EXPECT_DOUBLE_EQ(s.at(s1).value, 4500);
    const auto l = layers();
    EXPECT_DOUBLE_EQ(l.at("NyK  0"), 0);
    EXPECT_DOUBLE_EQ(l.at("BBK " + r1 + " 10"), 15);
}

TEST_F(FifoTest, OnlyTheCoveredPartOfALargeSaleIsCosted) {
    const std::string r1 = receipt("02.01", {{"A001", 4, 50}});
    const std::string s1 = sale("03.01", {{"A001", 10, 90}});
    compute();
    EXPECT_DOUBLE_EQ(sales().at("EBN " + s1).cost, 200);
    EXPECT_DOUBLE_EQ(layers().at("BBK " + r1 + " 10"), 0);
}

TEST_F(FifoTest, CustomerReturnReducesItsSaleOrStandsAlone) {
    const std::string r1 = receipt("01.10", {{"A001", 50, 100}});
    const std::string s1 = "EBN " + sale("02.01", {{"A001", 10, 200}});
    const std::string v1 = "VBN " + giveBack("EBN", s1.substr(4), {{10, 3}}, "02.05");
    // A return typed in the entry without an invoice to name.
    const std::string v2 =
        "VBN " + stored.store({.type = "VBN", .date = day("02.06")}, {{"A001", 2, 150}});
    compute();

    const auto s = sales();
    EXPECT_DOUBLE_EQ(s.at(s1).quantity, 7);
    // The return at the invoice's price.
    EXPECT_DOUBLE_EQ(s.at(s1).value, 2000 - 3 * 200);
    EXPECT_DOUBLE_EQ(s.at(s1).cost, 700);
    EXPECT_EQ(s.count(v1), 0u);
    EXPECT_DOUBLE_EQ(s.at(v2).quantity, -2);
    EXPECT_DOUBLE_EQ(s.at(v2).value, -300);
    EXPECT_DOUBLE_EQ(s.at(v2).cost, -200);
    // 50 received, 7 sold, 2 back on the first open layer.
    EXPECT_DOUBLE_EQ(layers().at("BBK " + r1 + " 10"), 45);
}

TEST_F(FifoTest, SupplierReturnReducesItsReceipt) {
    const std::string r1 = receipt("01.10", {{"A001", 20, 100}});
    receipt("01.20", {{"A001", 20, 130}});
    giveBack("BBK", r1, {{10, 15}}, "01.25");
    const std::string s1 = sale("02.01", {{"A001", 10, 200}});
    compute();
    // 5 left on the first receipt at 100, the other 5 from the second at 130.
    EXPECT_DOUBLE_EQ(sales().at("EBN " + s1).cost, 5 * 100 + 5 * 130);
}

TEST_F(FifoTest, EarlierSaleConsumesButIsNotListed) {
    receipt("01.05", {{"A001", 5, 100}});
    receipt("01.06", {{"A001", 5, 200}});
    sale("02.01", {{"A001", 5, 300}});
    const std::string s2 = sale("06.01", {{"A001", 5, 300}});
    filter.dateFrom = day("03.01");
    compute();
    EXPECT_EQ(listed(stock::FifoDetail::Items, stock::FifoKey::DocNumber),
              (std::vector<std::string>{s2 + " 5 1000"}));
}

// A receipt stored again as its second version through the entry store, on the built-in types.
TEST_F(FifoTest, ModifiedReceiptMakesOneLayer) {
    settleNumberingSession(td, "ADMIN");
    EntryStore entry(td);
    const auto receipt = [&](int version, const std::string& number, double quantity,
                             double price) {
        if (version > 1)
            entry.beginNextVersion("BBK", number, version);
        else
            entry.begin("BBK", version);
        entry.set("UGYFELKOD", "S000001");
        entry.set("SZAMLASZAM", "G-1");
        entry.set("TELJKELT", day("01.05"));
        entry.line("A001", quantity, price);
        return entry.store().key.bizonylat;
    };
    const std::string number = receipt(1, "", 5, 100);
    ASSERT_EQ(receipt(2, number, 8, 110), number);
    entry.begin("EBN");
    entry.set("TELJKELT", day("02.01"));
    entry.line("A001", 6, 300);
    const std::string sale = entry.store().key.bizonylat;
    compute();
    EXPECT_EQ(layers(), (std::map<std::string, double>{{"BBK " + number + " 10", 2}}));
    EXPECT_DOUBLE_EQ(sales().at("EBN " + sale).cost, 660);
}

TEST_F(FifoTest, WarehouseWithApostropheAndGroupFilter) {
    receipt("01.05", {{"A001", 5, 100, "Q'1"}, {"A001", 5, 100}});
    sale("02.01", {{"A001", 2, 300, "Q'1"}, {"A001", 3, 300}});
    filter.warehouses = "Q'1";
    compute();
    EXPECT_EQ(listed(stock::FifoDetail::Primary, stock::FifoKey::Warehouse),
              (std::vector<std::string>{"Q'1 2 200"}));
    filter.warehouses.clear();
    filter.groups = "ZZZ";
    compute();
    EXPECT_TRUE(sales().empty());
}

TEST_F(FifoTest, CustomerConditionLimitsSalesAndReturnsButNotOtherIssues) {
    receipt("01.05", {{"A001", 10, 100}, {"A001", 10, 200}});
    const std::string t1 =
        "MR- " + StoreMovement(td, "MR-", "2", day("01.10"), {{"1", "A001", 4, 100}});
    const std::string s1 =
        "EBN " + stored.store({.customer = "V000002", .date = day("02.01")}, {{"A001", 3, 300}});
    const std::string s2 = "EBN " + sale("02.02", {{"A001", 5, 300}});
    const std::string v1 =
        "VBN " + stored.store({.type = "VBN", .date = day("02.05")}, {{"A001", 1, 300}});
    filter.customerWhere = "UGYFEL.KOD = 'V000001'";
    compute();
    // The transfer takes 4 of the first layer and Alfa's invoice the next 5 (Béta's is not
    // there); Alfa's return goes back onto the first layer at 100.
    const auto s = sales();
    EXPECT_EQ(s.count(s1), 0u);
    EXPECT_DOUBLE_EQ(s.at(t1).cost, 400);
    EXPECT_DOUBLE_EQ(s.at(s2).cost, 500);
    EXPECT_DOUBLE_EQ(s.at(v1).quantity, -1);
    EXPECT_DOUBLE_EQ(s.at(v1).cost, -100);
}

TEST_F(FifoTest, UnchangedFiltersOnlyRegroup) {
    receipt("01.05", {{"A001", 10, 100}, {"A002", 10, 50, "3"}});
    const std::string s1 = sale("02.01", {{"A001", 2, 300}, {"A002", 4, 70, "3"}});
    EXPECT_TRUE(stock::MustComputeFifo(state, filter));
    compute();
    EXPECT_FALSE(stock::MustComputeFifo(state, filter));
    EXPECT_EQ(listed(stock::FifoDetail::Primary, stock::FifoKey::Warehouse),
              (std::vector<std::string>{"1 2 200", "3 4 200"}));
    EXPECT_EQ(listed(stock::FifoDetail::Primary, stock::FifoKey::DocNumber),
              (std::vector<std::string>{s1 + " 6 400"}));
    filter.articleWhere = "ARU.KOD = 'A001'";
    EXPECT_TRUE(stock::MustComputeFifo(state, filter));
}

TEST_F(FifoTest, ExtraFieldsAreFilledAndTablesGoAtSessionEnd) {
    receipt("01.05", {{"A001", 10, 100}});
    sale("02.01", {{"A001", 2, 300}});
    filter.articleFields = "ARU.M_EGYSEG";
    compute();
    db::Statement unit(td.db1, "SELECT M_EGYSEG FROM " + state.salesTable);
    unit.open();
    ASSERT_TRUE(unit.fetch());
    EXPECT_FALSE(unit.value(0).asString().empty());
    unit.close();

    const std::vector<std::string> tables{state.layerTable, state.salesTable};
    core::EndSession(td);
    td.db1.connect();
    for (const std::string& table : tables) EXPECT_FALSE(td.TableExists(table)) << table;
}

}  // namespace
}  // namespace zerib::test
