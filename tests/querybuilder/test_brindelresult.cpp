// A query-builder result stored: the headings of a generated result, the table file names,
// the dBase copy read back by dbfread and the insert file run by Firebird.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "datfixture.h"
#include "pdftext.h"
#include "platform/db/query.h"
#include "platform/text/codepage.h"
#include "querybuilder/brindelresult.h"
#include "querybuilder/brindelrun.h"
#include "tempdir.h"

namespace zerib::test {
namespace {

using namespace querybuilder;

class Results : public TdFixture {
  protected:
    // The rows cover a quote inside text, accented capitals beside a small accented letter, and
    // NULL in both the number and the date. The query is opened last, once the rows exist.
    Results() {
        ddl("CREATE TABLE R (NEV VARCHAR(20), SZAM DOUBLE PRECISION, NAP DATE)");
        exec("INSERT INTO R VALUES ('O''Brien', 12.5, '2024-03-05')");
        exec("INSERT INTO R VALUES ('ÁRU ÚT Ó á', NULL, NULL)");
        result.SQL().SetText("select NEV, SZAM, NAP from R order by NEV desc");
        result.Open();
    }
    // The base class holds td, so it is built before this query and destroyed after it; the query
    // does not outlive its connection.
    db::Query result{td.db1};
    TempDir dir;
};

TEST(BrindelresultNames, TableFileAndInsertTargets) {
    struct Case {
        const char* chosen;
        int filter;
        const char* file;
    };
    // The filter picks the extension: 1 gives DBF, 2 TXT and 3 DB. Only the last extension is
    // replaced, so A.B.CSV becomes A.B.DB, and a matching one keeps its case.
    for (const Case& c : {Case{"LISTA.TXT", 1, "LISTA.DBF"}, Case{"LISTA", 1, "LISTA.DBF"},
                          Case{"lista.dbf", 1, "lista.dbf"}, Case{"LISTA.DB", 3, "LISTA.DB"},
                          Case{"LISTA", 2, "LISTA.TXT"}, Case{"A.B.CSV", 3, "A.B.DB"}}) {
        SCOPED_TRACE(c.chosen);
        EXPECT_EQ(ResultTableFileName(c.chosen, c.filter), c.file);
    }
    // A name without an extension gets .SQL, while a given one stays. The table name drops both
    // folder and extension, with either kind of slash.
    const SqlInsertTarget windows = SqlInsertTargetOf("C:\\TEMP\\ADAT");
    EXPECT_EQ(windows.file, "C:\\TEMP\\ADAT.SQL");
    EXPECT_EQ(windows.table, "ADAT");
    const SqlInsertTarget named = SqlInsertTargetOf("/tmp/x/EREDMENY.TXT");
    EXPECT_EQ(named.file, "/tmp/x/EREDMENY.TXT");
    EXPECT_EQ(named.table, "EREDMENY");
}

TEST(BrindelresultNames, HeadingsOfAGeneratedResult) {
    std::vector<FieldEntry> fields(3);
    fields[0].fejlec = "Név";
    fields[0].kell = "B";
    fields[1].fejlec = "Kód";
    fields[1].kell = "A";
    fields[2].fejlec = "Nem kell";
    // Headings follow the letters in kell, not the order of the vector, and a field with an empty
    // kell is left out. The third column is the added total; a count of 2 does not fit this
    // layout.
    EXPECT_EQ(GeneratedHeadings(fields, 3), (std::vector<std::string>{"Kód", "Név", "OSSZESEN"}));
    EXPECT_TRUE(GeneratedHeadings(fields, 2).empty());  // a typed select of its own
}

TEST_F(Results, DbaseCopyStoresCapitalsWithoutAccents) {
    const std::string file = (dir / "LISTA.DBF").string();
    CopyResultToTable(result, file);
    // The strict setting makes dbfread raise an error on a byte it cannot decode, rather than
    // replace it.
    const std::string read = commandOutput(
        "/usr/bin/python3 -c \"import sys; from dbfread import DBF; "
        "[print(r['NEV']) for r in DBF(sys.argv[1], char_decode_errors='strict')]\" '" +
        file + "'");
    // Only the capitals lose their accents; the small á must survive the trip through the file's
    // code page.
    EXPECT_EQ(read, "O'Brien\nARU UT O á\n");
}

TEST_F(Results, InsertFileRecreatesTheRows) {
    const SqlInsertTarget target = SqlInsertTargetOf((dir / "ADAT").string());
    EXPECT_EQ(target.file, (dir / "ADAT.SQL").string());
    WriteResultInserts(result, target);
    // The file is written in Windows-1250, so its bytes are read unchanged and converted before
    // the script is run.
    std::ifstream in(target.file, std::ios::binary);
    const std::string script = text::toUtf8(std::string((std::istreambuf_iterator<char>(in)), {}),
                                            text::CodePage::Windows1250);
    EXPECT_NE(script.find("'O''Brien'"), std::string::npos);
    EXPECT_NE(script.find("12.5"), std::string::npos);
    // The name must equal target.table, which the inserts write to.
    ddl("CREATE TABLE ADAT (NEV VARCHAR(20), SZAM DOUBLE PRECISION, NAP DATE)");
    td.UserRights = "W";
    LetValues let;
    db::Query run{td.db1};
    const RunOutcome out = RunScript(
        td, PrepareScript(script, let, ComputePeriodValues("2024.05.20")), true, run, nullptr, {});
    EXPECT_FALSE(out.failed);
    // One result for each of the two inserted rows.
    EXPECT_EQ(out.results.size(), 2u);
    // In SQL, joining NULL to text gives NULL, so without coalesce the second row would collapse
    // and hide a difference in its name.
    EXPECT_EQ(column("select NEV||'|'||coalesce(cast(SZAM as varchar(20)),'-')||'|'||"
                     "coalesce(cast(NAP as varchar(30)),'-') from ADAT order by NEV desc"),
              column("select NEV||'|'||coalesce(cast(SZAM as varchar(20)),'-')||'|'||"
                     "coalesce(cast(NAP as varchar(30)),'-') from R order by NEV desc"));
}

}  // namespace
}  // namespace zerib::test
