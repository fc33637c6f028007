// The delivery note's rules without drawing: the currency division, the line amounts, the
// payment and base-number lines, the fax line and the block under the totals.

#include <gtest/gtest.h>

#include "core/amounts.h"
#include "platform/text/numberformat.h"
#include "printing/vszallev.h"

namespace zerib::printing {
namespace {

using Strings = std::vector<std::string>;

class DeliveryNoteAmounts : public ::testing::Test {
  protected:
    DeliveryNoteAmounts() { text::setNumberFormat({'.', ' '}); }
    const std::string twoDecimals = core::NumberFormatMask(15, 2, true, true);
    const std::string whole = core::NumberFormatMask(15, 0, true, true);
};

TEST_F(DeliveryNoteAmounts, CurrencyAndRate) {
    for (const char* code : {"EUR", " USD "}) EXPECT_TRUE(IsDeliveryNoteCurrency(code)) << code;
    for (const char* code : {"HUF", "FT", "", " HUF "})
        EXPECT_FALSE(IsDeliveryNoteCurrency(code)) << code;
    EXPECT_EQ(DeliveryNoteRate(0), 1);
    EXPECT_EQ(DeliveryNoteRate(400), 400);
}

TEST(DeliveryNoteLines, PaymentAndBaseNumber) {
    EXPECT_FALSE(ShowsPaymentDeadline("2026.03.02", "2026.03.02"));
    EXPECT_TRUE(ShowsPaymentDeadline("2026.03.17", "2026.03.02"));
    EXPECT_FALSE(ShowsPaymentDeadline("", "2026.03.02"));
    EXPECT_FALSE(ShowsPaymentMethod("0"));
    EXPECT_TRUE(ShowsPaymentMethod("2"));
    struct Case {
        const char* type;
        const char* storno;
        bool shown;
    };
    for (const Case& c : {Case{"VBS", "N", true}, Case{"EBS", "S", true}, Case{"EBS", "N", false}})
        EXPECT_EQ(ShowsBaseNoteNumber(c.type, c.storno), c.shown) << c.type << c.storno;
}

TEST(DeliveryNoteLines, FaxElseWebAddress) {
    EXPECT_EQ(FaxLineOf("+36 1 555 0101", "www.minta.hu"), (FaxLine{true, true, "Fax:"}));
    EXPECT_EQ(FaxLineOf("  ", "www.minta.hu"), (FaxLine{false, true, "www.minta.hu"}));
    EXPECT_EQ(FaxLineOf("", " "), (FaxLine{false, false, "Fax:"}));
}

TEST_F(DeliveryNoteAmounts, CashDiscountRowsThenOneLinePerItem) {
    const std::vector<EndValueItemRow> items{{"Kezelési költség", 0, 4000, 0.27},
                                             {"Szállítási költség", 5, 6000, 0.27}};
    const EndValueBlock both = EndValueBlockOf(2, "Skontó", 10000, items, twoDecimals, whole);
    EXPECT_EQ(both.names, (Strings{"Skontó  -2 %", "Végösszesen", "Kezelési költség",
                                   "Szállítási költség 5%"}));
    EXPECT_EQ(both.nets, (Strings{"", "", "4 000", "6 000"}));
    EXPECT_EQ(both.vats, (Strings{"", "", "1 080", "1 620"}));
    EXPECT_EQ(both.grosses, (Strings{"-200.00", "9 800.00", "5 080", "7 620"}));
    EXPECT_EQ(BlockText(both.grosses), "-200.00\r\n9 800.00\r\n5 080\r\n7 620\r\n");

    const EndValueBlock itemsOnly = EndValueBlockOf(0, "Skontó", 10000, items, twoDecimals, whole);
    EXPECT_EQ(itemsOnly.names, (Strings{"Kezelési költség", "Szállítási költség 5%"}));

    // Nothing printed to take the discount from: no "-0".
    const EndValueBlock nothing = EndValueBlockOf(2, "Skontó", 0, {}, whole, whole);
    EXPECT_EQ(nothing.grosses, (Strings{"0", "0"}));
}

TEST_F(DeliveryNoteAmounts, LineAmountsAreTheStoredRoundedOnes) {
    // The net rounded as stored, its VAT from the rounded net, the gross their sum: 7 x 750.4
    // is 5 252.8, printed 5 253, with 946 VAT, so 6 199 and not the 6 198 of 6 198.3.
    struct Case {
        double quantity, price, vatRate;
        int forintDecimals;
        AmountPrinting printing;
        PrintedAmounts expected;
    };
    const AmountPrinting forints{.mask = whole};
    const AmountPrinting euros{.currency = true, .rate = 400, .decimals = 2, .mask = twoDecimals};
    const Case cases[] = {
        {7, 750.4, 0.18, 0, forints, {5253, 946, 6199}},
        {3, 1000.5, 0.27, 0, forints, {3002, 811, 3813}},   // 3 001.5 rounds away from zero
        {-2, 100.25, 0.27, 0, forints, {-201, -54, -255}},  // a return
        // In a currency the price is the line's net price there, its amounts rounded to the
        // currency's decimals as the currency invoice prints a line's.
        {2, 10, 0.27, 0, euros, {20, 5.4, 25.4}},
        {7, 1.2345, 0.27, 0, euros, {8.64, 2.33, 10.97}},  // 8.6415, its VAT of 8.64
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.quantity) + " x " + std::to_string(c.price));
        const PrintedAmounts amounts =
            LineAmountsOf(c.quantity, c.price, c.vatRate, c.forintDecimals, c.printing);
        EXPECT_DOUBLE_EQ(amounts.net, c.expected.net);
        EXPECT_DOUBLE_EQ(amounts.vat, c.expected.vat);
        EXPECT_DOUBLE_EQ(amounts.gross, c.expected.gross);
    }
}

