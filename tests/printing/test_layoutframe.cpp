// The rules of the document layout frame and of the stock movement layouts, without drawing:
// logo sizes, copy marking, summary texts, the version a layout reads, the print counter, the
// company row in force, and the texts of the stock layouts.

#include <gtest/gtest.h>

#include <fstream>

#include "datfixture.h"
#include "docrows.h"
#include "platform/text/numberformat.h"
#include "printing/layoutframe.h"
#include "printing/stockmovements.h"
#include "tempdir.h"

namespace zerib::printing {
namespace {

using Strings = std::vector<std::string>;

// The fixed-height rule starts from 50 high and a width of 50 times the ratio. If the width would
// pass 200, it is held there and the height becomes 200 divided by the ratio.
TEST(LayoutFrameRules, LogoSizes) {
    struct Case {
        double ratio;
        LogoRounding rounding;
        LogoSize expected;
    };
    // Ratio 5 would be 250 wide, so it is capped to 200 by 200 / 5 = 40. Ratio 2 fits at 100 by
    // 50. The remaining ratios are chosen to fall on or near a half, where the two rounding modes
    // part: 24.5 becomes 24 or 25, and 12.5 becomes 12 or 13.
    const Case cases[] = {
        {5, LogoRounding::HalfToEven, {200, 40}},
        {2, LogoRounding::HalfToEven, {100, 50}},
        {0.49, LogoRounding::HalfToEven, {24, 50}},  // 24.5: the even neighbour
        {0.49, LogoRounding::HalfAway, {25, 50}},
        {0.51, LogoRounding::HalfToEven, {26, 50}},  // 25.5
        {4.1, LogoRounding::HalfToEven, {200, 49}},  // capped, 48.78 high
        {16, LogoRounding::HalfToEven, {200, 12}},   // 12.5
        {16, LogoRounding::HalfAway, {200, 13}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FixedHeightLogoSize(c.ratio, c.rounding), c.expected) << c.ratio;
    // Here the height is given and the width follows as height times ratio: 40 x 2.5 = 100. The
    // cap of 200 is not reached in these cases.
    EXPECT_EQ(ConfiguredLogoSize(40, 2.5), (LogoSize{100, 40}));
    EXPECT_EQ(ConfiguredLogoSize(41, 0.5), (LogoSize{21, 41}));  // 20.5 away from zero
}

TEST(LayoutFrameRules, LogoOnlyFromAnExistingFileAndNotOnTheDotMatrixPrinter) {
    test::TempDir dir;
    const std::string logo = (dir / "logo.png").string();
    // The content is no real picture, which is enough because only the file's existence is
    // checked. The temporary stream closes at the end of the statement, so the file is on disk
    // before the first check.
    std::ofstream(logo) << "x";
    core::DatGlobals settings;
    EXPECT_EQ(LogoFileToLoad(settings), "");
    settings.LogoPictureFile = (dir / "nincs.png").string();
    EXPECT_EQ(LogoFileToLoad(settings), "");
    settings.LogoPictureFile = logo;
    EXPECT_EQ(LogoFileToLoad(settings), logo);
    // Dot matrix printing wins over a logo file that exists, which the check just before has shown
    // to be accepted.
    settings.MatrixPrinting = true;
    EXPECT_EQ(LogoFileToLoad(settings), "");
}

// Separates the values that steer the block: the stored count picks the caption, the previous
// count decides the copy mark, and the number of copies goes into the closing sentence.
TEST(LayoutFrameRules, CopyBlock) {
    struct Case {
        int stored, previous, copies;
        const char* type;
        bool marking;
        bool mark;
        const char* caption;
        const char* line;
    };
    const Case cases[] = {
        // a new document in two copies: the first sheet, the second sheet
        {1, 0, 2, "EBN", true, false, "Eredeti példány:", "A számla 2 példányban készült"},
        {2, 0, 2, "EBN", true, false, "Példány:", "A számla 2 példányban készült"},
        // a later reprint of one copy; with copy marking off nothing shows it
        {3, 2, 1, "EBN", true, true, "Példány:", "A számla 1 példányban készült"},
        {3, 2, 1, "EBN", false, false, "Példány:", "A számla 1 példányban készült"},
        {1, 0, 3, "EBY", true, false, "Eredeti példány:", "A bizonylat 3 példányban készült"},
    };
    for (const Case& c : cases) {
        const CopyBlock block = CopyBlockOf(c.stored, c.previous, c.copies, c.type, c.marking);
        EXPECT_EQ(block.shown, c.marking);
        // The second sheet of a new document has a stored count of 2 but a previous count of 0, so
        // it is not marked as a copy. A mark needs both an earlier print and copy marking switched
        // on.
        EXPECT_EQ(block.copyMark, c.mark) << c.stored;
        EXPECT_EQ(block.countCaption, c.caption) << c.stored;
        EXPECT_EQ(block.copyCountCaption, std::to_string(c.copies));
        // The sentence is filled in even when marking is off; shown is what tells the caller to
        // leave the block out. The noun depends on the type: EBY gives "bizonylat" where EBN gives
        // "számla".
        EXPECT_EQ(block.copiesLine, c.line);
    }
}

TEST(LayoutFrameRules, FieldTexts) {
    EXPECT_EQ(PostalCodeText("1111"), "1111,");
    EXPECT_EQ(VersionedDocNumberText("K000012", 3), "K000012  / 3");
    // TR counts only at the start of the number. The second case has it in the middle and is an
    // ordinary document number.
    EXPECT_TRUE(IsUnfinishedDocNumber("TR00012"));
    EXPECT_FALSE(IsUnfinishedDocNumber("K0TR012"));
}

TEST(StockMovementRules, ConsignmentTitles) {
    struct Case {
        const char* type;
        const char* base;
        const char* title;
        bool isReturn;
    };
    const Case cases[] = {
        {"MB-", "", "Bizományosi áru kihelyezése", false},
        {"MB+", "", "Bizományosi áru átvétele", false},
        {"MB+", "B000001", "Bizományosi visszáru", true},
        {"MB-", "B000001", "Bizományosi visszáru", true},
    };
    for (const Case& c : cases) {
        // Starts from the opposite of the expected value, so the check fails if the function
        // leaves its output parameter untouched.
        bool isReturn = !c.isReturn;
        // A base number makes the movement a return whatever its direction. Without one, the type
        // alone chooses between placing goods out and taking them over.
        EXPECT_EQ(ConsignmentTitle(c.type, c.base, isReturn), c.title);
        EXPECT_EQ(isReturn, c.isReturn);
    }
    // The first argument matters as well as the type: MB+ shows the base number with S but not
    // with N.
    EXPECT_TRUE(ConsignmentShowsBaseNumber("N", "MB-"));
    EXPECT_TRUE(ConsignmentShowsBaseNumber("S", "MB+"));
    EXPECT_FALSE(ConsignmentShowsBaseNumber("N", "MB+"));
}

TEST(StockMovementRules, ConsignmentDiscountCell) {
    // The format is global, so it is set here instead of relying on what an earlier test left. The
    // cases need the point as the decimal sign, both when "12.5%" is read back and when 2.25 is
    // printed.
    text::setNumberFormat({'.', ' '});
    struct Case {
        const char* printed;
        double second;
        const char* cell;
    };
    // The first discount arrives as printed text and is rounded only when joined with a second:
    // 12.5 becomes 13 in "13+2.25%". The second keeps its decimals. If the text begins with 0,
    // even as 0.5%, just the second is shown, and the cell is empty when that is zero too.
    const Case cases[] = {
        {"10%", 2, "10+2%"},
        {"12.5%", 2.25, "13+2.25%"},  // read back and rounded half away from zero
        {"0.5%", 2, "2%"},            // a leading "0" counts as no discount
        {"0%", 2, "2%"},
        {"0%", 0, ""},
        {"0.5%", 0, ""},
        {"", 2, "2%"},
        {"7%", 0, "7%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConsignmentDiscountText(c.printed, c.second), c.cell) << c.printed;
}

TEST(StockMovementRules, PairedTexts) {
    text::setNumberFormat({'.', ' '});
    // The last two numbers agree: 2 x 12345.5 = 24691. The fraction in the price and the whole
    // value show that decimals are printed only where there are any, with a space between
    // thousands.
    const PairedLine kit{"1", "A002", "Fúrógép 750 W", "ütvefúró", 2, 12345.5, 24691};
    EXPECT_EQ(PairedArticleText(kit), "A002 Fúrógép 750 W ütvefúró");
    EXPECT_EQ(DisassembledText(kit),
              "1 kódú raktárból 2 db, 12 345.5 Ft átlagáron, 24 691 Ft értékben");
    EXPECT_EQ(AssembledText(kit),
              "Betárolva a 1 kódú raktárba 2 db, 12 345.5 Ft átlagáron, 24 691 Ft értékben");
}

class LayoutFrameDb : public test::TdFixture {};

// Stores an inactive version 1 and an active version 2 with different comments and line counts, so
// each read shows which version it came from.
TEST_F(LayoutFrameDb, ReadsTheRequestedVersionElseTheOneInForce) {
    test::insertDocument(
        td, {.type = "ME+", .number = "E000001", .version = 1, .active = "N", .comment = "régi"},
        {{.quantity = 1, .active = "N"}});
    test::insertDocument(td, {.type = "ME+", .number = "E000001", .version = 2, .comment = "új"},
                         {{.quantity = 2}, {.article = "B001", .quantity = 3}});
    db::Query header(td.db1, "q_forgfej");
    header.SQL().Assign(
        {"SELECT KOMMENT FROM FORGFEJ WHERE " + DocKeyCondition(DocKey{.byVersion = false})});
    db::Query lines(td.db1, "q_forgsor");
    // The prefix qualifies the column names of the condition. The header query above uses the same
    // condition without one.
    lines.SQL().Assign({"SELECT COUNT(*) N FROM FORGSOR WHERE " +
                        DocKeyCondition(DocKey{.byVersion = false}, "FORGSOR.")});

    OpenByDocKey(header, {"ME+", "E000001"});
    OpenByDocKey(lines, {"ME+", "E000001"});
    EXPECT_EQ(header.RecordCount(), 1);
    EXPECT_EQ(header.FieldByName("KOMMENT").AsString(), "új");
    // Version 2 has two lines. A result of 3 would mean that the inactive line of version 1 was
    // counted as well.
    EXPECT_EQ(lines.FieldByName("N").AsInteger(), 2);

    // The condition is built again because byVersion changes the SQL itself, not just its
    // parameters. The key passed at opening must ask for a version too.
    header.SQL().Assign(
        {"SELECT KOMMENT FROM FORGFEJ WHERE " + DocKeyCondition(DocKey{.byVersion = true})});
    OpenByDocKey(header, {"ME+", "E000001", true, 1});
    // Asking for a version by number finds it even when it is inactive, which a reprint of an old
    // version depends on.
    EXPECT_EQ(header.FieldByName("KOMMENT").AsString(), "régi");
}

TEST_F(LayoutFrameDb, UsualStatementsReadTheirRows) {
    exec(
        "INSERT INTO PENZUGY (PTIPUS, PBIZONYLAT, FTIPUS, FBIZONYLAT, SZEMETKE) "
        "VALUES ('PP+', 'P000001', 'EBK', 'K000001', 1)");
    exec(
        "INSERT INTO PENZUGY (PTIPUS, PBIZONYLAT, FTIPUS, FBIZONYLAT, SZEMETKE) "
        "VALUES ('BB+', 'B000001', 'EBK', 'K000001', 2)");
    // Both payment rows belong to the same document, so the two parameters alone would find two.
    // The single record shows that the statement itself narrows the result to the PP+ row.
    db::Query voucher(td.db1, "q_penzugy");
    voucher.SQL().Assign(CashVoucherSql());
    core::Td::OpenQueryParams(voucher, {"ftipus", "fbizonylat"}, false, {"EBK", "K000001"});
    EXPECT_EQ(voucher.RecordCount(), 1);
    EXPECT_EQ(voucher.FieldByName("PBIZONYLAT").AsString(), "P000001");

    db::Query payment(td.db1, "q_fizmod");
    payment.SQL().Assign(PaymentMethodSql());
    core::Td::OpenQueryParams(payment, {"fizmod"}, false, {"1"});
    EXPECT_EQ(payment.FieldByName("NEV").AsString(), "Készpénz");
    EXPECT_EQ(payment.FieldByName("PENZTAR").AsString(), "I");
}

// The raise is keyed by type and number, so it covers all versions of that document. The ME-
// document has the same number on purpose and must keep its count.
TEST_F(LayoutFrameDb, PrintCounterRaisesEveryVersionOfTheDocumentOnly) {
    test::insertDocument(td, {.type = "ME+", .number = "E000002", .version = 1, .printCount = 1},
                         {});
    test::insertDocument(td, {.type = "ME+", .number = "E000002", .version = 2, .printCount = 1},
                         {});
    test::insertDocument(td, {.type = "ME-", .number = "E000002", .printCount = 1}, {});
    RaisePrintCounter(td, "ME+", "E000002");
    // Read back through a connection of its own: the raise is committed.
    db::Connection other("other");
    other.setSettings(td.db1.settings());
    other.connect();
    db::Statement counts(other,
                         "SELECT TIPUS, VERZIO, NYOMTPELD FROM FORGFEJ WHERE BIZONYLAT = 'E000002' "
                         "ORDER BY TIPUS, VERZIO");
    counts.open();
    Strings rows;
    while (counts.fetch())
        rows.push_back(counts.value(0).asString() + "/" + counts.value(1).asString() + ":" +
                       counts.value(2).asString());
    // Each entry reads type/version:count. Both ME+ versions went from 1 to 2, and ME- is still at
    // 1.
    EXPECT_EQ(rows, (Strings{"ME+/1:2", "ME+/2:2", "ME-/1:1"}));
}

// The function returns one list and fills another. The long text appears in the returned list
// only, and while it is present the end text file is not used in either list.
TEST_F(LayoutFrameDb, SummaryTextsLongTextReplacesTheEndText) {
    test::TempDir dir;
    std::ofstream(dir / "EGYEB.TXT") << "Köszönjük a munkát.\nÁrvíztűrő tükörfúrógép\n";
    td.ProgramPath = dir.path().string() + "/";
    exec("UPDATE SZ_BIZTIP SET VEGSZOVEG = 'EGYEB.TXT' WHERE KOD = 'ME+'");

    Strings second;
    const Strings notices{"EZ EGY BIZONYLAT NYOMTATÁSI KÉPE."};
    // The long text is split at its line break, and the notices follow it. Without a long text,
    // the notices come first and the lines of the end text file after them.
    EXPECT_EQ(SummaryTexts(td, "ME+", "Hosszú szöveg\r\nmásodik sor", notices, second),
              (Strings{"Hosszú szöveg", "második sor", "EZ EGY BIZONYLAT NYOMTATÁSI KÉPE."}));
    EXPECT_EQ(second, notices);
    EXPECT_EQ(SummaryTexts(td, "ME+", "", notices, second),
              (Strings{"EZ EGY BIZONYLAT NYOMTATÁSI KÉPE.", "Köszönjük a munkát.",
                       "Árvíztűrő tükörfúrógép"}));
    // One notice and two file lines. The list held one entry from the call before, so 3 also shows
    // that it is refilled and not added to.
    EXPECT_EQ(second.size(), 3u);
    // A type without an end text adds none, without a message.
    EXPECT_EQ(SummaryTexts(td, "ME-", "", {}, second), Strings{});
    // The fixture collects messages shown to the user here. An empty list means that no message
    // came up in any of the calls above.
    EXPECT_TRUE(questions.empty());
}

TEST_F(LayoutFrameDb, CompanyRowInForceOnTheDocumentsDate) {
    // The rest makes sense only where the company table has a start date column, so the test stops
    // here if it does not.
    ASSERT_TRUE(td.CegHasMikortol);
    exec("INSERT INTO CEG (MIKORTOL, NEV) VALUES ('2026.01.01', 'Minta Kft. új néven')");
    db::Query company(td.db1, "q_ceg");
    // One day before the new row starts, the earlier row still applies.
    OpenCompanyAt(td, company, "2025.12.31");
    EXPECT_EQ(company.FieldByName("NEV").AsString(), "Minta Kereskedelmi Kft.");
    // The start date itself already belongs to the new row.
    OpenCompanyAt(td, company, "2026.01.01");
    EXPECT_EQ(company.FieldByName("NEV").AsString(), "Minta Kft. új néven");
}

TEST_F(LayoutFrameDb, UserAndSiteTextsOfTheFormatters) {
    EXPECT_EQ(UserNameText(td, "ADM"), "Kiss Adminisztrátor");
    // The issuing site's own address, else the company's.
    exec("UPDATE SZ_THELY SET EMAIL = 'gyor@minta-kft.hu' WHERE KOD = '02'");
    // Site 02 was given an address just above and it wins over the one passed in. Site 01 has
    // none, so the passed address comes back unchanged.
    EXPECT_EQ(CompanyEmailText(td, "02", "iroda@minta-kft.hu"), "gyor@minta-kft.hu");
    EXPECT_EQ(CompanyEmailText(td, "01", "iroda@minta-kft.hu"), "iroda@minta-kft.hu");
}

}  // namespace
}  // namespace zerib::printing
