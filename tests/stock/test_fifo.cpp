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
#include "platform/db/statement.h"
#include "stock/fifo.h"
#include "stockfixture.h"
#include "storedhistory.h"

namespace zerib::test {
namespace {

// A purchase type starting with "B" and its supplier return, a sale type starting with "E" and
// its customer return: a return finds its document by the first letter and the rest of its own
// type.
struct ReturnType {
    const char *code, *vevoi, *szallitoi;
    int direction;
};
const ReturnType kReturnTypes[] = {
    {"BA+", "N", "I", 1}, {"SA+", "N", "I", -1}, {"EA-", "I", "N", -1}, {"VA-", "I", "N", 1}};

struct SaleRow {
    double quantity = 0, value = 0, cost = 0, unitCost = 0;
};

class FifoTest : public StockTest {
  protected:
    FifoTest() {
        td.LoginUserCode = "ADM";
        db::Statement type(td.db1,
                           "INSERT INTO SZ_BIZTIP (KOD, NEV, VEVOI, SZALLITOI, EGYEB, KONYVELNI, "
                           "TARTOZIK, KKESZLET, RKESZLET, MKESZLET) VALUES (:kod, :kod, :vevoi, "
                           ":szallitoi, 'N', 'I', 'N', :irany, :irany, 1)");
        for (const ReturnType& t : kReturnTypes) {
            type.setParam("kod", std::string(t.code));
            type.setParam("vevoi", std::string(t.vevoi));
            type.setParam("szallitoi", std::string(t.szallitoi));
            type.setParam("irany", t.direction);
            type.execute();
        }
        // The demo company's opening stock would be a layer of every test.
        db::Statement(td.db1, "UPDATE KESZLET SET NYITOMENNY = 0, NYITOERT = 0").execute();
        filter.dateFrom = day("01.01");
        filter.dateTo = day("12.31");
    }

