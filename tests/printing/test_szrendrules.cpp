// The rules of the supplier order, quotation request, import order and transfer layouts
// that need no drawing: the receiver's prices, the copy kind, the import order's summary
// rows, the line order and the stand-ins for a missing shipping method or deadline.

#include <gtest/gtest.h>

#include "platform/text/numberformat.h"
#include "printing/iszrend.h"
#include "printing/rkozi.h"
#include "printing/szrend.h"

namespace zerib::printing {
namespace {

// Calls the printing rules as plain functions on literal inputs and compares the prices, captions
// and SQL texts they return, so no database or layout takes part. Where a rule has several
// branches, a table of cases runs through one loop. The tests share no data, but the formatted
// amounts depend on the number format that the fixture sets before each test body.
class SupplierRulesTest : public ::testing::Test {
  protected:
    // The format lives outside the fixture, and gtest builds a new fixture object for each test,
    // so no test depends on what ran before it. "1 000.000" needs both characters: the space
    // between thousands and the point before the decimals.
    SupplierRulesTest() { text::setNumberFormat({'.', ' '}); }
};

TEST_F(SupplierRulesTest, ReceiverUnitPrice) {
    struct Case {
        const char* defaultPrice;
        TransferListPrice list;
        double inputPrice;
        double discount;
        double unitPrice;
    };
    const Case cases[] = {
        // The discount price counts when set and below the sale price.
        {"ATLAGAR", {1000, 900, 0.27}, 1200, 0, 900},
        {"ATLAGAR", {1000, 0, 0.27}, 1200, 0, 1000},
        {"ATLAGAR", {900, 1000, 0.27}, 1200, 0, 900},
        {"", {1000, 900, 0.27}, 1200, 0, 900},
        // A line discount prices from the line's own price whatever the list says.
        {"ATLAGAR", {1000, 900, 0.27}, 1200, 10, 1080},
        // A document priced otherwise takes the line's own price.
        {"ELADAR", {1000, 900, 0.27}, 1200, 0, 1200},
        // No list row: nothing to price by.
        {"ATLAGAR", {}, 1200, 0, 0},
    };
    for (const Case& c : cases) {
        // The quantity is 2 throughout. In the row with a 10 % line discount the unit price is
        // 1200 less 120, so 1080, and the net is 2160; the list's 900 plays no part.
        const ReceiverLinePrice line =
            ReceiverPriceOf(c.defaultPrice, c.list, c.inputPrice, c.discount, 2);
        EXPECT_DOUBLE_EQ(line.unitPrice, c.unitPrice) << c.defaultPrice << " " << c.discount;
        EXPECT_DOUBLE_EQ(line.net, 2 * c.unitPrice);
        // VAT goes onto the unit price before the quantity: 900 at 27 % is 1143 for one and 2286
        // for two. With an empty list row the unit price is 0, so the gross is 0 whatever the
        // rate.
        EXPECT_DOUBLE_EQ(line.grossUnitPrice, (1 + c.list.vatRate) * c.unitPrice);
        EXPECT_DOUBLE_EQ(line.gross, 2 * line.grossUnitPrice);
    }
}

TEST_F(SupplierRulesTest, CopiesAlternateAndOnlyTheReceiversCopyOfACustomersWarehouseIsPriced) {
    EXPECT_EQ(TransferCopyCaption(TransferCopyOf(0)), "Szállítólevél - átvevő példánya");
    EXPECT_EQ(TransferCopyCaption(TransferCopyOf(1)), "Raktárban maradó példány");
    EXPECT_EQ(TransferCopyOf(2), TransferCopy::Receiver);
    EXPECT_TRUE(UsesReceiverPricing(TransferCopy::Receiver, "V000001"));
    // A code made of spaces counts as no customer, so even the receiver's copy does not take the
    // receiver's prices.
    EXPECT_FALSE(UsesReceiverPricing(TransferCopy::Receiver, "   "));
    EXPECT_FALSE(UsesReceiverPricing(TransferCopy::Warehouse, "V000001"));
    // An empty comment is dropped, not kept as a blank line; a filled one comes before the second
    // text.
    EXPECT_EQ(TransferCommentLines("", "Rendelésből"), std::vector<std::string>{"Rendelésből"});
    EXPECT_EQ(TransferCommentLines("Sürgős", "Rendelésből"),
              (std::vector<std::string>{"Sürgős", "Rendelésből"}));
}

TEST_F(SupplierRulesTest, ImportOrderSummaryRows) {
    struct Case {
        double rabat;
        double sconto;
        bool rabatShown;
        bool scontoShown;
        const char* rabatText;
        const char* scontoText;
        const char* amount;
    };
    // Sconto is taken from what is left after rabat, not from the total: 1000 less 5 % is 950, 2 %
    // of that is 19, and 931 remains. Without rabat the same 2 % is 20 and leaves 980.
    const Case cases[] = {
        {5, 2, true, true, "-50.000", "-19.000", "931.000"},
        {0, 0, false, false, "", "", "1 000.000"},
        {0, 2, false, true, "", "-20.000", "980.000"},
    };
    for (const Case& c : cases) {
        const ImportOrderSummary s = ImportOrderSummaryOf(1000, c.rabat, c.sconto);
        EXPECT_EQ(s.total, "1 000.000");
        EXPECT_EQ(s.rabatShown, c.rabatShown);
        EXPECT_EQ(s.scontoShown, c.scontoShown);
        // The text of a hidden row is left unchecked, so the rule is free to fill it or not.
        if (c.rabatShown) {
            EXPECT_EQ(s.rabat, c.rabatText);
        }
        if (c.scontoShown) {
            EXPECT_EQ(s.sconto, c.scontoText);
        }
        EXPECT_EQ(s.amount, c.amount) << c.rabat << " " << c.sconto;
    }
    EXPECT_EQ(ImportOrderSummaryOf(1000, 5, 2).rabatPercent, "-5 %");
    EXPECT_EQ(ImportOrderSummaryOf(1000, 5, 2.5).scontoPercent, "-2.5 %");
}

TEST_F(SupplierRulesTest, ImportOrderLineTexts) {
    EXPECT_EQ(ImportOrderLinesOrderBy(0), "ORDER BY F.TETELSOR");
    EXPECT_EQ(ImportOrderLinesOrderBy(1), "ORDER BY F.ARUKOD");
    // This order uses the alias A where the other two use F, so the line query has to join a table
    // under that name.
    EXPECT_EQ(ImportOrderLinesOrderBy(2), "ORDER BY A.SZKOD");
    EXPECT_EQ(ImportOrderNumberText("B000001", 1), "B000001");
    // The version is appended from 2 on; version 1 prints the bare number.
    EXPECT_EQ(ImportOrderNumberText("B000001", 2), "B000001 / 2");
    EXPECT_EQ(ImportOrderDiscountText(0), "");
    EXPECT_EQ(ImportOrderDiscountText(12.5), "12.5%");
    EXPECT_DOUBLE_EQ(ImportOrderNetPrice(200, 10), 180);
    EXPECT_EQ(ImportOrderDescription("Drill", "Fúró", "750 W"), "Drill");
    // A first text of spaces counts as missing, and the other two take its place, joined by a line
    // break.
    EXPECT_EQ(ImportOrderDescription(" ", "Fúró", "750 W"), "Fúró\r\n750 W");
}

TEST_F(SupplierRulesTest, SupplierOrderTexts) {
    EXPECT_EQ(CertificateMarkText("I"), "*");
    EXPECT_EQ(CertificateMarkText("N"), "N");
    EXPECT_EQ(SupplierOrderMasksOf(2, 0).listPrice, "##,###,##0.00");
    // With the flag on, one non-zero discount of the two is enough; with it off, even two do not
    // bring the caption.
    EXPECT_TRUE(ShowsDiscountCaption(true, 0, 5));
    EXPECT_FALSE(ShowsDiscountCaption(true, 0, 0));
    EXPECT_FALSE(ShowsDiscountCaption(false, 5, 5));
    const std::string dots(32, '.');
    EXPECT_EQ(QuotationShippingText("", 0, ""), dots);
    // A code alone is not enough: without a name the dots are still printed.
    EXPECT_EQ(QuotationShippingText("P", 0, ""), dots);
    EXPECT_EQ(QuotationShippingText("P", 1, "Posta"), "Posta");
    EXPECT_EQ(QuotationDeadlineText(""), dots);
    EXPECT_EQ(QuotationDeadlineText("2026.04.01"), "2026.04.01");
}

}  // namespace
}  // namespace zerib::printing
