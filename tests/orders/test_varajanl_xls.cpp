/*
 * Writes a quote into an XLSX workbook, reads the saved file back as a set of one-line facts such
 * as "cell|Munka1|J3|f|=H3*I3" and compares these with values worked out by hand. The base fixture
 * stores quote A1 with its article data and a picture file, and keeps in header what the list
 * hands over; written() joins the writing and the reading back. Database, td and header are the
 * writer's input, so a test changes them before it writes. The form fixture reaches the writer
 * through the list's menu item, with recording callbacks for the file name and the opening.
 */
#include <gtest/gtest.h>

#include <QAction>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/dataexport.h"
#include "core/ui/formcatalog.h"
#include "orders/ui/varajanlfm.h"
#include "orders/varajanlxls.h"
#include "platform/ui/application.h"
#include "quotesfixture.h"
#include "tempdir.h"
#include "uitest.h"
#include "workbookfixture.h"

using namespace zerib;
using namespace zerib::orders;
using Lines = std::vector<std::string>;
using Facts = std::set<std::string>;

namespace {

// Quote A1 of the demo customer V000001 (group VISZONT) in forints with a quote discount of 3:
// 2 A001 at 1 000 with a line discount of 5, its picture and two barcodes, and 1 K001 at 400,
// which has no stock row in the line's warehouse; both priced as the line entry prices them.
class QuoteWorkbookTest : public test::QuotesFixture {
  protected:
    QuoteWorkbookTest() {
        quote(Quote{.label = "A1",
                    .currency = "HUF",
                    .rate = 1,
                    .lines = {{.article = "A001", .quantity = 2, .price = 1000, .discount = 5},
                              {.article = "K001", .quantity = 1, .price = 400, .articleVat = true}},
                    .columns = {{"ENGEDSZAZ2", "3"}}});
        // The quote has to be stored first, as its number and date are looked up here. The date is
        // read back rather than assumed, so the expected title holds whatever day the quote gets;
        // the select takes the first EBA row, which is A1's while no other quote is stored.
        header = {{"EBA", no("A1"), 1},
                  "V000001",
                  "Alfa Építő Kft.",
                  column("select TELJKELT from FORGFEJ where TIPUS = 'EBA'").front(),
                  3};
        // Both articles name a picture, but only a001.jpg is copied below: K001 stands for a line
        // whose picture file is missing.
        exec("update ARU set KEPNEV = 'a001.jpg' where KOD = 'A001'");
        exec("update ARU set KEPNEV = 'k001.jpg' where KOD = 'K001'");
        // This is A001's second barcode beside 5991234000018; the expected cell M3 lists the two
        // in ascending order.
        exec("insert into ARUEAN (ARUKOD, VONALKOD) values ('A001', '5990000000001')");
        // The latest code valid at the quote's date is the one written.
        const int y = std::stoi(header.date.substr(0, 4));
        // For a quote dated in 2026 the codes start on 2025.01.01, 2026.01.01 and 2027.01.01: REGI
        // is superseded, KESOBBI is not yet valid, and VA-1 remains. They are stored under the
        // customer's group VISZONT, not under V000001.
        for (const auto& [from, code] : {std::pair{std::to_string(y - 1), "REGI"},
                                         {std::to_string(y), "VA-1"},
                                         {std::to_string(y + 1), "KESOBBI"}})
            exec(
                "insert into ARUIKOD (ARUKOD, UGYFEL, MIKORTOL, PARUKOD) values ('A001', "
                "'VISZONT', '" +
                from + ".01.01', '" + code + "')");
        std::filesystem::copy_file(test::fixture("picture.jpg"), pictures / "a001.jpg");
        td.PicturePath = pictures.path().string() + "/";
        td.QuoteWithPictures = "I";
    }

    // The file name is the same on every call, so a second call within a test replaces the first
    // workbook. A set has neither order nor duplicates, so the tests check what is in the
    // workbook, not the sequence in which it was written.
    Facts written() {
        const std::string file = (folder / "EBA_A1.XLSX").string();
        WriteQuoteWorkbook(td, header, file);
        return test::describe(file);
    }
    // Facts beyond the expected ones do not fail the check, so a cell that must stay empty needs a
    // check of its own. A missing fact prints the whole set to show what was written instead.
    static void contains(const Facts& facts, const Lines& expected) {
        for (const std::string& line : expected)
            EXPECT_TRUE(facts.count(line)) << line << "\n" << test::joined(facts);
    }
    // Quote A2 of the same customer stored without lines: the workbook is written of it.
    void emptyQuote() {
        // Only the number in the header changes; the date, customer and discount stay those of A1.
        // Writes that are meant for A1 must therefore come before this call.
        header.quote.number = quote(Quote{.label = "A2",
                                          .currency = "HUF",
                                          .rate = 1,
                                          .lines = {},
                                          .columns = {{"ENGEDSZAZ2", "3"}}});
    }
    // A position of 0 from rfind with start 0 means that the line begins with the prefix.
    static bool hasImage(const Facts& facts) {
        for (const std::string& line : facts)
            if (line.rfind("image|", 0) == 0) return true;
        return false;
    }

