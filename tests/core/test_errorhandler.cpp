/*
 * Drives core::reportFailure with stored exceptions and compares what it leaves behind: the lines
 * in td.ErrorLogLines, a text file in the work folder and the box shown to the user. The fixture
 * supplies a connected data module, and a test scripts the box it expects before it reports a
 * failure. Failures come either from statements and connections that really fail or from
 * exceptions made by hand. The cases cover the wording by kind of failure, the masking of
 * passwords, the choice of folder, the question after a lost connection, the log of an unattended
 * run and the installed hook.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/altproccodes.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/errorhandler.h"
#include "core/inifile.h"
#include "core/ui/coredialogs.h"
#include "environmentvalue.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/report/errors.h"
#include "platform/text/numparse.h"
#include "scripteddialogs.h"
#include "tempdir.h"
#include "testdb.h"
#include "uitest.h"

using namespace zerib;

namespace {

// A data module on a database of its own, its work folder a fresh folder.
class ErrorHandler : public ::testing::Test {
  protected:
    ErrorHandler() {
        td.db1.setSettings(database.settings());
        td.db1.connect();
        td.WorkPath = work.path().string() + "/";
        td.LoginUserCode = "ADM";
        td.ProgramVersion = "5.7.1.0";
    }

    // The failure of the statement, as a handler receives it.
    std::exception_ptr failureOf(const std::string& sql) {
        try {
            db::Statement(td.db1, sql).execute();
        } catch (...) {
            // The exception_ptr keeps the exception alive after this handler is left, so the
            // report can be made later, outside any catch block.
            return std::current_exception();
        }
        // Reached when the statement succeeds. ADD_FAILURE does not stop the test, so the caller
        // goes on with an empty pointer.
        ADD_FAILURE() << "no failure: " << sql;
        return {};
    }

    // Lists whatever lies in the work folder, in no fixed order; index 0 is therefore meaningful
    // only after a check that there is exactly one entry.
    std::vector<std::filesystem::path> errorFiles() const {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(work.path()))
            files.push_back(entry.path());
        return files;
    }

    // A file that cannot be opened gives an empty list rather than an error, so callers check the
    // size or use at() before they read a line.
    static std::vector<std::string> linesOf(const std::filesystem::path& file) {
        std::ifstream in(file);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // Members are destroyed in reverse order: td goes before the work folder and the database it
    // uses.
    test::TestDatabase database;
    test::TempDir work;
    core::Td td;
    test::ScriptedDialogs dialogs;
};

TEST_F(ErrorHandler, ADuplicateKeyIsExplainedShownAndWrittenToItsFile) {
    td.db1.executeImmediate("CREATE TABLE PROBA (KOD VARCHAR(3) NOT NULL PRIMARY KEY)");
    db::Statement(td.db1, "INSERT INTO PROBA (KOD) VALUES ('A1')").execute();
    // The same insert has just succeeded, so this one breaks the primary key.
    const std::exception_ptr error = failureOf("INSERT INTO PROBA (KOD) VALUES ('A1')");
    dialogs.error();

    const std::string file = core::reportFailure(td, error);

    ASSERT_EQ(errorFiles().size(), 1u);
    EXPECT_EQ(std::filesystem::path(file), errorFiles()[0]);
    // User code, date, time and three more digits follow the exception's class, for example
    // Error_EngineError_ADM_2026_03_01_08_00_00_123.txt.
    EXPECT_TRUE(std::regex_match(
        errorFiles()[0].filename().string(),
        std::regex(R"(Error_EngineError_ADM_\d{4}_\d\d_\d\d_\d\d_\d\d_\d\d_\d{3}\.txt)")))
        << file;

    const std::vector<std::string> lines = linesOf(file);
    // Heading, two lines from the server, two of explanation and the closing mark. Failures that
    // do not come from the server have three lines: heading, explanation, closing mark.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_TRUE(std::regex_match(
        lines[0],
        std::regex(
            R"(\*\*\* Hibás utasítás \(EngineError\) \d{4}\.\d\d\.\d\d \d\d:\d\d:\d\d @ 5\.7\.1\.0)")))
        << lines[0];
    // The table names no constraint, so the server makes up the "INTEG_" name with a number of its
    // own. The beginning and the end of the line are compared separately to leave that number out.
    EXPECT_TRUE(
        lines[1].starts_with("9729 (-803) violation of PRIMARY or UNIQUE KEY constraint \"INTEG_"))
        << lines[1];
    EXPECT_TRUE(lines[1].ends_with("on table \"PROBA\"")) << lines[1];
    EXPECT_EQ(lines[2], "13059 (-803) Problematic key value is (\"KOD\" = 'A1')");
    EXPECT_EQ(lines[3], "Kulcs hiba.");
    EXPECT_EQ(lines[4], "Dupla kulcs");
    EXPECT_EQ(lines[5], "*** hibaüzenet vége ***");
    EXPECT_EQ(td.ErrorLogLines, lines);

    ASSERT_EQ(dialogs.shown().size(), 1u);
    // The box has the first five lines, each ended by a carriage return; the closing mark stays in
    // the file and in ErrorLogLines.
    EXPECT_EQ(dialogs.shown()[0].text, lines[0] + "\r" + lines[1] + "\r" + lines[2] + "\r" +
                                           lines[3] + "\r" + lines[4] + "\r");
}

TEST_F(ErrorHandler, ServerErrorsAreExplainedByTheirSqlCode) {
    // Two reports follow, so two error boxes are scripted.
    dialogs.error().error();
    core::reportFailure(td, failureOf("SELECT NINCS FROM RDB$DATABASE"));
    EXPECT_EQ(td.ErrorLogLines.at(2), "Nincs ilyen mező.");
    EXPECT_TRUE(td.ErrorLogLines.at(1).starts_with("13059 (-206) Dynamic SQL Error"));
    core::reportFailure(td, failureOf("SELECT 1 FROM NINCSILYEN"));
    EXPECT_EQ(td.ErrorLogLines.at(2), "Nincs ilyen tábla.");
    // Heading, server line, explanation and closing mark of the second report alone: a new report
    // replaces the lines of the one before, otherwise there would be eight.
    EXPECT_EQ(td.ErrorLogLines.size(), 4u);
}

TEST_F(ErrorHandler, ASilentAbortAndARefusedLoginLeaveNoTrace) {
    // An earlier report is put in place to show that an ignored failure does not clear it either.
    td.ErrorLogLines = {"előző jelentés"};
    // A runtime_error is normally reported, as the tests below show; here its text marks it as a
    // refused login.
    EXPECT_EQ(
        core::reportFailure(td, std::make_exception_ptr(std::runtime_error("Belépés megtagadva!"))),
        "");
    EXPECT_EQ(td.ErrorLogLines, std::vector<std::string>{"előző jelentés"});
    EXPECT_EQ(core::reportFailure(td, std::make_exception_ptr(SilentAbort())), "");
    EXPECT_TRUE(errorFiles().empty());
    EXPECT_TRUE(dialogs.shown().empty());
}

// One failure with the class name expected in the file name and the explanation expected as the
// report's second line.
struct OtherCase {
    std::exception_ptr error;
    const char* className;
    const char* explanation;
};

TEST_F(ErrorHandler, OtherFailuresAreExplainedWithTheirMessage) {
    // The two ConversionError types live in different namespaces yet give the same name, as the
    // namespace is left out. The last two rows have no message to quote: a thrown int is still
    // named by its type, an empty pointer becomes "Unknown", and both leave the brackets empty.
    const std::vector<OtherCase> cases = {
        {std::make_exception_ptr(text::ConversionError("'x' nem szám")), "ConversionError",
         "Konvertálási hiba. ['x' nem szám]"},
        {std::make_exception_ptr(db::ConversionError("rossz típus")), "ConversionError",
         "Konvertálási hiba. [rossz típus]"},
        {std::make_exception_ptr(db::DatabaseError("Nincs ilyen mező: KOD (q_tmp)")),
         "DatabaseError", "Egyéb adatbázis hiba. [Nincs ilyen mező: KOD (q_tmp)]"},
        {std::make_exception_ptr(core::IniFileError(
             "A konfigurációs fájlok körbe töltik be egymást: /zerib/HELYI.INI, @ZERIB.INI sor")),
         "IniFileError",
         "Hibás a konfigurációs fájl. [A konfigurációs fájlok körbe töltik be egymást: "
         "/zerib/HELYI.INI, @ZERIB.INI sor]"},
        {std::make_exception_ptr(report::ReportError("A PDF fájl nem írható: /x/lista.pdf")),
         "ReportError", "Lista- vagy nyomtatási hiba. [A PDF fájl nem írható: /x/lista.pdf]"},
        {std::make_exception_ptr(std::out_of_range("vector")), "out_of_range",
         "Egyéb matematikai, memória vagy Win32 hiba. [vector]"},
        {std::make_exception_ptr(42), "int", "Ismeretlen hiba történt. []"},
        {std::exception_ptr(), "Unknown", "Ismeretlen hiba történt. []"},
    };
    for (const OtherCase& c : cases) {
        dialogs.error();
        const std::filesystem::path file = core::reportFailure(td, c.error);
        EXPECT_TRUE(
            file.filename().string().starts_with(std::string("Error_") + c.className + "_ADM_"))
            << file;
        const std::vector<std::string> lines = linesOf(file);
        ASSERT_EQ(lines.size(), 3u) << c.className;
        EXPECT_EQ(lines[1], c.explanation);
        // The shown boxes add up over the loop, so the latest one is compared.
        EXPECT_EQ(dialogs.shown().back().text, lines[0] + "\r" + lines[1] + "\r");
    }
}

TEST_F(ErrorHandler, TheDatabasePasswordIsNeverWrittenNorShown) {
    td.DatabasePassword = "quillfern";
    td.DbPassword = "tolgyfa7";
    dialogs.error();
    // One password stands in the message three times, twice without a gap: the pair becomes
    // "******", which shows that all occurrences are masked, also inside a longer word.
    const std::string file = core::reportFailure(
        td, std::make_exception_ptr(std::runtime_error(
                "connect SYSDBA/quillfern failed, DBPASSWORD=tolgyfa7; quillfernquillfern")));
    const std::vector<std::string> lines = linesOf(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1],
              "Egyéb matematikai, memória vagy Win32 hiba. [connect SYSDBA/*** failed, "
              "DBPASSWORD=***; ******]");
    EXPECT_EQ(dialogs.shown()[0].text.find("quillfern"), std::string::npos);
    EXPECT_EQ(dialogs.shown()[0].text.find("tolgyfa7"), std::string::npos);
}

// The mail server's password, from the configuration or from the environment.
TEST_F(ErrorHandler, TheMailPasswordIsNeverWrittenNorShown) {
    td.SmtpPassword = "levelkulcs5";
    // The two passwords differ, so the result shows that both sources are masked, not just the one
    // in force.
    test::EnvironmentValue environment("ZERIB_SMTP_PASSWORD", "kornyezetkulcs9");
    dialogs.error();
    const std::string file = core::reportFailure(
        td, std::make_exception_ptr(
                std::runtime_error("AUTH zerib levelkulcs5 refused, then kornyezetkulcs9")));
    const std::vector<std::string> lines = linesOf(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1],
              "Egyéb matematikai, memória vagy Win32 hiba. [AUTH zerib *** refused, then ***]");
    // Both passwords contain "kulcs", so one search covers them.
    EXPECT_EQ(dialogs.shown()[0].text.find("kulcs"), std::string::npos);
}

// The FTP storages' passwords, kept scrambled in the company row.
TEST_F(ErrorHandler, TheFtpPasswordsAreNeverWrittenNorShown) {
    db::Statement store(td.db1,
                        "INSERT INTO CEG (MIKORTOL, KOD, NEV, FTPUPWDID, FTPPWDID) "
                        "VALUES ('2020.01.01', 'MINTA', 'Minta Kft.', :u, :p)");
    // The row holds the scrambled form while the message below quotes the plain one, so masking
    // works only if the stored value is turned back first.
    store.setParam("u", core::ScrambleText("tarhelykulcs3"));
    store.setParam("p", core::ScrambleText("frissitokulcs8"));
    store.execute();
    // The row was inserted after td connected; the query is reopened so that it reads it.
    core::Td::ReopenQuery(td.q_ceg);
    dialogs.error();
    const std::string file = core::reportFailure(
        td, std::make_exception_ptr(
                std::runtime_error("PASS tarhelykulcs3 refused, then frissitokulcs8")));
    const std::vector<std::string> lines = linesOf(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "Egyéb matematikai, memória vagy Win32 hiba. [PASS *** refused, then ***]");
    EXPECT_EQ(dialogs.shown()[0].text.find("kulcs"), std::string::npos);
}

// A report no one can find helps no one: a work folder that is not there gives way to the
// folder the program started in, then to the system's temporary folder.
TEST_F(ErrorHandler, AWorkFolderThatIsNotThereLeavesTheFileInTheStartFolderOrTheTempFolder) {
    const std::string missing = (work / "nincs" / "ilyen").string() + "/";
    struct Case {
        std::string startFolder;
        std::filesystem::path expectedFolder;
    };
    // The first start folder exists and receives the file. The second is missing as well, which
    // leaves the temporary folder.
    const Case cases[] = {
        {work.path().string() + "/", work.path()},
        {(work / "az sincs").string() + "/", std::filesystem::temp_directory_path()},
    };
    for (const Case& c : cases) {
        td.WorkPath = missing;
        td.StartFolder = c.startFolder;
        dialogs.error();
        const std::filesystem::path file =
            core::reportFailure(td, std::make_exception_ptr(std::runtime_error("hiba")));
        ASSERT_FALSE(file.empty()) << c.startFolder;
        EXPECT_EQ(file.parent_path(), c.expectedFolder);
        EXPECT_EQ(linesOf(file).at(1), "Egyéb matematikai, memória vagy Win32 hiba. [hiba]");
        EXPECT_NE(dialogs.shown().back().text.find("[hiba]"), std::string::npos);
        // The second file lies outside the test's own folder and would otherwise stay in the
        // system's temporary folder.
        std::filesystem::remove(file);
    }
}

// SQLCODE -902 is what a dropped server connection reports; a database file that cannot be
// opened reports it as well.
TEST_F(ErrorHandler, ALostServerConnectionOffersToReconnectALocalOneOnlyTellsIt) {
    // A separate connection produces the failure, so td.db1 stays connected while it is reported.
    db::Connection other("masik");
    other.setSettings(test::embeddedSettings(work / "nincs.fdb"));
    std::exception_ptr lost;
    try {
        other.connect();
    } catch (...) {
        lost = std::current_exception();
    }
    ASSERT_TRUE(lost);

    // td.db1 still has the settings of the test database, so this first report shows the plain
    // error box.
    dialogs.error();
    core::reportFailure(td, lost);
    EXPECT_EQ(td.ErrorLogLines.at(2), "Nincs ilyen file.");
    EXPECT_TRUE(td.ErrorLogLines.at(1).starts_with("13059 (-902) ")) << td.ErrorLogLines.at(1);

    // The same failure while the main connection names a server: the question instead of
    // the message; the answer "Igen" connects again, and its failure is left to the next
    // access.
    db::ConnectionSettings server = td.db1.settings();
    server.database = "127.0.0.1/1:/zerib/nincs.fdb";
    td.db1.setSettings(server);
    // Answer 0 is the first button, "Igen".
    dialogs.choice(0);
    const std::string file = core::reportFailure(td, lost);
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[1].kind, test::ScriptedDialogs::Kind::Choice);
    EXPECT_EQ(dialogs.shown()[1].text, "Az adatbázissal a kapcsolat megszakadt. Folytatjuk?");
    EXPECT_EQ(dialogs.shown()[1].buttons, (std::vector<std::string>{"Igen", "Nem"}));
    // The old connection was given up for the new attempt, which failed without an error reaching
    // this test.
    EXPECT_FALSE(td.db1.isConnected());
    EXPECT_TRUE(std::filesystem::exists(file));

    // With no one to answer (an unattended run, a program that is ending) the question stops:
    // the program does not go on without its connection.
    td.db1.setSettings(database.settings());
    // Connected with the test database's settings and only then given the server's: the connection
    // stays open while its settings name a server, which is enough for the question to be asked.
    td.db1.connect();
    td.db1.setSettings(server);
    int ends = 0;
    // The hook is global and the replacement refers to a local counter, so the previous one is
    // kept and put back before the test ends.
    auto endProgram = std::exchange(core::defaultHooks().endProgram, [&] { ++ends; });
    {
        core::ChoiceAskerInstallation nobody(
            [](const std::string&, int, const core::TmsgButtons&) -> int { throw SilentAbort(); });
        // The SilentAbort thrown by the question does not leave reportFailure, and the file name
        // is still returned.
        EXPECT_FALSE(core::reportFailure(td, lost).empty());
    }
    core::defaultHooks().endProgram = std::move(endProgram);
    EXPECT_EQ(ends, 1);
    // No answer means no attempt to reconnect, so the open connection was not touched.
    EXPECT_TRUE(td.db1.isConnected());
}

// The server's -902 also says that a server could not be reached; that is not a missing file.
TEST_F(ErrorHandler, AServerThatCannotBeReachedIsANetworkErrorNotAMissingFile) {
    struct Case {
        std::string database;
        const char* explanation;
    };
    const Case cases[] = {
        {(work / "nincs.fdb").string(), "Nincs ilyen file."},
        {"127.0.0.1/1:/zerib/nincs.fdb",
         "Hálózati hiba: az adatbázis-kiszolgáló nem érhető el, vagy megszakadt vele a "
         "kapcsolat."},
    };
    for (const Case& c : cases) {
        db::Connection other("masik");
        db::ConnectionSettings settings = test::embeddedSettings(c.database);
        // The name is set again as plain text, so that the form with host and port reaches the
        // connection exactly as written in the case.
        settings.database = c.database;
        other.setSettings(settings);
        std::exception_ptr failure;
        try {
            other.connect();
        } catch (...) {
            failure = std::current_exception();
        }
        ASSERT_TRUE(failure) << c.database;
        dialogs.error();
        core::reportFailure(td, failure);
        EXPECT_EQ(td.ErrorLogLines.at(2), c.explanation) << td.ErrorLogLines.at(1);
    }
}

TEST_F(ErrorHandler, AnUnattendedRunKeepsEveryBoxInOneFileWithoutThePassword) {
    td.DatabasePassword = "quillfern";
    core::UnattendedRunLog log(td);
    const std::string file =
        log.add("Hiba", "A program indítása nem sikerült.\rRészletek az ERROR fájlban.", "OK");
    ASSERT_FALSE(file.empty());
    // The second box is added to the file of the first, under the same name.
    EXPECT_EQ(log.add("Üzenet", "UPDATES.SQL : Hibás SQL utasítás:\rSET PASSWORD quillfern", "OK"),
              file);
    EXPECT_TRUE(
        std::filesystem::path(file).filename().string().starts_with("Error_UnattendedRun_ADM_"))
        << file;
    const std::vector<std::string> lines = linesOf(file);
    // Four lines for each of the two boxes: heading, two lines of text split at the carriage
    // return, and the answer given.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_TRUE(lines[0].starts_with("*** Hiba (felügyelet nélküli futás) ")) << lines[0];
    EXPECT_TRUE(lines[0].ends_with(" @ 5.7.1.0")) << lines[0];
    EXPECT_EQ(lines[1], "A program indítása nem sikerült.");
    EXPECT_EQ(lines[2], "Részletek az ERROR fájlban.");
    EXPECT_EQ(lines[3], "*** Válasz: OK");
    EXPECT_TRUE(lines[4].starts_with("*** Üzenet (felügyelet nélküli futás) ")) << lines[4];
    EXPECT_EQ(lines[6], "SET PASSWORD ***");
    EXPECT_EQ(lines[7], "*** Válasz: OK");
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(ErrorHandler, ReportExceptionReachesTheHandlerOfTheDataModule) {
    core::installErrorHandler(test::uiApplication(), td);
    struct Uninstall {
        // The hook works on td, which ends with the fixture. A destructor clears it even when an
        // ASSERT leaves the test early.
        ~Uninstall() { core::defaultHooks().report = nullptr; }
    } uninstall;
    ASSERT_EQ(core::d, &td);
    dialogs.error();
    // The exception is handed to the general entry point, not to reportFailure, so the file below
    // proves that the installed hook carried it to td.
    core::ReportException(nullptr, std::make_exception_ptr(db::DatabaseError("elveszett")));
    ASSERT_EQ(errorFiles().size(), 1u);
    EXPECT_EQ(td.ErrorLogLines.at(1), "Egyéb adatbázis hiba. [elveszett]");
}

}  // namespace
