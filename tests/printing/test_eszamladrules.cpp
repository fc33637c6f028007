// The advance layouts' rules without a database: the amount signs of advances and refunds,
// the copy marking by variant, the VAT lines in a currency and in forints, the decimals of a
// printed amount and a refund line's values from its input price.

#include <gtest/gtest.h>

#include "printing/eszamlad.h"
#include "printing/eszamlav.h"

namespace zerib::printing {
namespace {

TEST(EszamladRules, AdvanceAndRefundSignsAreOpposite) {
    struct Case {
        const char* storno;
        const char* advance;
        const char* refund;
    };
    // Only "S" counts as a storno; "N" and an empty mark both mean an ordinary document. An
    // ordinary refund is negative and its storno positive, the reverse of an advance.
    const Case cases[] = {{"S", "-", ""}, {"N", "", "-"}, {"", "", "-"}};
    for (const Case& c : cases) {
        EXPECT_EQ(AdvanceSignOf(c.storno), c.advance) << c.storno;
        EXPECT_EQ(RefundSignOf(c.storno), c.refund) << c.storno;
    }
    // The "-" sign turns the amount round instead of being put before it: "-44.46" loses its minus
    // and does not become "--44.46". An empty sign leaves the text as it is, even when it is
    // already negative.
    EXPECT_EQ(SignedAmountText("-", "-44.46"), "44.46");
    EXPECT_EQ(SignedAmountText("-", "44.46"), "-44.46");
    EXPECT_EQ(SignedAmountText("", "-44.46"), "-44.46");
}

TEST(EszamladRules, CopyMarkingByVariant) {
    struct Case {
        CopyMarking variant;
        bool printCopies;
        int stored, previous;
        bool shown, copyMark;
        const char* caption;
    };
    // The Always rows pass the switch as off and still get what the first variant gives with the
    // switch on, so that variant must not look at it. In both variants the mark needs two earlier
    // prints.
    const Case cases[] = {
        {CopyMarking::PrintCopiesSwitch, true, 1, 0, true, false, "Eredeti példány:"},
        {CopyMarking::PrintCopiesSwitch, true, 2, 1, true, false, "Példány:"},
        {CopyMarking::PrintCopiesSwitch, true, 3, 2, true, true, "Példány:"},
        {CopyMarking::PrintCopiesSwitch, false, 3, 2, false, false, "Példány:"},
        {CopyMarking::Always, false, 1, 0, true, false, "Eredeti példány:"},
        {CopyMarking::Always, false, 2, 1, true, false, "Példány:"},
        {CopyMarking::Always, false, 3, 2, true, true, "Példány:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + (c.printCopies ? " switch on" : " switch off"));
        const CopyBlock b = AdvanceCopyBlock(c.variant, c.printCopies, c.stored, c.previous, 3);
        EXPECT_EQ(b.shown, c.shown);
        EXPECT_EQ(b.copyMark, c.copyMark);
        EXPECT_EQ(b.countCaption, c.caption);
        // The number of copies comes through unchanged in every case, even where the block is not
        // shown.
        EXPECT_EQ(b.copyCountCaption, "3");
        EXPECT_EQ(b.copiesLine, "A számla 3 példányban készült");
    }
}

TEST(EszamladRules, CurrencyAdvanceVatLine) {
    struct Case {
        const char* afas;
        const char* sign;
        const char* printed;
        VatCode vat;
        const char* line;
    };
    // The gross is passed without a sign and the sign is added to each part: 127 / 1.27 = 100 and
    // 27, or 40 000 and 10 800 forints at 400. A zero rate has its own shorter wording with
    // neither currency nor forints. An empty VAT mode is treated like "N", as exempt.
    const Case cases[] = {
        {"I",
         "",
         "127",
         {"27", 0.27},
         " kulcs:  27% alap: 100 EUR (40 000 HUF)  adó értéke: 27 EUR (10 800 HUF)"},
        {"I",
         "-",
         "127",
         {"27", 0.27},
         " kulcs:  27% alap: -100 EUR (-40 000 HUF)  adó értéke: -27 EUR (-10 800 HUF)"},
        {"I", "", "127", {"0", 0}, " kulcs: 0% alap: 127 adó értéke: 0"},
        {"N", "-", "127.5", {"27", 0.27}, " alap: -127.5 EUR , mentes az ÁFA alól"},
        {"", "", "127.5", {"27", 0.27}, " alap: 127.5 EUR , mentes az ÁFA alól"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CurrencyAdvanceVatText(c.afas, c.sign, c.printed, "EUR", c.vat, 400), c.line);
}

TEST(EszamladRules, ForintRefundVatLine) {
    struct Case {
        const char* afas;
        const char* sign;
        const char* line;
    };
    // The mode is read without regard to case, so "i" splits 12 700 into 10 000 and 2 700 like
    // "I". Both "N" and an empty mode keep the whole amount as the base, with the rate 00 % and a
    // VAT of 0 that takes no sign.
    const Case cases[] = {
        {"I", "-", " alap=  -10 000 kulcs=  27%  adó értéke=  -2 700"},
        {"i", "", " alap=  10 000 kulcs=  27%  adó értéke=  2 700"},
        {"N", "-", " alap=  -12 700 kulcs=  00%  adó értéke=  0"},
        {"", "", " alap=  12 700 kulcs=  00%  adó értéke=  0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RefundVatText(c.sign, 12700, RefundVatStart(c.afas, {"27", 0.27})), c.line)
            << c.afas;
}

TEST(EszamladRules, PrintedDecimalsAndMagnitude) {
    // The decimals are counted from the printed text, so "15" has none, and the space between
    // thousands must disturb neither the count nor the value read back. The magnitude also drops
    // the minus.
    EXPECT_EQ(PrintedDecimals("14.82"), 2);
    EXPECT_EQ(PrintedDecimals("1 234.5"), 1);
    EXPECT_EQ(PrintedDecimals("15"), 0);
    EXPECT_DOUBLE_EQ(PrintedMagnitude("-1 234.5"), 1234.5);
    EXPECT_DOUBLE_EQ(PrintedMagnitude("12 700"), 12700);
}

TEST(EszamladRules, RefundLineFromInputPrice) {
    // The arguments are the input price, the discount in percent, the quantity and the VAT rate:
    // 10 less 10 % is 9, with VAT 11.43, and three of them make 27 net and 7.29 VAT.
    const RefundLineValues v = RefundLineOf(10, 10, 3, 0.27);
    EXPECT_DOUBLE_EQ(v.netPrice, 9);
    EXPECT_DOUBLE_EQ(v.grossPrice, 11.43);
    EXPECT_DOUBLE_EQ(v.net, 27);
    EXPECT_DOUBLE_EQ(v.vat, 7.29);
    EXPECT_DOUBLE_EQ(v.gross, v.net + v.vat);
}

// A refund of 100 EUR carrying an advance's lines of 105 EUR at 5 % and of 63.50 + 63.50 EUR at
// 27 %: the amounts routine's split (signed, as it states a refund) gives each code its part,
// and each line of a code the same share of its value; a code the split left out gets none.
TEST(EszamladRules, RefundLinesAtTheShareOfTheAmountTheyStandFor) {
    core::RateAmounts at5{.code = "5", .rate = 0.05};
    at5.netCurrency = -43.10;
    at5.vatCurrency = -2.16;
    core::RateAmounts at27{.code = "27", .rate = 0.27};
    at27.netCurrency = -43.10;
    at27.vatCurrency = -11.64;
    // The split is negative but the shares come out positive. Each is the code's gross part over
    // the value of its lines: 43.10 + 2.16 = 45.26 of 105, and 43.10 + 11.64 = 54.74 of 127. The
    // two parts add up to the 100 EUR refunded.
    const std::map<std::string, double> shares =
        core::RefundLineShares({{"5", 105}, {"27", 127}, {"AM", 10}}, {at5, at27});
    EXPECT_NEAR(shares.at("5"), 45.26 / 105, 1e-12);
    EXPECT_NEAR(shares.at("27"), 54.74 / 127, 1e-12);
    EXPECT_DOUBLE_EQ(shares.at("AM"), 0);
    // This is one of the two equal 27 % lines: 50 net is 63.50 gross, half of 127. Scaled by the
    // share it must give half of 54.74, hence the doubling below. The unit price is scaled too, so
    // with a quantity of 1 it still equals the net value.
    const RefundLineValues line = RefundLineShare(RefundLineOf(50, 0, 1, 0.27), shares.at("27"));
    EXPECT_NEAR(line.gross * 2, 54.74, 1e-9);
    EXPECT_NEAR(line.net, line.netPrice, 1e-9);
    EXPECT_NEAR(line.vat, line.net * 0.27, 1e-9);
}

}  // namespace
}  // namespace zerib::printing
