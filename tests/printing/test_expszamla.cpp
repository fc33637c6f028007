// The export invoice's rules without drawing: the VAT breakdown by code, the owing amount, the
// end-value rows and the totals they add to, the memo, the storno marks and the texts its
// formatters print.

#include <gtest/gtest.h>

#include "platform/text/numberformat.h"
#include "printing/expszamla.h"

namespace zerib::printing {
namespace {

class ExpszamlaRules : public ::testing::Test {
  protected:
    ExpszamlaRules() { text::setNumberFormat({'.', ' '}); }
};

TEST_F(ExpszamlaRules, VatBreakdownGivesOneLinePerCode) {
    struct Case {
        const char* what;
        std::vector<ExportVatSum> sums;
        const char* sign;
        ExportVatBreakdown expected;
    };
    const Case cases[] = {
        {"one code's multipliers next to each other",
         {{"27", 1000, 270}, {"27", 2000, 560}, {"5", 3000, 150}},
         "",
         {"3 000\r\n3 000", "27 %\r\n5 %", "830\r\n150", 2}},
        {"one code on both sides of another",
         {{"27", 1000, 270}, {"5", 2000, 100}, {"27", 8000, 2240}},
         "",
         {"9 000\r\n2 000", "27 %\r\n5 %", "2 510\r\n100", 2}},
        {"the credit sign before the first line only",
         {{"27", 1000, 270}, {"5", 2000, 100}, {"27", 8000, 2240}},
         "-",
         {"-9 000\r\n2 000", "27 %\r\n5 %", "-2 510\r\n100", 2}},
        {"a stored negative under the credit sign",
         {{"27", -1000, -270}},
         "-",
         {"+1 000", "27 %", "+270", 1}},
        {"no sums", {}, "-", {"", "", "", 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ExportVatBreakdown b = ExportVatBreakdownOf(c.sums, c.sign);
        EXPECT_EQ(b.bases, c.expected.bases);
        EXPECT_EQ(b.codes, c.expected.codes);
        EXPECT_EQ(b.taxes, c.expected.taxes);
        EXPECT_EQ(b.entries, c.expected.entries);
    }
}

TEST_F(ExpszamlaRules, OwingAmountAndCashDiscountRow) {
    struct Case {
        const char* printed;
        double advance, sconto;
        const char *discount, *owing;
    };
    // At the currency's decimals, as the grand total above it prints; the discount is a percent
    // of what is asked (the total less the advance) in cents, and the owing amount what is left,
    // as finance counts it open; a credit note's discount gives back that much less.
    const Case cases[] = {
        {"1 270.00", 0, 0, "0.00", "1 270.00"}, {"1 270.00", 270, 0, "0.00", "1 000.00"},
        {"1 270.00", 2000, 0, "0.00", "0.00"},  {"-66.75", 0, 0, "0.00", "-66.75"},
        {"+12.5", 0, 0, "0.00", "12.50"},       {"", 0, 0, "0.00", "0.00"},
        {"36.75", 0, 2, "-0.74", "36.01"},      {"71.75", 10, 3, "-1.85", "59.90"},
        {"-66.50", 0, 2, "1.33", "-65.17"},
    };
    for (const Case& c : cases) {
        const ExportOwing o =
            ExportOwingOf(c.printed, c.advance, "#,###,###,##0.00", c.sconto, false);
        EXPECT_EQ(o.discountRow, c.sconto > 0) << c.printed;
        if (c.sconto > 0) {
            EXPECT_EQ(o.discount, c.discount) << c.printed;
        }
        EXPECT_EQ(o.owing, c.owing) << c.printed << " " << c.advance;
    }
    // A forint document's discount in whole forints: 2 % of 127 000 - 12 700.
    const ExportOwing forint = ExportOwingOf("127 000", 12700, "#,###,###,##0", 2, true);
    EXPECT_EQ(forint.discount, "-2 286");
    EXPECT_EQ(forint.owing, "112 014");
}

TEST_F(ExpszamlaRules, EndValueRowsAndTheTotalsTheyAddTo) {
    const std::vector<ExportEndValueItem> items = {
        {"Biztosítás", 0, 5, 2000, 0},
        {"Szállítási költség", 0, 3.333, 1333.2, 0.27},
        {"Engedmény", 2.5, -1.6, -600, 0.27},
    };
    const ExportEndValueRows rows = ExportEndValueRowsOf(items, "#,###,##0.00", "");
    EXPECT_EQ(rows.count, 3);
    EXPECT_EQ(rows.names, "Biztosítás\r\nSzállítási költség\r\nEngedmény 2.5%");
    EXPECT_EQ(rows.values, "5.00\r\n3.33\r\n-1.60");
    EXPECT_EQ(rows.grosses, "5.00\r\n4.23\r\n-2.03");
    EXPECT_EQ(rows.forintNets, "2 000.00\r\n1 333.20\r\n-600.00");
    EXPECT_EQ(rows.forintGrosses, "2 000.00\r\n1 693.16\r\n-762.00");
    // What printed, read back.
    EXPECT_NEAR(rows.value, 6.73, 1e-9);
    EXPECT_NEAR(rows.gross, 7.20, 1e-9);
    EXPECT_NEAR(rows.forintGross, 2931.16, 1e-9);
    // A credit note's rows carry its sign as its lines do; the sums stay without it.
    const ExportEndValueRows credit = ExportEndValueRowsOf({items[0]}, "#,###,##0.00", "-");
    EXPECT_EQ(credit.values, "-5.00");
    EXPECT_DOUBLE_EQ(credit.value, 5);
    EXPECT_EQ(ExportTotalText("66.75", rows.gross, "#,###,##0.00"), "73.95");
    EXPECT_EQ(ExportTotalText("", 0, "#,###,##0.00"), "0.00");
}

TEST_F(ExpszamlaRules, MemoLines) {
    using Lines = std::vector<std::string>;
    EXPECT_EQ(ExportMemoLines("", "", "I", false), Lines{});
    EXPECT_EQ(ExportMemoLines("első\r\nmásodik", "Megjegyzés", "I", false),
              (Lines{"első", "második", "Megjegyzés"}));
    // The customer pays the VAT of a reverse-charge document alone: an exempt one (N) charges
    // none.
    EXPECT_EQ(ExportMemoLines("", "", "F", false), (Lines{"", kExportReverseCharge, ""}));
    EXPECT_EQ(ExportMemoLines("", "", "N", false), Lines{});
    EXPECT_EQ(ExportMemoLines("", "", "I", true),
              (Lines{"EZ EGY BIZONYLAT NYOMTATÁSI KÉPE. INNEN KINYOMTATVA SEMMILYEN CÉLRA NEM "
                     "HASZNÁLHATÓ.",
                     "THIS IS A PRINT PREVIEW. CANNOT BE USED FOR ANY AIM."}));
}

TEST_F(ExpszamlaRules, TitleAndStornoMarks) {
    struct Case {
        int direction;
        const char* storno;
        const char* title;
        bool baseNumber, stornoMark;
    };
    const Case cases[] = {
        {-1, "N", "Számla / INVOICE", false, false},
        {-1, "S", "Számla / INVOICE", true, true},
        {1, "N", "Visszáru számla / CREDIT NOTE", true, false},
        {1, "S", "Visszáru számla / CREDIT NOTE", true, true},
        {0, "N", "Visszáru számla / CREDIT NOTE", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.direction) + c.storno);
        EXPECT_EQ(ExportTitle(c.direction), c.title);
        const ExportStornoMarks m = ExportStornoMarksOf(c.direction, c.storno);
        EXPECT_EQ(m.baseNumber, c.baseNumber);
        EXPECT_EQ(m.storno, c.stornoMark);
    }
}

TEST_F(ExpszamlaRules, FormatterTexts) {
    EXPECT_EQ(ExportCopiesLine("VEK", 2), "A bizonylat 2 példányban készült");
    EXPECT_EQ(ExportCopiesLine("VUK", 1), "A bizonylat 1 példányban készült");
    EXPECT_EQ(ExportCopiesLine("EUK", 3), "A számla 3 példányban készült");
    EXPECT_EQ(ExportArticleName("Csavarhúzó", "Screwdriver"), "Screwdriver");
    EXPECT_EQ(ExportArticleName("Csavarhúzó", ""), "Csavarhúzó");
    EXPECT_EQ(ExportUnitText("DB"), "Piece");
    EXPECT_EQ(ExportUnitText("RAKLAP"), "Palette");
    EXPECT_EQ(ExportUnitText("KG"), "KG");
    EXPECT_EQ(ExportPaymentConditions(100, 0, "Átutalás", "TRANSFER"), "TRANSFER");
    EXPECT_EQ(ExportPaymentConditions(100, 0, "Átutalás", "  "), "Átutalás");
    EXPECT_EQ(ExportPaymentConditions(100, 100, "Átutalás", "TRANSFER"),
              "Does not claim a financial direction");
}

}  // namespace
}  // namespace zerib::printing
