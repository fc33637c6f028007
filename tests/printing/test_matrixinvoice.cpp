// The dot-matrix invoice and receipt texts on the demo company: whole documents against golden
// printer files, and the rules that decide single lines (sign, rounding, payable, copies,
// advance, rates, line order, versions) on the text.

#include <gtest/gtest.h>

#include "core/dat.h"
#include "matrixinvoicefixture.h"
#include "platform/text/numberformat.h"
#include "platform/text/utf8.h"
#include "printing/matrixformat.h"

namespace zerib::printing {
namespace {

// Documents are stored in the demo company's database with document() or a ready-made set, turned
// into text by built(), and checked on the screen lines or, after printed(), byte by byte. Column
// values given as an extra list set header fields that the short description does not cover, such
// as VERSION or FIZMOD. Most checks look up one line by a piece of its text and then compare how
// it ends, because the amounts stand at the right edge.
class MatrixInvoiceText : public test::MatrixInvoiceFixture {
  protected:
    // The screen line holding the text; empty when none does.
    static std::string lineWith(const MatrixText& text, const std::string& needle) {
        // The first match wins, so the text looked for must not occur in an earlier line. A
        // missing line gives an empty string, which fails each later ends_with on a non-empty
        // ending.
        for (const std::string& line : text.ScreenLines)
            if (line.find(needle) != std::string::npos) return line;
        return {};
    }
    static bool has(const MatrixText& text, const std::string& needle) {
        return !lineWith(text, needle).empty();
    }
};

TEST_F(MatrixInvoiceText, WholeDocumentsPrintTheGoldenBytes) {
    goldenDocuments();
    struct Case {
        const char* type;
        const char* number;
        bool preview;
        const char* golden;
    };
    const Case cases[] = {
        {"EBN", "E000201", false, "ebn_pages.prn"},    {"VBN", "R000301", false, "vbn_signed.prn"},
        {"VBN", "R000302", false, "vbn_unsigned.prn"}, {"EBY", "Y000401", true, "eby_preview.prn"},
        {"EBK", "K000501", false, "ebk_receipt.prn"},
    };
    for (const Case& c : cases) {
        const MatrixText text = built(c.type, c.number, c.preview);
        EXPECT_EQ(printed(text), golden(c.golden)) << c.golden;
    }
}

TEST_F(MatrixInvoiceText, LongInvoiceBreaksWithItsContinuationAndKeepsColumns) {
    // The invoice has to be long enough to pass one page, since the continuation heading with "2.
    // oldal" is printed only where a new page begins.
    longInvoice("EBN", "E000201");
    const MatrixText text = built("EBN", "E000201");
    EXPECT_TRUE(has(text, " sz. számla folytatáa             2. oldal"));
    // The name is cut to 40 characters, and the accented one keeps the columns of a plain one.
    const std::string cut = lineWith(text, "Csavarhúzó készlet, 6 részes, krómvanádi ");
    // An ordinary short name serves as the measure for the columns of the cut one.
    const std::string plain = lineWith(text, "Ragasztó");
    ASSERT_FALSE(cut.empty());
    EXPECT_EQ(cut.find("acél"), std::string::npos);
    // Characters are counted and not bytes: each ú and ó in the name takes two bytes in UTF-8, so
    // the sizes of the two lines differ even when their columns agree.
    EXPECT_EQ(text::charCount(cut), text::charCount(plain));
    EXPECT_NE(cut.find("     10+5%"), std::string::npos) << cut;
    // find and substr work in bytes, and charCount turns the part before each name into columns.
    // Both names must begin in the same one.
    EXPECT_EQ(text::charCount(lineWith(text, "Ragasztó").substr(0, plain.find("Ragasztó"))),
              text::charCount(cut.substr(0, cut.find("Csavarhúzó"))));
}

TEST_F(MatrixInvoiceText, RoundingLineAndPayableFollowTheStoredVersion) {
    // 1002 gross is paid as 1000 in cash: 2 forints of rounding.
    const std::vector<test::DocLine> lines{{.quantity = 1, .netPrice = 789, .inputPrice = 789}};
    struct Case {
        const char* version;
        bool roundingLine;
        const char* payable;
    };
    const Case cases[] = {
        {"5.5.28.15", false, "1 002"}, {"5.5.28.16", false, "1 000"}, {"5.5.28.22", true, "1 000"}};
    int n = 0;
    for (const Case& c : cases) {
        // The counter gives the numbers E000701 to E000703 in the order of the cases; the check
        // after the loop relies on E000703 being the one with the rounding row.
        const std::string number = "E00070" + std::to_string(++n);
        document({.type = "EBN", .number = number}, lines,
                 {{"VERSION", c.version}, {"FIZMOD", "1"}});
        const MatrixText text = built("EBN", number);
        EXPECT_EQ(has(text, "Kerekítés:"), c.roundingLine) << c.version;
        EXPECT_TRUE(lineWith(text, "Fizetendő összesen:").ends_with(c.payable)) << c.version;
    }
    // The sign is that of the change to the sum: 1 000 - 1 002 = -2.
    EXPECT_TRUE(lineWith(built("EBN", "E000703"), "Kerekítés:").ends_with("-2"));
}

TEST_F(MatrixInvoiceText, ForintFractionsAreNoPaymentRounding) {
    // 7 x 750.4 at 18 % is stored to the fillér: 5 252.80 + 945.50 = 6 198.30. By transfer it
    // is asked as 6 198 with no rounding row; in cash it is 6 200, a rounding of 2 from the
    // whole forints, not of 1.70.
    const std::vector<test::DocLine> lines{{.article = "A001",
                                            .quantity = 7,
                                            .netPrice = 750.4,
                                            .inputPrice = 750.4,
                                            .vatRate = 0.18,
                                            .vatCode = "18"}};
    struct Case {
        const char* number;
        const char* payMode;
        const char* rounding;  // empty: no rounding row
        const char* payable;
    };
    // The leading blanks matter. " 6 198" would not accept 16 198, and " 2" accepts neither -2 nor
    // 12. The rounding is positive here, as 6 198 goes up to 6 200.
    const Case cases[] = {{"E000711", "2", "", " 6 198"}, {"E000712", "1", " 2", " 6 200"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // KEREKNETTO 2 keeps two decimals in the stored amounts. With 0 the same line is stored as
        // 5 253 and 946, as the test of the stored figures shows, and there would be no fraction
        // to drop.
        document({.type = "EBN", .number = c.number}, lines,
                 {{"VERSION", "5.6.0.0"}, {"FIZMOD", c.payMode}, {"KEREKNETTO", 2}});
        const MatrixText text = built("EBN", c.number);
        const std::string rounding = lineWith(text, "Kerekítés:");
        // An empty expectation needs its own branch, because ends_with("") is true for whatever
        // line was found.
        if (*c.rounding == 0)
            EXPECT_EQ(rounding, "");
        else
            EXPECT_TRUE(rounding.ends_with(c.rounding)) << rounding;
        EXPECT_TRUE(lineWith(text, "Fizetendő összesen:").ends_with(c.payable));
    }
}

TEST_F(MatrixInvoiceText, CopyCountMarksTheTitleAndTheEnd) {
    // Both counts are compared with count == 2, so the test also fails when a first print is
    // marked as a copy. With 2 the title gets its MÁSOLAT and the closing sentence becomes the
    // very last line.
    for (int count : {1, 2}) {
        const std::string number = "E00080" + std::to_string(count);
        document({.type = "EBN", .number = number, .printCount = count},
                 {{.quantity = 1, .netPrice = 100, .inputPrice = 100}});
        const MatrixText text = built("EBN", number);
        EXPECT_EQ(has(text, "S Z Á M L A MÁSOLAT"), count == 2);
        EXPECT_EQ(text.ScreenLines.back() == "Az eredetivel megegyező, hiteles másolat.",
                  count == 2);
    }
}

TEST_F(MatrixInvoiceText, AdvanceIsDeductedAtItsOwnRate) {
    // The advance invoice of 10 000 at 27 % the final invoice names.
    document({.type = "EBE", .number = "E000900"},
             {{.quantity = 1, .netPrice = 10000, .inputPrice = 10000}});
    // Two pieces at 10 000 make 20 000 net and 5 400 VAT, 25 400 gross. The advance takes off 10
    // 000 and 2 700, so the rate line shows the remaining 10 000 and 2 700, and 25 400 - 12 700 =
    // 12 700 is left to pay. ELOLEGEK is a list closed by a comma, and that comma appears in the
    // printed sentence too.
    document({.type = "EBN", .number = "E000901"},
             {{.quantity = 2, .netPrice = 10000, .inputPrice = 10000}},
             {{"ELOLEG", 12700}, {"ELOLEGEK", "E000900,"}, {"MOZGASKOD", "EBE"}});
    const MatrixText text = built("EBN", "E000901");
    EXPECT_TRUE(
        lineWith(text, "Előleg befizetve E000900, számú előleg számlán:").ends_with(":   -12 700"));
    EXPECT_EQ(lineWith(text, "27% ÁFA alap, érték"),
              "               27% ÁFA alap, érték                    10 000       2 700");
    EXPECT_TRUE(lineWith(text, "Fizetendő összesen:").ends_with(" 12 700"));
}

TEST_F(MatrixInvoiceText, TwoRatesPrintALineEachThatAddUpToThePayable) {
    // The first line gives 2 000 and 540, the second 3 000 and 150. Net they are 5 000, and with
    // 690 VAT the payable is 5 690.
    document({.type = "EBN", .number = "E001001"},
             {{.quantity = 2, .netPrice = 1000, .inputPrice = 1000},
              {.article = "K001",
               .quantity = 1,
               .netPrice = 3000,
               .inputPrice = 3000,
               .vatRate = 0.05}});
    // The description of K001 gives the rate but no VAT code, so AFAKULCS is set on the stored
    // line, number 20, before the text is built.
    setLine("EBN", "E001001", 20, {{"AFAKULCS", "5"}});
    const MatrixText text = built("EBN", "E001001");
    EXPECT_EQ(lineWith(text, "27% ÁFA alap, érték"),
              "               27% ÁFA alap, érték                     2 000         540");
    // A rate of one digit makes the label a character shorter, and one more blank follows it, so
    // the amounts stay in the columns of the 27 % line.
    EXPECT_EQ(lineWith(text, " 5% ÁFA alap, érték"),
              "               5% ÁFA alap, érték                      3 000         150");
    EXPECT_TRUE(lineWith(text, "Fizetendő összesen:").ends_with("5 690"));
    EXPECT_TRUE(lineWith(text, "Nettó áruérték összesen").ends_with("5 000"));
}

TEST_F(MatrixInvoiceText, LinesPrintTheirStoredFiguresAndTheTotalsAddThemUp) {
    // 7 x 750.4 is stored as 5 253 (not 7 x 750) with 946 VAT at 18 %; 3 x 33 as 99 with
    // Round(26.73) = 27 VAT. The unit price still prints in whole forints.
    const std::vector<test::DocLine> lines{{.article = "A001",
                                            .quantity = 7,
                                            .netPrice = 750.4,
                                            .inputPrice = 750.4,
                                            .name = "Hosszabbító",
                                            .vatRate = 0.18,
                                            .vatCode = "18"},
                                           {.article = "K001",
                                            .quantity = 3,
                                            .netPrice = 33,
                                            .inputPrice = 33,
                                            .name = "Kábelkötegelő"}};
    document({.type = "EBN", .number = "E001501"}, lines, {{"KEREKNETTO", 0}});
    document({.type = "VBN", .number = "R001502"}, lines,
             {{"KEREKNETTO", 0}, {"VERSION", "5.5.28.17"}});
    document({.type = "EBY", .number = "Y001503"}, lines, {{"KEREKNETTO", 0}});
    struct Case {
        const char* type;
        const char* number;
        const char* needle;
        std::vector<std::string> parts;  // each found in the line, the last one ending it
    };
    // The figures are searched with the blanks between them, so a shifted column fails as well as
    // a wrong amount. On the receipt the line amounts have no thousands separator and the VAT and
    // gross have two decimals (5253, 946.00, 6199.00), while its totals are grouped as on the
    // invoice.
    const Case cases[] = {
        {"EBN", "E001501", "Hosszabbító", {" 750    5 253 ", "18%       946      6 199"}},
        {"EBN", "E001501", "Kábelkötegelő", {" 33       99 ", "27%        27        126"}},
        {"EBN", "E001501", "Nettó áruérték összesen", {"     5 352"}},
        {"EBN", "E001501", "18% ÁFA alap, érték", {"     5 253         946"}},
        {"EBN", "E001501", "27% ÁFA alap, érték", {"        99          27"}},
        {"EBN", "E001501", "Fizetendő összesen:", {"     6 325"}},
        {"EBN", "E001501", "azaz ", {"azaz hatezer-háromszázhuszonöt Forint"}},
        // A return prints the same figures with the minus sign.
        {"VBN", "R001502", "Hosszabbító", {" 750   -5 253 ", "18%      -946     -6 199"}},
        {"VBN", "R001502", "Kábelkötegelő", {" 33      -99 ", "27%       -27       -126"}},
        {"VBN", "R001502", "Nettó áruérték összesen", {"    -5 352"}},
        {"VBN", "R001502", "18% ÁFA alap, érték", {"    -5 253        -946"}},
        {"VBN", "R001502", "27% ÁFA alap, érték", {"       -99         -27"}},
        {"VBN", "R001502", "Fizetendő összesen:", {"    -6 325"}},
        {"EBY", "Y001503", "Hosszabbító", {"   750      5253 18%    946.00    6199.00"}},
        {"EBY", "Y001503", "Kábelkötegelő", {"    33        99 27%     27.00     126.00"}},
        {"EBY", "Y001503", "Nettó áruérték összesen", {"     5 352"}},
        {"EBY", "Y001503", "18% ÁFA alap, érték", {"     5 253       946"}},
        {"EBY", "Y001503", "27% ÁFA alap, érték", {"        99        27"}},
        {"EBY", "Y001503", "Fizetendő összesen:", {"     6 325"}},
    };
    for (const Case& c : cases) {
        const std::string line = lineWith(built(c.type, c.number), c.needle);
        for (const std::string& part : c.parts)
            EXPECT_NE(line.find(part), std::string::npos) << c.type << ": " << line;
        // The last part must also close the line, so nothing may be printed after the gross or the
        // total.
        EXPECT_TRUE(line.ends_with(c.parts.back())) << c.type << ": " << line;
    }
    // Whole prices leave no list value apart from the net: no discount lines.
    EXPECT_FALSE(has(built("EBN", "E001501"), "Engedmény összesen"));
}

TEST_F(MatrixInvoiceText, OnlyReverseChargeCarriesItsSentence) {
    // The letter goes into the document number too, which gives each case a document of its own.
    // The comparison below wraps it in a std::string, since two char pointers would be compared by
    // address.
    for (const char* afas : {"N", "F", "I"}) {
        const std::string number = std::string("E0011") + afas;
        document({.type = "EBN", .number = number},
                 {{.quantity = 1, .netPrice = 100, .inputPrice = 100}}, {{"AFAS", afas}});
        EXPECT_EQ(has(built("EBN", number), "\"Fordított adózás\": az ÁFA törvény 142."),
                  std::string(afas) == "F")
            << afas;
    }
}

TEST_F(MatrixInvoiceText, LineOrderByCustomerGroupAndCurrentVersionOnly) {
    exec("UPDATE UGYFEL SET CSOPORT = 'CORA' WHERE KOD = 'V000002'");
    // K001's barcode sorts after A001's; the lines are entered the other way round.
    const std::vector<test::DocLine> lines{{.article = "K001", .quantity = 1, .netPrice = 10},
                                           {.article = "A001", .quantity = 1, .netPrice = 10}};
    // The same two lines go to a customer in the CORA group and to the default customer. The first
    // note turns them round by barcode, the second keeps the order of entry.
    document({.type = "EBN", .number = "E001201"}, lines, {{"UGYFELKOD", "V000002"}});
    document({.type = "EBN", .number = "E001202"}, lines);
    // An invoice row begins with its number in three columns and a blank, so "  1 " finds the
    // first row and the article code is the four characters from position 4. Without such a row
    // substr throws and the test fails.
    const auto articleOrder = [this](const std::string& number) {
        const MatrixText text = built("EBN", number);
        const std::string first = lineWith(text, "  1 ");
        return first.substr(4, 4);
    };
    EXPECT_EQ(articleOrder("E001201"), "A001");
    EXPECT_EQ(articleOrder("E001202"), "K001");
    // The receipt keeps its own order, by article group then article.
    document({.type = "EBY", .number = "Y001203"},
             {{.article = "A001", .quantity = 1, .netPrice = 10},
              {.article = "K001", .quantity = 1, .netPrice = 10}},
             {{"UGYFELKOD", "V000002"}});
    // A001 was entered first and has the lower barcode, yet K001 leads, so the customer's group
    // has no say on a receipt. Its row numbers take four columns, one more than on the invoice.
    EXPECT_TRUE(lineWith(built("EBY", "Y001203"), "   1 ").starts_with("   1 K001"));

    // Two versions share one number and hold different articles. built() is given no version, so
    // finding A002 alone shows that version 2 was read and that the lines of the two were not
    // mixed.
    document({.type = "EBN", .number = "E001204", .version = 1},
             {{.article = "B002", .quantity = 1, .netPrice = 10}});
    document({.type = "EBN", .number = "E001204", .version = 2},
             {{.article = "A002", .quantity = 1, .netPrice = 10}});
    const MatrixText text = built("EBN", "E001204");
    EXPECT_TRUE(has(text, "A002"));
    EXPECT_FALSE(has(text, "B002"));
}

TEST_F(MatrixInvoiceText, PreviewEndsWithTheScreenNotice) {
    document({.type = "EBN", .number = "E001301"}, {{.quantity = 1, .netPrice = 100}},
             {{"NYOMTPELD", 1}});
    document({.type = "EBY", .number = "Y001302"}, {{.quantity = 1, .netPrice = 100}});
    EXPECT_EQ(built("EBN", "E001301", true).ScreenLines.back(),
              "EZ EGY KÉPERNYŐN MEGNÉZETT BIZONYLAT. ÁFA ELSZÁMOLÁSRA NEM ALKALMAS");
    EXPECT_EQ(built("EBY", "Y001302", true).ScreenLines.back(),
              "EZ EGY KÉPERNYÓN MEGNÉZETT BIZONYLAT. ÁFA ELSZÁMOLÁSRA NEM ALKALMAS");
    // The same stored invoice without the preview flag closes with the company's end text, so the
    // notice depends on the call and not on the document.
    EXPECT_EQ(built("EBN", "E001301").ScreenLines.back(), "Minta Kft.");
}

TEST_F(MatrixInvoiceText, MissingEndTextIsReportedAndTheTextEndsWithTheWords) {
    // Both types are pointed at an end text file that does not exist, before any text is built.
    exec("UPDATE SZ_BIZTIP SET VEGSZOVEG = 'nincs.txt' WHERE KOD IN ('EBN', 'EBY')");
    const std::vector<test::DocLine> lines{{.quantity = 1, .netPrice = 100}};
    // A second copy with reverse charge is the harder case: with its end text in place a copy
    // closes with the sentence about the true copy, but here the amount in words has to be the
    // last line.
    document({.type = "EBN", .number = "E001401", .printCount = 2}, lines, {{"AFAS", "F"}});
    document({.type = "EBY", .number = "Y001402"}, lines);
    for (const char* type : {"EBN", "EBY"}) {
        const MatrixText text = built(type, type == std::string("EBN") ? "E001401" : "Y001402");
        EXPECT_TRUE(text.ScreenLines.back().starts_with("azaz ")) << type;
    }
    // One message for each of the two documents; the size is asserted first because the next check
    // reads the first element.
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_NE(questions[0].find("Nincs ilyen fájl: "), std::string::npos) << questions[0];
}

TEST(MatrixColumnTemplates, WidthsCountCharacters) {
    // The separators are shared state of the text module, so the test sets its own: a point for
    // decimals and a blank for thousands. The comma in a mask only marks where the thousands
    // separator goes.
    text::setNumberFormat({'.', ' '});
    struct Case {
        std::string got, expected;
    };
    // The two aligning functions pad but do not cut, so a text longer than its width comes back
    // whole; FirstChars cuts but does not pad. A mask made of # alone prints nothing for zero,
    // while one ending in 0 prints "0".
    const Case cases[] = {
        {LeftAligned("Árvíz", 7), "Árvíz  "},
        {LeftAligned("Árvíztűrő", 5), "Árvíztűrő"},
        {RightAligned("tűrő", 6), "  tűrő"},
        {RightAligned("tükörfúrógép", 3), "tükörfúrógép"},
        {FirstChars("Őrült ügyész", 5), "Őrült"},
        {FirstChars("Ő", 3), "Ő"},
        {Masked("###,###", 0), ""},
        {Masked("##,###,##0", 0), "0"},
        {Masked("##,###,###", -1234567), "-1 234 567"},
        {Masked("#0.##", 12.5), "12.5"},
        {Repeated("─", 3), "───"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(MatrixColumnTemplates, QuantityKeepsItsDecimalsWithinItsColumn) {
    text::setNumberFormat({'.', ' '});
    struct Case {
        double quantity;
        int width;
        const char* cell;
    };
    // The value is rounded to three decimals and loses its trailing zeros, so 1.0004 prints as 1,
    // and 0.0004 becomes zero and leaves the cell blank. If the result is too wide, decimals go
    // one by one: 12.345 needs six places, so in five it is 12.35, and with a minus sign -12.3.
    // 1234.5 keeps none and prints 1235 after a blank. Only the whole part may exceed the width.
    const Case cases[] = {
        // Whole quantities print as the whole-number columns always printed them.
        {1, 5, "    1"},
        {-2, 5, "   -2"},
        {0, 5, "     "},
        {99999, 5, "99999"},
        {-99999, 6, "-99999"},
        {123456, 5, "123456"},  // the whole part is never cut
        // Decimals as the quantity has them, up to three.
        {1.5, 5, "  1.5"},
        {-1.5, 5, " -1.5"},
        {0.25, 5, " 0.25"},
        {12.345, 6, "12.345"},
        {-12.345, 7, "-12.345"},
        {1.0004, 5, "    1"},
        {2.0006, 6, " 2.001"},
        {0.0004, 5, "     "},
        // Decimals that do not fit are rounded away, the column keeps its width.
        {12.345, 5, "12.35"},
        {-12.345, 5, "-12.3"},
        {1234.5, 5, " 1235"},
        {9999.75, 6, "9999.8"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QuantityCell(c.quantity, c.width), c.cell) << c.quantity << " in " << c.width;
}

}  // namespace
}  // namespace zerib::printing
