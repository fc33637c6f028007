// The workbook writer, checked by reading its files back with openpyxl (a reader no one here
// wrote) and with our own reader.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "platform/sheet/workbook.h"
#include "tempdir.h"
#include "workbookfixture.h"

using namespace zerib;
using sheet::Value;

using namespace zerib::test;

// A sheet name may have at most 31 characters, counted as letters and not as UTF-8 bytes: the
// first expected name is exactly 31 letters long. Uniqueness ignores case, which is why ADATOK
// gets a (2) beside Adatok.
TEST(WorkbookNames, ShortenedAndMadeUniqueAsTheFormatAllows) {
    const sheet::Workbook book = fixtureWorkbook();
    std::vector<std::string> names;
    for (const sheet::Sheet& s : book.sheets()) names.push_back(s.name());
    EXPECT_EQ(names, (std::vector<std::string>{"Vevők és szállítók egyenlege 20",
                                               "Bevétel_kiadás_ _2026_", "Adatok", "ADATOK (2)"}));
    sheet::Workbook many;
    for (int i = 0; i < 3; ++i) many.addSheet(kLongName);
    // The suffix has to fit into the 31 characters too, so the name is cut to 27 letters before
    // the four of " (3)" are added.
    EXPECT_EQ(many.sheets()[2].name(), "Vevők és szállítók egyenleg (3)");
    // An empty name is replaced by Munka and a number, 4 here for the fourth sheet.
    EXPECT_EQ(many.addSheet("").name(), "Munka4");
    EXPECT_EQ(sheet::maxRows(sheet::Format::Xlsx), 1048576);
    EXPECT_EQ(sheet::maxRows(sheet::Format::Xls), 65536);
    EXPECT_EQ(sheet::formatOfName("lista.XLS"), sheet::Format::Xls);
    EXPECT_EQ(sheet::formatOfName("lista.xlsx"), sheet::Format::Xlsx);
    // The columns lie where the letters roll over or grow: 26 is Z, 27 AA, 52 AZ, 702 ZZ, 703 AAA,
    // and 16384 is XFD, the last column of an .xlsx.
    for (int column : {1, 26, 27, 52, 702, 703, 16384})
        EXPECT_EQ(sheet::columnNumber(sheet::columnLetters(column)), column);
    EXPECT_EQ(sheet::columnLetters(28), "AB");
    // Columns count from 1, so 0 has no letters.
    EXPECT_EQ(sheet::columnLetters(0), "");
}

TEST(WorkbookWriting, OpenpyxlReadsSheetsTypesSizesAndThePicture) {
    test::TempDir dir;
    const std::string path = (dir / "lista.xlsx").string();
    fixtureWorkbook().save(path, sheet::Format::Xlsx);
    const std::set<std::string> facts = describe(path);
    const std::string first = "Vevők és szállítók egyenlege 20";
    // Each fact is one line with its fields parted by bars. The type field matters most: 007 and
    // 700 must come back as s, texts, so that leading zeros survive, while 3.14159 is an n. The
    // picture's size is in units of 9525 to the pixel: 40 x 9525 = 381000 and 30 x 9525 = 285750.
    for (const std::string& fact : std::vector<std::string>{
             "sheet|" + first,
             "sheet|Bevétel_kiadás_ _2026_",
             "sheet|Adatok",
             "sheet|ADATOK (2)",
             "cell|" + first + "|A1|s|007",
             "cell|" + first + "|B1|s|700",
             "cell|" + first + "|C1|n|3.14159",
             "cell|" + first + "|D1|d|2026-12-13 00:00:00",
             "cell|" + first + "|F1|s|őűŐŰ árvíztűrő",
             "cell|" + first + "|A3|n|-1234567.5",
             "cell|" + first + "|C3|d|2026-03-01 14:30:05",
             "width|" + first + "|A|16.43",
             "height|" + first + "|2|90",
             // 40 x 30 pixels at the cell's corner.
             "image|" + first + "|A2|0|0|to|A2|381000|285750",
             "cell|Bevétel_kiadás_ _2026_|A1|s|második",
             "cell|ADATOK (2)|B2|s|negyedik",
         })
        EXPECT_TRUE(facts.count(fact)) << fact << "\nread:\n" << joined(facts);
    // The empty value is no cell at all, never a text.
    for (const std::string& fact : facts) EXPECT_EQ(fact.find("|E1|"), std::string::npos) << fact;
}