    void compute() {
        stock::ComputeFifo(td, state, stock::ReadFifoTypeLists(td), filter,
                           {[this](int phase) { phases.push_back(phase); }, nullptr, nullptr});
    }
    void storeReturn(const StockDoc& doc, const std::string& base) {
        store(doc);
        db::Statement s(td.db1,
                        "UPDATE FORGFEJ SET ALAPBIZSZ = :base WHERE TIPUS = :t AND BIZONYLAT = :b");
        s.setParam("base", base);
        s.setParam("t", doc.type);
        s.setParam("b", doc.number);
        s.execute();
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
class FifoHistoryTest : public StoredHistoryTest {};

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
    };
    std::map<std::string, std::vector<double>> sales;
    db::Statement s(td.db1,
                    "SELECT TIPUS, BIZONYLAT, ARUKOD, RAKTAR, MENNYISEG, NETTOERT, "
                    "BESZ_ERT FROM " +
                        state.salesTable);
    s.open();
    while (s.fetch())
        sales[s.value(0).asString() + " " + s.value(1).asString() + " " + s.value(2).asString() +
              " " + s.value(3).asString()] = {s.value(4).asDouble(), s.value(5).asDouble(),
                                              s.value(6).asDouble()};
    s.close();
    EXPECT_EQ(sales, expectedSales);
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

TEST_F(FifoTest, SaleConsumesTheOpeningLayerThenTheLaterReceipt) {
    setOpening("A001", "1", 10, 1000, 100);
    store({"BA+", "R1", "02.01", {{"A001", "1", 20, 120}}});
    store({"EA-", "S1", "03.01", {{"A001", "1", 15, 300}}});
    compute();

    EXPECT_EQ(phases, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    const auto s = sales();
    ASSERT_EQ(s.count("EA- S1"), 1u);
    EXPECT_DOUBLE_EQ(s.at("EA- S1").cost, 1600);
    EXPECT_DOUBLE_EQ(s.at("EA- S1").unitCost, 1600.0 / 15);
    EXPECT_DOUBLE_EQ(s.at("EA- S1").value, 4500);
    const auto l = layers();
    EXPECT_DOUBLE_EQ(l.at("NyK  0"), 0);
    EXPECT_DOUBLE_EQ(l.at("BA+ R1 10"), 15);
}

TEST_F(FifoTest, OnlyTheCoveredPartOfALargeSaleIsCosted) {
    store({"BA+", "R1", "02.01", {{"A001", "1", 4, 50}}});
    store({"EA-", "S1", "03.01", {{"A001", "1", 10, 90}}});
    compute();
    EXPECT_DOUBLE_EQ(sales().at("EA- S1").cost, 200);
    EXPECT_DOUBLE_EQ(layers().at("BA+ R1 10"), 0);
}

TEST_F(FifoTest, CustomerReturnReducesItsSaleOrStandsAlone) {
    store({"BA+", "R1", "01.10", {{"A001", "1", 50, 100}}});
    store({"EA-", "S1", "02.01", {{"A001", "1", 10, 200}}});
    storeReturn({"VA-", "V1", "02.05", {{"A001", "1", 3, 180}}}, "S1");
    storeReturn({"VA-", "V2", "02.06", {{"A001", "1", 2, 150}}}, "NOSUCH");
    compute();

    const auto s = sales();
    EXPECT_DOUBLE_EQ(s.at("EA- S1").quantity, 7);
    EXPECT_DOUBLE_EQ(s.at("EA- S1").value, 2000 - 3 * 180);
    EXPECT_DOUBLE_EQ(s.at("EA- S1").cost, 700);
    EXPECT_EQ(s.count("VA- V1"), 0u);
    EXPECT_DOUBLE_EQ(s.at("VA- V2").quantity, -2);
    EXPECT_DOUBLE_EQ(s.at("VA- V2").value, -300);
    EXPECT_DOUBLE_EQ(s.at("VA- V2").cost, -200);
    // 50 received, 7 sold, 2 back on the first open layer.
    EXPECT_DOUBLE_EQ(layers().at("BA+ R1 10"), 45);
}

TEST_F(FifoTest, SupplierReturnReducesItsReceipt) {
    store({"BA+", "R1", "01.10", {{"A001", "1", 20, 100}}});
    store({"BA+", "R2", "01.20", {{"A001", "1", 20, 130}}});
    storeReturn({"SA+", "K1", "01.25", {{"A001", "1", 15, 100}}}, "R1");
    store({"EA-", "S1", "02.01", {{"A001", "1", 10, 200}}});
    compute();
    // 5 left on R1 at 100, the other 5 from R2 at 130.
    EXPECT_DOUBLE_EQ(sales().at("EA- S1").cost, 5 * 100 + 5 * 130);
}

TEST_F(FifoTest, EarlierSaleConsumesButIsNotListed) {
    store({"BA+", "R1", "01.05", {{"A001", "1", 5, 100}}});
    store({"BA+", "R2", "01.06", {{"A001", "1", 5, 200}}});
    store({"EA-", "S1", "02.01", {{"A001", "1", 5, 300}}});
    store({"EA-", "S2", "06.01", {{"A001", "1", 5, 300}}});
    filter.dateFrom = day("03.01");
    compute();
    EXPECT_EQ(listed(stock::FifoDetail::Items, stock::FifoKey::DocNumber),
              (std::vector<std::string>{"S2 5 1000"}));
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
    store({"BA+", "R1", "01.05", {{"A001", "Q'1", 5, 100}, {"A001", "1", 5, 100}}});
    store({"EA-", "S1", "02.01", {{"A001", "Q'1", 2, 300}, {"A001", "1", 3, 300}}});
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
    store({"BA+", "R1", "01.05", {{"A001", "1", 10, 100}, {"A001", "1", 10, 200}}});
    store({"XR-", "T1", "01.10", {{"A001", "1", 4, 0}}});
    store({"EA-", "S1", "02.01", {{"A001", "1", 3, 300}}});
    store({"EA-", "S2", "02.02", {{"A001", "1", 5, 300}}});
    storeReturn({"VA-", "V1", "02.05", {{"A001", "1", 1, 300}}}, "NOSUCH");
    exec("UPDATE FORGFEJ SET UGYFELKOD = 'V000001' WHERE BIZONYLAT IN ('S2', 'V1')");
    filter.customerWhere = "UGYFEL.KOD = 'V000001'";
    compute();
    // The transfer takes 4 of the first layer and S2 the next 5 (the other customer's S1 is not
    // there); the customer's return goes back onto the first layer at 100.
    const auto s = sales();
    EXPECT_EQ(s.count("EA- S1"), 0u);
    EXPECT_DOUBLE_EQ(s.at("XR- T1").cost, 400);
    EXPECT_DOUBLE_EQ(s.at("EA- S2").cost, 500);
    EXPECT_DOUBLE_EQ(s.at("VA- V1").quantity, -1);
    EXPECT_DOUBLE_EQ(s.at("VA- V1").cost, -100);
}

TEST_F(FifoTest, UnchangedFiltersOnlyRegroup) {
    store({"BA+", "R1", "01.05", {{"A001", "1", 10, 100}, {"A002", "3", 10, 50}}});
    store({"EA-", "S1", "02.01", {{"A001", "1", 2, 300}, {"A002", "3", 4, 70}}});
    EXPECT_TRUE(stock::MustComputeFifo(state, filter));
    compute();
    EXPECT_FALSE(stock::MustComputeFifo(state, filter));
    EXPECT_EQ(listed(stock::FifoDetail::Primary, stock::FifoKey::Warehouse),
              (std::vector<std::string>{"1 2 200", "3 4 200"}));
    EXPECT_EQ(listed(stock::FifoDetail::Primary, stock::FifoKey::DocNumber),
              (std::vector<std::string>{"S1 6 400"}));
    filter.articleWhere = "ARU.KOD = 'A001'";
    EXPECT_TRUE(stock::MustComputeFifo(state, filter));
}

TEST_F(FifoTest, ExtraFieldsAreFilledAndTablesGoAtSessionEnd) {
    store({"BA+", "R1", "01.05", {{"A001", "1", 10, 100}}});
    store({"EA-", "S1", "02.01", {{"A001", "1", 2, 300}}});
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
