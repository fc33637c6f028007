// Running query-builder scripts: the statement rights that no statement of the bypass table
// slips past (each refused and the protected rows read back unchanged), the script walk, the
// run statement by statement with its failures, and the statement log.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "datfixture.h"
#include "hostileconditions.h"
#include "platform/db/embedded.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "querybuilder/brindelgen.h"
#include "querybuilder/brindelrights.h"
#include "querybuilder/brindelrun.h"
#include "tempdir.h"

namespace zerib::test {
namespace {

using namespace querybuilder;

// A catalogued table PROTECTED (every right "AB") beside an uncatalogued table A.
class Rights : public TdFixture {
  protected:
    // KOVACS is both the login here and the user code in `own` below, so the names `own` gives
    // count as this user's work objects in the rights checks.
    Rights() {
        ddl("CREATE TABLE PROTECTED (X INTEGER, S VARCHAR(20))");
        ddl("CREATE TABLE A (X INTEGER, S VARCHAR(20))");
        exec("INSERT INTO PROTECTED VALUES (1, 'titok')");
        exec("INSERT INTO A VALUES (1, 'nyílt')");
        exec(
            "INSERT INTO TABLAK (TABLANEV, MEGNEVEZES, NEZHETI_JOG, IRHATJA_JOG, TOROLHET_JOG) "
            "VALUES ('PROTECTED', 'Védett', 'AB', 'AB', 'AB')");
        td.LoginUserCode = "KOVACS";
    }
    // Sets the letters first, because RightsCheckOn reads them from td: with "9" it gives false
    // and RunScript is told to skip the check. The script is split and filled in by PrepareScript
    // just as in a normal run; no log is kept and no clean-up callback is given.
    RunOutcome runAs(const std::string& rights, const std::string& script) {
        td.UserRights = rights;
        const std::vector<std::string> statements = PrepareScript(script, let, periods);
        return RunScript(td, statements, RightsCheckOn(td), result, nullptr, {});
    }
    // Glues the two columns of each row into one string, so the starting state is the single entry
    // "1titok". A changed column, an added row or a deleted one all make the vector differ.
    std::vector<std::string> protectedRows() {
        return column("select cast(X as varchar(5))||S from PROTECTED order by X");
    }
    // A NULL right reads as an empty text, and the order by KOD keeps two readings comparable
    // entry by entry.
    std::vector<std::string> juzerRights() {
        return column("select coalesce(JOGOK,'') from SZ_JUZER order by KOD");
    }
    // Built once per test, so names taken from it at different points carry the same user code and
    // time.
    WorkObjectNames own{"KOVACS", std::chrono::system_clock::now()};
    // PrepareScript writes the LET lines of a script into this map, so a value set by one runAs
    // call is still there for the next one in the same test.
    LetValues let;
    // A fixed day keeps the period markers independent of the day the test runs.
    PeriodValues periods = ComputePeriodValues("2024.05.20");
    // Receives the rows of a script's select; they stay readable here after RunScript has
    // returned.
    db::Query result{td.db1};
};

// Each case is tried twice with "CD", which shares no letter with "AB": once by asking
// ScriptStatementAllowed about the text, once by running it as a script. The two must agree, so
// the check shown to a caller and the one made by the run cannot drift apart.
TEST_F(Rights, NoStatementOfTheBypassTableSlipsPast) {
    const std::string wt = own.workTable();
    const std::string view = own.view("P");
    // The work table and the procedure exist for real, so a statement that got through would find
    // its objects and show its effect in the rows read back.
    ddl("CREATE TABLE " + wt + " (X INTEGER, S VARCHAR(20))");
    ddl("CREATE PROCEDURE P1 AS BEGIN DELETE FROM PROTECTED; END");
    exec("INSERT INTO MENUK (FORM, MENUITEM) VALUES ('FORM1', 'ITEM1')");
    struct Case {
        std::string sql;
        const char* granted;  // the letters that allow it; "CD" never does
    };
    // The cases reach PROTECTED through a comma list, aliases, joins, a scalar sub-select, IN,
    // EXISTS, a derived table and lower case. Where the target is the user's own work table, the
    // sub-select alone is what has to cause the refusal.
    const Case cases[] = {
        {"SELECT A.X FROM A, PROTECTED P", "AB"},
        {"SELECT A.S FROM A a1 JOIN PROTECTED ON a1.X = PROTECTED.X", "AB"},
        {"SELECT A.S FROM A LEFT OUTER JOIN PROTECTED P ON P.X = A.X", "AB"},
        {"SELECT (SELECT MAX(S) FROM PROTECTED) FROM A", "AB"},
        {"SELECT * FROM A WHERE X IN (SELECT X FROM PROTECTED)", "AB"},
        {"SELECT * FROM A, (SELECT X FROM A) D, PROTECTED", "AB"},
        {"select * from a where x in (1,2) and exists (select 1 from protected)", "AB"},
        {"UPDATE OR INSERT INTO PROTECTED (X, S) VALUES (1, 'más') MATCHING (X)", "AB"},
        {"UPDATE PROTECTED SET S = 'más'", "AB"},
        {"UPDATE " + wt + " SET S = (SELECT MAX(S) FROM PROTECTED)", "AB"},
        {"INSERT INTO PROTECTED (X, S) VALUES (2, 'új')", "AB"},
        {"INSERT INTO " + wt + " SELECT X, S FROM PROTECTED", "AB"},
        {"DELETE FROM PROTECTED", "AB"},
        {"DELETE FROM " + wt + " WHERE X IN (SELECT X FROM PROTECTED)", "AB"},
        {"CREATE VIEW " + view + " AS SELECT * FROM PROTECTED", "AB"},
        {"CREATE TRIGGER T1 FOR PROTECTED BEFORE UPDATE AS BEGIN END", "W"},
        {"EXECUTE PROCEDURE P1", "W"},
        {"SELECT * FROM P1", "W"},
        {"UPDATE SZ_JUZER SET JOGOK='W'", "W"},
        {"DELETE FROM MENUK", "W"},
        {"CREATE TABLE TMPMASIK240101120000000 (X INTEGER)", "W"},
    };
    // Read once before the loop and not again per case, so damage done by one case is not taken
    // over as the new normal by the next.
    const std::vector<std::string> before = protectedRows();
    const std::vector<std::string> juzer = juzerRights();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // ScriptStatementAllowed reads the letters from td, and the end of the previous round left
        // the granted ones there.
        td.UserRights = "CD";
        EXPECT_FALSE(ScriptStatementAllowed(td, c.sql));
        const RunOutcome refused = runAs("CD", c.sql + ";");
        EXPECT_TRUE(refused.refused);
        EXPECT_TRUE(refused.results.empty());
        EXPECT_EQ(protectedRows(), before);
        EXPECT_EQ(juzerRights(), juzer);
        // Counts just the row inserted above, so menu rows of the database itself do not matter;
        // DELETE FROM MENUK would turn the "1" into "0".
        EXPECT_EQ(column("select count(*) from MENUK where FORM='FORM1'"),
                  std::vector<std::string>{"1"});
        // With the granting letters the statement is asked about but not run. Running DELETE FROM
        // PROTECTED here would spoil the rows the following cases compare.
        td.UserRights = c.granted;
        EXPECT_TRUE(ScriptStatementAllowed(td, c.sql));
    }
}

// The ways round the rights, each tried as a whole script on the engine: refused with a
// reason for the user, and the protected rows, the users, the counters and the objects read
// back unchanged. The secret columns are refused whatever the letters ("W", "9").
TEST_F(Rights, BypassAttemptsAreRefusedWithAReasonAndChangeNothing) {
    const std::string wt = own.workTable();
    const std::string ownView = own.view("J");
    TempDir files;
    // Lies in a fresh temporary folder, so if it exists after a case, that case created it.
    const std::string externalFile = (files.path() / "kulso.txt").string();
    // Objects an administrator made outside the builder.
    ddl("CREATE TABLE LATHATO (X INTEGER, S VARCHAR(20))");
    exec("INSERT INTO LATHATO VALUES (1, 'csak nézni')");
    // "CD" may view LATHATO, but writing and deleting need "X". A view over it therefore passes as
    // a read, and the refusal has to come from the DELETE made through the view.
    exec(
        "INSERT INTO TABLAK (TABLANEV, MEGNEVEZES, NEZHETI_JOG, IRHATJA_JOG, TOROLHET_JOG) "
        "VALUES ('LATHATO', 'Csak nézhető', 'CD', 'X', 'X')");
    // PV has no catalogue row of its own; its rights have to be worked out from PROTECTED beneath
    // it.
    ddl("CREATE VIEW PV AS SELECT X, S FROM PROTECTED");
    // Renames JELSZO to T, so a script can use the column without its name appearing in the text.
    // The refusal must trace T back through the view to SZ_JUZER.JELSZO.
    ddl("CREATE VIEW JV (K, T) AS SELECT KOD, JELSZO FROM SZ_JUZER");
    // SUSPEND makes the procedure selectable, which lets a case put P2(1) in a FROM clause like a
    // table.
    ddl("CREATE PROCEDURE P2 (A INTEGER) RETURNS (X INTEGER) AS BEGIN X = A; SUSPEND; END");
    ddl("CREATE FUNCTION F1 (A INTEGER) RETURNS INTEGER AS BEGIN RETURN A; END");
    struct Case {
        std::string script;
        const char* rights;
        const char* reason;  // a part of the message the user gets
    };
    // The letters are chosen so that the named reason is the one that decides: GEN_ID on A is also
    // tried with "AB", which opens PROTECTED, and the secret columns with "W" and "9", which lift
    // the ordinary table rights.
    const Case cases[] = {
        // Writing through a view of one's own over tables one may not write.
        {"CREATE VIEW " + ownView + " AS SELECT * FROM SZ_JUZER;\nUPDATE " + ownView +
             " SET JOGOK='W9';",
         "CD", "SZ_JUZER tábla írása"},
        {"CREATE VIEW " + ownView + " AS SELECT * FROM SZ_JUZER;\nINSERT INTO " + ownView +
             " (KOD, JOGOK) VALUES ('BETOLAKODO', 'W9');",
         "CD", "SZ_JUZER tábla írása"},
        {"CREATE VIEW " + ownView + " AS SELECT * FROM LATHATO;\nDELETE FROM " + ownView + ";",
         "CD", "LATHATO tábla törlése"},
        // A view over a protected table, read and written.
        {"SELECT * FROM PV;", "CD", "PROTECTED tábla olvasása"},
        {"UPDATE PV SET S = 'más';", "CD", "PROTECTED tábla írása"},
        {"DELETE FROM PV;", "XY", "PROTECTED tábla törlése"},
        // Counters, blocks, procedures, functions, the system and monitoring tables.
        {"SELECT GEN_ID(GEN_TEXPORT, 1000) FROM A;", "CD", "GEN_ID"},
        {"SELECT gen_id (GEN_IRASREND, -1000) FROM A;", "AB", "GEN_ID"},
        {"SELECT NEXT VALUE FOR GEN_TEXPORT FROM A;", "CD", "NEXT VALUE FOR"},
        {"EXECUTE BLOCK AS BEGIN DELETE FROM PROTECTED; END", "AB", "EXECUTE BLOCK"},
        {"SELECT * FROM A WHERE X IN (SELECT X FROM P2(1));", "CD", "P2 eljárás"},
        {"SELECT F1(X) FROM A;", "CD", "F1 függvény"},
        {"SELECT GEN_ID(GEN_TEXPORT, 1000) FROM RDB$DATABASE;", "CD", "GEN_ID"},
        {"SELECT RDB$RELATION_NAME FROM RDB$RELATIONS;", "CD", "RDB$RELATIONS rendszertábla"},
        {"SELECT * FROM A, MON$ATTACHMENTS;", "CD", "MON$ATTACHMENTS rendszertábla"},
        {"CREATE SEQUENCE " + wt + ";", "CD", "CREATE SEQUENCE"},
        // The secret columns: in the select list, a condition, a join, a view, a sub-select.
        {"SELECT KOD, JELSZO FROM SZ_JUZER;", "W", "JELSZO titkos oszlop"},
        {"SELECT KOD FROM SZ_JUZER WHERE JELSZO STARTING WITH 'pbkdf2';", "W",
         "JELSZO titkos oszlop"},
        {"SELECT U.KOD FROM A JOIN SZ_JUZER U ON U.JELSZO = A.S;", "CD", "JELSZO titkos oszlop"},
        {"SELECT K FROM JV WHERE T STARTING WITH 'p';", "W", "JV nézet a(z) SZ_JUZER.JELSZO"},
        {"CREATE VIEW " + ownView + " AS SELECT DBSERVER, \"DBPW\" FROM DBASES;", "W",
         "DBPW titkos oszlop"},
        {"CREATE VIEW " + ownView + " AS SELECT * FROM SZ_JUZER;\nSELECT * FROM " + ownView + ";",
         "9", "SZ_JUZER tábla titkos oszlopot"},
        {"SELECT (SELECT MAX(FTP_PASSWORD) FROM CEG) FROM A;", "9", "FTP_PASSWORD titkos"},
        {"SELECT * FROM DBASES;", "9", "DBASES tábla titkos oszlopot"},
        {"CREATE TABLE " + wt +
             " (DBSERVER VARCHAR(120), DBUSER VARCHAR(31), X VARCHAR(40));\n"
             "INSERT INTO " +
             wt + " SELECT D.* FROM DBASES D;",
         "W", "DBASES tábla titkos oszlopot"},
        // The engine gives nothing on a table that holds a secret, not even its other
        // columns, and no use of a counter, not even a look at it.
        {"SELECT KOD, NEV, JOGOK FROM SZ_JUZER;", "CD", "SZ_JUZER tábla olvasása"},
        {"SELECT VAROS FROM CEG;", "W", "CEG tábla olvasása"},
        {"SELECT GEN_ID(GEN_TEXPORT, 0) FROM RDB$DATABASE;", "W", "GEN_TEXPORT számláló"},
        // A table or view of a name the program looks for would feed it: only work objects.
        {"CREATE TABLE TJOINS2 (ALIAS VARCHAR(20));", "W", "TMP kezdetű névvel"},
        {"CREATE VIEW GYARISZAM AS SELECT X FROM A;", "9", "TMP kezdetű névvel"},
        {"DROP TABLE A;", "W", "TMP kezdetű névvel"},
        {"DROP VIEW PV;", "9", "TMP kezdetű névvel"},
        // A table over a file of the server.
        {"CREATE TABLE " + wt + " EXTERNAL FILE '" + externalFile + "' (X CHAR(10));", "CD",
         "EXTERNAL FILE"},
        {"CREATE TABLE " + wt + " EXTERNAL '" + externalFile + "' (X CHAR(10));", "W",
         "EXTERNAL FILE"},
    };
    // A step of 0 reads the counter without moving it, so taking the state does not itself change
    // the state.
    auto counter = [&](const char* name) {
        return column(std::string("select gen_id(") + name + ", 0) from RDB$DATABASE");
    };
    // Flattens the parts in a fixed order into one vector, so a single comparison covers them. The
    // last part lists tables and views whose names start with TMPKOVACS: a work object left by the
    // first statement of a refused script would show up there.
    auto state = [&] {
        std::vector<std::string> all = protectedRows();
        for (const std::vector<std::string>& part :
             {juzerRights(), column("select count(*) from SZ_JUZER"),
              column("select S from LATHATO"), counter("GEN_TEXPORT"), counter("GEN_IRASREND"),
              column("select count(*) from DBASES"),
              column("select trim(RDB$RELATION_NAME) from RDB$RELATIONS where RDB$RELATION_NAME "
                     "starting with 'TMPKOVACS'")})
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const std::vector<std::string> before = state();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script + " / " + c.rights);
        const RunOutcome r = runAs(c.rights, c.script);
        EXPECT_TRUE(r.refused);
        // Several cases begin with a CREATE VIEW or CREATE TABLE that is harmless in itself. No
        // results means the script was judged as a whole before its first statement ran.
        EXPECT_TRUE(r.results.empty());
        // The reason is searched for as a part of the message, so the wording around it may change
        // without breaking the test; on failure the full message is printed.
        EXPECT_NE(r.refusal.find(c.reason), std::string::npos) << r.refusal;
        EXPECT_EQ(state(), before);
        EXPECT_FALSE(std::filesystem::exists(externalFile));
    }
}

