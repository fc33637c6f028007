// Datasets written into workbooks, read back by openpyxl (.xlsx) and xlrd (.xls).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "exchange/qexport.h"
#include "exportfixture.h"
#include "platform/db/memdataset.h"
#include "platform/sheet/worksheet.h"

using namespace zerib;
using namespace zerib::exchange;
using zerib::test::ExportFixture;

namespace {

// Saves the workbook; false when this build cannot write the format yet.
bool saveOrSkip(const sheet::Workbook& book, const std::string& path, sheet::Format format) {
    try {
        book.save(path, format);
        return true;
    } catch (const sheet::SheetError& e) {
        // Only the .xls format with this wording counts as a missing writer. Any other error is
        // thrown on, so that a real failure to save cannot pass as a skip.
        if (format == sheet::Format::Xls &&
            std::string(e.what()).find("nem lehetséges") != std::string::npos)
            return false;
        throw;
    }
}

class WorkbookExport : public ExportFixture {
  protected:
    // Filled by the callback that fill() hands over, one message for each dataset that could not
    // be written; a test expecting success checks that it is empty.
    std::vector<std::string> failures;
    sheet::Workbook fill(const std::vector<db::Dataset*>& queries,
                         const std::vector<std::string>& names, sheet::Format format) {
        // The format is needed while filling, not just when saving, because it decides how many
        // rows fit on a sheet. An empty list of names leaves the sheets named after their
        // datasets.
        sheet::Workbook book;
        FillQueriesWorkbook(book, format, queries, names, {},
                            [this](const std::string& message) { failures.push_back(message); });
        return book;
    }
};

TEST_F(WorkbookExport, TextsStayTextsNullsStayEmptyInBothFormats) {
    const auto q = open(
        "select '007' as KOD, '700' as KOD2, cast(null as integer) as N,"
        " cast(1.123456789 as double precision) as F, 42 as I,"
        " cast('2024-03-05 13:45:10' as date) as D from rdb$database",
        "q_kod");
    // The display label replaces the field name in the header, and the display width of KOD2
    // becomes the width of column B, 14.00.
    q->FieldByName("KOD").SetDisplayLabel("Kód");
    q->FieldByName("KOD2").SetDisplayWidth(14);
    struct Case {
        const char* file;
        sheet::Format format;
    } cases[] = {{"kod.xlsx", sheet::Format::Xlsx}, {"kod.xls", sheet::Format::Xls}};
    for (const Case& c : cases) {
        const sheet::Workbook book = fill({q.get()}, {}, c.format);
        const auto path = (dir / c.file).string();
        if (!saveOrSkip(book, path, c.format)) GTEST_SKIP() << "the .xls writer is not built in";
        const auto facts =
            c.format == sheet::Format::Xlsx ? test::describeXlsx(path) : test::describeXls(path);
        // The double 1.123456789 is expected as 1.12346, while both codes stay texts with their
        // zeros.
        for (const char* fact :
             {"sheet|q_kod", "cell|q_kod|A1|s|Kód", "cell|q_kod|A2|s|007", "cell|q_kod|B2|s|700",
              "cell|q_kod|D2|n|1.12346", "cell|q_kod|E2|n|42"})
            EXPECT_TRUE(facts.contains(fact)) << c.file << ": " << fact;
        // A null must leave no cell at all, neither a zero nor an empty text.
        for (const auto& fact : facts) EXPECT_FALSE(fact.starts_with("cell|q_kod|C2")) << fact;
        if (c.format == sheet::Format::Xlsx) {
            // The time of day survives the cast to DATE, as it does in Firebird's dialect 1, where
            // that type carries a time.
            EXPECT_TRUE(facts.contains("cell|q_kod|F2|d|2024-03-05 13:45:10"));
            EXPECT_TRUE(facts.contains("width|q_kod|B|14.00"));
        }
    }
    EXPECT_TRUE(failures.empty());
}

TEST_F(WorkbookExport, AFullSheetContinuesOnANumberedSheetWithItsHeader) {
    // A dataset in memory supplies the 70000 rows without inserting them into a database.
    db::MemDataset big("nagy");
    big.AddField("N", db::FieldType::Integer);
    big.CreateDataSet();
    for (int i = 1; i <= 70000; ++i) big.AppendRecord({i});
    const sheet::Workbook book = fill({&big}, {}, sheet::Format::Xls);
    // The workbook is checked in memory before saving, so the split is tested even where the .xls
    // writer is missing. The assertion also guards the indexing of the second sheet below.
    ASSERT_EQ(book.sheets().size(), 2u);
    EXPECT_EQ(book.sheets()[0].name(), "nagy");
    // An .xls sheet has 65536 rows: the header and 65535 records. The other 4465 records and a
    // repeated header make 4466 rows on "nagy_1", whose first record is number 65536.
    EXPECT_EQ(book.sheets()[0].lastRow(), 65536);
    EXPECT_EQ(book.sheets()[1].name(), "nagy_1");
    EXPECT_EQ(book.sheets()[1].lastRow(), 70000 - 65535 + 1);
    EXPECT_EQ(book.sheets()[1].at(1, 1).text, "N");
    EXPECT_EQ(book.sheets()[1].at(2, 1).number, 65536);

    const auto path = (dir / "nagy.xls").string();
    if (!saveOrSkip(book, path, sheet::Format::Xls)) GTEST_SKIP() << "no .xls writer built in";
    const auto facts = test::describeXls(path);
    for (const char* fact : {"rows|nagy|65536", "rows|nagy_1|4466", "cell|nagy_1|A1|s|N",
                             "cell|nagy_1|A2|n|65536", "cell|nagy|A65536|n|65535"})
        EXPECT_TRUE(facts.contains(fact)) << fact;
}

TEST_F(WorkbookExport, AFailingDatasetKeepsItsEmptySheetAndTheOthersAreWritten) {
    const auto first = open("select 'a' as X from rdb$database", "q_elso");
    db::Query broken(*connection, "q_rossz");
    // The table does not exist, so the error comes only when the export opens the query.
    broken.SQL().SetText("select * from NINCS_ILYEN_TABLA");
    const auto third = open("select 3 as Y from rdb$database", "q_harmadik");
    // Two names for three datasets: the third sheet falls back to its query's name, q_harmadik.
    const sheet::Workbook book =
        fill({first.get(), &broken, third.get()}, {"elso", "masodik"}, sheet::Format::Xlsx);
    // The message names the query, not the sheet "masodik" that was meant for it.
    EXPECT_EQ(failures,
              std::vector<std::string>{"q_rossz: a lekérdezés nem nyitható (can not open query)"});
    const auto path = (dir / "harom.xlsx").string();
    book.save(path, sheet::Format::Xlsx);
    const auto facts = test::describeXlsx(path);
    for (const char* fact : {"sheet|elso", "sheet|masodik", "sheet|q_harmadik", "cell|elso|A2|s|a",
                             "cell|q_harmadik|A1|s|Y", "cell|q_harmadik|A2|n|3"})
        EXPECT_TRUE(facts.contains(fact)) << fact;
    // The failed dataset's sheet exists but is entirely empty, without even a header.
    for (const auto& fact : facts) EXPECT_FALSE(fact.starts_with("cell|masodik|")) << fact;
}

TEST_F(WorkbookExport, PicturesInTheFirstColumnAMissingOneLeavesTheCellEmpty) {
    std::filesystem::copy_file(std::string(ZERIB_SHEET_TESTS) + "/fixtures/picture.jpg",
                               dir / "van.jpg");
    // A file of the name that holds no picture is passed over like a missing one.
    std::ofstream(dir / "rossz.jpg") << "nem kép";
    // Descending order puts letters before digits: A1 with the missing picture in row 2, 007 with
    // the real one in row 3, and 0 with the unreadable one in row 4.
    const auto q = open(
        "select KEPNEV, KOD, AR from (select 'nincs.jpg' as KEPNEV, 'A1' as KOD,"
        " cast(2.12345 as double precision) as AR from rdb$database union all"
        " select 'van.jpg', '007', null from rdb$database union all"
        " select 'rossz.jpg', '0', null from rdb$database) order by KOD desc",
        "q_aru");
    const sheet::Workbook book = DataSetWorkbook(*q, 0, dir.path().string() + "/", {});
    const auto path = (dir / "kepek.xlsx").string();
    book.save(path, sheet::Format::Xlsx);
    const auto facts = test::describeXlsx(path);
    // Column A is added for the picture, so the fields start at B: KOD is in C and AR in D, where
    // 2.12345 is written as 2.123. All three rows get the height of 90, picture or not.
    for (const char* fact : {"cell|Munka1|A1|s|Kép", "cell|Munka1|C1|s|KOD", "cell|Munka1|D1|s|AR",
                             "cell|Munka1|C2|s|A1", "cell|Munka1|D2|n|2.123",
                             "cell|Munka1|C3|s|007", "height|Munka1|2|90", "height|Munka1|3|90",
                             "width|Munka1|A|16.43", "cell|Munka1|C4|s|0", "height|Munka1|4|90"})
        EXPECT_TRUE(facts.contains(fact)) << fact;
    int images = 0;
    for (const auto& fact : facts) {
        // KEPNEV keeps its column B, but neither its header nor the file names are written there.
        // D3 is the null price of 007.
        EXPECT_FALSE(fact.starts_with("cell|Munka1|B")) << fact;
        EXPECT_FALSE(fact.starts_with("cell|Munka1|D3")) << fact;
        if (fact.starts_with("image|")) {
            ++images;
            EXPECT_TRUE(fact.starts_with("image|Munka1|A3|")) << fact;
        }
    }
    EXPECT_EQ(images, 1);
}

}  // namespace
