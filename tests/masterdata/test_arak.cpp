/*
 * Checks how a price is picked from the dated rows of the AR table and how it is used. The fixture
 * stores a few rows with distinct sale prices, so the price that comes back tells which row was
 * chosen. The same rows are then read through the other queries, which have to agree on the
 * choice. The remaining tests cover a table without customer groups, the price column of a
 * document type and the conversion of a purchase price from a currency.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "datfixture.h"
#include "core/dat.h"
#include "masterdata/arak.h"
#include "masterdata/cikktorzsarak.h"
#include "platform/db/query.h"

using namespace zerib;
using namespace zerib::masterdata;

namespace {

// The demo company's article A001 with a second price from March, and rows of three customer
// groups on one day for B001.
class ArakTest : public test::TdFixture {
  protected:
    // A001's demo rows go first, so its two prices here are its only ones. For B001 the VISZONT
    // row is stored first on both days, yet it is never the expected one, so a reader that took
    // rows in stored order would be caught.
    ArakTest() {
        exec("INSERT INTO SZ_UGYCSOP (KOD, NEV) VALUES ('ALFA', 'Alfa csoport')");
        exec("DELETE FROM AR WHERE ARUKOD = 'A001'");
        price("A001", "2024.01.01", "AKÁRKI", 1000);
        price("A001", "2024.03.01", "AKÁRKI", 1100);
        price("B001", "2024.05.01", "VISZONT", 10);
        price("B001", "2024.05.01", "AKÁRKI", 20);
        price("B001", "2024.05.01", "ALFA", 30);
        price("B001", "2024.06.01", "VISZONT", 40);
        price("B001", "2024.06.01", "ALFA", 50);
    }
    void price(const std::string& article, const std::string& date, const std::string& group,
               double sale) {
        exec("INSERT INTO AR (ARUKOD, MIKORTOL, UGYFEL, ELADAR, BESZAR) VALUES ('" + article +
             "', '" + date + "', '" + group + "', " + std::to_string(sale) + ", 1)");
    }
};

// Two choices are made: first the latest date not after the day, then one group within that date.
// For B001 on 2024.05.15 the date is 2024.05.01 and the AKÁRKI row gives 20; on 2024.06.01 there
// is no such row, and ALFA comes before VISZONT, giving 50.
TEST_F(ArakTest, ThePriceInForceIsTheLatestRowNotAfterTheDay) {
    struct Case {
        const char* article;
        const char* date;
        std::optional<double> sale;  // none: no price on the day
        const char* group;
    };
    const Case cases[] = {
        {"A001", "2023.12.31", std::nullopt, ""},  // before the first row
        {"A001", "2024.01.01", 1000, "AKÁRKI"},    // a row dated on the day is in force
        {"A001", "2024.02.29", 1000, "AKÁRKI"},
        {"A001", "2024.03.01", 1100, "AKÁRKI"},
        {"A001", "2030.01.01", 1100, "AKÁRKI"},
        {"B001", "2024.05.15", 20, "AKÁRKI"},  // the general row among three groups
        {"B001", "2024.06.01", 50, "ALFA"},    // no general row: the lowest group
        {"NINCS", "2024.05.15", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.article) + " " + c.date);
        const std::optional<PriceRow> row = PriceInForce(td, c.article, c.date);
        // Compares presence before any value is read; the cases without a price end at the next
        // line.
        ASSERT_EQ(row.has_value(), c.sale.has_value());
        if (!row) continue;
        EXPECT_EQ(row->sale, *c.sale);
        // The column name is accepted in lower case too.
        EXPECT_EQ(PriceOfColumn(*row, "eladar"), *c.sale);
        EXPECT_EQ(row->customerGroup, c.group);
    }
}

// The readers of a day's price take the same row among the groups of one date: the price in
// force, the book stock's purchase price (the core's statement) and the article panel's rows.
TEST_F(ArakTest, EveryReaderTakesTheSameRowOfADay) {
    // The fixture gives every row the purchase price 1, which would hide a wrong choice. A tenth
    // of the sale price makes them differ: 2 for the row of 20, 5 for the row of 50.
    exec("UPDATE AR SET BESZAR = ELADAR / 10 WHERE ARUKOD = 'B001'");
    db::Query panel(td.db1, "q_panel");
    PreparePriceQuery(panel, false);
    for (const auto& [day, sale] : std::vector<std::pair<std::string, double>>{
             {"2024.05.15", 20}, {"2024.06.10", 50}}) {
        SCOPED_TRACE(day);
        EXPECT_EQ(PriceInForce(td, "B001", day)->sale, sale);
        // Names and values are matched by position: the article first, then the day.
        core::Td::OpenQueryParams(td.q_ar, {"qparukod", "qpmikortol"}, false,
                                  {db::Value("B001"), db::Value(day)});
        EXPECT_EQ(td.q_ar.FieldByName("BESZAR").AsFloat(), sale / 10);
        td.q_ar.Close();
        core::Td::OpenQueryParams(panel, {"qparukod", "qpmikortol"}, false,
                                  {db::Value("B001"), db::Value(day)});
        EXPECT_EQ(panel.FieldByName("ELADAR").AsFloat(), sale);
        panel.Close();
    }
}

// A row dated 2999 is returned although it is not yet in force. For B001 the newest date again has
// two groups, and the ALFA row with 50 is taken.
TEST_F(ArakTest, TheNewestRowIgnoresToday) {
    exec(
        "INSERT INTO AR (ARUKOD, MIKORTOL, UGYFEL, ELADAR) VALUES ('A001', '2999.01.01', "
        "'AKÁRKI', 1200)");
    ASSERT_TRUE(NewestPrice(td, "A001"));
    EXPECT_EQ(NewestPrice(td, "A001")->validFrom, "2999.01.01");
    EXPECT_EQ(NewestPrice(td, "B001")->sale, 50);
    EXPECT_FALSE(NewestPrice(td, "NINCS"));
}

TEST_F(ArakTest, WithoutTheGroupColumnTheDayHasOneRow) {
    exec("DELETE FROM AR");
    // The key is dropped before the column, since a column that belongs to a key can't be removed.
    ddl("ALTER TABLE AR DROP CONSTRAINT PK_AR");
    ddl("ALTER TABLE AR DROP UGYFEL");
    exec("INSERT INTO AR (ARUKOD, MIKORTOL, ELADAR) VALUES ('A001', '2024.01.01', 7)");
    const std::optional<PriceRow> row = PriceInForce(td, "A001", "2024.01.02");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->sale, 7);
    // The missing column gives an empty group, not an error.
    EXPECT_EQ(row->customerGroup, "");
}

TEST_F(ArakTest, ADocumentTypeIsPricedFromItsColumnElseBySide) {
    // Clears the column and all three sides of every type, so each case below is decided by the
    // single field set for it.
    exec("UPDATE SZ_BIZTIP SET DEFAULT_AR = NULL, VEVOI = 'N', SZALLITOI = 'N', EGYEB = 'N'");
    exec("UPDATE SZ_BIZTIP SET DEFAULT_AR = 'ELADARK' WHERE KOD = 'EBK'");
    exec("UPDATE SZ_BIZTIP SET VEVOI = 'I' WHERE KOD = 'EBN'");
    exec("UPDATE SZ_BIZTIP SET SZALLITOI = 'I' WHERE KOD = 'SBS'");
    exec("UPDATE SZ_BIZTIP SET EGYEB = 'I' WHERE KOD = 'EBY'");
    struct Case {
        const char* type;
        const char* column;
        const char* name;
    };
    const Case cases[] = {
        {"EBK", "ELADARK", "Kisker eladási ár"}, {"EBN", "ELADAR", "Nagyker eladási ár"},
        {"SBS", "BESZAR", "Beszerzési ár"},      {"EBY", "ATLAGAR", "Átlagár"},
        {"EBT", "ELADAR", "Nagyker eladási ár"},  // no side at all
        {"XYZ", "ELADAR", "Nagyker eladási ár"},  // an unknown type
    };
    // The column found is passed on to the name lookup, so a type is followed through to the label
    // the user reads.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const std::string column = DocTypePriceColumn(td, c.type);
        EXPECT_EQ(column, c.column);
        EXPECT_EQ(PriceColumnName(td, column), c.name);
    }
}

TEST_F(ArakTest, ACurrencyPriceTakesTheRateOfItsOwnDay) {
    // Adds a second euro rate, so the day before it must still use the earlier 400: 50 x 400 = 20
    // 000, and from 2024.03.01 on 50 x 390 = 19 500.
    exec("INSERT INTO ARFOLYAM (DEVIZANEM, MIKORTOL, FTERTEK) VALUES ('EUR', '2024.03.01', 390)");
    struct Case {
        const char* currency;
        const char* date;
        double rate;
        double list;
    };
    const Case cases[] = {
        {"HUF", "2024.01.01", 1, 50},      {"", "2024.01.01", 1, 50},
        {"EUR", "2019.12.31", 0, 0},  // before the currency's first rate
        {"EUR", "2024.02.29", 400, 20000}, {"EUR", "2024.03.01", 390, 19500},
        {"CHF", "2024.03.01", 0, 0},  // a currency without rates
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.currency) + " " + c.date);
        // Forint and an empty currency count as rate 1. Where no rate applies, both rate and price
        // are 0, so a caller can tell it from a real conversion by the rate.
        const CurrencyPurchase p = ConvertCurrencyPurchase(td, c.currency, c.date, 50);
        EXPECT_EQ(p.rate, c.rate);
        EXPECT_EQ(p.purchaseList, c.list);
    }
}

}  // namespace