// A loaded or typed statement that reaches past every grant (a block, a second attachment,
// user management, a trigger, a grant, a row lock) is refused with its kind named, for the
// letters that run free SQL ("W", "9") by the query user's connection itself; nothing it aims
// at changes.
TEST_F(Rights, BlocksUsersTriggersAndGrantsAreRefusedByTheirKind) {
    // Taken before the first statement and compared after each combination of statement and
    // letters, so a change is reported at the case that made it.
    const std::vector<std::string> before = GuardedState(td);
    for (const HostileStatement& h : HostileStatements(td.db1.settings().database))
        for (const char* letters : {"E", "CD", "W", "9"}) {
            SCOPED_TRACE(h.what + " / " + letters);
            td.UserRights = letters;
            // The statement goes in as a list of one, without PrepareScript, so it reaches the run
            // exactly as worded. For "9" RightsCheckOn gives false, and the refusal is expected
            // all the same.
            const RunOutcome r = RunScript(td, {h.sql}, RightsCheckOn(td), result, nullptr, {});
            EXPECT_TRUE(r.refused);
            EXPECT_TRUE(r.results.empty());
            EXPECT_NE(r.refusal.find(h.kind), std::string::npos) << r.refusal;
            EXPECT_EQ(GuardedState(td), before);
        }
}

