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
        {"HUF", "EBN", 0},                     // a customer invoice in forints
        {"HUF", "EBK", 1},                     // retail invoice, receipt and their returns
        {"HUF", "VBY", 1}, {"HUF", "BBK", 2},  // a supplier's invoice
        {"HUF", "MR-", 2}, {"EUR", "EBN", 3},
        {"EUR", "BBK", 4}, {"huf", "EBN", 3},  // only "HUF" itself is the home currency here
        {"HUF", "ZZZ", 2},                     // a type without a row is not customer-side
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
