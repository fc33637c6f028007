// The movement card's statement run for sets of choices without the form: which documents each
// card kind and switch lists, the order of the opening and closing rows, the bound codes, and
// the statement keeping its shape however often it is rebuilt.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/query.h"
#include "platform/text/utf8.h"
#include "stock/karton.h"
#include "test_kartondata.h"

namespace zerib::test {
namespace {

using Rows = std::vector<std::string>;

class MovementCardQueryTest : public CardDataTest {
  protected:
    Rows run(const stock::CardChoices& choices) {
        stock::OpenCard(card, markers, stock::BuildCardFilter(choices), "A001", td.WorkingYear);
        return cardRows(card);
    }

    db::Query card{td.db1, "q_karton"};
    stock::CardMarkers markers;

    void SetUp() override {
        card.SQL().Assign(stock::CardStatement());
        markers = stock::FindCardMarkers(card.SQL().lines());
    }
};

TEST_F(MovementCardQueryTest, EachKindAndSwitchListsItsDocuments) {
    const Rows wh2 = {"NyK@2", "XB+ B2@2", "ZK@2"};
    const Rows wh3 = {"NyK@3", "XS- S3@3", "ZK@3"};
    const auto all = [&](Rows wh1) {
        wh1.insert(wh1.begin(), "NyK@1");
        wh1.push_back("ZK@1");
        wh1.insert(wh1.end(), wh2.begin(), wh2.end());
        wh1.insert(wh1.end(), wh3.begin(), wh3.end());
        return wh1;
    };
    const auto customerRows = [&](Rows wh1, Rows wh2Rows, Rows wh3Rows) {
        Rows rows = {"NyK@1"};
        rows.insert(rows.end(), wh1.begin(), wh1.end());
        rows.insert(rows.end(), {"ZK@1", "NyK@2"});
        rows.insert(rows.end(), wh2Rows.begin(), wh2Rows.end());
        rows.insert(rows.end(), {"ZK@2", "NyK@3"});
        rows.insert(rows.end(), wh3Rows.begin(), wh3Rows.end());
        rows.push_back("ZK@3");
        return rows;
    };

    struct Case {
        const char* name;
        stock::CardChoices choices;
        Rows expected;
    };
    const Case cases[] = {
        {"kind 0, the defaults", {.kind = 0}, all({"XB+ B1@1", "XS- S1@1", "XV R1@1"})},
        {"kind 1 lists as kind 0", {.kind = 1}, all({"XB+ B1@1", "XS- S1@1", "XV R1@1"})},
        {"without orders", {.kind = 0, .orders = false}, all({"XB+ B1@1", "XS- S1@1"})},
        {"with quotes",
         {.kind = 1, .quotes = true},
         all({"XB+ B1@1", "XS- S1@1", "XV R1@1", "EBA Q1@1"})},
        {"with stornos",
         {.kind = 0, .stornos = true},
         all({"XB+ B1@1", "XS- S1@1", "XS- S2@1", "XV R1@1"})},
        {"kind 2 ignores orders, quotes and stornos",
         {.kind = 2, .orders = true, .quotes = true, .stornos = true},
         all({"XB+ B1@1", "XS- S1@1"})},
        {"kind 2 without orders", {.kind = 2, .orders = false}, all({"XB+ B1@1", "XS- S1@1"})},
        {"one warehouse", {.kind = 0, .allWarehouses = false, .warehouse = "3"}, wh3},
        {"one warehouse, kind 2, stornos",
         {.kind = 2, .stornos = true, .allWarehouses = false, .warehouse = "1"},
         {"NyK@1", "XB+ B1@1", "XS- S1@1", "ZK@1"}},
        {"one customer",
         {.kind = 0, .allCustomers = false, .customer = "V000001"},
         customerRows({"XS- S1@1", "XV R1@1"}, {}, {})},
        {"one customer with an apostrophe",
         {.kind = 0, .allCustomers = false, .customer = "O'B"},
         customerRows({}, {}, {"XS- S3@3"})},
        {"a group",
         {.kind = 0, .allCustomers = false, .byGroup = true, .groupCustomers = "V000001,S000002,"},
         customerRows({"XS- S1@1", "XV R1@1"}, {"XB+ B2@2"}, {})},
        {"a group without customers adds no condition",
         {.kind = 0, .allCustomers = false, .byGroup = true, .groupCustomers = ""},
         all({"XB+ B1@1", "XS- S1@1", "XV R1@1"})},
        {"a group, kind 2, one warehouse",
         {.kind = 2,
          .stornos = true,
          .allWarehouses = false,
          .warehouse = "1",
          .allCustomers = false,
          .byGroup = true,
          .groupCustomers = "V000002,S000001,"},
         {"NyK@1", "XB+ B1@1", "ZK@1"}},
        {"local warehouses",
         {.kind = 0, .warehouseCondition = "And SZ_RAKTAR.HELYI = 'I'"},
         {"NyK@1", "XB+ B1@1", "XS- S1@1", "XV R1@1", "ZK@1", "NyK@3", "XS- S3@3", "ZK@3"}},
        {"a typed warehouse overrides the local condition for the stock rows only",
         {.kind = 0,
          .allWarehouses = false,
          .warehouse = "2",
          .warehouseCondition = "And SZ_RAKTAR.HELYI = 'I'"},
         {"NyK@2", "ZK@2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.choices), c.expected);
    }
    EXPECT_TRUE(reports.empty());
}

TEST_F(MovementCardQueryTest, StockRowsFrameEachWarehouseWithTheirFigures) {
    setOpening("A001", "3", 0, 0, 0);
    exec(
        "UPDATE KESZLET SET BIZONYITO = 2, ATLAGAR = 3100, RAKTARON = 47 WHERE ARUKOD = 'A001' "
        "AND RAKTAR = '1'");
    run({.kind = 0});
    struct Expected {
        const char* row;
        double price, quantity;
    };
    // The opening price is the opening value per unit, 0 without an opening quantity; the
    // opening quantity adds BIZONYITO; the closing row holds the stored stock and average.
    const Expected expected[] = {{"NyK@1", 3000, 42}, {"XB+ B1@1", 1000, 10}, {"ZK@1", 3100, 47},
                                 {"NyK@3", 0, 0},     {"XS- S3@3", 1000, 1},  {"ZK@3", 0, 0}};
    std::vector<std::string> seen;
    for (card.First(); !card.Eof(); card.Next()) {
        const std::string row = rowOf(card);
        for (const Expected& e : expected)
            if (row == e.row) {
                SCOPED_TRACE(row);
                seen.push_back(row);
                EXPECT_DOUBLE_EQ(card.FieldByName("INPUTAR").AsFloat(), e.price);
                EXPECT_DOUBLE_EQ(card.FieldByName("MENNYISEG").AsFloat(), e.quantity);
                if (row.starts_with("NyK") || row.starts_with("ZK")) {
                    EXPECT_DOUBLE_EQ(card.FieldByName("AR").AsFloat(), e.price);
                    EXPECT_DOUBLE_EQ(card.FieldByName("NETTOAR").AsFloat(), e.price);
                }
            }
    }
    EXPECT_EQ(seen.size(), std::size(expected));
    // A line's price after its discount; the opening row's dates are blank, the closing row's
    // begin with "»".
    card.First();
    EXPECT_EQ(text::trim(card.FieldByName("TELJKELT").AsString()), "");
    card.Next();
    EXPECT_DOUBLE_EQ(card.FieldByName("ENG").AsFloat(), 10);
    EXPECT_DOUBLE_EQ(card.FieldByName("AR").AsFloat(), 900);
    EXPECT_EQ(card.FieldByName("UGYFELKOD").AsString(), "S000001");
    EXPECT_EQ(card.FieldByName("KESZLIRANY").AsInteger(), 1);
    card.Last();
    EXPECT_EQ(card.FieldByName("TELJKELT").AsString(), "»         ");
    EXPECT_EQ(card.FieldByName("UGYFELNEV").AsString(), "Záró készlet");
    EXPECT_DOUBLE_EQ(stock::OpeningPrice(td, "A001", "1"), 3000);
    EXPECT_DOUBLE_EQ(stock::OpeningPrice(td, "A001", "3"), 0);
    EXPECT_DOUBLE_EQ(stock::OpeningPrice(td, "A001", "9"), 0);
}

TEST_F(MovementCardQueryTest, RebuildingKeepsTheStatementsShape) {
    const std::vector<std::string> original = card.SQL().lines();
    ASSERT_GE(markers.where1, 0);
    ASSERT_GT(markers.where2, markers.where1);
    ASSERT_GT(markers.where3, markers.where2);
    for (int i = 0; i < 20; ++i) {
        stock::CardChoices choices{.kind = i % 3, .stornos = i % 2 == 0};
        choices.allWarehouses = i % 4 != 0;
        choices.warehouse = "1";
        choices.allCustomers = i % 5 != 0;
        choices.byGroup = i % 2 == 1;
        choices.customer = "V000001";
        choices.groupCustomers = "V000001,V000002,";
        run(choices);
    }
    const std::vector<std::string>& now = card.SQL().lines();
    ASSERT_EQ(now.size(), original.size());
    for (std::size_t i = 0; i < now.size(); ++i) {
        const int at = static_cast<int>(i);
        if (at != markers.where1 && at != markers.where2 && at != markers.where3) {
            EXPECT_EQ(now[i], original[i]) << i;
        }
    }
    EXPECT_EQ(run({.kind = 0, .allWarehouses = false, .warehouse = "3"}),
              (Rows{"NyK@3", "XS- S3@3", "ZK@3"}));
}

}  // namespace
}  // namespace zerib::test