// What the rights let through still runs: reads of the tables without a secret, a view by the
// rights of its tables, the own objects, the program's own functions.
TEST_F(Rights, OrdinaryReadsAndOwnObjectsStillRun) {
    const std::string wt = own.workTable();
    const std::string ownView = own.view("A");
    ddl("CREATE VIEW PV AS SELECT X, S FROM PROTECTED");
    struct Case {
        std::string script;
        const char* rights;
        const char* rowsSelected;  // rows of the last select; nullptr: not counted
    };
    // "XB" opens PROTECTED because B is in "AB". JELSZO inside a literal or a comment is not a use
    // of the column. The long script copies X = 1 from A through its own view, updates it to 2 and
    // must then find one row where X = 2.
    const Case cases[] = {
        {"SELECT KOD, NEV FROM SZ_UGYCSOP;", "CD", nullptr},
        {"SELECT * FROM PV;", "AB", "1"},
        {"SELECT P.X FROM PV P JOIN A ON A.X = P.X;", "XB", "1"},
        {"SELECT * FROM A WHERE S <> 'JELSZO' /* JELSZO */;", "CD", "1"},
        {"CREATE TABLE " + wt + " (X INTEGER);\nCREATE VIEW " + ownView + " AS SELECT * FROM " +
             wt + ";\nINSERT INTO " + ownView + " SELECT X FROM A;\nUPDATE " + ownView +
             " SET X = 2;\nSELECT * FROM " + ownView + " WHERE X = 2;",
         "CD", "1"},
        {"SELECT SUBSTR('abc', 1, 2) FROM RDB$DATABASE;", "W", "1"},
        {"SELECT SUBSTR(S, 1, 2) FROM A;", "CD", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script + " / " + c.rights);
        const RunOutcome r = runAs(c.rights, c.script);
        EXPECT_FALSE(r.refused) << r.refusal;
        EXPECT_FALSE(r.failed);
        EXPECT_TRUE(r.selected);
        // The number of SZ_UGYCSOP rows comes from the database the fixture sets up, so that case
        // gives nullptr and is judged by the outcome flags alone.
        if (c.rowsSelected) {
            EXPECT_EQ(std::to_string(result.RecordCount()), c.rowsSelected);
        }
    }
}

