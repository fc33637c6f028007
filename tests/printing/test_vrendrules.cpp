// The customer order's, quote's and consignment contract's rules without drawing: the
// discount cells of their lines, the ship-to text and when it prints, the currency amount mask,
// and the order's block under the totals with end-value items, a cash discount and the grand
// total.

#include <gtest/gtest.h>

#include <optional>

#include "platform/text/numberformat.h"
#include "printing/stockmovements.h"
#include "printing/varajanl.h"
#include "printing/veseti.h"
#include "printing/vrend.h"

namespace zerib::printing {
namespace {

using Strings = std::vector<std::string>;

class CustomerDocRules : public ::testing::Test {
  protected:
    CustomerDocRules() { text::setNumberFormat({'.', ' '}); }
};

TEST_F(CustomerDocRules, DiscountCells) {
    // The printed line discount, the document's second discount, then the order's, the
    // quote's and the contract's cells.
    struct Case {
        const char* printed;
        double second;
        const char* order;
        const char* quote;
        const char* contract;
    };
    const Case cases[] = {
        {"10", 5, "10+5", "10+5%", "10+5%"},
        {"0", 5, "5", "5%", "5%"},
        {"", 5, "5", "5%", "5%"},
        {"12.5", 2.5, "12.5+2.5", "13+2.5%", "13+2.5%"},
        {"10", 0, "10", "10", "10"},
        {"0", 0, "0", "", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.printed) + " / " + std::to_string(c.second));
        EXPECT_EQ(OrderDiscountText(c.printed, c.second), c.order);
        EXPECT_EQ(ConsignmentDiscountText(c.printed, c.second), c.quote);
        EXPECT_EQ(EsetiDiscountText(c.printed, c.second), c.contract);
    }
}

TEST_F(CustomerDocRules, ShipToTextAndCurrencyAmounts) {
    EXPECT_EQ(ShipToText("2000", "Szentendre", "Fő tér 1."), "2000 Szentendre\r\nFő tér 1.");
    EXPECT_EQ(QuoteAmountMask(true), "###,###.##");
    EXPECT_EQ(QuoteAmountMask(false), "##,###,###");
    EXPECT_TRUE(EsetiShowsBaseNumber("VBB", "N"));
    EXPECT_TRUE(EsetiShowsBaseNumber("EBB", "S"));
    EXPECT_FALSE(EsetiShowsBaseNumber("EBB", "N"));
    EXPECT_TRUE(IsReturnType("N"));
    EXPECT_FALSE(IsReturnType("I"));
}

TEST_F(CustomerDocRules, ShipToBlockOnlyWithAnAddress) {
    struct Case {
        bool site;
        const char *postalCode, *town, *street;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {true, "2000", "Szentendre", "Fő tér 1.", "2000 Szentendre\r\nFő tér 1."},
        {true, "", "", "Fő tér 1.", " \r\nFő tér 1."},
        {true, "", " ", "", std::nullopt},  // a site without a mailing address
        {false, "2000", "Szentendre", "Fő tér 1.", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.town) + (c.site ? " site" : ""));
        EXPECT_EQ(ShipToTextOf(c.site, c.postalCode, c.town, c.street), c.text);
    }
}

// The order's block: the items in the order's currency, the cash discount on the goods and
// the items together, the grand total adding up every amount above it.
TEST_F(CustomerDocRules, OrderBlockItemsThenCashDiscountThenGrandTotal) {
    const std::vector<EndValueItemRow> items{{"Szállítási költség", 5, 1000, 0.27},
                                             {"Vám", 0, 200, 0}};
    const AmountPrinting forints{.mask = "##,###,##0.00", .grossMask = "#,###,###"};
    TotalsBlock block =
        TotalsBlockOf(PrintedAmounts{16000, 4000, 20000}, items, 3, "Skontó", forints);
    EXPECT_EQ(block.rows.names,
              (Strings{"Szállítási költség 5%", "Vám", "Skontó  -3 %", "Végösszesen"}));
    EXPECT_EQ(block.rows.nets, (Strings{"1 000.00", "200.00", "", ""}));
    // 20 000 + 1 270 + 200 = 21 470; 3 % is 644.1.
    EXPECT_EQ(block.rows.grosses, (Strings{"1 270", "200", "-644", "20 826"}));
    EXPECT_DOUBLE_EQ(block.grandTotal.gross, 20826);

    // A euro order: the items' forints at the rate, the discount in cents (279.40 x 2 % is
    // 5.588), not in whole euros.
    const AmountPrinting euros{
        .currency = true, .rate = 400, .decimals = 2, .mask = std::string(kCurrencyMask)};
    block = TotalsBlockOf(PrintedAmounts{220, 59.4, 279.4}, {}, 2, "Skontó", euros);
    EXPECT_EQ(block.rows.grosses, (Strings{"-5.59", "273.81"}));
    block = TotalsBlockOf(PrintedAmounts{220, 59.4, 279.4}, items, 0, "Skontó", euros);
    EXPECT_EQ(block.rows.names, (Strings{"Szállítási költség 5%", "Vám", "Végösszesen"}));
    EXPECT_EQ(block.rows.nets, (Strings{"2.5", ".5", "223"}));  // the mask has no leading zero
    EXPECT_EQ(block.rows.grosses, (Strings{"3.18", ".5", "283.08"}));  // 0.675 VAT rounds up
}

}  // namespace
}  // namespace zerib::printing
