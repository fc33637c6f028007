// The customer order's, quote's and consignment contract's rules without drawing: the
// discount cells of their lines, the ship-to text, the currency formatter, and the order's
// block under the totals with a cash discount and end-value items.

#include <gtest/gtest.h>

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
    EXPECT_EQ(CurrencyAmountText("4 000", 400), "10");
    EXPECT_EQ(CurrencyAmountText("1 234 567", 400), "3 086.42");
    EXPECT_EQ(QuoteAmountMask(true), "###,###.##");
    EXPECT_EQ(QuoteAmountMask(false), "##,###,###");
    EXPECT_TRUE(EsetiShowsBaseNumber("VBB", "N"));
    EXPECT_TRUE(EsetiShowsBaseNumber("EBB", "S"));
    EXPECT_FALSE(EsetiShowsBaseNumber("EBB", "N"));
    EXPECT_TRUE(IsReturnType("N"));
    EXPECT_FALSE(IsReturnType("I"));
}

TEST_F(CustomerDocRules, OrderCashDiscountRowsComeBeforeTheItems) {
    const std::vector<EndValueItemRow> items{{"Szállítási költség", 5, 1000, 0.27},
                                             {"Vám", 0, 200, 0}};
    const EndValueBlock block =
        EndValueBlockOf(3, "Skontó", 20000, items, kCashDiscountMask, "###,###,##0");
    EXPECT_EQ(block.names,
              (Strings{"Skontó  -3 %", "Végösszesen", "Szállítási költség 5%", "Vám"}));
    EXPECT_EQ(block.nets, (Strings{"", "", "1 000", "200"}));
    EXPECT_EQ(block.grosses, (Strings{"-600", "19 400", "1 270", "200"}));
}

}  // namespace
}  // namespace zerib::printing
