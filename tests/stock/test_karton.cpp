// The movement card's statement run for sets of choices without the form: which documents each
// card kind and switch lists, the order of the opening and closing rows, the bound codes, and
// the statement keeping its shape however often it is rebuilt.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/db/query.h"
#include "platform/text/utf8.h"
#include "stock/karton.h"
#include "storedhistory.h"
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
    const std::string b1 = "BBK " + receipt + "@1", s1 = "EBN " + sale + "@1",
                      s2 = "EBN " + cancelled + "@1", s2Storno = "EBN " + storno + "@1",
                      r1 = "EBR " + order + "@1", b2 = "BBK " + receipt2 + "@2",
                      s3 = "EBN " + shopSale + "@3";
    const Rows wh2 = {"NyK@2", b2, "ZK@2"};
    const Rows wh3 = {"NyK@3", s3, "ZK@3"};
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
        {"kind 0, the defaults", {.kind = 0}, all({b1, s1, r1})},
        {"kind 1 lists as kind 0", {.kind = 1}, all({b1, s1, r1})},
        {"without orders", {.kind = 0, .orders = false}, all({b1, s1})},
        {"with quotes", {.kind = 1, .quotes = true}, all({b1, s1, r1, "EBA " + quote + "@1"})},
        {"with stornos", {.kind = 0, .stornos = true}, all({b1, s1, s2, s2Storno, r1})},
        {"kind 2 ignores orders, quotes and stornos",
         {.kind = 2, .orders = true, .quotes = true, .stornos = true},
         all({b1, s1})},
        {"kind 2 without orders", {.kind = 2, .orders = false}, all({b1, s1})},
        {"one warehouse", {.kind = 0, .allWarehouses = false, .warehouse = "3"}, wh3},
        {"one warehouse, kind 2, stornos",
         {.kind = 2, .stornos = true, .allWarehouses = false, .warehouse = "1"},
         {"NyK@1", b1, s1, "ZK@1"}},
        {"one customer",
         {.kind = 0, .allCustomers = false, .customer = "V000001"},
         customerRows({s1, r1}, {}, {})},
        {"one customer with an apostrophe",
         {.kind = 0, .allCustomers = false, .customer = "O'B"},
         customerRows({}, {}, {s3})},
        {"a group",
         {.kind = 0, .allCustomers = false, .byGroup = true, .groupCustomers = "V000001,S000002,"},
         customerRows({s1, r1}, {b2}, {})},
        {"a group without customers adds no condition",
         {.kind = 0, .allCustomers = false, .byGroup = true, .groupCustomers = ""},
         all({b1, s1, r1})},
        {"a group, kind 2, one warehouse",
         {.kind = 2,
          .stornos = true,
          .allWarehouses = false,
          .warehouse = "1",
          .allCustomers = false,
          .byGroup = true,
          .groupCustomers = "V000002,S000001,"},
         {"NyK@1", b1, "ZK@1"}},
        {"local warehouses",
         {.kind = 0, .warehouseCondition = "And SZ_RAKTAR.HELYI = 'I'"},
         {"NyK@1", b1, s1, r1, "ZK@1", "NyK@3", s3, "ZK@3"}},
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

