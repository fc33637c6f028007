// The bilingual export invoice's rules as tables: the VAT breakdown in runs of one code, the
// amount owed, the amount mask by currency, the copy marks, the titles and the notes with
// serial numbers.

#include <gtest/gtest.h>

#include "platform/text/floatformat.h"
#include "printing/exporta2.h"

namespace zerib::printing {
namespace {

using Strings = std::vector<std::string>;

// Only neighbouring rows with the same code add up: 1000 + 500.4 and 270 + 135.1 print as 1 500
// and 405. Where 27 stands on both sides of 5 three lines remain, so the order of the rows decides
// the result.
TEST(Exporta2Rules, BreakdownTakesRunsOfOneCode) {
    struct Case {
        const char* what;
        std::vector<Exporta2VatRow> rows;
        Exporta2Breakdown expected;
    };
    const Case cases[] = {
        {"nothing", {}, {"", "", ""}},
        {"a run of two rows is one line",
         {{"27", 1000, 270}, {"27", 500.4, 135.1}},
         {"1 500", "27 %", "405"}},
        {"a code coming back after another is a line of its own",
         {{"27", -10000, -2700}, {"5", 1000, 50}, {"27", 5000, 1350}},
         {"-10 000\r\n1 000\r\n5 000", "27 %\r\n5 %\r\n27 %", "-2 700\r\n50\r\n1 350"}},
        {"the advance split by division rounds to whole forints",
         {{"27", -12700 / 1.27, -12700 + 12700 / 1.27}},
         {"-10 000", "27 %", "-2 700"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Exporta2Breakdown b = Exporta2BreakdownOf(c.rows);
        EXPECT_EQ(b.bases, c.expected.bases);
        EXPECT_EQ(b.codes, c.expected.codes);
        EXPECT_EQ(b.taxes, c.expected.taxes);
    }
}

TEST(Exporta2Rules, AmountMaskAndOwedAmount) {
    struct Case {
        const char* currency;
        int inputDecimals, netDecimals;
        double gross, advance;
        const char* owed;
    };
    const Case cases[] = {
        {"EUR", 2, 0, 1234.5, 0, "1 234.50"}, {"EUR", 3, 0, 12.7, 2, "10.700"},
        {"EUR", 2, 0, 12.7, 20, "0.00"},      {"HUF", 3, 0, 10160, 160, "10 000"},
        {"HUF", 0, 1, 10160, 20000, "0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.currency) + " " + c.owed);
        const std::string mask = Exporta2AmountMask(c.currency, c.inputDecimals, c.netDecimals);
        // The gross goes in as printed text, so the mask that formats it must also be the one
        // handed on for the result. The 0 is the cash discount.
        EXPECT_EQ(ExportOwingOf(text::formatFloat(mask, c.gross), c.advance, mask, 0,
                                c.currency == std::string("HUF"))
                      .owing,
                  c.owed);
    }
    EXPECT_EQ(text::formatFloat(Exporta2AmountMask("EUR", 2, 0), 0.5), "0.50");
}

TEST(Exporta2Rules, CopyMarksTitlesAndArticleName) {
    struct Case {
        bool copyMarking;
        int previous;
        bool counter, copyMark;
        const char* line;
    };
    // The counter follows copyMarking alone, while the copy mark also needs an earlier print.
    // Three earlier prints with marking off give neither.
    const Case cases[] = {
        {false, 3, false, false, ""},
        {true, 0, true, false, "A számla 2 példányban készült"},
        {true, 1, true, true, "A számla 2 példányban készült"},
    };
    for (const Case& c : cases) {
        const Exporta2Copies copies = Exporta2CopiesOf(c.copyMarking, c.previous, 2);
        EXPECT_EQ(copies.counter, c.counter);
        EXPECT_EQ(copies.copyMark, c.copyMark);
        EXPECT_EQ(copies.copiesLine, c.line);
    }
    EXPECT_EQ(Exporta2TitlesOf(-1).english, "INVOICE");
    EXPECT_EQ(Exporta2TitlesOf(-1).hungarian, "SZÁMLA");
    EXPECT_EQ(Exporta2TitlesOf(1).hungarian, "VISSZÁRU SZÁMLA");
    // Direction 0 takes the credit note's title, not the invoice's.
    EXPECT_EQ(Exporta2TitlesOf(0).english, "CREDIT NOTE");
    EXPECT_EQ(Exporta2ArticleName("Csavarhúzó", "Screwdriver"), "Screwdriver");
    // A foreign name of blanks alone counts as missing, so the Hungarian one is used.
    EXPECT_EQ(Exporta2ArticleName("Csavarhúzó", " "), "Csavarhúzó");
}

// Without serial numbers the end text passes unchanged, blank line included. With them its own
// blank lines go, and a single one divides the two parts. Each number is followed by a comma and a
// blank, even the last of its article.
TEST(Exporta2Rules, SerialNumbersPrecedeTheNonBlankEndText) {
    const Strings endText{"Köszönjük.", "", "Thank you."};
    EXPECT_EQ(Exporta2NoteLines({}, endText), endText);
    EXPECT_EQ(Exporta2NoteLines({{"A001", "SN1"}, {"A001", "SN2"}, {"B001", "SN9"}}, endText),
              (Strings{"Gyári számok:", "A001: SN1, SN2, ", "B001: SN9, ", "", "Köszönjük.",
                       "Thank you."}));
}

}  // namespace
}  // namespace zerib::printing