    // What the list's current row gives of the quote.
    QuoteWorkbookHeader header;
    // The workbooks and the pictures have separate folders, so that an empty output folder proves
    // that no workbook was saved.
    test::TempDir folder;
    test::TempDir pictures;
};

// By hand: A001's net price, 1 000 less 5 % and 3 %, is 921.50, in whole forints 922; K001's, 400
// less 3 %, is 388.
TEST_F(QuoteWorkbookTest, TitleHeaderLinesAndTotalAsTheSpreadsheetReadsThem) {
    // Row 1 holds the title, row 2 the headings, and the lines start in row 3. Two lines fill rows
    // 3 and 4, which puts the total in row 5 with a sum over J3:J4.
    const Facts facts = written();
    contains(facts, {
                        "merge|Munka1|A1:D1",
                        "merge|Munka1|E1:F1",
                        "cell|Munka1|A1|s|" + no("A1") +
                            " sz. árajánlat Alfa Építő Kft. (V000001) részére",
                        "cell|Munka1|E1|s| Kelt: " + header.date,
                        "cell|Munka1|B2|s|Kód",
                        "cell|Munka1|D2|s|A termék megnevezése",
                        "cell|Munka1|N2|s|Szabad készlet",
                        "align|Munka1|G2|center|None",
                        "height|Munka1|2|25",
                        "width|Munka1|A|16.43",
                        "width|Munka1|B|10.00",
                        "width|Munka1|C|17.00",
                        "width|Munka1|D|40.00",
                        "width|Munka1|E|20.00",
                        "width|Munka1|K|12.00",
                        "width|Munka1|N|12.00",
                        // A001: 2 at 1000, discounts 5 and 3, its partner code and both barcodes.
                        "cell|Munka1|B3|s|A001",
                        "align|Munka1|B3|center|center",
                        "cell|Munka1|C3|s|G-CS6",
                        "cell|Munka1|D3|s|Csavarhúzó készlet",
                        "cell|Munka1|F3|n|1000",
                        "cell|Munka1|G3|s|5+3",
                        "align|Munka1|G3|right|center",
                        "cell|Munka1|H3|n|922",
                        "cell|Munka1|I3|n|2",
                        "cell|Munka1|J3|f|=H3*I3",
                        "cell|Munka1|K3|s|82054000",
                        "cell|Munka1|L3|s|VA-1",
                        "cell|Munka1|M3|s|5990000000001, 5991234000018, ",
                        "align|Munka1|M3|left|center",
                        "cell|Munka1|N3|n|40",
                        // K001 has no stock row in warehouse 1 and no partner code.
                        "cell|Munka1|B4|s|K001",
                        "cell|Munka1|G4|s|3",
                        "cell|Munka1|H4|n|388",
                        "cell|Munka1|J4|f|=H4*I4",
                        "cell|Munka1|M4|s|5991234000056, ",
                        "cell|Munka1|N4|n|0",
                        "cell|Munka1|D5|s|Nettó összesen",
                        "cell|Munka1|J5|f|=SUM(J3:J4)",
                    });
    EXPECT_FALSE(facts.count("cell|Munka1|L4|s|VA-1"));
    // The search goes by the cell's prefix and not by a value, so that any content in L4 fails, an
    // empty text included.
    for (const std::string& line : facts) EXPECT_NE(line.rfind("cell|Munka1|L4|", 0), 0u) << line;
}

// The line values and the total carry their results: a reader that does not calculate shows
// A001's 2 x 922, K001's 1 x 388 and their sum; a quote without lines shows a total of 0.
TEST_F(QuoteWorkbookTest, TheValuesAndTotalShowToReadersThatDoNotCalculate) {
    const std::string file = (folder / "EBA_A1.XLSX").string();
    WriteQuoteWorkbook(td, header, file);
    // This switches the header to A2, so A1's workbook has to be written by now.
    emptyQuote();
    const std::string empty = (folder / "EBA_URES.XLSX").string();
    WriteQuoteWorkbook(td, header, empty);
    // The values are worked from the rounded net price: 2 x 922 is 1844, where 2 x 921.50 would
    // give 1843. With K001's 388 the total is 2232.
    const Lines values{"J3|1844", "J4|388", "J5|2232"};
    // openpyxl does not calculate formulas, so it finds a number only if the writer stored the
    // result beside the formula. Its facts come without a file name, while those of soffice, which
    // gets two files, begin with it.
    const Facts read = test::shownValues("openpyxl", {file});
    const Facts office = test::shownValues("soffice", {file, empty});
    for (const std::string& value : values) {
        EXPECT_TRUE(read.count(value)) << value << "\n" << test::joined(read);
        EXPECT_TRUE(office.count("EBA_A1.XLSX|" + value)) << value << "\n" << test::joined(office);
    }
    // Without lines the total moves up to row 3, hence J3 and not J5.
    EXPECT_TRUE(office.count("EBA_URES.XLSX|J3|0")) << test::joined(office);
}

// The cases share one fixture and the removed picture is not put back, so the case with the
// missing file has to stay last.
TEST_F(QuoteWorkbookTest, APictureOnlyWhenAskedForAndItsFileIsThere) {
    const struct {
        const char* name;
        const char* setting;
        bool fileThere;
        bool picture;
    } cases[] = {{"asked, file there", "I", true, true},
                 {"not asked", "N", true, false},
                 {"asked, file missing", "I", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        td.QuoteWithPictures = c.setting;
        if (!c.fileThere) std::filesystem::remove(pictures / "a001.jpg");
        const Facts facts = written();
        // The two counts together demand exactly one of the heights for A001's row: 90 with a
        // picture and 25 without, even when the setting asks for one but the file is gone.
        EXPECT_EQ(facts.count("height|Munka1|3|90"), c.picture ? 1u : 0u);
        EXPECT_EQ(facts.count("height|Munka1|3|25"), c.picture ? 0u : 1u);
        // The other line's picture file is never there.
        EXPECT_EQ(facts.count("height|Munka1|4|25"), 1u);
        EXPECT_EQ(hasImage(facts), c.picture) << test::joined(facts);
        if (c.picture) {
            bool atA3 = false;
            // The prefix ends after the anchor cell and the two zeros; what follows in the fact is
            // left unchecked.
            for (const std::string& line : facts)
                atA3 = atA3 || line.rfind("image|Munka1|A3|0|0", 0) == 0;
            EXPECT_TRUE(atA3) << test::joined(facts);
        }
    }
}

// The partner codes are stored for the group, so a customer whose group is null matches none of
// them. The check on B3 shows that the line itself was still written and L3 is not empty merely
// because the line is lost.
TEST_F(QuoteWorkbookTest, ACustomerWithoutGroupGetsNoPartnerCode) {
    exec("update UGYFEL set CSOPORT = null where KOD = 'V000001'");
    const Facts facts = written();
    for (const std::string& line : facts) EXPECT_NE(line.rfind("cell|Munka1|L3|", 0), 0u) << line;
    contains(facts, {"cell|Munka1|B3|s|A001"});
}

// The total's row is 3 plus the number of lines: 5 for A1's two lines, 3 here. Pictures are still
// asked for in td, yet with no line there is none to place.
TEST_F(QuoteWorkbookTest, AQuoteWithoutLinesHasItsTotalRowInRowThree) {
    emptyQuote();
    const Facts facts = written();
    contains(facts, {"cell|Munka1|B2|s|Kód", "cell|Munka1|D3|s|Nettó összesen",
                     "cell|Munka1|J3|f|=SUM(J3:J2)"});
    EXPECT_FALSE(hasImage(facts));
}

TEST_F(QuoteWorkbookTest, TheDrovikEditionNamesTheCodeColumn) {
    exec("update CEG set KOD = 'DROVIK'");
    // The company row was read before the update, so the query is reopened to let td see the new
    // code.
    core::Td::ReopenQuery(td.q_ceg);
    contains(written(), {"cell|Munka1|B2|s|Drovik kód"});
}

TEST(QuoteWorkbookTexts, DiscountTextsAndFileNames) {
    // A part of 0 is left out, and the plus sign appears only between two parts that are not 0;
    // with both at 0 the text is empty. Fractions keep a decimal point, as in "12.5".
    const struct {
        double line, quote;
        const char* text;
    } discounts[] = {{5, 3, "5+3"}, {0, 3, "3"}, {0, 0, ""}, {5, 0, "5"}, {12.5, 0, "12.5"}};
    for (const auto& d : discounts)
        EXPECT_EQ(QuoteDiscountText(d.line, d.quote), d.text) << d.line << " " << d.quote;
    // The slash of the number cannot stand in a file name and becomes "_"; the third value, 2,
    // leaves no trace in the name. An ending of .xlsx is accepted in small letters, while another
    // one such as .xls is kept and .XLSX is put after it.
    EXPECT_EQ(QuoteWorkbookDefaultName({"EBA", "A/1", 2}), "EBA_A_1.XLSX");
    EXPECT_EQ(QuoteWorkbookFileName("/x/EBA_1.xlsx"), "/x/EBA_1.xlsx");
    EXPECT_EQ(QuoteWorkbookFileName("/x/EBA_1.xls"), "/x/EBA_1.xls.XLSX");
    EXPECT_EQ(QuoteWorkbookFileName("/x/ajanlat"), "/x/ajanlat.XLSX");
}

// The list's item on the current quote: the name asked, the workbook written, the question,
// and the spreadsheet opened only after "Igen".
class QuoteWorkbookFormTest : public QuoteWorkbookTest {
  protected:
    QuoteWorkbookFormTest() {
        test::uiApplication();
        ui::forms().clear();
        core::RegisterFormClass<Tvarajanlfm>("Tvarajanlfm");
        td.LoginUserCode = "KJ";
    }
    // This runs before the base fixture is torn down, so the forms are gone while the data they
    // work on still exists.
    ~QuoteWorkbookFormTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }
    // An empty name plays the cancelled dialog. The callbacks hold references to the parameter and
    // to this fixture, so they may be called only while run() is active; the local installation
    // spans just that time.
    void run(const std::string& chosen) {
        core::DataExportServices services;
        services.AskExportFileName = [&](const std::string& name, int filter, std::string& out) {
            asked.push_back(name + " " + std::to_string(filter));
            out = chosen;
        };
        services.OpenInExcel = [&](const std::string& name) { opened.push_back(name); };
        core::DataExportServicesInstallation installed(std::move(services));
        auto& form = dynamic_cast<Tvarajanlfm&>(core::FormOfClass(td, "Tvarajanlfm"));
        form.DocTypeCode = "EBA";
        form.OrderDocTypeCode = "EBR";
        form.ControlModule = "VARAJANLAT";
        form.showNonModal();
        // A failed ASSERT leaves only run(), not the test that called it; the caller's own checks
        // then fail on the empty lists.
        ASSERT_TRUE(form.Headers().Locate("BIZONYLAT", no("A1"), {}));
        ui::runGuarded([&] { form.findChild<QAction*>("TrolsXLSbekpekkel1")->trigger(); });
    }
    Lines asked, opened;
};

TEST_F(QuoteWorkbookFormTest, WrittenThenOpenedOnlyAfterYes) {
    // Answer 0 is "Igen" and 1 is no. The cancelled case comes first because it expects an empty
    // folder, and the later ones leave their workbooks there. "ajanlat.xls" shows that the
    // question and the opening use the completed name, not the chosen one.
    const struct {
        const char* name;
        std::string chosen;
        int answer;
        std::string file;
        bool opens;
    } cases[] = {
        {"cancelled", "", 0, "", false},
        {"no", (folder / "ajanlat.xls").string(), 1, (folder / "ajanlat.xls.XLSX").string(), false},
        {"yes", (folder / "EBA_A1.XLSX").string(), 0, (folder / "EBA_A1.XLSX").string(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        asked.clear();
        opened.clear();
        questions.clear();
        answers = {c.answer};
        run(c.chosen);
        EXPECT_EQ(asked, Lines{"EBA_" + no("A1") + ".XLSX 1"});
        EXPECT_TRUE(messages.empty()) << messages.front();
        EXPECT_TRUE(reports.empty());
        if (c.file.empty()) {
            EXPECT_TRUE(questions.empty());
            EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
            continue;
        }
        EXPECT_EQ(questions, Lines{"A file: " + c.file + " elkészült.\nKívánja megnyitni?"});
        contains(test::describe(c.file), {"cell|Munka1|J5|f|=SUM(J3:J4)"});
        EXPECT_EQ(opened, c.opens ? Lines{c.file} : Lines{});
    }
}

TEST_F(QuoteWorkbookFormTest, AFailedWriteIsReportedWithoutTheQuestion) {
    // A picture that is no JPEG stops the workbook before anything is saved.
    std::filesystem::remove(pictures / "a001.jpg");
    {
        // The inner block closes the stream, so the text is on disk before the workbook is
        // written. The file exists, which sets this apart from a missing picture, where the line
        // is written without one.
        std::ofstream bad(pictures / "a001.jpg");
        bad << "no picture";
    }
    run((folder / "EBA_A1.XLSX").string());
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

}  // namespace
