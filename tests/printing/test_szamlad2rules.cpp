// The rules of the newer foreign-currency invoices that need no database: the rate table with
// codes of its own for unknown codes and the advance, its five columns at the document's
// decimals (the forints as the document states them), the payable in words, the notices, the
// remarks and the name sizes.

#include <gtest/gtest.h>

#include <tuple>

#include "printing/szamlad2.h"

namespace zerib::printing {
namespace {

// A euro invoice of 500 + 135 EUR at 27 % at 395.5678 deducting an advance of 200 + 54 EUR
// invoiced at 392.1234 (78 424.68 + 21 174.66 forints): the newer table prints the forints the
// document states per rate, the sale at the invoice's rate less the advance's forints at its
// own, each rounded as the document rounds it; the older layout's table prints the same
// forints.
TEST(Szamlad2Rules, AnAdvanceKeepsItsOwnForintsInTheTable) {
    CurrencyAdvance advance = SplitCurrencyAdvance(254, "27", 0.27);
    advance.netForints = 78424.68;
    advance.vatForints = 21174.66;
    advance.forintsKnown = true;
    CurrencyRateTable rates({"27"});
    rates.add(rates.entryOf("27"), 500, 135);
    rates.takeAdvance(advance, "");
    rates.addForints(rates.entryOf("27"), 197784 - 78425, 53402 - 21175);
    const CurrencyVatTable t = rates.table("##,###,##0.00");
    EXPECT_EQ(t.bases, "300.00");
    EXPECT_EQ(t.forintBases, "119 359.00");
    EXPECT_EQ(t.forintTaxes, "32 227.00");
    CurrencyVatSums sums({"27"});
    sums.add(sums.indexOf("27"), 500, 135);
    sums.takeAdvance(advance, "");
    sums.addForints(sums.indexOf("27"), 197784 - 78425, 53402 - 21175);
    const CurrencyVatTable older = sums.table();
    EXPECT_EQ(older.forintBases, "119 359");
    EXPECT_EQ(older.forintTaxes, "32 227");
}

TEST(Szamlad2Rules, RateTableKeepsEveryCodeItMeets) {
    CurrencyRateTable rates({"18", "27", "5", "NA", "00"});
    rates.add(rates.entryOf("27"), 2000, 540);
    rates.add(rates.entryOf("5"), 300, 15);
    // A code missing from the VAT codes gets an entry at the end instead of vanishing.
    rates.add(rates.entryOf("XX"), 99, 9.9);
    rates.takeAdvance(SplitCurrencyAdvance(1270, "27", 0.27), "");
    // An advance without VAT lowers its own code even without lines there.
    rates.takeAdvance(SplitCurrencyAdvance(50, "NA", 0), "");
    for (const auto& [code, net, vat] : {std::tuple{"27", 400125.0, 108034.0},
                                         std::tuple{"5", 120038.0, 6002.0},
                                         std::tuple{"NA", -20006.0, 0.0},
                                         std::tuple{"XX", 39612.0, 3961.0},
                                         // What the currency sums cancel out to may leave
                                         // forints of the rates' difference.
                                         std::tuple{"00", 3.0, 0.0}})
        rates.addForints(rates.entryOf(code), net, vat);
    const CurrencyVatTable t = rates.table("##,###,##0.00");
    EXPECT_EQ(t.codes, "27 %\r\n5 %\r\nNA %\r\n00 %\r\nXX %");
    EXPECT_EQ(t.bases, "1 000.00\r\n300.00\r\n-50.00\r\n0.00\r\n99.00");
    EXPECT_EQ(t.taxes, "270.00\r\n15.00\r\n0.00\r\n0.00\r\n9.90");
    EXPECT_EQ(t.forintBases, "400 125.00\r\n120 038.00\r\n-20 006.00\r\n3.00\r\n39 612.00");
    EXPECT_EQ(t.forintTaxes, "108 034.00\r\n6 002.00\r\n0.00\r\n0.00\r\n3 961.00");
    EXPECT_DOUBLE_EQ(rates.netTotal(), 1349);
    EXPECT_DOUBLE_EQ(rates.vatTotal(), 294.9);

    // On a credit document the sums are negative and the advance raises them.
    CurrencyRateTable credit({"27"});
    credit.add(0, -2000, -540);
    credit.takeAdvance(SplitCurrencyAdvance(1270, "27", 0.27), "-");
    EXPECT_EQ(credit.table("#0.00").bases, "-1000.00");
}

TEST(Szamlad2Rules, PayableWordsByItsFraction) {
    struct Case {
        double payable;
        int currencyDecimals;
        const char* words;
    };
    const Case cases[] = {
        {1500, 2, "egyezerötszáz EUR"},
        {1500.25, 2, "egyezerötszáz egész huszonöt század EUR"},
        {1500.25, 1, "egyezerötszáz egész három tized EUR"},
        // The words carry the sign the payable prints with.
        {-1500, 2, "mínusz egyezerötszáz EUR"},
        {-1500.25, 2, "mínusz egyezerötszáz egész huszonöt század EUR"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CurrencyPayableWords(c.payable, c.currencyDecimals, "EUR"), c.words) << c.payable;
}

TEST(Szamlad2Rules, NoticesCarryReverseChargeOnlyForReverseCharge) {
    EXPECT_TRUE(CurrencyInvoiceNotices(false, "N").empty());
    EXPECT_TRUE(CurrencyInvoiceNotices(false, "I").empty());
    const std::vector<std::string> charge = CurrencyInvoiceNotices(true, "F");
    ASSERT_EQ(charge.size(), 5u);
    EXPECT_EQ(charge[0], "EZ EGY BIZONYLAT NYOMTATÁSI KÉPE.");
    EXPECT_EQ(charge[3].rfind("\"Fordított adózás\": Az ÁFA törvény 142 § -a", 0), 0u);
}

TEST(Szamlad2Rules, RemarksWithTheDeliveryName) {
    const InvoiceNotes notes{" 1111 ", " Budapest ", " Fő u. 1. ", "Megjegyzés", "", "", "", ""};
    EXPECT_EQ(CurrencyNoteLines3(" Raktár ", notes),
              (std::vector<std::string>{"Szállítási cím: Raktár, 1111 Budapest, Fő u. 1.",
                                        "Megjegyzés"}));
    EXPECT_EQ(CurrencyNoteLines3("Raktár", {"1111", "", "", "K", "", "", "", ""}),
              (std::vector<std::string>{"K"}));
}

TEST(Szamlad2Rules, AdvanceNumbersAndNameSizes) {
    EXPECT_EQ(FirstAdvanceNumber("E000001,E000002,", 0), "E000001");
    EXPECT_EQ(FirstAdvanceNumber("E0000012345", 7), "E000001");
    EXPECT_EQ(FirstAdvanceNumber("E000001", 0), "E000001");
    EXPECT_EQ(CustomerNameSize(std::string(40, 'a')), 10);
    EXPECT_EQ(CustomerNameSize(std::string(41, 'a')), 8);
    EXPECT_EQ(CustomerNameSize(std::string(50, 'a')), 8);
    EXPECT_EQ(CustomerNameSize(std::string(51, 'a')), 7);
    // Characters, not bytes.
    EXPECT_EQ(CustomerNameSize(std::string(20, 'a') + std::string(20, 'a') + "ő"), 8);
    std::string accented;
    for (int i = 0; i < 40; ++i) accented += "é";
    EXPECT_EQ(CustomerNameSize(accented), 10);
}

}  // namespace
}  // namespace zerib::printing