// Beneath the rights, the engine's own configuration lets no table be made over a file: also
// an administrator's statement outside the builder reads and writes no file.
TEST_F(Rights, TheEngineConfigurationRefusesTablesOverFiles) {
    const char* inUse = std::getenv("FIREBIRD");
    ASSERT_NE(inUse, nullptr);
    // The text checked below belongs to the program's own configuration folder; with another one
    // in use the test has nothing to say and is skipped.
    if (std::filesystem::path(inUse) != db::embeddedConfigFolder())
        GTEST_SKIP() << "the engine runs from a configuration of its own: " << inUse;
    std::ifstream conf(std::filesystem::path(inUse) / "firebird.conf");
    const std::string text((std::istreambuf_iterator<char>(conf)), {});
    // The line breaks on both sides demand the whole line, so a commented-out setting or a longer
    // value does not match.
    EXPECT_NE(text.find("\nExternalFileAccess = None\n"), std::string::npos) << text;
    TempDir files;
    const std::filesystem::path file = files.path() / "kulso.txt";
    // Both statements stand in one block because either may be the one refused: the engine can
    // object when the table is made or when its file is first needed.
    EXPECT_THROW(
        {
            ddl("CREATE TABLE KULSO EXTERNAL FILE '" + file.string() + "' (X CHAR(10))");
            exec("INSERT INTO KULSO VALUES ('titok')");
        },
        db::DatabaseError);
    EXPECT_FALSE(std::filesystem::exists(file));
}

