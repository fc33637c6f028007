/*
 * Checks how the price of a document line is found and how line discounts and list currencies are
 * worked out. The fixture fills the article, price, stock and listing tables; LookupPrice then
 * runs for each case, and both its price and the questions it asked are compared. One PriceQueries
 * object serves these lookups and keeps what the last one found, so the functions reading it must
 * be called after the lookup they ask about.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../core/numberingfixture.h"
#include "documents/bizfelprice.h"

using namespace zerib;
using namespace zerib::documents;

namespace {

// The article T1 of group SZE: one general price row, an average cost of half a filler in
// warehouse 1 and 650 in warehouse 3, listings for three customer groups.
class PriceLookupTest : public test::NumberingFixture {
  protected:
    PriceLookupTest() {
        exec(
            "INSERT INTO ARU (KOD, NEV, CSOPORT1, AFAKULCS, AKTIV) VALUES ('T1', 'Teszt', "
            "'SZE', '27', 'I')");
        exec(
            "INSERT INTO AR (ARUKOD, MIKORTOL, UGYFEL, BESZAR, ELADAR, ELADAR3, ELADARDEV, "
            "DEVBESZAR, DEVARAKCIO) VALUES ('T1', '2020.01.01', 'AKÁRKI', 500, 1000, 800, 0, 2, "
            "1.5)");
        exec(
            "INSERT INTO KESZLET (ARUKOD, RAKTAR, RAKTARON, ATLAGAR) VALUES ('T1', '1', 1, "
            "0.005)");
        exec("INSERT INTO KESZLET (ARUKOD, RAKTAR, RAKTARON, ATLAGAR) VALUES ('T1', '3', 1, 650)");
        exec(
            "INSERT INTO ARUIKOD (ARUKOD, UGYFEL, MIKORTOL, PARUKOD, ELADAR, ENGEDMENY) VALUES "
            "('T1', 'X2', '2020.01.01', 'P-T1', 700, 0)");
        exec(
            "INSERT INTO ARUIKOD (ARUKOD, UGYFEL, MIKORTOL, ELADAR, ENGEDMENY) VALUES ('T1', "
            "'X3', '2020.01.01', 600, 5)");
        // Two rows of one day: the general row wins whatever order the database keeps.
        exec(
            "INSERT INTO ARU (KOD, NEV, CSOPORT1, AFAKULCS, AKTIV) VALUES ('T2', 'Teszt 2', "
            "'NIN', '27', 'I')");
        exec(
            "INSERT INTO AR (ARUKOD, MIKORTOL, UGYFEL, ELADAR) VALUES ('T2', '2020.01.01', 'B', "
            "5)");
        exec(
            "INSERT INTO AR (ARUKOD, MIKORTOL, UGYFEL, ELADAR) VALUES ('T2', '2020.01.01', "
            "'AKÁRKI', 7)");
    }
    // Members are built before the constructor body runs, so this object exists before the rows
    // above are inserted. The lookups find them because they read when called.
    PriceQueries queries{td};
};

}  // namespace

TEST_F(PriceLookupTest, ThePriceComesFromTheListingTheRowInForceOrTheAverageCost) {
    struct Case {
        const char* name;
        PriceCustomer customer;
        PriceRequest request;
        std::vector<int> answers;
        double price;
        std::vector<std::string> questions;
    };
    // Fills a plain forint sale of T1, from which a case changes only what it names. The rate is
    // forints per unit of the currency: 1000 / 400 = 2.5.
    const auto sale = [](const char* column, const char* currency = "HUF", double rate = 1,
                         const char* article = "T1", const char* date = "2026.06.01") {
        return PriceRequest{"EBN", column, article, "1", date, "I", "", currency, rate};
    };
    // With the header moved to warehouse 3, that stock row's 650 is the price as it stands, while
    // warehouse 1's 0.005 counts as no cost and gives way to the purchase price, 500.
    PriceRequest otherWarehouse = sale("ATLAGAR");
    otherWarehouse.HeaderWarehouse = "3";
    PriceRequest supplierCurrency = sale("DEVBESZAR");
    supplierCurrency.SalesFlag = "N";
    supplierCurrency.supplierType = true;
    const std::vector<std::string> asked = {kListedInOtherCurrency};
    // X1 has no listing, so X2's 700 applies. X3's 600 is passed over because of its discount of
    // 5, leaving the general 1000. On a euro sale the reply 1 gives 700 / 400 = 1.75 and the reply
    // 0 gives 0. A customer factor of 0.9 gives 900, but a factor of 0 is ignored rather than
    // making the article free.
    const Case cases[] = {
        {"average cost below a filler takes the purchase price", {}, sale("ATLAGAR"), {}, 500, {}},
        {"average cost of the header's warehouse", {}, otherWarehouse, {}, 650, {}},
        {"the second group's listing first", {"X2", "X1", 1}, sale("ELADAR"), {}, 700, {}},
        {"a listing with a discount is no price", {"X3", "", 1}, sale("ELADAR"), {}, 1000, {}},
        {"forint listing on a euro sale, converted",
         {"X2", "", 1},
         sale("ELADAR", "EUR", 400),
         {1},
         1.75,
         asked},
        {"forint listing on a euro sale, not converted",
         {"X2", "", 1},
         sale("ELADAR", "EUR", 400),
         {0},
         0,
         asked},
        {"before the first row today's row counts",
         {},
         sale("ELADAR", "HUF", 1, "T1", "2019.06.01"),
         {},
         1000,
         {}},
        {"no currency price: the forint one at the rate",
         {},
         sale("ELADARDEV", "EUR", 400),
         {},
         2.5,
         {}},
        {"a forint price on a euro sale", {}, sale("ELADAR", "EUR", 400), {}, 2.5, {}},
        {"customer factor 0.9", {"AKÁRKI", "", 0.9}, sale("ELADAR"), {}, 900, {}},
        {"customer factor 0", {"AKÁRKI", "", 0}, sale("ELADAR"), {}, 1000, {}},
        {"general row first on one day", {}, sale("ELADAR", "HUF", 1, "T2"), {}, 7, {}},
        {"a purchase in currency", {}, supplierCurrency, {}, 2, {}},
        {"no price row at all", {}, sale("ELADAR", "HUF", 1, "A001X"), {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The question list lives in the fixture, so without clearing it one case's question would
        // be counted against the next.
        questions.clear();
        answers = c.answers;
        EXPECT_DOUBLE_EQ(LookupPrice(td, queries, c.customer, c.request), c.price);
        EXPECT_EQ(questions, c.questions);
    }

    // What the lookup leaves open for the line.
    LookupPrice(td, queries, {"X2", "", 1}, sale("ELADAR"));
    EXPECT_TRUE(ListingFound(queries));
    EXPECT_EQ(ListingPartnerCode(queries), "P-T1");
    EXPECT_DOUBLE_EQ(LookedUpAverageCost(queries), 0.005);
    // No customer group here: the search runs but finds nothing, and the listing of the lookup
    // before must no longer show.
    LookupPrice(td, queries, {}, sale("ELADAR"));
    EXPECT_TRUE(ListingSearched(queries));
    EXPECT_FALSE(ListingFound(queries));
    EXPECT_DOUBLE_EQ(PromotionalCurrencyPrice(queries), 1.5);
}

TEST(LinePriceRules, DiscountsByColumnAndCurrencyConversions) {
    struct Case {
        const char* column;
        double articleDiscount, customerPct, discount;
    };
    // For ATLAGAR a negative article discount is kept (-10 against 5 gives -10), but a positive
    // one yields to the customer's (10 against 5 gives 5). BESZAR takes neither.
    const Case cases[] = {
        {"ELADAR", 12, 5, 12},    {"ELADARK", 0, 5, 5},  {"ELADARDEV", 0, 0, 0},
        {"ATLAGAR", -10, 5, -10}, {"ATLAGAR", 10, 5, 5}, {"BESZAR", 12, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_DOUBLE_EQ(LineDiscountFor(c.column, c.articleDiscount, c.customerPct), c.discount);
    }
    EXPECT_DOUBLE_EQ(ConvertListPrice(1000, "HUF", "EUR", 400), 2.5);
    EXPECT_DOUBLE_EQ(ConvertListPrice(2.5, "EUR", "HUF", 400), 1000);
    EXPECT_DOUBLE_EQ(ConvertListPrice(2.5, "EUR", "EUR", 400), 2.5);
    // A rate of 0 leaves the price unconverted, so there is no division by zero.
    EXPECT_DOUBLE_EQ(ConvertListPrice(1000, "HUF", "EUR", 0), 1000);
}
