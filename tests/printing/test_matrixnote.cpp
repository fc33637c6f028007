// The dot-matrix delivery note and picking list on the demo company: whole documents against
// golden printer files, and the rules that decide single lines (line order, codes, prices,
// discounts, the remarks block, packing units, several documents, the chain's work table).

#include <gtest/gtest.h>

#include <cctype>

#include "core/dat.h"
#include "core/zeribmain.h"
#include "matrixnotefixture.h"
#include "platform/text/utf8.h"
#include "printing/matrixcodes.h"
#include "printing/matrixformat.h"

namespace zerib::printing {
namespace {

// Notes and reservations are stored with note() or goldenNotes(), then deliveryNote() or
// pickingList() turns them into text, and the tests check its screen lines, its flags for prices
// and discounts, or the printed bytes. The customer's group and price flag are changed directly in
// the UGYFEL table, before the text that should show the effect is built. A picking list takes a
// list of keys and may join several documents in one text; a delivery note takes a single one.
class MatrixNoteText : public test::MatrixNoteFixture {
  protected:
    // The screen line holding the text; empty when none does.
    static std::string lineWith(const MatrixText& text, const std::string& needle) {
        for (const std::string& line : text.ScreenLines)
            if (line.find(needle) != std::string::npos) return line;
        return {};
    }
    static bool has(const MatrixText& text, const std::string& needle) {
        return !lineWith(text, needle).empty();
    }
    // The index of the first screen line holding the text; -1 when none does.
    static int indexOf(const MatrixText& text, const std::string& needle) {
        // Tests use the index to look at the neighbouring lines, so it has to be that of the first
        // match.
        for (std::size_t i = 0; i < text.ScreenLines.size(); ++i)
            if (text.ScreenLines[i].find(needle) != std::string::npos) return static_cast<int>(i);
        return -1;
    }
    // The article codes of the rows in print order.
    static std::vector<std::string> articles(const MatrixText& text) {
        // The number is right-aligned, so the third character is a digit in each row, be it 1 or
        // 100. The second line of a row begins with blanks and is passed over. The length check
        // keeps the index and the substr inside short lines, and the codes in these tests have
        // four characters.
        std::vector<std::string> out;
        for (const std::string& line : text.ScreenLines) {
            // A row's first line begins with its number in three columns and a blank.
            if (line.size() > 8 && line[3] == ' ' &&
                std::isdigit(static_cast<unsigned char>(line[2])))
                out.push_back(line.substr(4, 4));
        }
        return out;
    }
    static PickingDocKey key(const std::string& type, const std::string& number) {
        return {type, number, 1};
    }
};

TEST_F(MatrixNoteText, WholeDocumentsPrintTheGoldenBytes) {
    // The documents must be stored first, since the table below builds its texts while it is being
    // initialised.
    goldenNotes();
    struct Case {
        MatrixText text;
        const char* golden;
    };
    const Case cases[] = {
        {deliveryNote("EBS", "S000101"), "ebs_metro.prn"},
        {deliveryNote("EBS", "S000102"), "ebs_places.prn"},
        {deliveryNote("EBS", "S000103"), "ebs_euro.prn"},
        {pickingList({key("EBF", "F000201")}), "ebf_places.prn"},
        {pickingList({key("EBF", "F000301"), key("EBF", "F000302"), key("EBF", "F000303")}),
         "ebf_three.prn"},
        {pickingList({key("MR-", "M000401")}), "mr_transfer.prn"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(printed(c.text), noteGolden(c.golden)) << c.golden;
    }
}

TEST_F(MatrixNoteText, LineOrderFollowsTheCustomerGroup) {
    goldenNotes();
    // The chain lists by its own codes, then line numbers; an article without one comes first.
    const MatrixText chain = deliveryNote("EBS", "S000101");
    EXPECT_EQ(articles(chain), (std::vector<std::string>{"K001", "B001", "A002", "B002", "A001"}));
    EXPECT_NE(lineWith(chain, "82054000").find("M-300"), std::string::npos);

    // The same three lines go to a customer in the KIKA group and to the default customer. The
    // first note comes out as entered, K001, B002, A001; the second is sorted by place and comes
    // out exactly reversed.
    exec("UPDATE UGYFEL SET CSOPORT = 'KIKA' WHERE KOD = 'V000003'");
    const std::vector<test::DocLine> lines{
        {.article = "K001", .quantity = 1, .netPrice = 10, .name = "Könyv"},
        {.article = "B002", .quantity = 1, .netPrice = 10, .name = "Festék"},
        {.article = "A001", .quantity = 1, .netPrice = 10, .name = "Csavarhúzó"}};
    note({.type = "EBS", .number = "S000501"}, lines, "V000003");
    note({.type = "EBS", .number = "S000502"}, lines);
    EXPECT_EQ(articles(deliveryNote("EBS", "S000501")),
              (std::vector<std::string>{"K001", "B002", "A001"}));
    const MatrixText byPlace = deliveryNote("EBS", "S000502");
    EXPECT_EQ(articles(byPlace), (std::vector<std::string>{"A001", "B002", "K001"}));
    // Two empty lines before each new place, none after the last row.
    for (const char* article : {"B002", "K001"}) {
        const int at = indexOf(byPlace, std::string(" ") + article + " ");
        // This also stops at -1 for a row that was not found, before the three lines above it are
        // read.
        ASSERT_GT(at, 2) << article;
        EXPECT_EQ(byPlace.ScreenLines[at - 1], "") << article;
        EXPECT_EQ(byPlace.ScreenLines[at - 2], "") << article;
        EXPECT_NE(byPlace.ScreenLines[at - 3], "") << article;
    }
}

TEST_F(MatrixNoteText, ChainLineTakesItsOwnBarcodeThenTheArticlesThenTheLatest) {
    goldenNotes();
    const MatrixText text = deliveryNote("EBS", "S000101");
    struct Case {
        const char* name;
        const char* barcode;
    };
    // The code must stand directly before the name with one blank between them, so a barcode
    // printed elsewhere in the row does not count.
    const Case cases[] = {{"Fúrógép 750 W", "5990000000017"},
                          {"Ragasztó", "5991234000032"},
                          {"Falfesték fehér", "5991234000063"}};
    for (const Case& c : cases)
        EXPECT_NE(lineWith(text, c.name).find(std::string(c.barcode) + " " + c.name),
                  std::string::npos)
            << c.name;
}

TEST_F(MatrixNoteText, PricesFollowTheDialogAndTheCustomer) {
    note({.type = "EBS", .number = "S000601"},
         {{.article = "B001", .quantity = 2, .netPrice = 750, .inputPrice = 750}});
    struct Case {
        bool preview, ticked;
        const char* nemaras;
        bool prices;
    };
    // A real print follows the tick, a preview shows the prices even when unticked, and a customer
    // with NEMARAS 'I' gets none in either case.
    const Case cases[] = {{false, true, "N", true},
                          {false, false, "N", false},
                          {true, false, "N", true},
                          {true, true, "I", false},
                          {false, true, "I", false}};
    for (const Case& c : cases) {
        // The note is stored once and only the customer changes between the cases, so the flag is
        // read when the text is built and is not kept with the note.
        exec(std::string("UPDATE UGYFEL SET NEMARAS = '") + c.nemaras + "' WHERE KOD = 'V000001'");
        const MatrixText text = deliveryNote("EBS", "S000601", c.preview, {c.ticked, true});
        EXPECT_EQ(text.ShowPrices, c.prices) << c.preview << c.ticked << c.nemaras;
        EXPECT_EQ(has(text, "Egységár    Érték"), c.prices) << c.preview << c.ticked << c.nemaras;
        EXPECT_EQ(has(text, "Nettó áruérték összesen"), c.prices);
    }
}

TEST_F(MatrixNoteText, RemarksStandBetweenDashedLinesOnlyWhenThere) {
    const std::vector<test::DocLine> lines{{.article = "B001", .quantity = 1, .netPrice = 10}};
    // The remark is longer than the 79 dashes around it, and must still come out whole on a single
    // line between the CONDBE and CONDKI codes.
    const std::string comment(100, 'x');
    note({.type = "EBS", .number = "S000701"}, lines);
    note({.type = "EBS", .number = "S000702"}, lines, {}, {{"KOMMENT", comment}});
    const std::string dashes(79, '-');
    const MatrixText plain = deliveryNote("EBS", "S000701");
    // Without a remark one dashed line separates the document number from the column heads: the
    // line above the heads is dashed and the one above that already holds the number, so no empty
    // block is left behind.
    const int heads = indexOf(plain, "No. Árukód");
    EXPECT_EQ(plain.ScreenLines[heads - 1], dashes);
    EXPECT_NE(plain.ScreenLines[heads - 2].find("Bizonylat száma: "), std::string::npos);

    const MatrixText remarked = deliveryNote("EBS", "S000702");
    const int at = indexOf(remarked, comment);
    EXPECT_EQ(remarked.ScreenLines[at], MatrixCode("CONDBE") + comment + MatrixCode("CONDKI"));
    EXPECT_EQ(remarked.ScreenLines[at - 1], dashes);
    EXPECT_EQ(remarked.ScreenLines[at + 1], dashes);
}

TEST_F(MatrixNoteText, ReturnNoteNamesItselfInTheTitle) {
    const std::vector<test::DocLine> lines{{.article = "B001", .quantity = 1, .netPrice = 10}};
    note({.type = "EBS", .number = "S000703"}, lines);
    note({.type = "VBS", .number = "S000704"}, lines);
    // The closing code is part of both expectations. On the ordinary note it follows the title at
    // once, so an added word would be noticed; on the return " Visszáru" must stand inside the
    // emphasis.
    const std::string title = MatrixCode("KIEMELTBE") + std::string(30, ' ') + "SZÁLLÍTÓLEVÉL";
    EXPECT_TRUE(has(deliveryNote("EBS", "S000703"), title + MatrixCode("KIEMELTKI")));
    EXPECT_TRUE(has(deliveryNote("VBS", "S000704"), title + " Visszáru" + MatrixCode("KIEMELTKI")));
}

TEST_F(MatrixNoteText, DiscountsShowLineAndHeaderPercentAndEmphasisEndsOnEveryLine) {
    // The first line is 3 000 less its own 10 %, the second has no discount.
    const std::vector<test::DocLine> lines{
        {.article = "A001",
         .quantity = 1,
         .netPrice = 2700,
         .inputPrice = 3000,
         .discount = 10,
         .name = "Csavarhúzó"},
        {.article = "B001", .quantity = 1, .netPrice = 750, .inputPrice = 750, .name = "Ragasztó"}};
    // The header's 5 % joins the line's own as "10+5%" and stands alone as "5%" where the line has
    // none. The second note has no header discount and shows just "10%".
    note({.type = "EBS", .number = "S000801", .secondDiscount = 5}, lines);
    note({.type = "EBS", .number = "S000802"}, lines);
    const MatrixText both = deliveryNote("EBS", "S000801");
    EXPECT_TRUE(lineWith(both, "Csavarhúzó").ends_with(" 10+5%")) << lineWith(both, "Csavarhúzó");
    EXPECT_TRUE(lineWith(both, "Ragasztó").ends_with(" 5%")) << lineWith(both, "Ragasztó");
    const MatrixText single = deliveryNote("EBS", "S000802");
    EXPECT_TRUE(lineWith(single, "Csavarhúzó").ends_with(" 10%"));
    // Every second line opens the emphasis for its net figures and closes it, also where the
    // line has no discount of its own, so nothing below prints bold.
    int closed = 0;
    // Second lines are recognised by nine leading blanks and an opened emphasis; the title opens
    // its emphasis before its blanks and is not taken. The count of 2 afterwards, one for each
    // article, keeps the loop from passing when nothing matched.
    for (const std::string& line : single.ScreenLines)
        if (line.starts_with("         ") &&
            line.find(MatrixCode("KIEMELTBE")) != std::string::npos) {
            EXPECT_TRUE(line.ends_with(MatrixCode("KIEMELTKI"))) << line;
            ++closed;
        }
    EXPECT_EQ(closed, 2);
    // Only the first article contributes: 3 000 - 2 700 = 300.
    EXPECT_TRUE(lineWith(single, "Engedmény összesen").ends_with("       300"));
}

TEST_F(MatrixNoteText, EuroNoteShowsTheRateAndCents) {
    goldenNotes();
    const MatrixText text = deliveryNote("EBS", "S000103");
    EXPECT_EQ(lineWith(text, "Devizanem: "),
              std::string(40, ' ') + "Devizanem: EUR  Árfolyam: 395.5");
    // Two pieces at 61.74 make 123.48. In euro the unit price and the value keep their cents,
    // while forint notes print whole numbers.
    EXPECT_NE(lineWith(text, "Fúrógép").find("    61.74      123.48 "), std::string::npos)
        << lineWith(text, "Fúrógép");
    EXPECT_TRUE(lineWith(text, "Nettó áruérték összesen").ends_with("146.04 EUR"));
    EXPECT_TRUE(lineWith(text, "Összes mennyiség:").ends_with("    14"));
}

TEST_F(MatrixNoteText, FractionalQuantityPrintsWithItsDecimalsOnNoteAndPickingList) {
    exec("UPDATE UGYFEL SET CSOPORT = 'AUCHAN' WHERE KOD = 'V000003'");
    // 1.5 L at 2 990 is worth 4 485: the printed quantity must give the printed value.
    const std::vector<test::DocLine> lines{
        {.article = "B002",
         .quantity = 1.5,
         .netPrice = 2990,
         .inputPrice = 2990,
         .name = "Falfesték fehér"},
        {.article = "B001", .quantity = 2, .netPrice = 750, .inputPrice = 750, .name = "Ragasztó"}};
    note({.type = "EBS", .number = "S000901"}, lines, "V000003");
    note({.type = "EBF", .number = "F000904"}, lines);

    const MatrixText deliveryText = deliveryNote("EBS", "S000901");
    const std::string noteRow = lineWith(deliveryText, "Falfesték");
    // The quantity ends in the same column whether it has decimals or not: four blanks and "1.5"
    // take as much room as six blanks and "2". The unit follows after the CONDBE code.
    EXPECT_NE(noteRow.find("27%    1.5 " + MatrixCode("CONDBE") + "L  "), std::string::npos)
        << noteRow;
    EXPECT_NE(noteRow.find("    2 990       4 485 "), std::string::npos) << noteRow;
    EXPECT_NE(lineWith(deliveryText, "Ragasztó").find("27%      2 "), std::string::npos);
    // 1.5 + 2 = 3.5 pieces, and 4 485 + 1 500 = 5 985 in value.
    EXPECT_TRUE(lineWith(deliveryText, "Összes mennyiség:").ends_with("    3.5"));
    EXPECT_TRUE(lineWith(deliveryText, "Nettó áruérték összesen").ends_with("5 985"));

    const MatrixText picking = pickingList({key("EBF", "F000904")});
    const std::string pickingRow = lineWith(picking, "Falfesték");
    // The picking list sets the quantity in emphasis, and its value column is two characters
    // narrower than on the delivery note.
    EXPECT_NE(pickingRow.find(MatrixCode("KIEMELTBE") + "  1.5 " + MatrixCode("KIEMELTKI")),
              std::string::npos)
        << pickingRow;
    EXPECT_NE(pickingRow.find("    2 990     4 485"), std::string::npos) << pickingRow;
}

TEST_F(MatrixNoteText, TotalsAddUpTheValuesTheLinesPrint) {
    // 1.5 x 751 is worth 1 126.5 and prints 1 127; two such lines total 2 254, not 2 253. In
    // euro 1.5 x 12.35 = 18.525 prints 18.53, two lines 37.06.
    const auto lines = [](double price) {
        // Both lines have the same price, so the half that is rounded up occurs twice and the two
        // ways of adding lead to different totals.
        return std::vector<test::DocLine>{
            {.article = "B002", .quantity = 1.5, .netPrice = price, .inputPrice = price},
            {.article = "B001", .quantity = 1.5, .netPrice = price, .inputPrice = price}};
    };
    note({.type = "EBS", .number = "S001001"}, lines(751));
    note({.type = "EBS", .number = "S001002"}, lines(12.35), {},
         {{"DEVIZANEM", "EUR"}, {"ARFOLYAM", 395.5}});
    note({.type = "EBF", .number = "F001003"}, lines(751));
    struct Case {
        MatrixText text;
        const char* row;    // in each row
        const char* label;  // of the total
        const char* total;  // ending its line
    };
    // In euro the unrounded values would add up to 37.05, so 37.06 proves that the rounded ones
    // are added, as 2 254 does in forints.
    const Case cases[] = {
        {deliveryNote("EBS", "S001001"), "      751       1 127 ", "Nettó áruérték összesen",
         "2 254"},
        {deliveryNote("EBS", "S001002"), "    12.35       18.53 ", "Nettó áruérték összesen",
         "37.06 EUR"},
        {pickingList({key("EBF", "F001003")}), "      751     1 127", "Összesen", "2 254"},
    };
    for (const Case& c : cases) {
        for (const char* article : {" B001 ", " B002 "})
            EXPECT_NE(lineWith(c.text, article).find(c.row), std::string::npos)
                << lineWith(c.text, article);
        EXPECT_TRUE(lineWith(c.text, c.label).ends_with(c.total)) << lineWith(c.text, c.label);
    }
}

TEST_F(MatrixNoteText, PriceQuestionDecidesForACustomerWithoutPrices) {
    exec("UPDATE UGYFEL SET NEMARAS = 'I' WHERE KOD = 'V000001'");
    note({.type = "EBF", .number = "F000901"},
         {{.article = "B001", .quantity = 2, .netPrice = 750, .inputPrice = 750}});
    struct Case {
        bool preview;
        int answer;
        bool asked, prices;
    };
    // A real print asks, and answer 0 shows the prices while 1 leaves them out. A preview does not
    // ask and shows none, although the queued answer would have allowed them.
    const Case cases[] = {{false, 0, true, true}, {false, 1, true, false}, {true, 0, false, false}};
    for (const Case& c : cases) {
        // The questions pile up over the calls, so the list is emptied for each case and the size
        // below counts that case alone.
        questions.clear();
        answers = {c.answer};
        const MatrixText text = pickingList({key("EBF", "F000901")}, c.preview);
        EXPECT_EQ(text.ShowPrices, c.prices) << c.preview << c.answer;
        EXPECT_EQ(has(text, "Összesen"), c.prices);
        ASSERT_EQ(questions.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(questions[0], kPricesQuestion);
        }
    }
    questions.clear();
    // With the prices unticked the customer's flag no longer matters: none are printed and no
    // question is put.
    EXPECT_FALSE(pickingList({key("EBF", "F000901")}, false, {false, true}).ShowPrices);
    EXPECT_TRUE(questions.empty());
}

TEST_F(MatrixNoteText, PackingUnitsCloseTheSecondNameWithinThirtyCharacters) {
    struct Case {
        double first, second, third;
        const char* text;
    };
    // A missing unit keeps its place as a dash, so 6, 0 and 24 give "6/-/24" and the position
    // still tells which unit is meant. When all three are zero the text is empty and not a row of
    // dashes.
    const Case cases[] = {{6, 0, 24, "6/-/24"}, {0, 0, 0, ""}, {0, 12, 0, "-/12/-"}};
    for (const Case& c : cases) {
        MatrixRow row;
        // The row is made by hand with only the three columns that are read, so this part needs no
        // stored document.
        row.values = {{"CS_EGYSEG", c.first}, {"CS_EGYSEG2", c.second}, {"CS_EGYSEG3", c.third}};
        EXPECT_EQ(PackingText(row), c.text);
    }
    goldenNotes();
    // The 23rd character of the name is itself a blank, which is why two blanks stand before the
    // units: 23 + 1 + 6 = 30.
    const std::string second = lineWith(pickingList({key("EBF", "F000201")}), "6/-/24");
    // The second name is cut to 23 characters, so that it fits in 30 with a blank and "6/-/24".
    EXPECT_NE(second.find("    V-A001    6 részes, krómvanádium  6/-/24 G-CS6"), std::string::npos)
        << second;
}

TEST_F(MatrixNoteText, SeveralReservationsNameTheirNumbersAndCountAllDiscounts) {
    goldenNotes();
    // The discount is put on one line of the middle document only, and that is enough to switch on
    // the discount column for the whole list.
    setLine("EBF", "F000302", 30, {{"ENGEDMENY", 10}, {"NETTOAR", 900}});
    const MatrixText text =
        pickingList({key("EBF", "F000301"), key("EBF", "F000302"), key("EBF", "F000303")});
    EXPECT_NE(lineWith(text, "Bizonylatok számai: ").find("F000301,F000302,F000303"),
              std::string::npos);
    EXPECT_TRUE(text.ShowDiscount);
    EXPECT_TRUE(has(text, "EBF F000301,F000302,F000303 sz. komissió listak folytatása 2. oldal"));
    // The blanks on both sides matter: in the joined list the numbers are separated by commas, so
    // a match must come from another line that names the document by itself.
    for (const char* number : {"F000301", "F000302", "F000303"})
        EXPECT_TRUE(has(text, std::string(" ") + number + " ")) << number;
    // With discounts shown the total of the discounts prints negative.
    EXPECT_TRUE(lineWith(text, "Engedmény összesen").ends_with("-300"))
        << lineWith(text, "Engedmény összesen");
}

TEST_F(MatrixNoteText, TransferPrintsWithoutCustomer) {
    goldenNotes();
    const MatrixText text = pickingList({key("MR-", "M000401")});
    // The line consists of two halves of 40 characters. Without a customer the right half keeps
    // its wording, with blanks where the code would stand.
    EXPECT_EQ(lineWith(text, "Bizonylat kelte: "), LeftAligned("Bizonylat kelte: 2026.03.02", 40) +
                                                       RightAligned("  kódú vevő központja :", 40));
    EXPECT_TRUE(text.ShowPrices);
}

TEST_F(MatrixNoteText, ConditionQuotesTheKeysAndSelectsAnApostrophe) {
    // A single key gives a bare condition. Several are each put in brackets and joined by "or",
    // with another pair around the whole, so that a further "and" would apply to all of them. An
    // apostrophe is doubled, which keeps the rest of the number inside its quotes. An empty list
    // throws, as there is no document to select.
    EXPECT_EQ(PickingListCondition({{"EBF", "F'1", 2}}),
              "TIPUS='EBF' and bizonylat='F''1' and verzio=2");
    EXPECT_EQ(PickingListCondition({{"EBF", "A", 1}, {"EBF", "B' or 1=1 --", 3}}),
              "((TIPUS='EBF' and bizonylat='A' and verzio=1) or "
              "(TIPUS='EBF' and bizonylat='B'' or 1=1 --' and verzio=3))");
    EXPECT_THROW(PickingListCondition({}), std::invalid_argument);
    note({.type = "EBF", .number = "F'00902"}, {{.article = "B001",
                                                 .quantity = 7,
                                                 .netPrice = 750,
                                                 .inputPrice = 750,
                                                 .name = "Ragasztó"}});
    // A second document with another article shows that the condition selects only the one asked
    // for.
    note({.type = "EBF", .number = "F000903"},
         {{.article = "A001", .quantity = 1, .netPrice = 10, .name = "Csavarhúzó"}});
    const MatrixText text = pickingList({key("EBF", "F'00902")});
    EXPECT_EQ(articles(text), (std::vector<std::string>{"B001"}));
    EXPECT_TRUE(has(text, "Bizonylat száma: F'00902 / 1"));
}

TEST_F(MatrixNoteText, EachChainNoteMakesAWorkTableThatTheEndOfTheSessionDrops) {
    goldenNotes();
    // Three notes leave two tables, because the note outside the chain needs none.
    deliveryNote("EBS", "S000101");
    deliveryNote("EBS", "S000103");
    deliveryNote("EBS", "S000102");
    ASSERT_EQ(td.SessionTempTables.size(), 2u);
    // RDB$RELATIONS is Firebird's own list of tables. The count comes back as text, hence the
    // comparison with "1".
    const auto exists = [this](const std::string& table) {
        return column("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '" + table +
                      "'")
                   .at(0) == "1";
    };
    for (const std::string& table : td.SessionTempTables) EXPECT_TRUE(exists(table)) << table;
    // Copied, so that the names remain available whatever the end of the session does with the
    // list in td.
    const std::vector<std::string> tables = td.SessionTempTables;
    core::EndSession(td);
    // The check needs an open connection, so the database is connected again after the session has
    // ended.
    td.db1.connect();
    for (const std::string& table : tables) EXPECT_FALSE(exists(table)) << table;
}

}  // namespace
}  // namespace zerib::printing