// The figures the card prints beside a line are read off the line it lists, of the document's
// version in force: a receipt stored again at another quantity, and a transfer stored again
// from another warehouse, each keep a line of the same number in their retired first version,
// with the average and the warehouse it had then.
TEST_F(MovementCardQueryTest, ALinesAverageAndSendingWarehouseAreThoseOfTheVersionInForce) {
    EntryStore entry(td);
    const std::string receipt3 =
        StoreEntryVersion(td, entry, "BBK", "S000001", day("08.10"), {{"A001", 10}});
    ASSERT_EQ(
        StoreEntryVersion(td, entry, "BBK", "S000001", day("08.10"), {{"A001", 30}}, receipt3, 2),
        receipt3);
    const std::string transfer =
        StoreMovement(td, "MR-", "1", day("08.11"), {{"3", "A001", 2, 1000}});
    ASSERT_EQ(
        StoreMovement(td, "MR-", "1", day("08.11"), {{"2", "A001", 2, 1000}}, {}, transfer, 2),
        transfer);
    const auto lineOf = [this](const std::string& type, const std::string& number, int version,
                               const std::string& column) {
        const std::vector<std::string> v = this->column(
            "SELECT " + column + " FROM FORGSOR WHERE TIPUS = '" + type + "' AND BIZONYLAT = '" +
            number + "' AND VERZIO = " + std::to_string(version));
        return v.empty() ? std::string("<none>") : v.front();
    };
    const int line = std::stoi(lineOf("BBK", receipt3, 2, "TETELSOR"));
    ASSERT_EQ(lineOf("BBK", receipt3, 1, "TETELSOR"), std::to_string(line));
    const auto cost = stock::LineAverageCost(td, "BBK", receipt3, line);
    ASSERT_TRUE(cost);
    EXPECT_DOUBLE_EQ(*cost, std::stod(lineOf("BBK", receipt3, 2, "ATLAGAR")));
    // The retired receipt's line was costed at another average: the card could tell them apart.
    EXPECT_NE(lineOf("BBK", receipt3, 1, "ATLAGAR"), lineOf("BBK", receipt3, 2, "ATLAGAR"));
    EXPECT_EQ(
        stock::SendingWarehouse(td, transfer, std::stoi(lineOf("MR+", transfer, 2, "TETELSOR"))),
        stock::WarehouseNameOf(td, "2"));
    EXPECT_NE(stock::WarehouseNameOf(td, "2"), stock::WarehouseNameOf(td, "3"));
}

// ---- the stored quarter (storedhistory)

class MovementCardHistoryTest : public StoredHistoryTest {
  protected:
    // "TIPUS BIZONYLAT@RAKTAR quantity" of every row of the card, "S"/"X" after a storno pair's.
    Rows run(const std::string& article, const stock::CardChoices& choices) {
        db::Query card{td.db1, "q_karton"};
        card.SQL().Assign(stock::CardStatement());
        const stock::CardMarkers markers = stock::FindCardMarkers(card.SQL().lines());
        stock::OpenCard(card, markers, stock::BuildCardFilter(choices), article, td.WorkingYear);
        Rows rows;
        for (card.First(); !card.Eof(); card.Next()) {
            const std::string number = text::trim(card.FieldByName("BIZONYLAT").AsString());
            const std::string storno = text::trim(card.FieldByName("STORNOJEL").AsString());
            char quantity[16];
            std::snprintf(quantity, sizeof quantity, "%g", card.FieldByName("MENNYISEG").AsFloat());
            rows.push_back(text::trim(card.FieldByName("TIPUS").AsString()) +
                           (number.empty() ? "" : " " + number) + "@" +
                           text::trim(card.FieldByName("RAKTAR").AsString()) + " " + quantity +
                           (storno == "N" ? "" : " " + storno));
        }
        return rows;
    }
};