TEST(WorkbookWriting, OurReaderReadsEverySheetBack) {
    test::TempDir dir;
    const std::string path = (dir / "lista.xlsx").string();
    const sheet::Workbook written = fixtureWorkbook();
    written.save(path, sheet::Format::Xlsx);
    const sheet::Workbook read = sheet::Workbook::open(path);
    // An assertion that stops the test, since the loop indexes both workbooks with the same i.
    ASSERT_EQ(read.sheets().size(), written.sheets().size());
    for (std::size_t i = 0; i < read.sheets().size(); ++i) {
        const sheet::Sheet& w = written.sheets()[i];
        const sheet::Sheet& r = read.sheets()[i];
        EXPECT_EQ(r.name(), w.name());
        EXPECT_EQ(r.rows(), w.rows()) << w.name();
        EXPECT_EQ(r.columnWidths(), w.columnWidths()) << w.name();
        EXPECT_EQ(r.rowHeights(), w.rowHeights()) << w.name();
    }
    EXPECT_EQ(read.sheets()[0].at(1, 4).kind, Value::Kind::Date);
    // A date at midnight is shown without its time; the next check has a time and shows it to the
    // second.
    EXPECT_EQ(sheet::shownText(read.sheets()[0].at(1, 4)), "2026.12.13");
    EXPECT_EQ(sheet::shownText(read.sheets()[0].at(3, 3)), "2026.03.01 14:30:05");
    // The empty E1 keeps its place as an empty string, so a heading's index still gives its
    // column.
    EXPECT_EQ(
        read.sheets()[0].headings(),
        (std::vector<std::string>{"007", "700", "3.14159", "2026.12.13", "", "őűŐŰ árvíztűrő"}));
}

TEST(WorkbookWriting, AFailedSaveLeavesNoFileAndKeepsTheOldOne) {
    test::TempDir dir;
    // The target's directory does not exist: the save must throw and must not create it.
    EXPECT_THROW(
        fixtureWorkbook().save((dir / "nincs" / "lista.xlsx").string(), sheet::Format::Xlsx),
        sheet::SheetError);
    EXPECT_FALSE(std::filesystem::exists(dir / "nincs"));

    const std::filesystem::path path = dir / "lista.xlsx";
    fixtureWorkbook().save(path.string(), sheet::Format::Xlsx);
    // The good file's bytes are kept to show that the failed save over the same path changed
    // nothing.
    const std::string before = bytesOf(path);
    sheet::Workbook tooLong;
    // 40000 letters are more than the 32767 an Excel cell can hold.
    tooLong.addSheet("Hosszú").set(2, 2, sheet::textValue(std::string(40000, 'x')));
    try {
        tooLong.save(path.string(), sheet::Format::Xlsx);
        ADD_FAILURE() << "a text over the cell's limit was saved";
    } catch (const sheet::SheetError& e) {
        EXPECT_NE(std::string(e.what()).find("Hosszú!B2"), std::string::npos) << e.what();
    }
    EXPECT_EQ(bytesOf(path), before);
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1);  // no temporary file left beside it
}