TEST_F(DeliveryNoteAmounts, BlockUnderTheTotalsAddsUpWhatItPrints) {
    const std::vector<EndValueItemRow> items{{"Kezelési költség", 0, 4000, 0.27},
                                             {"Szállítási költség", 5, 6000, 0.27, 16}};
    const AmountPrinting forints{.mask = whole};
    const PrintedAmounts goods{8000, 2160, 10160};

    // Items only: the grand total of every column.
    TotalsBlock block = TotalsBlockOf(goods, items, 0, "Skontó", forints);
    EXPECT_EQ(block.rows.names,
              (Strings{"Kezelési költség", "Szállítási költség 5%", "Végösszesen"}));
    EXPECT_EQ(block.rows.nets, (Strings{"4 000", "6 000", "18 000"}));
    EXPECT_EQ(block.rows.vats, (Strings{"1 080", "1 620", "4 860"}));
    EXPECT_EQ(block.rows.grosses, (Strings{"5 080", "7 620", "22 860"}));
    EXPECT_EQ(block.grandTotal, (PrintedAmounts{18000, 4860, 22860}));

    // A cash discount on the goods and the items together; after it only the gross adds up.
    block = TotalsBlockOf(goods, items, 2, "Skontó", forints);
    EXPECT_EQ(block.rows.names, (Strings{"Kezelési költség", "Szállítási költség 5%",
                                         "Skontó  -2 %", "Végösszesen"}));
    EXPECT_EQ(block.rows.nets, (Strings{"4 000", "6 000", "", ""}));
    EXPECT_EQ(block.rows.grosses, (Strings{"5 080", "7 620", "-457", "22 403"}));
    EXPECT_DOUBLE_EQ(block.grandTotal.gross, 22403);

    // In a currency an item prints its stored currency value, else its forints at the rate.
    const AmountPrinting euros{.currency = true, .rate = 400, .decimals = 2, .mask = twoDecimals};
    block = TotalsBlockOf(PrintedAmounts{20, 5.4, 25.4}, items, 0, "Skontó", euros);
    EXPECT_EQ(block.rows.nets, (Strings{"10.00", "16.00", "46.00"}));
    EXPECT_EQ(block.rows.vats, (Strings{"2.70", "4.32", "12.42"}));
    EXPECT_EQ(block.rows.grosses, (Strings{"12.70", "20.32", "58.42"}));

    // No goods total printed (a note without prices): the items alone.
    block = TotalsBlockOf(std::nullopt, items, 2, "Skontó", forints);
    EXPECT_EQ(block.rows.names, (Strings{"Kezelési költség", "Szállítási költség 5%"}));
    // Nothing to add: no block.
    EXPECT_TRUE(TotalsBlockOf(goods, {}, 0, "Skontó", forints).rows.names.empty());
}

}  // namespace
}  // namespace zerib::printing