// The cards of the stored quarter's articles, worked out by hand from storedhistory.cpp: the
// demo's opening rows, each stored document's lines, and the closing row with the quantity on
// hand (the open delivery note's 2 B002 have left it).
TEST_F(MovementCardHistoryTest, TheStoredQuartersCardsForEachKindAndSwitch) {
    const auto& h = history;
    const Rows b001 = {"NyK@1 100", "EBN " + h.janAlfa + "@1 20", "EBN " + h.febInvoiced + "@1 8",
                       "ZK@1 72"};
    Rows b001Stornos = b001;
    b001Stornos.insert(b001Stornos.begin() + 2,
                       {"EBN " + h.febBeta + "@1 10 X", "EBN " + h.febBetaStorno + "@1 10 S"});
    // The credit note restates Béta's line: the 4 taken back, the 3 kept.
    const auto b002 = [&](bool notes) {
        Rows rows = {"NyK@1 25", "BBK " + h.receipt2 + "@1 5", "EBN " + h.janBeta + "@1 4",
                     "EBN " + h.janCash + "@1 1"};
        if (notes) rows.push_back("EBS " + h.openNote + "@1 2");
        rows.insert(rows.end(), {"SBK " + h.supplierReturn + "@1 1", "MR- " + h.transfer + "@1 5",
                                 "EBN " + h.creditNote + "@1 -4", "EBN " + h.creditNote + "@1 3",
                                 "ZK@1 18", "NyK@2 0", "MR+ " + h.transfer + "@2 5", "ZK@2 5"});
        return rows;
    };
    const Rows k001 = {"NyK@3 15",
                       "EBN " + h.janBeta + "@3 2",
                       "EBN " + h.marKovacs + "@3 3",
                       "ML- " + h.shortage + "@3 1",
                       "EB0 " + h.seriesDraft + "@3 3",
                       "ZK@3 9"};
    Rows k001Booked = k001;
    k001Booked.erase(k001Booked.begin() + 4);
    struct Case {
        const char* name;
        std::string article;
        stock::CardChoices choices;
        Rows expected;
    };
    const Case cases[] = {
        {"the cancelled invoice and its storno left out", "B001", {.kind = 0}, b001},
        {"both shown when asked", "B001", {.kind = 0, .stornos = true}, b001Stornos},
        {"the accounting card never shows them", "B001", {.kind = 2, .stornos = true}, b001},
        {"a delivery note moves the goods", "B002", {.kind = 1}, b002(true)},
        {"the accounting card books no delivery note", "B002", {.kind = 2}, b002(false)},
        {"the series draft is shown as an order", "K001", {.kind = 0}, k001},
        {"without orders", "K001", {.kind = 0, .orders = false}, k001Booked},
        {"the accounting card", "K001", {.kind = 2}, k001Booked},
        {"one customer",
         "A001",
         {.kind = 0, .allCustomers = false, .customer = "V000001"},
         {"NyK@1 40", "EBN " + h.janAlfa + "@1 5", "EBD " + h.euroInvoice + "@1 4",
          "VBN " + h.customerReturn + "@1 2", "ZK@1 43", "NyK@3 5", "ZK@3 5"}},
        {"one warehouse",
         "A001",
         {.kind = 0, .allWarehouses = false, .warehouse = "3"},
         {"NyK@3 5", "ZK@3 5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.article, c.choices), c.expected);
    }
}

// A sale left in entry at another desk (header and a line written under its temporary number)
// is no movement: no card lists it, whatever the kind. (The closing row is the quantity on hand
// the stock triggers keep, which holds the lines as they are written; it is not compared here.)
TEST_F(MovementCardHistoryTest, ASaleStillInEntryIsNoMovement) {
    const auto& h = history;
    const Rows b001 = {"NyK@1 100", "EBN " + h.janAlfa + "@1 20", "EBN " + h.febInvoiced + "@1 8"};
    EntryStore draft(td);
    OpenDraft(draft, "EBN", "V000001", day("03.12"), {{"B001", 2.5, 1234.56}},
              {{"KESZLIRANY", "-1"}});
    for (const int kind : {0, 1, 2}) {
        SCOPED_TRACE(kind);
        Rows rows = run("B001", {.kind = kind});
        ASSERT_FALSE(rows.empty());
        rows.pop_back();
        EXPECT_EQ(rows, b001);
    }
    draft.leave();
}

TEST_F(MovementCardQueryTest, StockRowsFrameEachWarehouseWithTheirFigures) {
    setOpening("A001", "3", 0, 0, 0);
    exec(
        "UPDATE KESZLET SET BIZONYITO = 2, ATLAGAR = 3100, RAKTARON = 47 WHERE ARUKOD = 'A001' "
        "AND RAKTAR = '1'");
    run({.kind = 0});
    struct Expected {
        std::string row;
        double price, quantity;
    };
    // The opening price is the opening value per unit, 0 without an opening quantity; the
    // opening quantity adds BIZONYITO; the closing row holds the stored stock and average.
    const Expected expected[] = {
        {"NyK@1", 3000, 42}, {"BBK " + receipt + "@1", 1000, 10}, {"ZK@1", 3100, 47},
        {"NyK@3", 0, 0},     {"EBN " + shopSale + "@3", 1000, 1}, {"ZK@3", 0, 0}};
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
              (Rows{"NyK@3", "EBN " + shopSale + "@3", "ZK@3"}));
}

}  // namespace
}  // namespace zerib::test
