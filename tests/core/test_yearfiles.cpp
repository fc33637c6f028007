/*
 * Tests the text templates, the yearly database copies and the character conversion through the
 * database. Template loading answers 0 for a loaded file, -1 for a missing one and -2 for a blank
 * name, and its flag tells whether earlier lines are cleared. Year copies are found by path beside
 * the live database and opened on td.regi, after a check that the program's login may go there.
 * The conversions depend on column widths that must be read into td first. Messages to the user
 * collect in questions, which the tests compare or expect to be empty.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/yearfiles.h"
#include "datfixture.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"
#include "tempdir.h"

namespace zerib::test {
namespace {

namespace fs = std::filesystem;
using core::EarliestYearFolder;
using core::FromUtf8ViaDb;
using core::LoadDocTypeEndText;
using core::LoadTextFile;
using core::ToUtf8ViaDb;

// Holds ő and ű in both cases, letters that ISO-8859-2 has and ISO-8859-1 lacks.
const std::string kHungarianLetters = "áéíóöőúüű ÁÉÍÓÖŐÚÜŰ";

// Binary mode keeps the given line ends and bytes unchanged. The temporary stream closes at the
// end of the statement, so the file is complete when a test reads it.
void writeFile(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

class YearFilesTest : public TdFixture {
  protected:
    YearFilesTest() {
        // Appending an empty name gives the path a trailing separator, which is needed because
        // relative names are joined to ProgramPath directly.
        td.ProgramPath = (folder.path() / "").string();
        // With the end texts cleared, whichever type anyDocType picks starts without a file.
        exec("UPDATE SZ_BIZTIP SET VEGSZOVEG = NULL");
    }
    // A failed assertion here leaves just this helper, so the calling test still goes on.
    void setEndText(const std::string& docType, const std::string& file) {
        db::Statement s(td.db1, "UPDATE SZ_BIZTIP SET VEGSZOVEG = :f WHERE KOD = :k");
        s.setParam("f", file);
        s.setParam("k", docType);
        ASSERT_EQ(s.execute().rowsAffected(), 1);
    }
    // Ordered so that repeated calls pick the same type. Indexing needs at least one row in
    // SZ_BIZTIP.
    std::string anyDocType() { return column("SELECT FIRST 1 KOD FROM SZ_BIZTIP ORDER BY KOD")[0]; }

    TempDir folder;
};

TEST_F(YearFilesTest, TemplatesKeepEveryLineInEitherEncoding) {
    // Line ends may be CR LF or LF, a closing line end adds no empty line, and a last line without
    // one still counts. In the Windows-1250 case the byte D5 followed by "r" is not valid UTF-8,
    // so the text cannot be taken for it.
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"blank lines kept",
         "Köszönjük!\r\n\r\n  Aláírás\r\n\r\nVége\r\n",
         {"Köszönjük!", "", "  Aláírás", "", "Vége"}},
        // "Őrző tűz" as a Windows-1250 editor saves it.
        {"Windows-1250",
         "\xD5rz\xF5 t\xFBz\n\n\xC1rv\xEDzt\xFBr\xF5\n",
         {"Őrző tűz", "", "Árvíztűrő"}},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBFŐrző\nutolsó", {"Őrző", "utolsó"}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(folder / "szoveg.txt", c.bytes);
        // A marker from before the call: it must vanish when the flag is true and stay in front
        // when it is false.
        std::vector<std::string> lines{"earlier"};
        EXPECT_EQ(LoadTextFile((folder / "szoveg.txt").string(), lines, true), 0);
        EXPECT_EQ(lines, c.lines);
    }
    writeFile(folder / "szoveg.txt", "Őrző\nutolsó\n");
    std::vector<std::string> lines{"earlier"};
    EXPECT_EQ(LoadTextFile((folder / "szoveg.txt").string(), lines, false), 0);
    EXPECT_EQ(lines, (std::vector<std::string>{"earlier", "Őrző", "utolsó"}));
    EXPECT_TRUE(questions.empty());
}

TEST_F(YearFilesTest, BlankOrMissingNamesAnswerWithoutLines) {
    std::vector<std::string> lines{"earlier"};
    // A blank name is no error to the user: the lines are cleared and no message appears.
    EXPECT_EQ(LoadTextFile("   ", lines, true), -2);
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(questions.empty());

    const std::string missing = (folder / "nincs.txt").string();
    lines = {"earlier"};
    // A missing file does bring a message, and with the flag false the earlier lines survive the
    // failure.
    EXPECT_EQ(LoadTextFile(missing, lines, false), -1);
    EXPECT_EQ(lines, std::vector<std::string>{"earlier"});
    EXPECT_EQ(questions, std::vector<std::string>{"Nincs ilyen fájl: " + missing});
}

TEST_F(YearFilesTest, DocTypeEndTextComesFromTheProgramFolder) {
    const std::string type = anyDocType();
    std::vector<std::string> lines{"earlier"};
    // The constructor set this type's end text to NULL, which counts as a blank name.
    EXPECT_EQ(LoadDocTypeEndText(td, type, lines, true), -2);
    EXPECT_TRUE(lines.empty());
    // A document type that does not exist gives the same answer as one without a file.
    EXPECT_EQ(LoadDocTypeEndText(td, "XQZ", lines, true), -2);

    writeFile(folder / "szovegek" / "Zaro.txt", "Első sor\n\nHarmadik sor\n");
    setEndText(type, "szovegek/Zaro.txt");
    // The row was changed by a separate statement, so the query is closed to keep the next lookup
    // from using rows it read earlier.
    td.q_szbiztip.Close();
    EXPECT_EQ(LoadDocTypeEndText(td, type, lines, true), 0);
    EXPECT_EQ(lines, (std::vector<std::string>{"Első sor", "", "Harmadik sor"}));

    setEndText(type, "szovegek/Hianyzik.txt");
    td.q_szbiztip.Close();
    // With the flag true the lines of the previous load are gone even though the new file is
    // missing, so no stale text is printed.
    EXPECT_EQ(LoadDocTypeEndText(td, type, lines, true), -1);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(questions, std::vector<std::string>{"Nincs ilyen fájl: " + td.ProgramPath +
                                                  "szovegek/Hianyzik.txt"});
}

TEST_F(YearFilesTest, EarliestYearFollowsTheUnbrokenChainOfCopies) {
    TestDatabase closedYear;
    const fs::path live = folder / "Adat" / "Zerib.gdb";
    // Just the folder is made, not the live file: the search needs the path and the year folders
    // beside it.
    fs::create_directories(live.parent_path());
    td.WorkingYear = "2024";
    // Without a copy the answer is the working year itself.
    EXPECT_EQ(EarliestYearFolder(td, live.string()), "2024");

    // Copies for the two years before the open one, then a gap, then an older copy.
    for (const char* year : {"2023", "2022", "2020"}) {
        fs::create_directories(live.parent_path() / year);
        fs::copy_file(closedYear.file(), live.parent_path() / year / "ZERIB.GDB");
    }
    // The search goes back from 2024 through 2023 and 2022 and stops at the missing 2021, so the
    // copy of 2020 is not reached.
    EXPECT_EQ(EarliestYearFolder(td, live.string()), "2022");

    const std::string copy = core::YearCopyPath(live.string(), 2022);
    EXPECT_EQ(copy, (live.parent_path() / "2022" / "ZERIB.GDB").string());
    ASSERT_TRUE(core::ConnectPreviousYearDb(td, copy));
    {
        // The statement lives in its own block so that it is gone before td.regi is closed by the
        // next attempt.
        db::Statement s(td.regi,
                        "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'TRANSZ'");
        s.open();
        ASSERT_TRUE(s.fetch());
        EXPECT_EQ(s.value(0).asInteger(), 1);
    }
    // A missing copy answers false without a message, and the connection to the 2022 copy is
    // closed.
    EXPECT_FALSE(core::ConnectPreviousYearDb(td, core::YearCopyPath(live.string(), 2021)));
    EXPECT_FALSE(td.regi.isConnected());
    EXPECT_TRUE(questions.empty());
}

// The program's own login goes only to the session's server or to a database the
// configuration file names; a typed other server never receives it.
TEST_F(YearFilesTest, OtherDatabasesAreOpenedOnlyWhereTheProgramsLoginBelongs) {
    TestDatabase closedYear;
    td.WageDbPath = "ber.ceg.hu:/adat/ber.fdb";
    td.RemoteDatabases = {{"raktar.ceg.hu/3051:/adat/raktar.fdb", "Raktár"}};
    // Opened first so that the refusals below can be seen to leave this connection alone.
    ASSERT_TRUE(core::ConnectPreviousYearDb(td, closedYear.file().string()));
    struct Case {
        std::string path;
        bool allowed;
    };
    // Configured names must match in full: another file on the wage server is refused, and so is
    // the warehouse path without its port 3051. A local file need not exist to be allowed, as
    // masik.fdb shows.
    for (const Case& c : {Case{closedYear.file().string(), true},
                          Case{(folder / "masik.fdb").string(), true},
                          Case{"ber.ceg.hu:/adat/ber.fdb", true},
                          Case{"raktar.ceg.hu/3051:/adat/raktar.fdb", true},
                          Case{"rogue.example:/x.fdb", false},
                          Case{"inet://rogue.example/x.fdb", false},
                          Case{"ber.ceg.hu:/adat/security5.fdb", false},
                          Case{"raktar.ceg.hu:/adat/raktar.fdb", false},
                          Case{"a:/x.fdb", false},
                          Case{"", false}}) {
        SCOPED_TRACE(c.path);
        // An empty refusal text means the database may be opened.
        EXPECT_EQ(core::OtherDatabaseRefusal(td, c.path).empty(), c.allowed);
        if (c.allowed) continue;
        std::string refusal;
        EXPECT_FALSE(core::ConnectPreviousYearDb(td, c.path, &refusal));
        EXPECT_EQ(refusal, core::kOtherDatabaseRefused);
        // Nothing was tried: the database opened before stays open.
        EXPECT_TRUE(td.regi.isConnected());
        // This differs from a missing year copy, where the attempt closes td.regi.
        EXPECT_EQ(td.regi.settings().database, closedYear.file().string());
    }
    td.regi.disconnect();
    EXPECT_TRUE(questions.empty());

    // A session on a server: that server (however written), a file opened here, else nothing.
    core::Td serverSession;
    serverSession.DatabasePath = "DB.ceg.hu:/adat/zerib.fdb";
    // Host names are compared without regard to case, and a missing port equals 3050, the Firebird
    // default, so db.ceg.hu/3050 is the session's server while port 3051 is not. Nothing is
    // connected here, as the paths are merely judged.
    for (const Case& c :
         {Case{core::YearCopyPath(serverSession.DatabasePath, 2025), true},
          Case{"inet://db.ceg.hu/adat/masik.fdb", true}, Case{"db.ceg.hu/3050:/adat/x.fdb", true},
          Case{closedYear.file().string(), true}, Case{"masik.hu:/adat/zerib.fdb", false},
          Case{"db.ceg.hu/3051:/adat/zerib.fdb", false}, Case{"d:/adat/zerib.fdb", false}}) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(core::OtherDatabaseRefusal(serverSession, c.path).empty(), c.allowed);
    }
}

// The year goes in as a folder before the file name, with the slash or backslash the path already
// uses, and the file name becomes ZERIB.GDB.
TEST(YearCopyPath, ServerDatabasesKeepTheServerAndItsSeparator) {
    EXPECT_EQ(core::YearCopyPath("db.local/3050:/srv/Zerib/zerib.fdb", 2023),
              "db.local/3050:/srv/Zerib/2023/ZERIB.GDB");
    EXPECT_EQ(core::YearCopyPath("db.local:C:\\Adat\\ZERIB.GDB", 2023),
              "db.local:C:\\Adat\\2023\\ZERIB.GDB");
}

class TranslationTest : public TdFixture {
  protected:
    // The conversions cut their text at these two widths, so they are read from the database
    // before any conversion is called.
    TranslationTest() {
        bool notNull = false;
        std::string type;
        td.ColumnInfo("TRANSZ", "STR1", td.TranszStr1Width, notNull, type);
        td.ColumnInfo("TRANSZ", "STRUTF", td.TranszUtfWidth, notNull, type);
    }
    // The database's own character set as the oracle: the text stored into STR1 and read back.
    std::string throughStr1(const std::string& text) {
        db::Statement insert(td.db1, "INSERT INTO TRANSZ (ID, STR1) VALUES (1, :s)");
        insert.setParam("s", text);
        insert.execute();
        std::string back = column("SELECT STR1 FROM TRANSZ WHERE ID = 1")[0];
        // Frees ID 1 for the next call and leaves TRANSZ empty.
        exec("DELETE FROM TRANSZ");
        return back;
    }
};

TEST_F(TranslationTest, HungarianLettersPassBothWaysAsTheDatabaseStoresThem) {
    ASSERT_GT(td.TranszStr1Width, 0);
    ASSERT_GT(td.TranszUtfWidth, 0);
    EXPECT_EQ(ToUtf8ViaDb(td, kHungarianLetters), kHungarianLetters);
    EXPECT_EQ(FromUtf8ViaDb(td, kHungarianLetters), kHungarianLetters);
    EXPECT_EQ(throughStr1(FromUtf8ViaDb(td, kHungarianLetters)), kHungarianLetters);
    // The conversion from UTF-8 also turns the five predefined XML entities into plain characters.
    EXPECT_EQ(FromUtf8ViaDb(td, "Kiss &amp; Fia &quot;Ősi&quot; &lt;Kft&gt; &apos;"),
              "Kiss & Fia \"Ősi\" <Kft> '");
}

TEST_F(TranslationTest, LongTextsAreCutByCharactersAndRepeatsWriteNothing) {
    struct Case {
        const char* name;
        int width;
        std::string (*convert)(const core::Td&, std::string_view);
    } cases[] = {
        {"to UTF-8", td.TranszStr1Width, ToUtf8ViaDb},
        {"from UTF-8", td.TranszUtfWidth, FromUtf8ViaDb},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string longText;
        // Each ő takes two bytes, so cutting by bytes would show. With a width of 10 the text has
        // 15 letters in 30 bytes, and the result must have 10 letters in 20 bytes.
        for (int i = 0; i < c.width + 5; ++i) longText += "ő";
        const std::string once = c.convert(td, longText);
        EXPECT_EQ(text::charCount(once), static_cast<std::size_t>(c.width));
        EXPECT_TRUE(longText.starts_with(once));
        EXPECT_EQ(c.convert(td, longText), once);
        EXPECT_EQ(c.convert(td, kHungarianLetters), c.convert(td, kHungarianLetters));
    }
    // Neither conversion leaves a row behind in TRANSZ.
    EXPECT_EQ(column("SELECT COUNT(*) FROM TRANSZ")[0], "0");
}

TEST_F(TranslationTest, ACharacterTheDatabaseCannotStoreIsRefused) {
    // The euro sign exists in Windows-1250 but not in ISO-8859-2, the snowman in neither, and the
    // byte FF cannot occur in valid UTF-8.
    for (const std::string text : {"Ár: 5 €", "Ünnep ☃", "rossz \xFF bájt"}) {
        SCOPED_TRACE(text);
        try {
            FromUtf8ViaDb(td, text);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("ISO-8859-2"), std::string::npos);
        }
    }
    // The engine refuses the same text, so nothing mangled is passed on in its place.
    EXPECT_ANY_THROW(throughStr1("Ár: 5 €"));
    // A real question mark must pass, although it is also the usual substitute for a character
    // that cannot be converted.
    EXPECT_EQ(FromUtf8ViaDb(td, "Kérdés? Igen."), "Kérdés? Igen.");
}

}  // namespace
}  // namespace zerib::test
