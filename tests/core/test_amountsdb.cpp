#include <gtest/gtest.h>

#include <string>

#include "core/amounts.h"
#include "numberingfixture.h"
#include "platform/db/errors.h"

using namespace zerib;

namespace {

using AmountsTest = test::NumberingFixture;

TEST_F(AmountsTest, DecimalsByDocumentTypeAndCurrency) {
    exec(
        "UPDATE CEG SET KEREKERTHUF = 0, KEREKERTKPHUF = 1, KEREKBEHUF = 2, KEREKERTDEV = 3, "
        "KEREKBEDEV = 4");
    core::Td::ReopenQuery(td.q_ceg);
    struct Case {
        const char* currency;
        const char* type;
        int decimals;
    };
    const Case cases[] = {
        {"HUF", "EBN", 0},                      // a customer invoice in forints
        {"HUF", "EBK", 1},                      // retail invoice, receipt and their returns
        {"HUF", "VBY", 1},  {"HUF", "BBK", 2},  // a supplier's invoice
        {"HUF", "MR-", 2},  {"EUR", "EBN", 3},
        {"EUR", "BBK", 4},  {"huf", "EBN", 0},  // forints however spelled, as every reader
        {" HUF", "BBK", 2}, {"", "EBN", 0},     // takes them
        {"HUF", "ZZZ", 2},                      // a type without a row is not customer-side
        {"EUR", "ZZZ", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.currency) + " " + c.type);
        EXPECT_EQ(core::RoundingDecimals(td, c.currency, c.type), c.decimals);
    }
    EXPECT_DOUBLE_EQ(core::RoundForDocType(td, "HUF", "EBK", 12.25), 12.3);
    EXPECT_DOUBLE_EQ(core::RoundForDocType(td, "EUR", "EBN", -2.0625), -2.063);

    ddl("ALTER TABLE CEG DROP KEREKBEDEV");
    core::Td::ReopenQuery(td.q_ceg);
    EXPECT_THROW(core::RoundingDecimals(td, "EUR", "BBK"), db::DatabaseError);
}

TEST_F(AmountsTest, PaymentRoundingByCurrencyDateAndPaymentMethod) {
    // The built-in rule: from 2008.03.01 the smallest coin is 5 forints.
    struct Case {
        const char* date;
        const char* payMode;
        const char* currency;
        double amount, paid;
    };
    const Case cases[] = {
        {"2026.01.10", "1", "HUF", 1002.4, 1000},  // cash
        {"2026.01.10", "2", "HUF", 1002.4, 1002},  // transfer
        {"2026.01.10", "1", "huf", 1002.6, 1005},
        {"2026.01.10", "1", "HUF", -1237.5, -1240},
        {"2026.01.10", "3", "HUF", 1002.5, 1003},  // card: whole forints, halves away
        {"2026.01.10", "2", "HUF", -1002.5, -1003},
        {"2008.02.29", "1", "HUF", 1002.4, 1002},  // before the rule
        {"2008.03.01", "1", "HUF", 1002.4, 1000},
        {"2026.01.10", "1", "EUR", 1002.4, 1002.4},
        {"2026.01.10", "X", "HUF", 1002.4, 1002},  // an unknown payment method
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + c.payMode + " " + c.currency + " " +
                     std::to_string(c.amount));
        EXPECT_DOUBLE_EQ(core::RoundForPayment(td, c.date, c.payMode, c.currency, c.amount),
                         c.paid);
    }
    exec("INSERT INTO SZ_KEREKIT (DATUM, MINIPENZ) VALUES ('2026.02.01', 1)");
    EXPECT_DOUBLE_EQ(core::RoundForPayment(td, "2026.02.01", "1", "HUF", 1002.4), 1002);
    EXPECT_DOUBLE_EQ(core::RoundForPayment(td, "2026.01.31", "1", "HUF", 1002.4), 1000);
}

TEST_F(AmountsTest, ExchangeRateOfTheLatestDateNotAfter) {
    exec("INSERT INTO ARFOLYAM (DEVIZANEM, MIKORTOL, FTERTEK) VALUES ('EUR', '2026.01.01', 410.5)");
    EXPECT_DOUBLE_EQ(core::ExchangeRateAt(td, "EUR", "2025.12.31"), 400);
    EXPECT_DOUBLE_EQ(core::ExchangeRateAt(td, "EUR", "2026.01.01"), 410.5);
    EXPECT_DOUBLE_EQ(core::ExchangeRateAt(td, "EUR", "2019.12.31"), 1.0);
    EXPECT_DOUBLE_EQ(core::ExchangeRateAt(td, "HUF", "2026.01.01"), 1.0);
    EXPECT_DOUBLE_EQ(core::ExchangeRateAt(td, "GBP", "2026.01.01"), 1.0);
}

// Products and sums of stored amounts are binary: 1.025 * 3900 is 3997.4999... in the engine,
// which a bare ROUND takes to 3997 where the decimal figure 3997.50 asks 3998; three lines' VAT
// of 0.70, 1.40 and 1.40 add up to 3.4999999999999996.
TEST_F(AmountsTest, TheEngineRoundsADecimalHalfUpThroughTheMillionth) {
    struct Case {
        const char* figure;
        const char* places;
        double rounded;
    };
    const std::string lines =
        "(SELECT SUM(X) FROM (SELECT CAST(0.7 AS DOUBLE PRECISION) X FROM RDB$DATABASE UNION ALL "
        "SELECT CAST(1.4 AS DOUBLE PRECISION) FROM RDB$DATABASE UNION ALL SELECT CAST(1.4 AS "
        "DOUBLE PRECISION) FROM RDB$DATABASE))";
    const Case cases[] = {
        {lines.c_str(), "0", 4},
        {"CAST(1.025 AS DOUBLE PRECISION) * 3900", "0", 3998},  // 3997.4999... in binary
        {"CAST(1.005 AS DOUBLE PRECISION) * 1", "2", 1.01},
        {"-CAST(1.025 AS DOUBLE PRECISION) * 3900", "0", -3998},
        {"CAST(2.4999 AS DOUBLE PRECISION)", "0", 2},  // a figure below the half stays below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.figure);
        db::Statement s(
            td.db1, "SELECT " + core::DecimalRoundSql(c.figure, c.places) + " FROM RDB$DATABASE");
        s.open();
        ASSERT_TRUE(s.fetch());
        EXPECT_DOUBLE_EQ(s.value(0).asDouble(), c.rounded);
    }
    db::Statement bare(td.db1,
                       "SELECT ROUND(CAST(1.025 AS DOUBLE PRECISION) * 3900) FROM RDB$DATABASE");
    bare.open();
    ASSERT_TRUE(bare.fetch());
    EXPECT_DOUBLE_EQ(bare.value(0).asDouble(), 3997);  // what the residue does without the step
}

TEST_F(AmountsTest, AdvanceTypeOfBookedSalesTypes) {
    // XBN: a booked domestic sales type whose code begins with "X".
    exec(
        "INSERT INTO SZ_BIZTIP (KOD, NEV, VEVOI, KONYVELNI, BELFOLDI) VALUES ('XBN', 'Próba', "
        "'I', 'I', 'I')");
    struct Case {
        const char* type;
        const char* advance;
    };
    const Case cases[] = {{"EBN", "EBE"}, {"EBK", "EBE"}, {"EUK", "EUE"}, {"EEK", "EEE"},
                          {"EBS", ""},    {"BBK", ""},    {"XBN", ""},    {"ZZZ", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(core::AdvanceDocTypeFor(td, c.type), c.advance);
    }
}

}  // namespace
