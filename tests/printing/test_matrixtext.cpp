// The dot-matrix text without its form: control words, the printer text in code page 852,
// the bytes printed and saved against golden files, the continuation headers at the page
// limit, the proposed file names and the builder of a document type.

#include <gtest/gtest.h>

#include "datfixture.h"
#include "fulldisk.h"
#include "matrixsample.h"
#include "printing/matrixcodes.h"
#include "printing/matrixtext.h"
#include "tempdir.h"

namespace zerib::printing {
namespace {

using Lines = std::vector<std::string>;

// Follows a text from typed lines to bytes: ScreenLines are filled first, TranslateMarkup derives
// PrinterLines from them and puts control codes on the screen side, and only then are the printed
// or saved bytes compared. sampleText returns a text already past that step, so the golden-file
// test can hold it const. Control words, file names and builders are checked from tables of cases.
// The page-break tests set the line count and the footer reserve by hand to land on either side of
// the limit.
MatrixText sampleText() {
    MatrixText text;
    text.ScreenLines = test::kMatrixSample;
    text.TranslateMarkup();
    return text;
}

TEST(MatrixControlWords, TableIsExactAndCaseSensitive) {
    struct Case {
        std::string word;
        std::string code;
    };
    // The last four rows match nothing: another case, a shortened word, a leading blank and an
    // empty word each give an empty code.
    const Case cases[] = {
        {"KIEMELTBE", "\x1b\x45"},
        {"KIEMELTKI", "\x1b\x46"},
        {"MAGASBE", "\x1b\x77\x31"},
        {"MAGASKI", "\x1b\x77\x30"},
        {"SZELESBE", "\x1b\x57\x31"},
        {"SZELESKI", "\x1b\x57\x30"},
        {"CONDBE", "\x0f"},
        {"SURUBE", "\x0f"},
        {"CONDKI", "\x12"},
        {"SURUKI", "\x12"},
        {"LAPDOB", "\x0c"},
        {"CPI12", "\x1b\x4d"},
        {"CPI10", "\x1b\x50"},
        {"ALAP", "\x1b\x40"},
        {"kiemeltbe", ""},
        {"KIEMELT", ""},
        {" ALAP", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        // Starts filled, so an unknown word passes only if the routine empties the output instead
        // of leaving it alone.
        std::string code = "left over";
        MatrixControlCode(c.word, code);
        EXPECT_EQ(code, c.code) << c.word;
    }
    std::string blanks = "x";
    // The old content is replaced, not extended: "x" becomes four blanks, and a length of 0
    // empties the string.
    SpaceString(4, blanks);
    EXPECT_EQ(blanks, "    ");
    SpaceString(0, blanks);
    EXPECT_EQ(blanks, "");
}

TEST(MatrixText, TranslateMarkupPrintsTypedWordsAndShowsCodes) {
    MatrixText text;
    // A line from an earlier run, which the translation must drop rather than append to.
    text.PrinterLines = {"an older text"};
    text.ScreenLines = {"CONDBE ALAPÁR KIEMELTBEKIEMELTBE SZELESBE kiemeltbe", "€ ¤"};
    text.TranslateMarkup();
    // The printer side keeps the control words as typed and changes only the encoding: Á becomes
    // the byte b5, and the euro sign, which code page 852 lacks, becomes a question mark. On the
    // screen side ALAP is replaced even inside ALAPÁR.
    EXPECT_EQ(text.PrinterLines,
              (Lines{"CONDBE ALAP\xb5R KIEMELTBEKIEMELTBE SZELESBE kiemeltbe", "? \xcf"}));
    // Words outside the screen list (SZELESBE) and other cases stay as written.
    EXPECT_EQ(text.ScreenLines, (Lines{"\x0f \x1b@ÁR \x1b\x45\x1b\x45 SZELESBE kiemeltbe", "€ ¤"}));
}

TEST(MatrixText, PrintedAndSavedBytesMatchTheGoldenFiles) {
    const MatrixText text = sampleText();
    EXPECT_EQ(text.PrintedBytes(false, true), test::matrixGolden("menu.prn"));
    EXPECT_EQ(text.PrintedBytes(false, false), test::matrixGolden("noformfeed.prn"));
    EXPECT_EQ(text.PrintedBytes(true, false), test::matrixGolden("labels.prn"));
    // Saving with true gives the same bytes as printing without the form feed; saving with false
    // gives the screen text.
    EXPECT_EQ(text.SavedBytes(true), test::matrixGolden("noformfeed.prn"));
    EXPECT_EQ(text.SavedBytes(false), test::matrixGolden("screen.txt"));

    test::TempDir dir;
    SaveMatrixText(text, false, dir / "EBN_1_1.TXT");
    EXPECT_EQ(test::fileBytes(dir / "EBN_1_1.TXT"), test::matrixGolden("screen.txt"));
    // A missing folder is not created; the save throws.
    EXPECT_THROW(SaveMatrixText(text, false, dir / "nincs" / "x.TXT"), std::runtime_error);
    {
        // A full disk leaves the text saved before whole.
        test::FullDisk full(dir / "EBN_1_1.TXT");
        // Tries the printer form over the saved screen form. The two differ, so finding
        // screen.txt's bytes afterwards shows that the old file was not touched.
        EXPECT_THROW(SaveMatrixText(text, true, dir / "EBN_1_1.TXT"), std::runtime_error);
        EXPECT_EQ(test::fileBytes(dir / "EBN_1_1.TXT"), test::matrixGolden("screen.txt"));
        EXPECT_FALSE(full.temporaryLeft());
    }
    // With no lines at all, the form feed is still sent.
    EXPECT_EQ(MatrixText().PrintedBytes(true, true), "\x0c");
}

TEST(MatrixText, ProposedFileNames) {
    MatrixText text;
    text.DocTypeCode = "EBN";
    text.DocNumber = "0001234";
    text.DocVersion = 1;
    EXPECT_EQ(text.ProposedFileName(), "EBN_0001234_1.TXT");
    text.DocTypeCode = "EBF";
    // The version goes into the name with its sign, so -1 leaves an underscore followed by a
    // minus.
    text.DocVersion = -1;
    EXPECT_EQ(text.ProposedFileName(), "EBF_0001234_-1.TXT");
}

TEST(MatrixText, BuilderByTypeAndDate) {
    struct Case {
        const char* type;
        const char* date;
        MatrixBuilder builder;
    };
    // Only EBK and VBK depend on the date: 2012.11.18 still gives a receipt, 2012.11.19 an
    // invoice. Types that ignore it are given an empty date in several rows, and an unlisted or
    // lower-case type gives None.
    const Case cases[] = {
        {"EBK", "2012.11.18", MatrixBuilder::Receipt},
        {"EBK", "2012.11.19", MatrixBuilder::Invoice},
        {"VBK", "2011.01.01", MatrixBuilder::Receipt},
        {"VBK", "2024.05.06", MatrixBuilder::Invoice},
        {"EBN", "2001.01.01", MatrixBuilder::Invoice},
        {"VBN", "", MatrixBuilder::Invoice},
        {"VBV", "", MatrixBuilder::Invoice},
        {"EBY", "2024.01.01", MatrixBuilder::Receipt},
        {"VBY", "", MatrixBuilder::Receipt},
        {"EBF", "", MatrixBuilder::PickingList},
        {"MR-", "", MatrixBuilder::PickingList},
        {"EBS", "", MatrixBuilder::DeliveryNote},
        {"VBS", "", MatrixBuilder::DeliveryNote},
        {"EBE", "2024.01.01", MatrixBuilder::None},
        {"ebk", "2024.01.01", MatrixBuilder::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseMatrixBuilder(c.type, c.date), c.builder) << c.type << " " << c.date;
}

class MatrixPageBreak : public test::TdFixture {
  protected:
    // A text just at the limit: 61 lines and a reserve of 6 make 67, which breaks the page, while
    // 60 and 6 make 66, which does not.
    MatrixText full(const std::string& type, int version) {
        MatrixText text;
        text.DocTypeCode = type;
        text.DocNumber = "24A0000123";
        text.DocNumberList = "24A0000123,24A0000124";
        text.DocVersion = version;
        text.ScreenLines = {"fej"};
        text.LinesOnPage = 61;
        text.FooterReserve = 6;
        return text;
    }
};

TEST_F(MatrixPageBreak, NothingWhileThePageHasRoom) {
    MatrixText text = full("EBN", 1);
    text.LinesOnPage = 60;
    text.BreakPageIfFull(td);
    EXPECT_EQ(text.ScreenLines, Lines{"fej"});
    EXPECT_EQ(text.LinesOnPage, 60);
    EXPECT_EQ(text.NextPageNumber, 2);
}

TEST_F(MatrixPageBreak, ContinuationHeaders) {
    struct Case {
        std::string type;
        int version;
        Lines added;
    };
    // The literal is cut before the number because a hex escape takes in every hex digit that
    // follows it, and 24A would join \x45.
    const std::string one =
        "             A \x1b\x45"
        "24A0000123\x1b\x46 sz. ";
    // A break adds two lines, the header and one more, which holds a code for the EBF list and is
    // empty in the other rows. Version -1 heads the page with DocNumberList and a plural caption
    // instead of the single number.
    const Case cases[] = {
        {"EBN",
         1,
         {"\x12\x0c"
          "EBN 24A0000123" +
              one + "számla folytatáa             2. oldal\x0f",
          ""}},
        {"EBK",
         2,
         {"\x12\x0c"
          "EBK 24A0000123" +
              one + "számla folytatáa             2. oldal\x0f",
          ""}},
        {"EBS",
         1,
         {"\x12\x0c"
          "EBS 24A0000123" +
              one + "szállítólevél folytatáa             2. oldal\x0f",
          ""}},
        {"VBS",
         1,
         {"\x12\x0c"
          "VBS 24A0000123" +
              one + "szállítólevél visszáru folytatáa             2. oldal\x0f",
          ""}},
        {"MR-",
         1,
         {"\x12\x0c"
          "MR- 24A0000123" +
              one + "bizonylat folytatáa             2. oldal\x0f",
          ""}},
        {"EBF",
         -1,
         {"\x12\x0c"
          "EBF 24A0000123,24A0000124 sz. komissió listak folytatása 2. oldal\x0f",
          "\x12"}},
        {"EBN",
         -1,
         {"\x12\x0c"
          "EBN 24A0000123,24A0000124 sz. számlak folytatása 2. oldal\x0f",
          ""}},
    };
    for (const Case& c : cases) {
        MatrixText text = full(c.type, c.version);
        text.BreakPageIfFull(td);
        Lines expected{"fej"};
        expected.insert(expected.end(), c.added.begin(), c.added.end());
        EXPECT_EQ(text.ScreenLines, expected) << c.type << " " << c.version;
        // The count restarts at 3, not 0, on the new page, and the page number moves from 2 to 3.
        EXPECT_EQ(text.LinesOnPage, 3);
        EXPECT_EQ(text.NextPageNumber, 3);
    }
}

TEST_F(MatrixPageBreak, LaterPagesCountOnAndPrintInCodePage852) {
    MatrixText text = full("EBN", 1);
    text.BreakPageIfFull(td);
    // The first break left the count at 3, so the page is filled again by hand. 64 with a reserve
    // of 3 reaches the same 67 by another split, so the reserve must be part of the sum.
    text.LinesOnPage = 64;
    text.FooterReserve = 3;
    text.BreakPageIfFull(td);
    // One opening line and two for each break make five. It is an ASSERT because index 3, the
    // second header, is read next.
    ASSERT_EQ(text.ScreenLines.size(), 5u);
    EXPECT_NE(text.ScreenLines[3].find(" 3. oldal"), std::string::npos);
    EXPECT_EQ(text.NextPageNumber, 4);
    text.TranslateMarkup();
    // Cut before the last letter for the same reason as the number above: a is a hex digit and
    // would join the escape.
    EXPECT_NE(text.PrinterLines[3].find(" sz. sz\xa0mla folytat\xa0"
                                        "a"),
              std::string::npos);
}

}  // namespace
}  // namespace zerib::printing
