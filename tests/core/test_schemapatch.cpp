/*
 * Checks what RunSchemaPatches does to the database and to the patch file: it runs updates.sql
 * from a folder line by line, reports failed lines, renames the file and writes the program
 * version into CEG. The tests write such a file, run it, and then look at the scratch table
 * PATCHLOG, the fixture's messages and the files left in the folder. Progress is kept between
 * runs, so several tests run the patches twice to see that finished lines are not repeated. The
 * other tests cover copying a delivered file, td.SchemaPatchLines, the stocktaking columns and the
 * table rights in TABLAK.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "core/schemapatch.h"
#include "core/tableaccess.h"
#include "core/usermessage.h"
#include "datfixture.h"
#include "platform/text/codepage.h"
#include "platform/text/datetimeformat.h"
#include "tempdir.h"

using namespace zerib;
using namespace zerib::core;
namespace fs = std::filesystem;

namespace {

using zerib::test::readFile;

// The failed statement follows the \r directly when the engine refused it. For a line that was not
// given to the engine the reason stands before the \r.
const std::string kFailed = "UPDATES.SQL : Hibás SQL utasítás:\r";

void writeFile(const fs::path& file, const std::string& content) {
    // Binary mode keeps the bytes as given; in text mode Windows would turn \n into \r\n, and the
    // comparisons with the kept file would fail.
    std::ofstream(file, std::ios::binary) << content;
}

// Date and time are written as eight and six digits, noon being 120000, with nn standing for the
// minutes. The width is fixed, so comparing two names as strings also compares their times.
std::string keptName(text::LocalTime time) {
    return "updates_" + text::formatDateTime("yyyymmdd_hhnnss", time) + ".sql";
}

// A workstation folder, and a scratch table PATCHLOG that the patch statements write into.
class SchemaPatchTest : public test::TdFixture {
  protected:
    SchemaPatchTest() { ddl("CREATE TABLE PATCHLOG (N INTEGER, T VARCHAR(20))"); }

    std::vector<std::string> patchLog() { return column("select N from PATCHLOG order by N"); }
    bool hasColumn(const char* table, const char* name) {
        int length = 0;
        bool notNull = false;
        std::string type;
        return td.ColumnInfo(table, name, length, notNull, type);
    }
    std::vector<std::string> files(const fs::path& folder) {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        return names;
    }

    test::TempDir dir;
};

struct PatchCase {
    const char* what;
    std::string content;
    std::vector<std::string> rows;  // PATCHLOG afterwards
    std::vector<std::string> messages;
};

TEST_F(SchemaPatchTest, PatchFileRunsLineByLineAndIsKeptUnderItsTime) {
    // Between the cases PATCHLOG alone is emptied. PATCHPROC and the column PATCHCOL stay in the
    // database, so a new case must not create the same names again.
    const std::vector<PatchCase> cases = {
        {"a failed line is reported and the next one runs",
         "INSERT INTO PATCHLOG (N) VALUES (1)\n"
         "INSERT INTO NINCSILYEN (N) VALUES (2)\n"
         "INSERT INTO PATCHLOG (N) VALUES (3)\n",
         {"1", "3"},
         {kFailed + "INSERT INTO NINCSILYEN (N) VALUES (2)"}},
        {"the first empty line ends the file",
         "INSERT INTO PATCHLOG (N) VALUES (1)\nINSERT INTO PATCHLOG (N) VALUES (2)\n"
         "INSERT INTO PATCHLOG (N) VALUES (3)\n\nINSERT INTO PATCHLOG (N) VALUES (4)\n",
         {"1", "2", "3"},
         {}},
        {"a line of blanks is empty",
         "INSERT INTO PATCHLOG (N) VALUES (1)\n \t \r\nINSERT INTO PATCHLOG (N) VALUES (2)\n",
         {"1"},
         {}},
        {"/* and -- lines are comments",
         "/* INSERT INTO PATCHLOG (N) VALUES (8)\n-- INSERT INTO PATCHLOG (N) VALUES (9)\n"
         "  --INSERT INTO PATCHLOG (N) VALUES (10)\nINSERT INTO PATCHLOG (N) VALUES (1)",
         {"1"},
         {}},
        {"byte order mark, blanks around, CRLF",
         "\xEF\xBB\xBF  INSERT INTO PATCHLOG (N) VALUES (1)  \r\n"
         "\tINSERT INTO PATCHLOG (N) VALUES (2)\r\n",
         {"1", "2"},
         {}},
        {"a procedure body keeps its :variables",
         "CREATE PROCEDURE PATCHPROC (A INTEGER) AS BEGIN INSERT INTO PATCHLOG (N) VALUES "
         "(:A); END\nEXECUTE PROCEDURE PATCHPROC 5\n",
         {"5"},
         {}},
        {"a table altered while its rows are open in q_ceg",
         "ALTER TABLE CEG ADD PATCHCOL INTEGER\nUPDATE CEG SET PATCHCOL = 7\n"
         "INSERT INTO PATCHLOG (N) SELECT MAX(PATCHCOL) FROM CEG\n",
         {"7"},
         {}},
    };
    int n = 0;
    for (const PatchCase& c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM PATCHLOG");
        messages.clear();
        // Each case gets a folder of its own, so that a single file in it proves the patch file
        // was renamed and not copied.
        const fs::path folder = dir / std::to_string(++n);
        fs::create_directory(folder);
        writeFile(folder / "updates.sql", c.content);

        // The run picks the time for the name itself, so it is enclosed: the name must lie between
        // the one for before and the one for after, which also holds when a second passes in
        // between.
        const text::LocalTime before = text::now();
        RunSchemaPatches(td, folder);
        const text::LocalTime after = text::now();

        EXPECT_EQ(patchLog(), c.rows);
        EXPECT_EQ(messages, c.messages);
        const std::vector<std::string> left = files(folder);
        ASSERT_EQ(left.size(), 1u);
        EXPECT_TRUE(std::regex_match(left[0], std::regex(R"(updates_\d{8}_\d{6}\.sql)")))
            << left[0];
        EXPECT_GE(left[0], keptName(before));
        EXPECT_LE(left[0], keptName(after));
        EXPECT_EQ(readFile(folder / left[0]), c.content);
    }
}

// A line the engine could die on (with it the program, and every later start at the same
// line) is not given to it: it is told as a failed line with the bound and its beginning,
// counted as done, and the next line runs; a second start runs nothing again.
TEST_F(SchemaPatchTest, ALineBeyondTheBoundsIsToldAndTheNextRuns) {
    // If this line ran it would insert 2, so the missing 2 in PATCHLOG shows it was held back. The
    // loop adds 600 conditions of 10 characters, 6000 in all; the message must stay under 600 and
    // so can quote just the beginning.
    std::string chained = "INSERT INTO PATCHLOG (N) SELECT 2 FROM RDB$DATABASE WHERE 1 = 1";
    for (int i = 0; i < 600; ++i) chained += " AND 1 = 1";
    writeFile(dir / "updates.sql", "INSERT INTO PATCHLOG (N) VALUES (1)\n" + chained +
                                       "\nINSERT INTO PATCHLOG (N) VALUES (3)\n");
    RunSchemaPatches(td, dir.path());
    EXPECT_EQ(patchLog(), (std::vector<std::string>{"1", "3"}));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].starts_with("UPDATES.SQL : Hibás SQL utasítás: ")) << messages[0];
    EXPECT_NE(messages[0].find("fűzve"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("\rINSERT INTO PATCHLOG (N) SELECT 2"), std::string::npos);
    EXPECT_LT(messages[0].size(), 600u);
    EXPECT_FALSE(FindPatchFile(dir.path()));
    RunSchemaPatches(td, dir.path());
    EXPECT_EQ(patchLog(), (std::vector<std::string>{"1", "3"}));
}

TEST_F(SchemaPatchTest, WindowsTextReachesTheDatabaseAsItsLetters) {
    // The file holds Windows-1250 bytes while the expected text is UTF-8: á is the single byte E1
    // in the file and C3 A1 in the result. There is no byte order mark to tell the run which
    // encoding it reads.
    writeFile(dir / "updates.sql", "INSERT INTO PATCHLOG (N, T) VALUES (1, '" +
                                       text::fromUtf8("árvíztűrő", text::CodePage::Windows1250) +
                                       "')\n");
    RunSchemaPatches(td, dir.path());
    EXPECT_EQ(column("select T from PATCHLOG"), (std::vector<std::string>{"árvíztűrő"}));
}

TEST_F(SchemaPatchTest, ThePatchFileIsFoundWhateverTheCaseOfItsName) {
    // As the program update delivers it.
    writeFile(dir / "UPDATES.SQL", "INSERT INTO PATCHLOG (N) VALUES (7)\n");
    RunSchemaPatches(td, dir.path());
    EXPECT_EQ(patchLog(), std::vector<std::string>{"7"});
    const std::vector<std::string> left = files(dir.path());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left[0].starts_with("updates_")) << left[0];
}

TEST_F(SchemaPatchTest, ATakenNameReplacesNothingAndThePatchFileStays) {
    // Every name the run could choose in the next minute is taken already.
    const text::LocalTime start = text::now();
    // These are 61 names, from start to start + 60 seconds, so the test holds as long as the run
    // chooses its name within that minute.
    for (int s = 0; s <= 60; ++s)
        writeFile(dir / keptName(start + std::chrono::seconds(s)), "earlier " + std::to_string(s));
    writeFile(dir / "updates.sql", "INSERT INTO PATCHLOG (N) VALUES (1)\n");

    RunSchemaPatches(td, dir.path());

    // The line runs and commits even though the rename cannot succeed, and the user gets no
    // message about the name.
    EXPECT_EQ(patchLog(), (std::vector<std::string>{"1"}));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(readFile(dir / "updates.sql"), "INSERT INTO PATCHLOG (N) VALUES (1)\n");
    for (int s = 0; s <= 60; ++s) {
        EXPECT_EQ(readFile(dir / keptName(start + std::chrono::seconds(s))),
                  "earlier " + std::to_string(s));
        fs::remove(dir / keptName(start + std::chrono::seconds(s)));
    }

    // The next start renames the file without running its lines again.
    RunSchemaPatches(td, dir.path());
    // Still a single 1: the line was remembered as done at the first start, although the file kept
    // its name updates.sql.
    EXPECT_EQ(patchLog(), (std::vector<std::string>{"1"}));
    const std::vector<std::string> left = files(dir.path());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left[0].starts_with("updates_")) << left[0];
}

// The program dies while the box of a failed line is open: the lines before it have
// committed, the file is neither renamed nor is the version written.
struct ProgramDied {};

struct InterruptedCase {
    const char* what;
    std::string second;  // the patch file at the next start; empty: the same file
    std::vector<std::string> rows;
    std::vector<std::string> messages;
};

TEST_F(SchemaPatchTest, ARunCutShortGoesOnAfterItsLastCommittedLine) {
    // The fourth line names a missing table and brings up the message, which is where the run is
    // cut short. By then 1 and 2 and the column EXTRA are in the database, and 4 has not been
    // reached.
    const std::string first =
        "INSERT INTO PATCHLOG (N) VALUES (1)\n"
        "ALTER TABLE PATCHLOG ADD EXTRA INTEGER\n"
        "INSERT INTO PATCHLOG (N, EXTRA) VALUES (2, 2)\n"
        "INSERT INTO NINCSILYEN (N) VALUES (3)\n"
        "INSERT INTO PATCHLOG (N) VALUES (4)\n";
    // Three lines were done before the cut, so applying that count to the other file would lose
    // 11, 12 and 13. Progress must therefore belong to the content of the file and not just to its
    // name.
    const std::vector<InterruptedCase> cases = {
        {"the same file goes on with the line that was cut short",
         "",
         {"1", "2", "4"},
         {kFailed + "INSERT INTO NINCSILYEN (N) VALUES (3)"}},
        {"another file in its place runs from its first line",
         "INSERT INTO PATCHLOG (N) VALUES (11)\nINSERT INTO PATCHLOG (N) VALUES (12)\n"
         "INSERT INTO PATCHLOG (N) VALUES (13)\nINSERT INTO PATCHLOG (N) VALUES (14)\n"
         "INSERT INTO PATCHLOG (N) VALUES (15)\n",
         {"1", "2", "11", "12", "13", "14", "15"},
         {}},
    };
    int n = 0;
    for (const InterruptedCase& c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM PATCHLOG");
        // The first case leaves EXTRA behind. With it still there the ALTER line would fail, and
        // the run would be cut at the second line instead of the fourth.
        if (hasColumn("PATCHLOG", "EXTRA")) ddl("ALTER TABLE PATCHLOG DROP EXTRA");
        exec("UPDATE CEG SET VERSION = 'régi'");
        td.ProgramVersion = "5.3";
        const fs::path folder = dir / std::to_string(++n);
        fs::create_directory(folder);
        writeFile(folder / "updates.sql", first);
        {
            // ProgramDied has no std::exception base, so a handler for that type does not catch it
            // on the way out. The installation ends with the block, so the second run's messages
            // reach the fixture's list again.
            core::MessageSinkInstallation dies([](const std::string&) { throw ProgramDied(); });
            EXPECT_THROW(RunSchemaPatches(td, folder), ProgramDied);
        }
        ASSERT_EQ(patchLog(), (std::vector<std::string>{"1", "2"}));
        ASSERT_TRUE(fs::exists(folder / "updates.sql"));
        Td::ReopenQuery(td.q_ceg);
        EXPECT_EQ(td.CegValue("VERSION"), "régi");

        const std::string second = c.second.empty() ? first : c.second;
        if (!c.second.empty()) writeFile(folder / "updates.sql", second);
        messages.clear();
        RunSchemaPatches(td, folder);

        // In the first case the failing line is tried again and reported once, and then 4 goes in.
        // A repeated ALTER line would show up as a second message.
        EXPECT_EQ(patchLog(), c.rows);
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(td.CegValue("VERSION"), "5.3");
        const std::vector<std::string> left = files(folder);
        ASSERT_EQ(left.size(), 1u);
        EXPECT_TRUE(left[0].starts_with("updates_")) << left[0];
        EXPECT_EQ(readFile(folder / left[0]), second);
    }
}

struct CopyCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> start;  // name, content
    std::vector<std::pair<std::string, std::string>> copyBefore;
    // Has to be listed sorted by name, as the test sorts what it finds; updates.sql comes before a
    // kept file because a dot sorts before an underscore.
    std::vector<std::pair<std::string, std::string>> copyAfter;
};

TEST(DeliveredPatchFileTest, IsCopiedWhateverTheCaseOfItsName) {
    // A file already waiting keeps its own spelling and gets the new content: Updates.Sql is
    // delivered, updates.sql remains. With none waiting the copy is called UPDATES.SQL. Files with
    // a time in their name are neither copied nor replaced.
    const std::vector<CopyCase> cases = {
        {"as the update delivers it", {{"UPDATES.SQL", "új"}}, {}, {{"UPDATES.SQL", "új"}}},
        {"in lower case", {{"updates.sql", "új"}}, {}, {{"UPDATES.SQL", "új"}}},
        {"replaces a waiting file of another case",
         {{"Updates.Sql", "új"}},
         {{"updates.sql", "régi"}, {"updates_20240101_120000.sql", "kész"}},
         {{"updates.sql", "új"}, {"updates_20240101_120000.sql", "kész"}}},
        {"nothing delivered", {{"updates_20240101_120000.sql", "kész"}}, {}, {}},
    };
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir start;
        test::TempDir copy;
        for (const auto& [name, content] : c.start) writeFile(start / name, content);
        for (const auto& [name, content] : c.copyBefore) writeFile(copy / name, content);

        CopyDeliveredPatchFile(start.path(), copy.path());

        std::vector<std::pair<std::string, std::string>> after;
        for (const auto& entry : fs::directory_iterator(copy.path()))
            after.emplace_back(entry.path().filename().string(), readFile(entry.path()));
        std::sort(after.begin(), after.end());
        EXPECT_EQ(after, c.copyAfter);
    }
}

TEST(DeliveredPatchFileTest, StaysAsItIsWhenTheCopyFolderIsTheStartFolder) {
    test::TempDir folder;
    writeFile(folder / "updates.sql", "új");
    CopyDeliveredPatchFile(folder.path(), folder.path());
    EXPECT_EQ(readFile(folder / "updates.sql"), "új");
}

struct VersionCase {
    const char* what;
    bool dropColumn;
    const char* patchFile;  // nullptr: none
    // Whether VERSION holds the new program version afterwards. That takes a patch file and a
    // column that exists once its lines have run.
    bool written;
};

class ProgramVersionTest : public SchemaPatchTest,
                           public ::testing::WithParamInterface<VersionCase> {};

TEST_P(ProgramVersionTest, GoesIntoEveryCompanyRowAfterAPatchFile) {
    const VersionCase& c = GetParam();
    exec("UPDATE CEG SET VERSION = 'régi'");
    if (c.dropColumn) ddl("ALTER TABLE CEG DROP VERSION");
    if (c.patchFile) writeFile(dir / "updates.sql", c.patchFile);
    // The apostrophes must arrive as part of the value and not end a string in the statement.
    td.ProgramVersion = "5.2 'próba'";

    RunSchemaPatches(td, dir.path());

    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(hasColumn("CEG", "VERSION"), !c.dropColumn || c.written);
    if (!hasColumn("CEG", "VERSION")) return;
    const std::string expected = c.written ? "5.2 'próba'" : "régi";
    for (const std::string& version : column("select VERSION from CEG"))
        EXPECT_EQ(version, expected);
    // The own-company query shows what was written.
    if (c.written) {
        // Read without reopening q_ceg here, so the run itself must have refreshed the query.
        EXPECT_EQ(td.CegValue("VERSION"), expected);
    }
}

// googletest allows just letters, digits and underscores in these name suffixes, and the
// descriptions contain blanks and commas, so the cases are numbered.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProgramVersionTest,
    ::testing::Values(
        VersionCase{"column, patch file", false, "INSERT INTO PATCHLOG (N) VALUES (1)\n", true},
        VersionCase{"column, no patch file", false, nullptr, false},
        VersionCase{"no column, patch file", true, "INSERT INTO PATCHLOG (N) VALUES (1)\n", false},
        VersionCase{"the patch file adds the column", true,
                    "ALTER TABLE CEG ADD VERSION VARCHAR(20)\n", true}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(SchemaPatchTest, SetLinesTakeEffectOnceAndFailSilentlyAfterwards) {
    // The second line names a missing table and fails at both starts; a repeat of the first would
    // fail as well, because EXTRA exists by then. None of this may produce a message or a report.
    td.SchemaPatchLines = {"ALTER TABLE PATCHLOG ADD EXTRA INTEGER",
                           "ALTER TABLE NINCSILYEN ADD X INTEGER"};
    RunSchemaPatches(td, dir.path());
    EXPECT_TRUE(hasColumn("PATCHLOG", "EXTRA"));
    RunSchemaPatches(td, dir.path());
    EXPECT_TRUE(hasColumn("PATCHLOG", "EXTRA"));
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(reports.empty());
}

TEST_F(SchemaPatchTest, StocktakingColumnsAreAddedWhereMissing) {
    // The first round has one column missing and the second both. The doubled call in the second
    // round must leave the columns it finds alone.
    ddl("ALTER TABLE LELVEZ DROP SORREND");
    ASSERT_FALSE(hasColumn("LELVEZ", "SORREND"));
    AddStocktakingColumns(td);
    EXPECT_EQ(td.ColumnSqlType("LELVEZ", "SZAMOLAS"), "SMALLINT");
    EXPECT_EQ(td.ColumnSqlType("LELVEZ", "SORREND"), "SMALLINT");
    ddl("ALTER TABLE LELVEZ DROP SZAMOLAS");
    ddl("ALTER TABLE LELVEZ DROP SORREND");
    AddStocktakingColumns(td);
    AddStocktakingColumns(td);
    EXPECT_EQ(td.ColumnSqlType("LELVEZ", "SZAMOLAS"), "SMALLINT");
    EXPECT_EQ(td.ColumnSqlType("LELVEZ", "SORREND"), "SMALLINT");
}

// The refusals the routines that write or delete a table's rows read for themselves: a write
// needs the view and the edit letters, a delete the delete letters besides (none: whoever may
// write), a table without a row is open; nothing is told by the reading itself.
TEST_F(SchemaPatchTest, TheWriteAndDeleteRefusalsFollowTheCatalogueRights) {
    // PROBA1 has a letter each for viewing, editing and deleting. PROBA2 below gets no delete
    // letter, so its delete refusal follows the right to write.
    exec(
        "INSERT INTO TABLAK (TABLANEV, MEGNEVEZES, NEZHETI_JOG, IRHATJA_JOG, TOROLHET_JOG) "
        "VALUES ('PROBA1', 'Próba tábla', 'A', 'B', 'C')");
    exec(
        "INSERT INTO TABLAK (TABLANEV, MEGNEVEZES, NEZHETI_JOG, IRHATJA_JOG) "
        "VALUES ('PROBA2', 'Írható', 'A', 'B')");
    const std::string noWrite = "Önnek nincs joga módosítani az alábbi táblát:\n";
    const std::string noDelete = "Önnek nincs joga törölni az alábbi táblából:\n";
    struct Case {
        const char* table;
        const char* rights;
        std::string write, remove;
    };
    // An empty text means allowed. "AC" holds the delete letter of PROBA1 and is still refused
    // both ways, because it lacks the edit letter B; "W" passes without any of the table's
    // letters.
    const Case cases[] = {
        {"NINCSSORA", "Z", "", ""},
        {"PROBA1", "ABC", "", ""},
        {"PROBA1", "W", "", ""},
        {"PROBA1", "AB", "", noDelete + "Próba tábla"},
        {"PROBA1", "AC", noWrite + "Próba tábla", noDelete + "Próba tábla"},
        {"PROBA1", "BC", noWrite + "Próba tábla", noDelete + "Próba tábla"},
        {"PROBA2", "AB", "", ""},
        {"PROBA2", "A", noWrite + "Írható", noDelete + "Írható"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " / " + c.rights);
        td.UserRights = c.rights;
        EXPECT_EQ(TableWriteRefusal(td, c.table), c.write);
        EXPECT_EQ(TableDeleteRefusal(td, c.table), c.remove);
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(SchemaPatchTest, TableAccessLevelFollowsTheCatalogueRights) {
    exec(
        "INSERT INTO TABLAK (TABLANEV, MEGNEVEZES, NEZHETI_JOG, IRHATJA_JOG) "
        "VALUES ('PROBA1', 'Próba tábla', 'A', 'B')");
    exec("INSERT INTO TABLAK (TABLANEV, MEGNEVEZES) VALUES ('PROBA2', 'Nyitott')");
    struct Case {
        const char* table;
        const char* rights;
        const char* level;
        bool message;
    };
    // For PROBA1, A alone gives VIEW without a message, while C is neither of its letters and
    // gives NONE, the one level the user is told about. PROBA2 has no letters and is as open as a
    // table without a row.
    const Case cases[] = {
        {"NINCSSORA", "C", "FULL", false}, {"PROBA1", "AB", "FULL", false},
        {"PROBA1", "W", "FULL", false},    {"PROBA1", "A", "VIEW", false},
        {"PROBA1", "C", "NONE", true},     {"PROBA2", "C", "FULL", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " / " + c.rights);
        messages.clear();
        td.UserRights = c.rights;
        EXPECT_EQ(TableAccessLevel(td, c.table), c.level);
        EXPECT_EQ(messages, c.message
                                ? std::vector<std::string>{"Önnek nincs joga az alábbi "
                                                           "táblát megtekinteni:\nPróba tábla"}
                                : std::vector<std::string>{});
    }
}

}  // namespace
