/*
 * Checks how prices, stock and barcodes are filled into the work table of an article list. The
 * fixture inserts articles whose price, partner, stock and barcode rows each bring out one rule,
 * such as rounding, group precedence or missing data. A test adjusts a common set of settings,
 * builds a new list, runs the fill and reads the rows back from the work table. The multiplier and
 * the two price groups belong to the list and not to the settings, so they must be set between
 * building the table and filling it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "datfixture.h"
#include "masterdata/arulista.h"
#include "masterdata/arulistaprices.h"
#include "platform/db/statement.h"

using namespace zerib;
using namespace zerib::masterdata;

namespace {

// Later than the 2026.01.01 on which the inserted price and partner rows start, so they are in
// force.
constexpr const char* kPriceDate = "2026.12.13";

// Articles P1..P6 of their own, with price rows, partner rows of two customer groups, stock
// and barcodes; the demo customer V000001 is of the group VISZONT. P4 still has the VAT code
// "25", replaced by "27" since 2012.
class ArulistaPricesTest : public test::TdFixture {
  protected:
    ArulistaPricesTest() {
        td.LoginUserCode = "ADM";
        for (const char* code : {"P1", "P2", "P3", "P4", "P5", "P6"})
            exec(std::string("INSERT INTO ARU (KOD, NEV, CSOPORT1, AFAKULCS, AKTIV) VALUES ('") +
                 code + "', 'Próba " + code + "', 'KON', '" +
                 (std::string(code) == "P4" ? "25" : "27") + "', 'I')");
        // The purchase prices have more decimals than the list keeps: 500.555 becomes 500.56,
        // 1.23456 becomes 1.235 and 2.3456 becomes 2.346. ELADAR and ELADARB are the wholesale net
        // and gross, ELADARK and ELADARKB the retail pair.
        price("P1", "DEVIZANEM, BESZAR, DEVBESZAR, DEVARAKCIO, ELADAR, ELADARB, ELADARK, ELADARKB",
              "'USD', 500.555, 1.23456, 2.3456, 1000, 1270, 1100, 1397");
        // A customer group's row of the same day must not win over the general one.
        exec(
            "INSERT INTO AR (ARUKOD, MIKORTOL, UGYFEL, ELADAR, ELADARB) VALUES "
            "('P1', '2026.01.01', 'VISZONT', 1, 1)");
        // No gross price is stored here, so the fill has to work one out from the VAT rate.
        price("P2", "ELADAR, ELADARDEV, EDEVIZANEM", "3000, 12.3456, 'EUR'");
        price("P3", "ELADAR, ELADARB", "700, 889");
        // The values are PARUKOD, ELADAR, ELADARDEV, EDEVIZANEM and ENGEDMENY. P1 has a partner
        // code and a 10 percent discount but no partner price; P3 has a price for each of two
        // groups; P4 has only a currency price. P5 gets no price or partner row at all.
        partner("P1", "VISZONT", "'V-P1', 0, 0, NULL, 10");
        partner("P3", "VISZONT", "'V-P3', 500, 0, NULL, 0");
        partner("P3", "NAGY", "'N-P3', 800, 0, NULL, 0");
        partner("P4", "VISZONT", "'V-P4', 0, 5, 'EUR', 0");
        // The free stock of P1 is summed over both warehouses: (7 - 2) + (1 - 0) = 6. P2 has
        // nothing in stock and 3 reserved, which gives -3.
        exec(
            "INSERT INTO KESZLET (ARUKOD, RAKTAR, RAKTARON, FOGLALVA, SZ_RENDELT) VALUES "
            "('P1', '1', 7, 2, 4)");
        exec("INSERT INTO KESZLET (ARUKOD, RAKTAR, RAKTARON, FOGLALVA) VALUES ('P1', '2', 1, 0)");
        exec("INSERT INTO KESZLET (ARUKOD, RAKTAR, RAKTARON, FOGLALVA) VALUES ('P2', '1', 0, 3)");
        // Two digits complete each barcode to 13, from 5991234000010 to 5991234000029.
        for (int i = 10; i < 30; ++i)
            exec("INSERT INTO ARUEAN (ARUKOD, VONALKOD) VALUES ('P6', '59912340000" +
                 std::to_string(i) + "')");
        exec("INSERT INTO ARUEAN (ARUKOD, VONALKOD) VALUES ('P2', '5991234000001')");
    }
    // Columns and values are pasted into the statement as they are, so they must match in number
    // and order, and texts need their own quotes. The row is the general one, for the customer
    // AKÁRKI.
    void price(const char* code, const std::string& columns, const std::string& values) {
        exec(std::string("INSERT INTO AR (ARUKOD, MIKORTOL, UGYFEL, ") + columns + ") VALUES ('" +
             code + "', '2026.01.01', 'AKÁRKI', " + values + ")");
    }
    // The values have to follow the order of the last five columns named here.
    void partner(const char* code, const char* group, const std::string& values) {
        exec(std::string("INSERT INTO ARUIKOD (ARUKOD, UGYFEL, MIKORTOL, PARUKOD, ELADAR, "
                         "ELADARDEV, EDEVIZANEM, ENGEDMENY) VALUES ('") +
             code + "', '" + group + "', '2026.01.01', " + values + ")");
    }
    // A list of P1..P6 filled with the settings.
    ArticleList filled(const PriceFillSettings& settings, double multiplier = 1,
                       const std::string& group = "", const std::string& group2 = "") {
        ArticleList list(td);
        ArticleListFilters filters;
        filters.active = true;
        // With "P" at both ends the range holds the codes that begin with P, which are the six
        // articles.
        filters.codeFrom = filters.codeTo = "P";
        EXPECT_TRUE(list.BuildWorkTable(filters, "", false));
        // The fill takes these from the list, so they have to be set before it runs.
        list.PriceMultiplier = multiplier;
        list.PriceGroup = group;
        list.PriceGroup2 = group2;
        FillPricesAndStock(td, list, settings, StockQuery(td.HasConsumption, false, ""));
        return list;
    }
    // The common start of the cases: no discount and no restriction to listed articles. What is
    // not set here keeps the default of the struct, so a case states only what it changes.
    static PriceFillSettings settings() {
        PriceFillSettings s;
        s.priceDate = kPriceDate;
        s.discount = false;
        s.listedOnly = false;
        return s;
    }
    std::vector<std::string> codes(const ArticleList& list) {
        return column("SELECT KOD FROM " + list.WorkTable() + " ORDER BY KOD");
    }
};

// What one row of the work table must hold after a fill.
struct Expected {
    // Columns not named in a row are not checked.
    const char* code;
    std::vector<std::pair<const char*, double>> numbers;
    std::vector<std::pair<const char*, std::string>> texts;
};

struct FillCase {
    // The function changes the settings of this case alone, while the multiplier and the groups
    // are passed on to the list.
    const char* what;
    std::function<void(PriceFillSettings&)> set;
    double multiplier;
    const char* group;
    const char* group2;
    std::vector<Expected> rows;
};

}  // namespace

// Each case fills a new work table, so no values come over from another case. Within a fill, an
// article without rows of its own must not keep the values of the one before it.
TEST_F(ArulistaPricesTest, TheFillWritesEachRowFromItsOwnPricesOnly) {
    // The demo customer's group has a 10 percent discount on P1, so the net price is 1000 x 1.1 x
    // 0.9 = 990. The list price stays 1000, without multiplier or discount.
    auto wholesaleForCustomer = [](PriceFillSettings& s) {
        s.discount = true;
        s.customer = "V000001";
    };
    // Only partner rows give a partner price here: P1 has none, so its price is 0 although its
    // general price is 1000.
    auto partnerList = [](PriceFillSettings& s) {
        s.listedOnly = true;
        s.customerGroup = "VISZONT";
    };
    // With both groups set, P3 takes the 800 of the second and not the 500 of the first, and its
    // gross is 800 x 1.27 = 1016. P1 has no row in the second group and falls back on the first.
    // P4 gets 5 x 1.27 = 6.35, as its old code is replaced by the 27 percent one. P5 shows that
    // nothing of a neighbour remains: zero prices, an empty partner code and HUF. P2 has its
    // currency price 12.3456 rounded to 12.35.
    const FillCase cases[] = {
        {"wholesale with multiplier and discount",
         wholesaleForCustomer,
         1.1,
         "",
         "",
         {{"P1",
           {{"PARTNERAR", 990},
            // The stored gross less the customer's discount, as the net: 1270 x 1.1 x 0.9.
            {"AFASAR", 1257.3},
            {"LISTAAR", 1000},
            {"ENGSZAZ", 10},
            {"AFASZORZO", 1.27},
            {"BESZAR", 500.56},
            {"DEVBESZAR", 1.235},
            {"DEVARAKCIO", 2.346},
            {"KESZLET", 6},
            {"KOMISSIO", 2},
            {"SZALLREND", 4}},
           {{"EDEVIZANEM", "HUF"}, {"DEVIZANEM", "USD"}}}}},
        {"retail",
         [](PriceFillSettings& s) { s.priceKind = 1; },
         1,
         "",
         "",
         {{"P1", {{"PARTNERAR", 1100}, {"AFASAR", 1397}, {"LISTAAR", 1000}}, {}}}},
        {"currency price to two decimals",
         [](PriceFillSettings& s) { s.priceKind = 2; },
         1,
         "",
         "",
         {{"P2",
           {{"PARTNERAR", 12.35}, {"AFASAR", 15.68}, {"LISTAAR", 3000}, {"KESZLET", -3}},
           {{"EDEVIZANEM", "EUR"}, {"EAN", "5991234000001"}}}}},
        {"partner rows: the second group wins, a currency row, and none after one",
         partnerList,
         1,
         "VISZONT",
         "NAGY",
         {{"P3", {{"PARTNERAR", 800}, {"AFASAR", 1016}}, {{"PARTNERKOD", "N-P3"}}},
          // At the rate of the VAT code in force on the price date.
          {"P4",
           {{"PARTNERAR", 5}, {"AFASAR", 6.35}, {"AFASZORZO", 1.27}},
           {{"EDEVIZANEM", "EUR"}}},
          {"P5",
           {{"PARTNERAR", 0}, {"AFASAR", 0}, {"LISTAAR", 0}},
           {{"PARTNERKOD", ""}, {"EDEVIZANEM", "HUF"}}},
          {"P1", {{"PARTNERAR", 0}, {"BESZAR", 500.56}}, {{"PARTNERKOD", "V-P1"}}}}},
        {"the first group when the second has no row",
         partnerList,
         1,
         "VISZONT",
         "NAGY",
         {{"P1", {{"PARTNERAR", 0}}, {{"PARTNERKOD", "V-P1"}}}}},
        {"no prices: zeros and empty texts, barcodes and stock still",
         [](PriceFillSettings& s) { s.prices = false; },
         1,
         "",
         "",
         {{"P1",
           {{"PARTNERAR", 0},
            {"AFASAR", 0},
            {"LISTAAR", 0},
            {"AFASZORZO", 0},
            {"BESZAR", 0},
            {"KESZLET", 6}},
           {{"EDEVIZANEM", ""}, {"DEVIZANEM", ""}}},
          {"P2", {}, {{"EAN", "5991234000001"}}}}},
        {"partner list without purchase prices",
         [](PriceFillSettings& s) { s.listKind = 1; },
         1,
         "",
         "",
         {{"P1", {{"BESZAR", 0}, {"DEVBESZAR", 0}, {"DEVARAKCIO", 0}, {"PARTNERAR", 1000}}, {}}}},
        {"labels without purchase prices",
         [](PriceFillSettings& s) { s.listKind = 2; },
         1,
         "",
         "",
         {{"P1", {{"BESZAR", 0}, {"DEVBESZAR", 0}, {"DEVARAKCIO", 0}}, {}}}},
        {"twenty barcodes give seventeen and a trailing comma",
         [](PriceFillSettings&) {},
         1,
         "",
         "",
         {{"P6",
           {},
           {{"EAN",
             "5991234000010,5991234000011,5991234000012,5991234000013,5991234000014,"
             "5991234000015,5991234000016,5991234000017,5991234000018,5991234000019,"
             "5991234000020,5991234000021,5991234000022,5991234000023,5991234000024,"
             "5991234000025,5991234000026,"}}}}},
    };
    for (const FillCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken anew for each case, so a setting changed by one does not reach the next.
        PriceFillSettings s = settings();
        c.set(s);
        const ArticleList list = filled(s, c.multiplier, c.group, c.group2);
        for (const Expected& row : c.rows) {
            SCOPED_TRACE(row.code);
            db::Statement read(td.db1, "SELECT * FROM " + list.WorkTable() + " WHERE KOD = :kod");
            read.setParam("kod", row.code);
            read.open();
            ASSERT_TRUE(read.fetch());
            for (const auto& [name, value] : row.numbers) {
                SCOPED_TRACE(name);
                // An expected zero must really be stored: a column left null fails here before its
                // number is read.
                ASSERT_FALSE(read.value(name).isNull());
                // The tolerance absorbs the error of binary fractions, yet a missed rounding such
                // as 500.555 for 500.56 still fails.
                EXPECT_NEAR(read.value(name).asDouble(), value, 1e-9);
            }
            for (const auto& [name, value] : row.texts) {
                SCOPED_TRACE(name);
                const db::Value& text = read.value(name);
                // For texts null and empty count as the same, unlike the numbers above.
                EXPECT_EQ(text.isNull() ? std::string() : text.asString(), value);
            }
        }
    }
}

TEST_F(ArulistaPricesTest, TheFreeStockChoiceDeletesTheOtherRows) {
    struct Case {
        int freeStock;
        bool stock;
        std::vector<std::string> left;
    };
    // The stocks are 6 for P1, -3 for P2 and 0 for the other four, so each article falls under
    // exactly one of the choices 1 to 3.
    const Case cases[] = {{0, true, {"P1", "P2", "P3", "P4", "P5", "P6"}},
                          {1, true, {"P1"}},
                          {2, true, {"P2"}},
                          {3, true, {"P3", "P4", "P5", "P6"}},
                          // Without stock every row reads 0: none is positive.
                          {1, false, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.freeStock);
        PriceFillSettings s = settings();
        s.freeStock = c.freeStock;
        // With stock switched off P1 no longer counts as 6, so the choice of positive stock leaves
        // no row.
        s.stock = c.stock;
        // The temporary list lives until the end of the statement, so it still exists while its
        // table is read.
        EXPECT_EQ(codes(filled(s)), c.left);
    }
}

TEST_F(ArulistaPricesTest, ProgressIsToldTheRowsAndEveryStep) {
    ArticleList list(td);
    ArticleListFilters filters;
    filters.active = true;
    filters.codeFrom = filters.codeTo = "P";
    ASSERT_TRUE(list.BuildWorkTable(filters, "", false));
    // The total starts at -1, which tells a callback that was not called from one that was told 0
    // rows.
    int total = -1, steps = 0;
    // The first callback receives the number of rows and the second is called once for each row
    // filled.
    FillPricesAndStock(td, list, settings(), StockQuery(td.HasConsumption, false, ""),
                       {[&total](int rows) { total = rows; }, [&steps] { ++steps; }});
    EXPECT_EQ(total, 6);
    EXPECT_EQ(steps, 6);
}
