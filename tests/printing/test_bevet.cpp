// The goods receipts' rules without drawing: the titles by type, the invoice data, the
// version suffix, the supplier-code column, the line values as printed and their totals, the
// end-value blocks, the warehouse column and the discount cells under a second discount.

#include <gtest/gtest.h>

#include "platform/text/numberformat.h"
#include "printing/bevet.h"
#include "printing/impbevet.h"

namespace zerib::printing {
namespace {

using Strings = std::vector<std::string>;

class ReceiptRules : public ::testing::Test {
  protected:
    ReceiptRules() { text::setNumberFormat({'.', ' '}); }
};

TEST_F(ReceiptRules, TitleByTypeRow) {
    struct Case {
        const char* type;
        const char* owes;
        const char* vat;
        const char* title;
    };
    const Case cases[] = {
        {"SBB", "I", "N", "Bizományosi visszáru"},
        {"SBS", "I", "I", "Szállítónak visszáru"},
        {"SBK", "", "I", "Szállítónak visszáru"},
        {"BBK", "N", "I", "Szállítói számla"},
        {"BBS", "N", "N", "Cikk készletre vételezése"},
        {"SBB", "N", "N", "Cikk készletre vételezése"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReceiptTitle(c.type, c.owes, c.vat), c.title) << c.type << " " << c.owes;
}

TEST_F(ReceiptRules, InvoiceDataVersionAndCodeColumn) {
    EXPECT_TRUE(ShowsInvoiceData("I"));
    EXPECT_FALSE(ShowsInvoiceData("N"));
    EXPECT_FALSE(ShowsInvoiceData(""));
    EXPECT_EQ(VersionSuffix(0), "");
    EXPECT_EQ(VersionSuffix(1), "");
    EXPECT_EQ(VersionSuffix(2), "/2");
    EXPECT_EQ(VersionSuffix(13), "/13");
    EXPECT_EQ(SupplierCodeColumnOf("TOSKELD"), (SupplierCodeColumn{"Gyártói kód", "GYARIKOD"}));
    EXPECT_EQ(SupplierCodeColumnOf("DROVIK"), (SupplierCodeColumn{"Szállítói kód", "SZKOD"}));
    EXPECT_EQ(SupplierCodeColumnOf(""), (SupplierCodeColumn{"Szállítói kód", "SZKOD"}));
    EXPECT_EQ(ImportWarehouseColumnOf("SIS"), (WarehouseColumn{"VTSZ", "KSHKOD"}));
    EXPECT_EQ(ImportWarehouseColumnOf("SIK"), (WarehouseColumn{"VTSZ", "KSHKOD"}));
    EXPECT_EQ(ImportWarehouseColumnOf("BIK"), (WarehouseColumn{"Raktár", "RAKTAR"}));
}

TEST_F(ReceiptRules, LinesAreTheDocumentsOwnFiguresAndTheTotalsTheirSums) {
    // Invoiced prices with more decimals than the page shows, at two VAT rates, at the header's
    // forint decimals: each line's net and VAT as the receipt counts them, the VAT of the
    // rounded net rounded, never the unrounded product.
    struct Line {
        double quantity, price, vatRate;
        int decimals;
        const char *net, *vat, *gross;
    };
    const Line lines[] = {
        {3, 1.3333, 0.27, 2, "4", "1.08", "5.08"},             // 3.9999; 1.08
        {7, 123.4567, 0.05, 2, "864.2", "43.21", "907.41"},    // 864.1969; 43.21
        {2, 1234.567, 0.27, 0, "2 469", "667", "3 136"},       // 2469.134; 666.63
        {3, 333.33, 0.05, 2, "999.99", "50", "1 049.99"},      // 49.9995
    };
    ReceiptValues values;
    for (const Line& line : lines) {
        values.startLine();
        EXPECT_EQ(values.lineNet, 0);
        EXPECT_EQ(values.linePrinted(line.quantity, line.price, line.vatRate, line.decimals),
                  line.net);
        EXPECT_EQ(ReceiptValueText(values.lineVat), line.vat) << line.net;
        EXPECT_EQ(ReceiptValueText(values.lineGross), line.gross) << line.net;
    }
    EXPECT_EQ(ReceiptValueText(values.netTotal), "4 337.19");
    EXPECT_EQ(ReceiptValueText(values.vatTotal), "761.29");
    EXPECT_EQ(ReceiptValueText(values.grossTotal), "5 098.48");
}

TEST_F(ReceiptRules, EndValueBlockWithPercentagesAndCostCodes) {
    const std::vector<ReceiptEndValueRow> rows = {
        {{"Kezelési költség", 5, 1000, 0.27}, "SZK", "K000001"},
        {{"Szállítási költség", 0, 2000.4, 0.27}, "", ""},
    };
    EndValueBlock block = ReceiptEndValueBlock(rows, false);
    EXPECT_EQ(block.names, (Strings{"Kezelési költség 5%", "Szállítási költség"}));
    EXPECT_EQ(block.nets, (Strings{"1 000", "2 000"}));
    EXPECT_EQ(block.vats, (Strings{"270", "540"}));
    EXPECT_EQ(block.grosses, (Strings{"1 270", "2 541"}));
    // Each item is a line of its own, the last one ended too.
    EXPECT_EQ(BlockText(block.names), "Kezelési költség 5%\r\nSzállítási költség\r\n");
    block = ReceiptEndValueBlock(rows, true);
    EXPECT_EQ(block.names, (Strings{"Kezelési költség 5% (SZK K000001)", "Szállítási költség"}));
}

TEST_F(ReceiptRules, SecondDiscountCells) {
    // The printed line discount, the second discount, then the import's and the currency
    // receipt's cells.
    struct Case {
        const char* printed;
        double second;
        const char* import;
        const char* currency;
    };
    const Case cases[] = {
        {"2.5", 3, "3+3", "3+3%"},
        {"0", 3, "3", "3%"},
        {"", 3, "3", "3%"},
        {"-2.5", 3, "-3+3", "-3+3%"},
        {"10", 2.5, "10+2.5", "10+2.5%"},
        {"0", 0, "", ""},
        {"2.5", 0, "2.5", "2.5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SecondDiscountText(c.printed, c.second, false), c.import)
            << c.printed << " " << c.second;
        EXPECT_EQ(SecondDiscountText(c.printed, c.second, true), c.currency)
            << c.printed << " " << c.second;
    }
}

TEST_F(ReceiptRules, SecondDiscountOnDiscountedValuesAndEndValueTexts) {
    EXPECT_EQ(SecondDiscountValueText("1 000.000", 3, kCurrencyValueMask), "970.000");
    EXPECT_EQ(SecondDiscountValueText("1 000.000", 0, kCurrencyValueMask), "1 000.000");
    EXPECT_EQ(CurrencyEndValueTextsOf({}).names, "");
    // Line breaks only between the items.
    const CurrencyEndValueTexts texts =
        CurrencyEndValueTextsOf({{"Vám", 12345}, {"Biztosítás", 800}});
    EXPECT_EQ(texts.names, "(nettó) Vám\r\n(nettó) Biztosítás");
    EXPECT_EQ(texts.amounts, "12 345\r\n800");
}

}  // namespace
}  // namespace zerib::printing
