// The payment request and deposit rules without a database: the title by the request's kind,
// the deposit invoice's line amounts read back as printed, the payables, the words
// and their currency, the fax or SWIFT row, the bank account shown and the deposit's VAT line.

#include <gtest/gtest.h>

#include "core/altprocwords.h"
#include "printing/dijbeker.h"
#include "printing/foglalo.h"

namespace zerib::printing {
namespace {

const RequestTitles kDeposit{"DÍJBEKÉRŐ foglalóhoz", "Foglalóként fizetendő:"};
const RequestTitles kAdvance{"DÍJBEKÉRŐ előleghez", "Előlegként fizetendő:"};

TEST(DijbekerRules, TitleByMovementCodeOrType) {
    struct Case {
        const char* movement;
        const char* type;
        RequestTitles expected;
    };
    const Case cases[] = {{"F", "EBJ", kDeposit}, {"G", "EUJ", kDeposit}, {"", "EBI", kDeposit},
                          {"E", "EBI", kDeposit}, {"", "EBJ", kAdvance},  {"E", "EEJ", kAdvance}};
    for (const Case& c : cases)
        EXPECT_EQ(RequestTitlesOf(c.movement, c.type), c.expected) << c.movement << c.type;
}

TEST(DijbekerRules, LineAmountsReadBackAsPrinted) {
    struct Case {
        double value;
        const char* text;
        double read;
    };
    const Case cases[] = {{8000, "8 000.00", 8000}, {1000.456, "1 000.46", 1000.46},
                          {2.504, "2.50", 2.5}};
    for (const Case& c : cases) {
        const PrintedAmount cell = RequestLineAmount(c.value, "##,###,##0.00");
        EXPECT_EQ(cell.text, c.text) << c.value;
        EXPECT_DOUBLE_EQ(cell.value, c.read) << c.value;
    }
}

TEST(DijbekerRules, PayablesAndTheirWords) {
    // The forint payable rounds the printed gross total; the currency one adds net and VAT.
    EXPECT_EQ(RequestPayableText("HUF", 2362.7, 638.0, 3000.70), "3 001");
    EXPECT_EQ(RequestPayableText("EUR", 40.12, 10.03, 50.15), "50.15");
    EXPECT_EQ(RequestPayableText("FT", 100.4, 27.1, 127.5), "127.5");
    EXPECT_EQ(Request2PayableText("HUF", 1000.5, 270.4), "1 271");
    EXPECT_EQ(Request2PayableText("EUR", 1000.5, 270.4), "1 270.9");
    EXPECT_EQ(DepositPayableText(1000.5, 270.5), "1 272");

    EXPECT_EQ(RequestAmountMask("HUF"), "##,###,##0");
    EXPECT_EQ(RequestAmountMask("EUR"), "##,###,##0.##");
    EXPECT_EQ(RequestWords(3001, "HUF"), core::AmountToWords(0, 3001) + " forint");
    EXPECT_EQ(RequestWords(127.5, "FT"), core::AmountToWords(0, 127.5) + " forint");
    EXPECT_EQ(RequestWords(50.16, "EUR"), core::AmountToWords(3, 50.16) + " EUR");
    EXPECT_EQ(DepositWords(10000, "HUF"), core::AmountToWords(0, 10000) + " forint");
    EXPECT_EQ(DepositWords(10000, ""), core::AmountToWords(0, 10000) + " forint");
    EXPECT_EQ(DepositWords(125, "EUR"), core::AmountToWords(0, 125) + " EUR");
}

TEST(DijbekerRules, FaxOrSwiftAndTheAccountShown) {
    EXPECT_EQ(FaxOrSwiftRow("EUR", "MINTHUHB", "1-234"), (FaxRow{"SWIFT (BIC)", "MINTHUHB", true}));
    EXPECT_EQ(FaxOrSwiftRow("EUR", "", ""), (FaxRow{"SWIFT (BIC)", "", true}));
    EXPECT_EQ(FaxOrSwiftRow("HUF", "MINTHUHB", "1-234"), (FaxRow{"Fax:", "1-234", true}));
    EXPECT_EQ(FaxOrSwiftRow("HUF", "MINTHUHB", "  "), (FaxRow{"Fax:", "  ", false}));

    EXPECT_EQ(RequestBankAccountText("EUR", "HU04 1100", "11007702"), "HU04 1100");
    EXPECT_EQ(RequestBankAccountText("EUR", " ", "11007702"), "11007702");
    EXPECT_EQ(RequestBankAccountText("HUF", "HU04 1100", "11007702"), "11007702");
}

// Base and VAT in the deposit's currency; an old deposit without one names none.
TEST(DijbekerRules, DepositVatLine) {
    EXPECT_EQ(DepositVatText("", 12700, "HUF", "27", 0.27),
              " alap: 10 000 HUF kulcs: 27 % adó értéke: 2 700 HUF");
    EXPECT_EQ(DepositVatText("-", 12700, "HUF", "27", 0.27),
              " alap: -10 000 HUF kulcs: 27 % adó értéke: -2 700 HUF");
    EXPECT_EQ(DepositVatText("", 127, "EUR", "27", 0.27),
              " alap: 100 EUR kulcs: 27 % adó értéke: 27 EUR");
    EXPECT_EQ(DepositVatText("", 12700, "", "27", 0.27),
              " alap: 10 000 kulcs: 27 % adó értéke: 2 700");
}

}  // namespace
}  // namespace zerib::printing
