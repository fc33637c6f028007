/*
 * Checks the limits that a document line must keep: its price against the minimum, its quantity
 * against free stock, and its warehouse against the site. The price and warehouse verdicts are
 * worked out from plain values. The stock tests write documents and let the database triggers
 * update KESZLET, then compare the single reads with the look-ups gathered for a whole document.
 * Each test starts from the demo stock, of which warehouse 1 holds 40 pieces of A001.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "../core/numberingfixture.h"
#include "documents/bizfellimits.h"

using namespace zerib;
using namespace zerib::documents;

TEST(LinePriceLimits, TheMinimumPriceRefusesAsksOrPasses) {
    struct Case {
        const char* name;
        PriceCheck check;
        bool passes, mayAsk;
        std::string message;
    };
    // The common base is article T1 with a minimum of 1200; a case then changes just what it is
    // about, and other fields keep their defaults.
    const auto line = [](double list) {
        PriceCheck c;
        c.code = "T1";
        c.listPrice = list;
        c.minimum = 1200;
        return c;
    };
    PriceCheck asking = line(1150);
    asking.askingMode = true;
    // The minimum is kept in forints, so at a rate of 400 it becomes 1200 / 400 = 3. A price of
    // 1.5 is more than one unit short and is refused; the message shows it rounded to 2.
    PriceCheck euro = line(1.5);
    euro.rate = 400;
    // At 2.5 the price is 0.5 below 3, less than one unit, and passes, just as 1199.5 does against
    // 1200 in forints.
    PriceCheck euroEnough = line(2.5);
    euroEnough.rate = 400;
    // The list price is high enough, but 1300 less 10 % is 1170. The largest discount that still
    // keeps 1200 is 100 / 1300, which is the 7.69 % of the message.
    PriceCheck discounted = line(1300);
    discounted.discountPct = 10;
    PriceCheck anyPrice = line(100);
    anyPrice.anyPrice = true;
    PriceCheck raiseOnlyLower = line(450);
    raiseOnlyLower.raiseOnlyBase = 500;
    // 550 is accepted although it is far below the minimum of 1200: where a price may just be
    // raised, the original 500 is the limit it is compared with.
    PriceCheck raiseOnlyHigher = line(550);
    raiseOnlyHigher.raiseOnlyBase = 500;
    // So small a price counts as giving the article away. Asking mode is switched on to show that
    // it does not soften this refusal into a question.
    PriceCheck givenAway = line(0.004);
    givenAway.askingMode = true;
    const Case cases[] = {
        {"below the minimum", line(1150), false, false,
         "Cikk kódja: T1\rTúl alacsony ár,\ra minimális eladási ár (1200) nagyobb,\rmint a "
         "megadott ár (1150)"},
        {"below the minimum, asked", asking, false, true, ""},
        {"less than a forint short", line(1199.5), true, false, ""},
        {"euro at rate 400: 3 is the minimum", euro, false, false,
         "Cikk kódja: T1\rTúl alacsony ár,\ra minimális eladási ár (3) nagyobb,\rmint a "
         "megadott ár (2)"},
        {"euro less than a unit short", euroEnough, true, false, ""},
        {"only the discounts bring it below", discounted, false, false,
         "Cikk kódja: T1\rAz engedményekkel csökkentett ár 1170 lenne.\r\nEz kevesebb, mint a "
         "minimális ár, ami 1200\r\nA megadható legnagyobb engedmény  7.69 %"},
        {"a customer passing any price", anyPrice, true, false, ""},
        {"raise only: lower refused", raiseOnlyLower, false, false,
         "Cikk kódja: T1\rAz eredeti ár (500) csak nagyobbra írható át."},
        {"raise only: higher accepted", raiseOnlyHigher, true, false, ""},
        {"given away, never asked", givenAway, false, false, kGivenAwayText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PriceVerdict v = CheckPrice(c.check);
        EXPECT_EQ(v.passes, c.passes);
        EXPECT_EQ(v.mayAsk, c.mayAsk);
        // An empty expected text means that the message is not compared, so a case that asks may
        // carry wording of its own.
        if (!c.message.empty()) {
            EXPECT_EQ(v.message, c.message);
        }
    }
    // A discount of 5 is below the original 10 and passes; 12 would raise it and is refused.
    EXPECT_TRUE(CheckLowerOnlyDiscount("T1", 5, 10).passes);
    EXPECT_EQ(CheckLowerOnlyDiscount("T1", 12, 10).message,
              "Cikk kódja: T1\rAz eredeti engedmény (10) csak kisebbre írható át.");
    EXPECT_EQ(ShortageText("1", "A001", 2, 1),
              "1 A001\rNincs ennyi kiadható készlet!\r+ Mennyiség:2\rSzabad készlet:1");
}

namespace {

class StockLimitsTest : public test::NumberingFixture {
  protected:
    // A stored line of a type moving or reserving stock; the triggers keep KESZLET.
    void document(const std::string& type, const std::string& number, const std::string& article,
                  double quantity) {
        // The header and its line are written active, for that is what makes them count in the
        // stock. The inactive document W1 further down leaves the stock untouched.
        exec("insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, RAKTAR) values ('" +
             type + "', '" + number + "', 1, 'I', 'N', '1')");
        exec(
            "insert into FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, MENNYISEG, "
            "AKTIV) values ('" +
            type + "', '" + number + "', 1, 10, '1', '" + article + "', " +
            std::to_string(quantity) + ", 'I')");
    }
};

}  // namespace

TEST_F(StockLimitsTest, FreeStockIsOnHandLessReserved) {
    EXPECT_DOUBLE_EQ(FreeStockAt(td, "1", "A001"), 40);
    document("EBN", "N1", "A001", 5);  // issued
    EXPECT_DOUBLE_EQ(FreeStockAt(td, "1", "A001"), 35);
    document("EBF", "F1", "A001", 4);  // reserved: on hand stays, free goes down
    // The cast gives the text "35" without decimals, so it can be compared as a string.
    EXPECT_EQ(column("select cast(RAKTARON as integer) from KESZLET where ARUKOD = 'A001' and "
                     "RAKTAR = '1'"),
              std::vector<std::string>{"35"});
    EXPECT_DOUBLE_EQ(FreeStockAt(td, "1", "A001"), 31);
    // Where nothing is available the answer is 0, a plain number the caller can calculate with.
    EXPECT_DOUBLE_EQ(FreeStockAt(td, "2", "A001"), 0);
}

// The look-ups a walk over a document's lines reads at once answer as the single reads do:
// a stock article and a service, a warehouse of another site and an unknown one, free stock
// with and without a stock row; a code no line of the document holds is left to the caller.
TEST_F(StockLimitsTest, ADocumentsLineLookupsAnswerAsTheSingleReads) {
    document("EBF", "F1", "A001", 4);  // reserved: 36 of 40 free
    exec(
        "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, RAKTAR) values "
        "('EBN', 'W1', 1, 'N', 'N', '1')");
    // These lines are inactive, so A001 keeps its 36 free pieces, although two of them would issue
    // it from warehouse 1.
    const auto line = [&](int row, const char* warehouse, const char* article) {
        exec(
            "insert into FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, MENNYISEG, "
            "AKTIV) values ('EBN', 'W1', 1, " +
            std::to_string(row) + ", '" + warehouse + "', '" + article + "', 1, 'N')");
    };
    line(10, "1", "A001");
    line(20, "2", "A001");
    line(30, "1", "S001");
    line(40, "1", "A001");
    // Warehouse 9 does not exist, yet it stands on a line; the last checks depend on that
    // difference.
    line(50, "9", "B001");
    // Built after the lines are stored, since it answers for the articles and warehouses it finds
    // on them. A001 occurs twice in warehouse 1, which must not double its free stock.
    const DocumentLineLookups lookups(td, "EBN", "W1", 1);

    // Three answers are possible: a stock article, an article without stock such as a service, and
    // no value when the code is on no line of this document.
    EXPECT_EQ(lookups.stocked("A001"), std::optional<bool>(true));
    EXPECT_EQ(lookups.stocked("S001"), std::optional<bool>(false));
    EXPECT_EQ(lookups.stocked("K001"), std::nullopt);
    for (const auto& [warehouse, article] :
         {std::pair{"1", "A001"}, {"2", "A001"}, {"1", "S001"}, {"9", "B001"}})
        EXPECT_EQ(lookups.freeStock(warehouse, article),
                  std::optional<double>(FreeStockAt(td, warehouse, article)))
            << warehouse << " " << article;
    EXPECT_EQ(lookups.freeStock("1", "A001"), std::optional<double>(36));
    // Warehouse 3 is on no line, so the result is empty and not 0; the caller has to read it
    // singly.
    EXPECT_EQ(lookups.freeStock("3", "A001"), std::nullopt);

    const DocumentLineLookups::Warehouse* own = lookups.warehouse("1");
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->found);
    EXPECT_EQ(own->site, "01");
    EXPECT_EQ(own->name, "Főraktár");
    const DocumentLineLookups::Warehouse* other = lookups.warehouse("2");
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->site, "02");
    EXPECT_FALSE(CheckLineWarehouse(other->site, "01", "2", "", "").passes);
    const DocumentLineLookups::Warehouse* unknown = lookups.warehouse("9");
    ASSERT_NE(unknown, nullptr);
    // A warehouse on a line but not in the table gives an entry marked as not found, while one on
    // no line gives a null pointer. The caller must check both before using the site.
    EXPECT_FALSE(unknown->found);
    EXPECT_EQ(lookups.warehouse("3"), nullptr);
}

TEST_F(StockLimitsTest, TheMinimumComesFromTheAverageCostOrThePurchasePrice) {
    // The demo groups build on the purchase price: the price row's minimum stands.
    EXPECT_DOUBLE_EQ(MinimumPrice(td, "A001", "1", 3300), 3300);
    exec("update SZ_ACSOP1 set MINIMAR = 'ATLAGAR', MINARRES = 20 where KOD = 'SZE'");
    exec("update KESZLET set ATLAGAR = 1000 where ARUKOD = 'A001' and RAKTAR = '1'");
    // The group now builds on the average cost, so the minimum is 1000 plus 20 %, that is 1200,
    // and the 3300 passed in is ignored.
    EXPECT_DOUBLE_EQ(MinimumPrice(td, "A001", "1", 3300), 1200);
    // No stock row in the warehouse: the price row's purchase price plus margin.
    EXPECT_DOUBLE_EQ(MinimumPrice(td, "A001", "3", 3600), 3600);
    // An average cost of nothing falls back on the price row too.
    exec("update KESZLET set ATLAGAR = 0 where ARUKOD = 'A001' and RAKTAR = '1'");
    EXPECT_DOUBLE_EQ(MinimumPrice(td, "A001", "1", 3600), 3600);
}

TEST(LineWarehouse, AnotherSitesWarehouseAndATransferIntoItselfAreRefused) {
    struct Case {
        const char* name;
        std::string site, code, sequence;
        WarehouseVerdict verdict;
    };
    const Case cases[] = {
        {"no site", "", "1", "NAGYKER", {}},
        {"a blank site counts as the own one", " ", "1", "NAGYKER", {}},
        {"the own site", "01", "1", "NAGYKER", {}},
        {"another site", "02", "2", "NAGYKER", {false, "A raktár másik telephelyen (02) van!"}},
        {"a transfer into its own warehouse", "01", "1", "RKOZI-", {false, kSameWarehouses}},
        {"a transfer into another warehouse", "01", "3", "RKOZI+", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The own site is 01 and the document's own warehouse is 1. Having the line in warehouse 1
        // is a fault just for the transfer sequence; with NAGYKER the same code passes.
        const WarehouseVerdict v = CheckLineWarehouse(c.site, "01", c.code, c.sequence, "1");
        EXPECT_EQ(v.passes, c.verdict.passes);
        EXPECT_EQ(v.message, c.verdict.message);
    }
}
