/*
 * Checks the refusals that can stop a document from being stored: too large an advance deduction,
 * a wrong amount on an advance invoice, and customer data lacking for online reporting. The checks
 * answer with the text for the user, and an empty text means that the document may be stored. The
 * cases therefore compare either emptiness or the exact wording, down to line breaks and number
 * format.
 */
#include <gtest/gtest.h>

#include <string>

#include "../core/numberingfixture.h"
#include "documents/bizfelstore.h"

using namespace zerib;
using namespace zerib::documents;

namespace {

class StoreChecksTest : public test::NumberingFixture {};

}  // namespace

TEST_F(StoreChecksTest, AnAdvanceDeductedMayExceedWhatIsLeftOnlyByRounding) {
    struct Case {
        const char* name;
        AdvanceDeduction advance;
        bool refused;
    };
    const auto deduct = [](double deducted, double available, double used, double gross,
                           const char* currency = "HUF") {
        return AdvanceDeduction{deducted, available, used, gross, currency, "2", "2026.06.01"};
    };
    // What can still be deducted is the available amount less what was used elsewhere: 20000 -
    // 10000 = 10000, so 15000 is refused. Half of the currency's smallest unit over is let through
    // as rounding, 0.5 forint or 0.005 euro, and a whole unit is not. With nothing available
    // because no advance is named, only the invoice's gross limits the deduction: 400 of 500
    // passes, 501 does not.
    const Case cases[] = {
        {"within what is left", deduct(20000, 20000, 0, 50000), false},
        {"half a forint over", deduct(20000, 19999.5, 0, 50000), false},
        {"a forint over", deduct(20001, 20000, 0, 50000), true},
        {"used elsewhere", deduct(15000, 20000, 10000, 50000), true},
        {"euro, half a cent over", deduct(100.005, 100, 0, 500, "EUR"), false},
        {"euro, a cent over", deduct(100.01, 100, 0, 500, "EUR"), true},
        {"nothing named: only the invoice limits", deduct(400, 0, 0, 500), false},
        {"more than the invoice", deduct(501, 0, 0, 500), true},
        {"euro, more than the invoice by a cent", deduct(500.01, 0, 0, 500, "EUR"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(!AdvanceDeductionRefusal(td, c.advance).empty(), c.refused);
    }
    EXPECT_EQ(AdvanceDeductionRefusal(td, deduct(15000, 20000, 10000, 50000)),
              "Az előlegként (foglalóként) beszámított összeg túl nagy!\nKapott összeg: 20000\nMás "
              "számlán már beszámítva:10000\nMax. beszámítható:10000");
    // Here the amounts are grouped by thousands with a space, unlike in the message above.
    EXPECT_EQ(AdvanceDeductionRefusal(td, deduct(60000, 0, 0, 50000)),
              "Az előlegként (foglalóként) beszámítandó összeg nagyobb a számla végösszegénél!\n"
              "Beszámítandó összeg:60 000\nSzámla végösszeg:50 000");
}

TEST_F(StoreChecksTest, AnAdvanceInvoiceMayNotExceedItsGross) {
    EXPECT_EQ(AdvanceInvoiceRefusal(td, "EBE", 12700, 12700, "HUF", "2", "2026.06.01", 0), "");
    EXPECT_EQ(AdvanceInvoiceRefusal(td, "EBE", 100, 100, "EUR", "2", "2026.06.01", 2), "");
    // The comparison uses the unrounded amounts: 100.0001 is above 100 and is refused, even though
    // both are printed as 100.00. An amount equal to the gross passes.
    EXPECT_EQ(AdvanceInvoiceRefusal(td, "EBE", 100.0001, 100, "EUR", "2", "2026.06.01", 2),
              "Az előleg (100.00) nem haladhatja meg a fizetendő értéket (100.00)");
    EXPECT_EQ(AdvanceInvoiceRefusal(td, "EBE", 100.5, 100, "EUR", "2", "2026.06.01", 2),
              "Az előleg (100.50) nem haladhatja meg a fizetendő értéket (100.00)");
    // Zero and negative amounts count as not given. The document type decides the wording, EBG and
    // EBE each having its own.
    EXPECT_EQ(AdvanceInvoiceRefusal(td, "EBG", 0, 100, "HUF", "2", "2026.06.01", 0),
              "Adja meg, hogy mennyi a foglaló!");
    EXPECT_EQ(AdvanceInvoiceRefusal(td, "EBE", -1, 100, "HUF", "2", "2026.06.01", 0),
              "Adja meg, hogy mennyi az előleg!");
}

TEST_F(StoreChecksTest, AnInvoiceReportedOnlineNeedsItsCustomerData) {
    struct Case {
        const char* name;
        OnlineCustomer customer;
        std::string problems;
    };
    // The eighth digit of the tax number is a check digit: the first seven, weighted 9, 7, 3, 1,
    // 9, 7, 3, add up to 144, and 10 - 4 = 6. Changing it to 8 is enough to make the number wrong.
    const OnlineCustomer domestic{"I", "12345676-2-41", "Vevő Kft.", "PAPER", "HU", true, true};
    OnlineCustomer unknownKind = domestic;
    unknownKind.taxpayerKind = "?";
    OnlineCustomer noNumber = domestic;
    // A name of one space counts as missing. Both problems are reported in one text, each ending
    // in a line break, so the order matters to the comparison.
    noNumber.taxNumber = "";
    noNumber.name = " ";
    OnlineCustomer badNumber = domestic;
    badNumber.taxNumber = "12345678-2-41";
    OnlineCustomer badAppearance = domestic;
    badAppearance.appearance = "X";
    const Case cases[] = {
        {"all there", domestic, ""},
        {"unknown taxpayer kind", unknownKind, "Az adóalanyiság jelleg hibás.\n"},
        {"no tax number nor name", noNumber,
         "Az ügyfél adószámát kötelező feltüntetni a számlán.\nAz ügyfél nevét meg kell adni.\n"},
        {"a wrong tax number", badNumber, "Az ügyfél adószáma hibás.\n"},
        {"an unknown appearance", badAppearance, "Számla megjelenési módja hibás. (X)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OnlineCustomerProblems(td, c.customer), c.problems);
    }
}

TEST(StoreHeader, ADomesticInvoicePricedInCurrencyNamesItsListPrices) {
    EXPECT_EQ(ForeignListPriceComment("Szállítás", "EUR", 400.5),
              "Szállítás lista árak:EUR, árfolyam:400.5");
    EXPECT_TRUE(IsAdvanceDocument("EUJ"));
    EXPECT_FALSE(IsAdvanceDocument("EBN"));
}
