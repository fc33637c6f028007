// The export's file-name rules and its script, text and table writers on real files: the
// scripts run by Firebird, the tables read by dbfread and pxlib.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "exchange/qexport.h"
#include "exportfixture.h"
#include "platform/db/memdataset.h"
#include "platform/dbf/dbf.h"

using namespace zerib;
using namespace zerib::exchange;
using zerib::test::ExportFixture;

namespace {

// Checks the exporter by writing real files and reading them back, after testing the rules that
// turn a file name or version text into a kind, an index or a row limit. The script and table
// tests open a Firebird query, hand it to a writer with a path in the fixture's directory, then
// inspect the bytes, run the script or parse the table. Failure tests also count the directory's
// entries, so a half-written leftover would show. The text layout needs no server and takes its
// rows from an in-memory dataset.
bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(ExportFileNames, FilterPatternsAndTheirIndexes) {
    const auto patterns = FilterPatternsOf(ExportFilter);
    EXPECT_EQ(patterns,
              (std::vector<std::string>{"*.XLS", "*.XLSX", "*.SQL", "*.DBF", "*.TXT", "*.DB"}));
    // Indexes count from 1 in pattern order and ignore case, so .XLSX gives 2; 0 means no pattern
    // matches, which covers an empty extension too.
    struct Case {
        const char* extension;
        int index;
    } cases[] = {{".xls", 1}, {".XLSX", 2}, {".sql", 3}, {".Dbf", 4},
                 {".txt", 5}, {".db", 6},   {".csv", 0}, {"", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(FilterIndexOfExtension(patterns, c.extension), c.index) << c.extension;
    // With a repeated pattern the last match wins: .xls fits positions 1 and 3 and gives 3.
    EXPECT_EQ(FilterIndexOfExtension({"*.XLS", "*.TXT", "*.XLS"}, ".xls"), 3);
}

TEST(ExportFileNames, KindIsTheLastExtensionUpperCased) {
    // The kind keeps at most four characters after the last dot, so x.Dbase1 gives .DBAS. A name
    // with no dot, or with nothing after it, gives an empty kind.
    struct Case {
        const char* name;
        const char* kind;
    } cases[] = {{"/tmp/lista.xlsx", ".XLSX"},
                 {"a.b.sql", ".SQL"},
                 {"x.Dbase1", ".DBAS"},
                 {"noext", ""},
                 {"x.", ""},
                 {"/tmp/a.b/x.csv", ".CSV"}};
    for (const Case& c : cases) EXPECT_EQ(KindOfName(c.name), c.kind) << c.name;
}

TEST(ExportFileNames, RowLimitOfTheSpreadsheetVersion) {
    // The version must be compared as a number: as text, "12" would sort before "8.0" and get too
    // small a limit. The steps lie at 8 and 12.
    struct Case {
        const char* version;
        int rows;
    } cases[] = {{"7.0", 16384},  {"8.0", 65536},    {"11.0", 65536},
                 {"12", 1048576}, {"16.0", 1048576}, {"5", 16384}};
    for (const Case& c : cases) EXPECT_EQ(MaxRowsForExcelVersion(c.version), c.rows) << c.version;
    EXPECT_EQ(MaxRowsForExcelVersion(ExcelVersionText(sheet::Format::Xls)), 65536);
    EXPECT_EQ(MaxRowsForExcelVersion(ExcelVersionText(sheet::Format::Xlsx)), 1048576);
}

// Creates two tables with the same columns but fills only TERMEK, so that a script aimed at
// q_lista can be run and the two compared.
class SqlScript : public ExportFixture {
  protected:
    void SetUp() override {
        for (const char* table : {"TERMEK", "q_lista"})
            connection->executeImmediate(std::string("create table ") + table +
                                         " (KOD varchar(10), NEV varchar(40), AR double precision,"
                                         " DB integer, NAGY double precision, DATUM date)");
        // The rows cover doubled quotes, accented letters, nulls, very small and very large
        // numbers, and a date with and without a time of day.
        for (const char* row : {
                 "'A1', 'Zöld ''A'' csavar', 12.5, 3, 123456789012345, '2024-03-05'",
                 "'B2', 'Árvíztűrő \"tükör\" fúrógép', -0.000123, null, 999999999999999,"
                 " '2024-03-05 13:45:10'",
                 "'C3', null, 1e-7, -7, -2.5e20, null",
             })
            connection->executeImmediate(std::string("insert into TERMEK values (") + row + ")");
    }
};

TEST_F(SqlScript, FirebirdRecreatesTheRowsFromTheScript) {
    const auto q_lista = open("select * from TERMEK order by KOD", "q_lista");
    const auto path = dir / "lista.sql";
    // With no table name given, the script inserts into the dataset's own name, q_lista, which is
    // also the empty table.
    WriteSqlInsertScript(*q_lista, path.string(), {});

    const std::string script = test::readBytes(path);
    // The inner find locates the first line end and the outer one the second, so this cuts out
    // exactly the first statement's two lines.
    EXPECT_EQ(script.substr(0, script.find("\r\n", script.find("\r\n") + 2) + 2),
              "Insert Into q_lista (KOD,NEV,AR,DB,NAGY,DATUM)\r\n"
              "Values ('A1','Z\xF6ld ''A'' csavar',12.5,3,123456789012345,'2024-03-05 00:00:00');"
              "\r\n");
    runScript(path);
    EXPECT_EQ(rowsOf("select * from q_lista order by KOD"),
              rowsOf("select * from TERMEK order by KOD"));
    // Here the server compares the stored values itself, so a difference that the printed rows
    // might hide still fails.
    EXPECT_EQ(rowsOf("select count(*) from q_lista where NEV = 'Zöld ''A'' csavar' and "
                     "DATUM = '2024-03-05' and NAGY = 123456789012345")[0],
              "1");
    EXPECT_EQ(rowsOf("select count(*) from q_lista where DATUM = '2024-03-05 13:45:10' and "
                     "AR = -0.000123 and NAGY = 999999999999999 and DB is null")[0],
              "1");
}

// Null columns are left out of an insert, so a row with nothing else yields no statement; the file
// is still created, with zero length.
TEST_F(SqlScript, AnAllNullRowGivesNoLinesAndATableNameCanBeGiven) {
    const auto empty = open(
        "select cast(null as varchar(5)) as KOD, cast(null as integer) as DB"
        " from rdb$database",
        "q_ures");
    const auto path = dir / "ures.sql";
    WriteSqlInsertScript(*empty, path.string(), {});
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(test::readBytes(path), "");

    const auto one = open("select KOD from TERMEK where KOD = 'A1'", "q_egy");
    WriteSqlInsertScript(*one, path.string(), "CELTABLA");
    EXPECT_EQ(test::readBytes(path), "Insert Into CELTABLA (KOD)\r\nValues ('A1');\r\n");
}

TEST_F(SqlScript, AFailedScriptLeavesTheEarlierFileAndNoOther) {
    const auto q = open("select KOD, cast('abc' as blob sub_type 0) as ADAT from TERMEK", "q_blob");
    const auto path = dir / "regi.sql";
    // The temporary stream closes at the end of this statement, so the old content is on disk
    // before the writer starts.
    std::ofstream(path) << "earlier";
    EXPECT_ANY_THROW(WriteSqlInsertScript(*q, path.string(), {}));
    EXPECT_EQ(test::readBytes(path), "earlier");
    // One entry means that only regi.sql remains, with no partial or temporary file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

class TableCopy : public ExportFixture {
  protected:
    // One row with a null number, a null text and a 12-character column name, which a DBF field
    // name cuts to ten: NETTOERTEK.
    std::unique_ptr<db::Query> q = open(
        "select cast(null as integer) as DB, cast(null as varchar(10)) as NEV,"
        " cast(12.5 as double precision) as NETTOERTEKEK from rdb$database",
        "q_sor");
};

TEST_F(TableCopy, NullRuleOnlyForTheTableKinds) {
    struct Case {
        const char* file;
        std::vector<std::string> expected;
    } cases[] = {
        {"sor.DBF",
         {"field|NETTOERTEK|N|20|4", "value|1|DB|0", "value|1|NEV|''", "value|1|NETTOERTEK|12.5"}},
        {"sor.dbf", {"value|1|DB|0", "value|1|NEV|''"}},
        {"sor.csv", {"value|1|DB|None", "value|1|NETTOERTEK|12.5"}},
    };
    // Both spellings of the DBF extension turn nulls into 0 and an empty text. The .csv name still
    // produces a readable DBF table, but its null number stays None.
    for (const Case& c : cases) {
        const auto path = dir / c.file;
        WriteExportFile(*q, path.string());
        const auto facts = test::describeDbf(path.string());
        for (const std::string& fact : c.expected)
            EXPECT_TRUE(contains(facts, fact)) << c.file << ": " << fact;
    }
}

TEST_F(TableCopy, ParadoxTableGetsZeroForANullNumber) {
    const auto path = dir / "sor.db";
    WriteExportFile(*q, path.string());
    const dbf::ParadoxContent content = dbf::readParadox(path.string());
    // Must stop the test on a wrong count, because the next lines index the first record.
    ASSERT_EQ(content.records.size(), 1u);
    EXPECT_EQ(content.records[0][0], dbf::numberValue(0));
    EXPECT_EQ(content.records[0][2], dbf::numberValue(12.5));
}

// 1e30 has 31 digits before the decimal point, more than a 20-character numeric field can hold, so
// the writer throws and the directory must stay empty.
TEST_F(TableCopy, AValueTheTableCannotHoldLeavesNoFile) {
    const auto big = open("select cast(1e30 as double precision) as X from rdb$database", "q_x");
    const auto path = dir / "nagy.dbf";
    EXPECT_ANY_THROW(WriteExportFile(*big, path.string()));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 0);
}

// A column is as wide as the longer of its label and display width, plus two spaces: 3+2, 9+2 and
// 5+2 make 23, the length of the all-null line. Numbers align right and text left. A longer text
// is neither cut nor padded, and ő counts as one character because it is written as one byte.
TEST(TextFile, ColumnsAlignedToLabelOrWidthInTheOldCodePage) {
    test::TempDir dir;
    db::MemDataset rows("q_szoveg");
    rows.AddField("KOD", db::FieldType::String, 3).SetDisplayWidth(3);
    rows.AddField("MENNYISEG", db::FieldType::Integer).SetDisplayWidth(2);
    rows.AddField("NEV", db::FieldType::String, 40).SetDisplayWidth(5);
    rows.CreateDataSet();
    rows.AppendRecord({"A1", 5, "körtefa hosszú"});
    rows.AppendRecord({"B2", 120, "ő"});
    rows.AppendRecord({nullptr, nullptr, nullptr});
    const auto path = dir / "lista.txt";
    WriteExportFile(rows, path.string());
    EXPECT_EQ(test::readBytes(path),
              "A1           5  k\xF6rtefa hossz\xFA\r\n"
              "B2         120  \xF5      \r\n"
              "                       \r\n");
}

}  // namespace