TEST(WorkbookWriting, MergesAlignmentFormulaPictureFilterAndFittedColumn) {
    test::TempDir dir;
    const std::string path = (dir / "rendeles.xlsx").string();
    sheet::Workbook book;
    sheet::Sheet& s = book.addSheet("Rendelés");
    s.setRow(1, {sheet::textValue("Cikk"), sheet::textValue("Menny."), sheet::textValue("Kép")});
    s.setRow(2, {sheet::textValue("Árvíztűrő tükörfúrógép ŐŰ"), sheet::numberValue(2)});
    s.setRow(3, {sheet::textValue("Csavar"), sheet::numberValue(3)});
    s.set(4, 2, sheet::formulaValue("=SUM(B2:B3)"));
    s.set(6, 1, sheet::textValue("Összesen"));
    // Ranges are given as first row, first column, last row, last column: this one is A6:C6.
    s.merge({6, 1, 6, 3});
    s.setAlignment({6, 1, 6, 3}, {sheet::HorizontalAlignment::Center});
    s.setAlignment({2, 2, 2, 2},
                   {sheet::HorizontalAlignment::General, sheet::VerticalAlignment::Top});
    s.setColumnWidth(3, 16.43);
    s.setRowHeight(2, 90);
    s.addPictureInCell(fixture("picture.jpg"), 2, 3);
    s.setAutoFilter({1, 1, 1, 3});
    // Fitting comes after the texts are set, because the width is taken from what the column
    // holds.
    s.fitColumn(1);
    // B6:B7 shares B6 with the merged A6:C6, so it is refused; the save below must still work and
    // write the first merge.
    EXPECT_THROW(s.merge({6, 2, 7, 2}), sheet::SheetError);
    book.save(path, sheet::Format::Xlsx);

    const std::set<std::string> facts = describe(path);
    for (const std::string fact : {
             "merge|Rendelés|A6:C6",
             "align|Rendelés|A6|center|None",
             "align|Rendelés|B2|None|top",
             "cell|Rendelés|B4|f|=SUM(B2:B3)",
             // The picture fills the cell: from C2's corner to D3's, no offset either side.
             "image|Rendelés|C2|0|0|to|D3|0|0",
             "filter|Rendelés|A1:C1",
         })
        EXPECT_TRUE(facts.count(fact)) << fact << "\nread:\n" << joined(facts);
    // Fitted to the longest text, 25 letters with the Hungarian ones.
    const sheet::Workbook read = sheet::Workbook::open(path);
    EXPECT_GE(read.sheets()[0].columnWidth(1), 25);
    // The upper bound catches a width counted in bytes: the 11 accented letters take two bytes
    // each in UTF-8, which would make 36 instead of 25.
    EXPECT_LE(read.sheets()[0].columnWidth(1), 27);
}

TEST(WorkbookWriting, OpenForTheUserGoesThroughTheInstalledOpener) {
    std::vector<std::string> opened;
    // The opener is shared by the whole program, so the one installed before is kept and put back
    // at the end. The lambda holds a reference to the local list and must not stay installed after
    // the test.
    sheet::WorkbookOpener previous =
        sheet::installWorkbookOpener([&](const std::string& path) { opened.push_back(path); });
    sheet::OpenInExcel("/tmp/lista.xlsx");
    EXPECT_EQ(opened, std::vector<std::string>{"/tmp/lista.xlsx"});
    // With no opener installed, a request to open must throw rather than do nothing.
    sheet::installWorkbookOpener(nullptr);
    EXPECT_THROW(sheet::OpenInExcel("/tmp/lista.xlsx"), sheet::SheetError);
    sheet::installWorkbookOpener(std::move(previous));
}

TEST(WorkbookReading, EverySheetOfWorkbooksWrittenElsewhere) {
    // The old format's reader tells no truth value from a number: true reads as 1.
    struct Case {
        const char* file;
        Value truth;
    };
    // The three files are expected to hold the same cells; only the truth value in C7 is expected
    // differently for the .xls.
    for (const auto& [file, truth] : {Case{"inline.xlsx", sheet::booleanValue(true)},
                                      Case{"shared.xlsx", sheet::booleanValue(true)},
                                      Case{"basic.xls", sheet::numberValue(1)}}) {
        SCOPED_TRACE(file);
        const sheet::Workbook book = sheet::Workbook::open(fixture(file));
        // Stops the test here if a sheet is missing, as both are indexed below.
        ASSERT_EQ(book.sheets().size(), 2u);
        const sheet::Sheet& first = book.sheets()[0];
        EXPECT_EQ(first.name(), "Árlista");
        EXPECT_EQ(book.sheets()[1].name(), "Másik");
        EXPECT_EQ(first.headings(),
                  (std::vector<std::string>{"Kód", "Megnevezés", "Ár", "EAN", "Arány"}));
        EXPECT_EQ(first.at(2, 2), sheet::textValue("Őszibarack befőtt"));
        // A 13-digit barcode does not fit 32 bits, but a double holds it exactly, being below
        // 2^53.
        EXPECT_EQ(first.at(2, 4), sheet::numberValue(5991234567890));
        EXPECT_EQ(first.at(7, 3), truth);
        EXPECT_EQ(book.sheets()[1].at(1, 1), sheet::textValue("nem ez"));
    }
}