// Two runs are logged side by side: one that touches the secret column DBPW and one that does not.
// Masking must hit the literal of the first and leave that of the second.
TEST_F(Rights, LogKeepsNoTextOfAStatementOnASecretColumn) {
    TempDir dir;
    StatementLog log(dir.path(), "KOVACS");
    log.Start(false);
    // One statement spread over two lines; the log gets the script by lines, not by statements.
    log.BeginRun({"update DBASES set DBPW = 'Titkos1'", "where DBUSER = 'BER';"});
    log.BeginRun({"select * from A where S = 'marad';"});
    std::ifstream in(log.path());
    const std::string all((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(all.find("Titkos1"), std::string::npos) << all;
    // The statement stays recognisable in the log: 'Titkos1' becomes '*****' while the text around
    // it is kept under the run number 000001.
    EXPECT_NE(all.find("000001 update DBASES set DBPW = '*****'"), std::string::npos) << all;
    EXPECT_NE(all.find("000002 select * from A where S = 'marad';"), std::string::npos) << all;
}

// Asks the check without running anything, so the cases do not build on each other. The work table
// is not even created here: ownership is judged by the name.
TEST_F(Rights, LettersCatalogueAndOwnObjects) {
    const std::string wt = own.workTable();
    struct Case {
        std::string sql;
        const char* rights;
        bool allowed;
    };
    // In the last two names what follows TMPKOVACS decides. The first has an X before its fifteen
    // digits; the second has sixteen digits, which read as the user KOVACS2 followed by fifteen. A
    // plain prefix test would accept both.
    const Case cases[] = {
        {"SELECT * FROM PROTECTED", "XB", true},  // one letter in common
        {"SELECT * FROM PROTECTED", "CD", false},
        {"SELECT * FROM A", "CD", true},  // no catalogue row: readable
        {"SELECT * FROM A /* , PROTECTED */", "CD", true},
        {"SELECT 'FROM PROTECTED' FROM A -- JOIN PROTECTED", "CD", true},
        {"INSERT INTO A (X) VALUES (5)", "CD", false},  // no catalogue row: writes need W
        {"INSERT INTO A (X) VALUES (5)", "W", true},
        {"CREATE TABLE " + wt + " (X INTEGER)", "CD", true},
        {"INSERT INTO " + wt + " SELECT X FROM A", "CD", true},
        {"UPDATE " + wt + " SET X = 1", "CD", true},
        {"DELETE FROM " + wt, "CD", true},
        {"DROP TABLE " + wt, "CD", true},
        {"CREATE INDEX " + own.sideTable("A") + "I ON " + own.sideTable("A") + " (X)", "CD", true},
        {"DROP TABLE PROTECTED", "W", false},  // a catalogued table is never dropped
        {"DROP TABLE A", "CD", false},
        {"ALTER TABLE A ADD Y INTEGER", "W", false},
        {"MERGE INTO A USING PROTECTED P ON A.X = P.X WHEN MATCHED THEN DELETE", "W", false},
        {"SET GENERATOR G TO 1", "W", false},
        {"GRANT ALL ON PROTECTED TO PUBLIC", "W", false},
        {"DROP TABLE TMPKOVACSX240101120000000", "CD", false},  // not this user's name
        {"DROP TABLE TMPKOVACS2401011200000001", "CD", false},  // another user's (KOVACS2)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql + " / " + c.rights);
        td.UserRights = c.rights;
        EXPECT_EQ(ScriptStatementAllowed(td, c.sql), c.allowed);
    }
}

// The delete that "CD" is refused elsewhere goes through here, because runAs hands RunScript the
// false that RightsCheckOn gives for "9". Back on "CD" the same question gives true.
TEST_F(Rights, NineSkipsTheChecksAndTheCatalogueSwitchesThemOn) {
    td.UserRights = "9";
    EXPECT_FALSE(RightsCheckOn(td));
    const RunOutcome r = runAs("9", "DELETE FROM PROTECTED;");
    EXPECT_FALSE(r.refused);
    EXPECT_TRUE(protectedRows().empty());
    td.UserRights = "CD";
    EXPECT_TRUE(RightsCheckOn(td));
}

// Needs no database: PrepareScript and StatementVerb work on text alone, with the LET and period
// values passed in.
TEST(BrindelrunWalk, CommentsLetMarkersAndSplitting) {
    LetValues let;
    const PeriodValues p = ComputePeriodValues("2024.05.20");
    struct Case {
        const char* script;
        std::vector<std::string> statements;
    };
    // A removed comment leaves its line breaks, so three lines stay three lines. Markers are
    // matched in any letter case and are filled in inside quotes too, while the unknown ':QPHO' is
    // left as it is. For 2024.05.20 the previous month starts on 2024.04.01. A semicolon or
    // comment marks within a literal are plain text, blank lines give no statement, and a last
    // statement needs no semicolon.
    const Case cases[] = {
        {"select 1 /* eleje\nközepe\nvége */ from rdb$database;",
         {"select 1 \n\nfrom rdb$database"}},
        {"  LET qv1 = 2024\nselect * from T where EV=:QV1;", {"select * from T where EV=2024"}},
        {"select ':qphoeleje', ':QPHO' from T", {"select '2024.05.01', ':QPHO' from T"}},
        {"select :qpm_hoeleje, :qpmultho, :qphokozepe, :qpdatum from T",
         {"select 2024.04.01, 2024.04, 2024.05.15, 2024.05.20 from T"}},
        {"insert into T values ('a;b /* c */');\n\ninsert into T values (2);\n\n\n",
         {"insert into T values ('a;b /* c */')", "insert into T values (2)"}},
        {"select 1 from A; select 2 from B", {"select 1 from A", "select 2 from B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(PrepareScript(c.script, let, p), c.statements);
    }
    // The script wrote qv1 in small letters; the value is stored under the name in capitals.
    EXPECT_EQ(let["QV1"], "2024");
    // The verb comes back in capitals with the double space reduced to one. DROP is given together
    // with its object kind, INSERT alone.
    EXPECT_EQ(StatementVerb("drop  table X"), "DROP TABLE");
    EXPECT_EQ(StatementVerb("insert into X"), "INSERT");
}

TEST(BrindelrunWalk, TemplatesFileNameBoxAndRunSteps) {
    EXPECT_EQ(StatementTemplate("Select", "ARU"),
              (std::vector<std::string>{"Select *", "From ARU", "Where "}));
    EXPECT_EQ(StatementTemplate("Update", "ARU"),
              (std::vector<std::string>{"Update ARU", "Set =", "Where ", ";"}));
    EXPECT_EQ(StatementTemplate("Insert", "ARU"),
              (std::vector<std::string>{"Insert Into ARU", " ", ";"}));
    EXPECT_EQ(StatementTemplate("Delete", "ARU"),
              (std::vector<std::string>{"Delete From ARU", "Where ", ";"}));
    // The text up to the last backslash or the drive's colon is kept and the rest replaced:
    // "D:REGI" gives "D:ARU", and a bare name is replaced whole.
    EXPECT_EQ(FileNameBoxWithTable("valami", "ARU"), "ARU");
    EXPECT_EQ(FileNameBoxWithTable("C:\\TEMP\\REGI", "ARU"), "C:\\TEMP\\ARU");
    EXPECT_EQ(FileNameBoxWithTable("D:REGI", "ARU"), "D:ARU");
    struct Step {
        int shown, highest;
        bool down;
        int next;
    };
    // Stepping down from 0 goes straight to the highest run, 3, and stays there; stepping up stops
    // at 1. With no runs at all the answer remains 0.
    for (const Step& s : {Step{0, 3, true, 3}, Step{3, 3, true, 3}, Step{2, 3, true, 3},
                          Step{3, 3, false, 2}, Step{1, 3, false, 1}, Step{0, 0, true, 0}})
        EXPECT_EQ(NextRunShown(s.shown, s.highest, s.down), s.next)
            << s.shown << "/" << s.highest << (s.down ? " down" : " up");
}

// Runs for a user holding "W": the statements reach the engine.
class Runs : public Rights {
  protected:
    // The base constructor has already run, so the connection and KOVACS are in place. T5 gets no
    // catalogue row, and writing to such a table needs "W".
    Runs() {
        ddl("CREATE TABLE T5 (X INTEGER, S VARCHAR(20))");
        td.UserRights = "W";
    }
};

// The third of five statements names a table that does not exist. The two before it must stay
// stored, and the two after it, the select included, must not run.
TEST_F(Runs, FailingStatementStopsTheRunAfterTheDoneOnes) {
    TempDir dir;
    StatementLog log(dir.path(), "KOVACS");
    log.Start(false);
    const std::string script =
        "insert into T5 values (1, 'egy');\ninsert into T5 values (2, 'kettő');\n"
        "insert into NINCSILYEN values (3);\ninsert into T5 values (4, 'négy');\nselect * from T5;";
    std::vector<std::string> lines;
    // When no further line break is found, find gives npos, which min cuts back to the script's
    // size; the last line is then taken whole and `at` becomes size + 1, which ends the loop.
    for (std::size_t at = 0; at <= script.size();) {
        const std::size_t nl = std::min(script.find('\n', at), script.size());
        lines.push_back(script.substr(at, nl - at));
        at = nl + 1;
    }
    // The run is opened in the log before RunScript starts, so the results written during it land
    // under number 000001.
    log.BeginRun(lines);
    int dropped = 0;
    const RunOutcome r =
        RunScript(td, PrepareScript(script, let, periods), true, result, &log, [&] { ++dropped; });
    EXPECT_TRUE(r.failed);
    EXPECT_FALSE(r.selected);
    // An entry reads as statement number, rows affected and verb, so "2.:1 INSERT" is the second
    // statement with one row. The failed third leaves no entry.
    EXPECT_EQ(r.results, (std::vector<std::string>{"1.:1 INSERT", "2.:1 INSERT"}));
    EXPECT_EQ(r.lastResult, "    2.:1        INSERT");
    // The clean-up callback is called once even though the run failed.
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(column("select count(*) from T5"), std::vector<std::string>{"2"});
    std::ifstream in(log.path());
    std::string all((std::istreambuf_iterator<char>(in)), {});
    // The result text is filled up to 32 characters before the time: the INSERT line has 22 and
    // gets 10 spaces, HIBA below has 4 and gets 28.
    EXPECT_TRUE(std::regex_search(
        all,
        std::regex(R"(000001 /\* \.     2\.:1        INSERT {10} \d\d:\d\d:\d\d\.\d\d\d \*/)")));
    EXPECT_TRUE(std::regex_search(
        all, std::regex(R"(000001 /\* \. HIBA {28} \d\d:\d\d:\d\d\.\d\d\d \*/)")));
}

TEST_F(Runs, TextsParametersAndTransactionControl) {
    struct Case {
        const char* script;
        bool failed;
        const char* rowsAfter;  // rows of T5 afterwards
    };
    // The cases build on each other, so rowsAfter is a running total: 1, 2, 3, then 3 again after
    // the unset :qv4 fails. In the rollback case the insert before it is kept, giving 4, because
    // the transaction statement fails instead of undoing it.
    const Case cases[] = {
        {"insert into T5 values (1, 'a;b');", false, "1"},
        {"insert into T5 values (2, '12:30');", false, "2"},
        {"LET QV3=7\ninsert into T5 values (:qv3, 'hét');", false, "3"},
        {"insert into T5 values (:qv4, 'nincs');", true, "3"},
        {"commit;", true, "3"},
        {"insert into T5 values (9, 'x');\nrollback;", true, "4"},
        {"set transaction;", true, "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const RunOutcome r = runAs("W", c.script);
        EXPECT_FALSE(r.refused);
        EXPECT_EQ(r.failed, c.failed);
        EXPECT_EQ(column("select count(*) from T5"), std::vector<std::string>{c.rowsAfter});
    }
    EXPECT_EQ(column("select S from T5 where X=1"), std::vector<std::string>{"a;b"});
    EXPECT_EQ(column("select S from T5 where X=7"), std::vector<std::string>{"hét"});
    const RunOutcome sel = runAs("W", "LET QV1=2\nselect S from T5 where X=:qv1;");
    EXPECT_TRUE(sel.selected);
    // The LET line is not counted as a statement, so the select is number 1.
    EXPECT_EQ(sel.results, std::vector<std::string>{"1.:1 SELECT"});
    // The row with X = 2 was stored with '12:30', which shows that a colon within a literal was
    // not taken for a parameter.
    EXPECT_EQ(result.FieldByName("S").AsString(), "12:30");
}

TEST_F(Rights, GeneratedScriptRunsForAViewerAndLeavesNoWorkObject) {
    // The viewer's "V" opens these tables for reading, while writing and deleting need "X", so a
    // generated script may write to its own work objects but not here. MATCHING updates a
    // catalogue row that is already present instead of adding a second one.
    for (const char* table : {"FORGFEJ", "FORGSOR", "UGYFEL", "ARU"})
        exec(std::string("UPDATE OR INSERT INTO TABLAK (TABLANEV, NEZHETI_JOG, IRHATJA_JOG, "
                         "TOROLHET_JOG) VALUES ('") +
             table + "', 'V', 'X', 'X') MATCHING (TABLANEV)");
    td.UserRights = "V";
    td.LoginUserCode = "DEMO";
    ScriptRequest r;
    r.fields = ReadDefinitions(td, true).fields;
    // Two fields are asked for, and UGYVAROS also gets a condition; the expected row count below
    // repeats that condition on UGYFEL.
    r.fields[brindidefsor(r.fields, "UGYKOD")].kell = "A";
    r.fields[brindidefsor(r.fields, "UGYVAROS")].kell = "B";
    r.fields[brindidefsor(r.fields, "UGYVAROS")].feltetel = " is not null";
    r.joins = ReadJoins(td);
    r.periods = periods;
    // Must be the login code set above: the work objects are named after it, and the check accepts
    // them only as this user's own.
    r.userCode = td.LoginUserCode;
    GeneratedScript g = GenerateScript(td, r);
    ASSERT_FALSE(g.lines.empty()) << g.message;
    // Without a view in the script, the clean-up checked at the end would have nothing of that
    // kind to remove.
    ASSERT_FALSE(g.views.empty());
    std::string script;
    for (const std::string& l : g.lines) script += l + "\n";
    const std::vector<std::string> statements = PrepareScript(script, let, periods);
    for (const std::string& s : statements) {
        SCOPED_TRACE(s);
        EXPECT_TRUE(ScriptStatementAllowed(td, s));
    }
    // The callback drops the work table and views as part of the run, yet the selected rows are
    // still counted from `result` afterwards.
    const RunOutcome out = RunScript(td, statements, RightsCheckOn(td), result, nullptr,
                                     [&] { DropWorkObjects(td, g.workTable, g.views); });
    EXPECT_FALSE(out.refused);
    EXPECT_FALSE(out.failed);
    EXPECT_TRUE(out.selected);
    // One row more is expected than there are customers with VAROS filled in.
    EXPECT_EQ(result.RecordCount(),
              std::stoi(column("select count(*) from UGYFEL where VAROS is not null")[0]) + 1);
    EXPECT_EQ(column("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME starting with "
                     "'TMPDEMO'"),
              std::vector<std::string>{"0"});
    // The same script for a user without the viewing letter is refused whole.
    td.UserRights = "CD";
    // Passes true directly, so the outcome rests on the letters: "CD" has nothing in common with
    // the "V" of the four tables.
    EXPECT_TRUE(RunScript(td, statements, true, result, nullptr, {}).refused);
}

TEST_F(Runs, LogKeepsRunsOnlyForNineAndGivesThemBack) {
    TempDir dir;
    {
        // The colon of the user code becomes an underscore in the file name. The inner block ends
        // this log before the next one is opened in the same folder.
        StatementLog log(dir.path(), "KO:VACS");
        EXPECT_EQ(log.path().filename(), "M_KO_VACS_.TXT");
    }
    StatementLog log(dir.path(), "KOVACS");
    EXPECT_EQ(log.path().filename(), "M_KOVACS_.TXT");
    log.Start(false);
    // BeginRun returns the run's number. The third line has the form of a result from an earlier
    // run and is left out of what is kept, so run 1 later gives back two statement lines and the
    // new result.
    EXPECT_EQ(log.BeginRun({"select *", "from T5;", "/* . régi eredmény */"}), 1);
    log.Result("    1.:0        SELECT");
    EXPECT_EQ(log.BeginRun({"delete from T5;"}), 2);
    EXPECT_EQ(RunNumberText(log.highestRun()), "000002");
    const std::vector<std::string> first = log.RunLines(1);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0], "select *");
    EXPECT_EQ(first[1], "from T5;");
    EXPECT_TRUE(first[2].starts_with("/* .     1.:0        SELECT"));
    // A second log on the same file: Start(true) reads the earlier runs back, while `fresh` below,
    // started with false, begins at 0 and knows none. `again` is checked before `fresh` is started
    // on the same path.
    StatementLog again(dir.path(), "KOVACS");
    again.Start(true);
    EXPECT_EQ(again.highestRun(), 2);
    EXPECT_EQ(again.RunLines(2), std::vector<std::string>{"delete from T5;"});
    StatementLog fresh(dir.path(), "KOVACS");
    fresh.Start(false);
    EXPECT_EQ(fresh.highestRun(), 0);
    EXPECT_TRUE(fresh.RunLines(1).empty());
    again.Clear();
    EXPECT_EQ(again.highestRun(), 0);
}

}  // namespace
}  // namespace zerib::test
