/*
 * Drives the main form through start-up and shutdown inside the test process. Showing the form for
 * the first time reads ZERIB.INI from the current folder, connects td.db1, logs in and runs the
 * functions set in form.Steps; a failure on the way hides the form and calls EndProgram. For that
 * reason each test writes the configuration, sets its steps and scripts the expected dialogs
 * before it calls start. Results are read from td, from the form, from the error files and over a
 * separate database connection.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/ui/zeribmainfm.h"
#include "environmentvalue.h"
#include "platform/db/statement.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "scripteddialogs.h"
#include "tempdir.h"
#include "testdb.h"
#include "uitest.h"

using namespace zerib;
namespace fs = std::filesystem;

namespace {

using zerib::test::readFile;

std::vector<fs::path> errorFiles(const fs::path& folder) {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("Error_")) out.push_back(entry.path());
    return out;
}

// The main form and the data module of one program run, on a copy of the demo database,
// started from a folder whose ZERIB.INI names it.
class StartupTest : public ::testing::Test {
  protected:
    // EndProgram is replaced by a counter, so that the end of the program can be checked without
    // ending the test process.
    StartupTest() {
        form.create();
        form.EndProgram = [this] { ++programEnds; };
    }
    ~StartupTest() override { form.hide(); }

    // Replaces the whole file. The temporary stream closes with the statement, so the start-up
    // reads finished contents.
    void writeIni(const std::string& lines) { std::ofstream(folder / "ZERIB.INI") << lines; }
    void writeIniFor(const fs::path& database) {
        writeIni("DBSERVER=" + database.string() + "\nWORK_PATH=" + folder.path().string() + "\n");
    }
    // Shows the form: its first showing runs the start-up.
    void start() { form.show(); }
    // Uses a connection of its own, so it sees just what the program has committed and still works
    // after the program has disconnected.
    std::vector<std::string> column(const std::string& sql) {
        auto c = database.connect("check");
        db::Statement s(*c, sql);
        s.open();
        std::vector<std::string> out;
        while (s.fetch()) out.push_back(s.value(0).asString());
        return out;
    }
    QLabel* label(const char* name) { return ui::findControl<QLabel>(&form, name); }

    ui::Application& app = test::uiApplication();
    test::TestDatabase database{test::TestDatabase::Content::Demo};
    test::TempDir folder;
    // Declared after folder, so it is destroyed first and the process has left the temporary
    // folder before that is deleted.
    test::CurrentFolder inFolder{folder.path()};
    core::Td td;
    // Holds a reference to td and therefore comes after it: the form is destroyed while td still
    // exists.
    core::Tzeribmainfm form{td};
    int programEnds = 0;
};

TEST_F(StartupTest, StartsOnTheDemoDatabaseWithTheBuiltInUser) {
    writeIniFor(database.file());
    test::ScriptedDialogs dialogs;
    start();

    EXPECT_FALSE(form.StartupFailed());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(programEnds, 0);
    EXPECT_TRUE(td.db1.isConnected());
    // The first four characters of the date text are the year, so the expectation follows the day
    // the test runs.
    const std::string year = core::TodayText().substr(0, 4);
    EXPECT_EQ(td.WorkingYear, year);
    EXPECT_EQ(form.caption(), "Zerib 5 * Számlázó és készletnyilvántartó rendszer * " + year);
    EXPECT_EQ(ui::utf8(label("l_database")->text()), database.file().string());
    EXPECT_EQ(td.ProgramVersion, "5.7.11.7");
    EXPECT_EQ(td.StartFolder, core::AddTrailingBackslash(folder.path().string()));
    // The configuration names no send folder, and the start folder takes its place.
    EXPECT_EQ(td.SendFolder, td.StartFolder);
    EXPECT_FALSE(label("L_TESZT")->isVisible());
    EXPECT_EQ(td.SiteCode, "01");

    // No ShowLogin step is set here, which gives the built-in user.
    EXPECT_EQ(td.LoginUserName, "VANTU");
    EXPECT_EQ(td.LoginUserCode, "VNT");
    EXPECT_EQ(td.UserRights, "W9N");
    EXPECT_EQ(td.UserWarehouse, "1");
    EXPECT_EQ(td.UserCashDesk, "*");
    EXPECT_EQ(td.QuoteWithPictures, "N");
    EXPECT_TRUE(td.CashDeskPerUser);
    // The demo has the EDI document type, but no EDI folder is configured.
    EXPECT_FALSE(td.HasEdi);
    // The built-in user leaves no session row.
    EXPECT_TRUE(column("SELECT NEV FROM JUZERLOG").empty());
    test::saveImage(&form, "zeribmainfm");

    // A later showing is no new start.
    form.hide();
    form.show();
    // Covers both showings: neither the start nor the later show brought up a dialog.
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(StartupTest, TheStepsOfLaterUnitsRunAfterTheLoginInTheirOrder) {
    writeIniFor(database.file());
    std::vector<std::string> steps;
    // Records the working year to prove that it is known by the time of the login. Returning true
    // lets the start-up go on.
    form.Steps.ShowLogin = [&] {
        steps.push_back("login " + td.WorkingYear);
        return true;
    };
    form.Steps.ApplyAllMenuRights = [&] { steps.push_back("rights"); };
    form.Steps.RunSchemaPatches = [&] { steps.push_back("patches"); };
    form.Steps.PendingOnlineInvoices = [&](const std::string& date) {
        steps.push_back("summary " + date);
        // A text that is not empty makes the form ask whether to show the details.
        return std::string("3 számla vár beküldésre.");
    };
    form.Steps.OpenOnlineInvoiceList = [&] { steps.push_back("list"); };
    test::ScriptedDialogs dialogs;
    // Scripted before start, because the question comes up while show is still running. Choice 0
    // is the answer that opens the list.
    dialogs.choice(0);
    start();

    const std::string year = core::TodayText().substr(0, 4);
    EXPECT_EQ(steps, (std::vector<std::string>{"login " + year, "rights", "patches",
                                               "summary " + core::TodayText(), "list"}));
    ASSERT_EQ(dialogs.shown().size(), 1u);
    // The form adds its own question to the text of the step, after a carriage return as line
    // break.
    EXPECT_EQ(dialogs.shown()[0].text, "3 számla vár beküldésre.\rKiváncsi a részletekre?");
    EXPECT_EQ(programEnds, 0);
}

// A year-end closing killed among its steps 4 to 9 left the stock triggers off; the next start
// switches them on. (The state a killed closing leaves is made here by hand; the closing killed
// in a program of its own is in the exchange tests.)
TEST_F(StartupTest, AStartAfterABrokenClosingSwitchesTheStockTriggersOn) {
    const char* const triggers[] = {"RKESZLET", "RKESZLETMOD", "RKESZLETTOR", "KESZLETIRANY",
                                    "KESZLETIRANYMOD"};
    {
        auto c = database.connect("broken");
        for (const char* trigger : triggers)
            c->executeImmediate(std::string("ALTER TRIGGER ") + trigger + " INACTIVE");
        const std::string year = core::TodayText().substr(0, 4);
        // Steps 1 to 3 are recorded as done, so the closing looks broken off in step 4, the first
        // one that runs with the triggers off.
        for (int step = 1; step <= 3; ++step) {
            db::Statement s(*c, "insert into EVZARAS (EV, LEPES) values (:ev, :lepes)");
            s.setParam("ev", year);
            s.setParam("lepes", step);
            s.execute();
        }
        // This connection is closed before the form starts, so it cannot stand in the way when the
        // start-up alters the triggers.
        c->disconnect();
    }
    writeIniFor(database.file());
    test::ScriptedDialogs dialogs;
    start();

    EXPECT_FALSE(form.StartupFailed());
    // RDB$TRIGGER_INACTIVE is 0 for an active trigger, so a count of 5 means that all five are on
    // again.
    EXPECT_EQ(column("select count(*) from RDB$TRIGGERS where RDB$TRIGGER_INACTIVE = 0 and "
                     "RDB$TRIGGER_NAME in ('RKESZLET', 'RKESZLETMOD', 'RKESZLETTOR', "
                     "'KESZLETIRANY', 'KESZLETIRANYMOD')"),
              std::vector<std::string>{"5"});
}

TEST_F(StartupTest, ConfigurationWithoutLoginTakesTheBuiltInUserAndOnlyWSeesTheSummary) {
    // WPWD=NONE skips the login even though a ShowLogin step is set below.
    writeIni("DBSERVER=" + database.file().string() + "\nWPWD=NONE\n");
    bool loginShown = false;
    bool summaryAsked = false;
    form.Steps.ShowLogin = [&] { return loginShown = true; };
    // Runs after the login and before the summary, so it can replace the built-in user's rights
    // with ones that lack W.
    form.Steps.ApplyAllMenuRights = [&] { td.UserRights = "E"; };
    form.Steps.PendingOnlineInvoices = [&](const std::string&) {
        summaryAsked = true;
        return std::string("1 számla vár.");
    };
    test::ScriptedDialogs dialogs;
    start();
    EXPECT_FALSE(loginShown);
    EXPECT_FALSE(summaryAsked);
    EXPECT_EQ(td.LoginUserName, "VANTU");
}

TEST_F(StartupTest, AnUnattendedRunAsksNothingAboutUnreportedInvoices) {
    writeIni("DBSERVER=" + database.file().string() + "\nWPWD=NONE\n");
    bool summaryAsked = false;
    form.UnattendedRun = true;
    // The right W would normally bring the summary, which leaves UnattendedRun as the reason that
    // it is not asked for.
    form.Steps.ApplyAllMenuRights = [&] { td.UserRights = "W"; };
    form.Steps.PendingOnlineInvoices = [&](const std::string&) {
        summaryAsked = true;
        return std::string("1 számla vár.");
    };
    test::ScriptedDialogs dialogs;
    start();
    EXPECT_FALSE(form.StartupFailed());
    EXPECT_FALSE(summaryAsked);
}

TEST_F(StartupTest, TesztInTheAliasOrThePathShowsTheLabel) {
    struct Case {
        const char* alias;
        const char* folder;
        bool shown;
    };
    // The match is case-sensitive: TESZT in the alias or in the path is enough by itself, while a
    // folder named teszt does not count.
    const Case cases[] = {{"ZERIB_TESZT", "eles", true}, {"", "TESZT", true}, {"", "teszt", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.alias) + " " + c.folder);
        const fs::path copy = folder / c.folder / "ZERIB.FDB";
        fs::create_directories(copy.parent_path());
        fs::copy_file(database.file(), copy, fs::copy_options::overwrite_existing);
        writeIni(std::string("DBALIAS=") + c.alias + "\nDBSERVER=" + copy.string() + "\n");
        // A form runs its start-up on its first showing alone, so each case needs a new one. They
        // share td with the fixture's form.
        core::Tzeribmainfm runForm{td};
        runForm.create();
        runForm.EndProgram = [] {};
        test::ScriptedDialogs dialogs;
        runForm.show();
        EXPECT_FALSE(runForm.StartupFailed());
        EXPECT_EQ(ui::findControl<QLabel>(&runForm, "L_TESZT")->isVisible(), c.shown);
        runForm.hide();
        // Releases this case's copy, so that the next form starts with td.db1 unconnected.
        td.db1.disconnect();
    }
}

TEST_F(StartupTest, AnUnreachableDatabaseWritesTheErrorFileAndEndsBeforeAnyLogin) {
    test::EnvironmentValue password("ZERIB_DB_PASSWORD", "quillfern");
    // The folder nincs is not created, so the connection must fail.
    writeIniFor(folder / "nincs" / "ZERIB.FDB");
    bool loginShown = false;
    form.Steps.ShowLogin = [&] { return loginShown = true; };
    test::ScriptedDialogs dialogs;
    // Two boxes are expected: the error itself, then the one that names the error file.
    dialogs.error().error();
    start();

    EXPECT_TRUE(form.StartupFailed());
    EXPECT_FALSE(loginShown);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(programEnds, 1);
    const std::vector<fs::path> files = errorFiles(folder.path());
    // Asserted, not just expected, because files[0] is read below.
    ASSERT_EQ(files.size(), 1u);
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(
        dialogs.shown()[1].text,
        "A program indítása nem sikerült.\rRészletek az ERROR fájlban.\r" + files[0].string());
    const std::string report = readFile(files[0]);
    // The closing mark shows that the report was written to its end.
    EXPECT_NE(report.find("*** hibaüzenet vége ***"), std::string::npos);
    // The password from the environment must not get into the report.
    EXPECT_EQ(report.find("quillfern"), std::string::npos);
}

TEST_F(StartupTest, AConfigurationThatCannotBeReadEndsTheStartUpThroughTheSamePath) {
    // The database itself is good here and the value that is not a number is the sole obstacle. As
    // td.db1 stays unconnected, the configuration is read in full before the connection is made.
    writeIni("DBSERVER=" + database.file().string() + "\nWORK_PATH=" + folder.path().string() +
             "\nMAXHAVIKP=sok\n");
    test::ScriptedDialogs dialogs;
    dialogs.error().error();
    start();
    EXPECT_TRUE(form.StartupFailed());
    EXPECT_FALSE(td.db1.isConnected());
    EXPECT_EQ(programEnds, 1);
    EXPECT_EQ(errorFiles(folder.path()).size(), 1u);
}

TEST_F(StartupTest, AnEndAskedForDuringTheStartUpClosesTheFormOnceItIsUp) {
    // A SIGTERM reaching the program while it still starts: the window being shown cannot
    // close yet, so the end must not be lost.
    writeIniFor(database.file());
    // This step runs in the middle of show, which makes it a place to ask for the end during the
    // start-up. It still returns true, so the login succeeds and the start-up is completed before
    // the form closes.
    form.Steps.ShowLogin = [this] {
        form.vegeClick();
        return true;
    };
    test::ScriptedDialogs dialogs;
    start();
    EXPECT_FALSE(form.StartupFailed());
    EXPECT_FALSE(form.isVisible());
    // Exactly one end: the early request is carried out once, not repeated when the form closes.
    EXPECT_EQ(programEnds, 1);
    EXPECT_FALSE(td.db1.isConnected());
}

TEST_F(StartupTest, ARefusedLoginShowsItsMessageOnlyAndCloses) {
    writeIniFor(database.file());
    form.Steps.ShowLogin = [] { return false; };
    test::ScriptedDialogs dialogs;
    // The refusal has its own message and takes the place of the two error boxes.
    dialogs.message("Belépés megtagadva!");
    start();
    EXPECT_TRUE(form.StartupFailed());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(programEnds, 1);
    // A refused login is no program error, so no error file is written, though StartupFailed is
    // still true.
    EXPECT_TRUE(errorFiles(folder.path()).empty());
    EXPECT_FALSE(td.db1.isConnected());
}

TEST_F(StartupTest, ShutdownWritesTheLogoutTimeAndDropsTheTempTablesPastOneAlreadyGone) {
    writeIniFor(database.file());
    {
        test::ScriptedDialogs dialogs;
        start();
    }
    ASSERT_TRUE(td.db1.isConnected());
    // The built-in user has no session row, so another user is put in after the start. LoginTime
    // has to equal the LOGINTIME of the row inserted below for the shutdown to find it.
    td.LoginUserName = "ADMIN";
    td.LoginTime = "2024.05.06 07:08:09";
    db::Statement(td.db1,
                  "INSERT INTO JUZERLOG (NEV, LOGINTIME) VALUES ('ADMIN', '" + td.LoginTime + "')")
        .execute();
    for (const char* table : {"TMP_ADM_1", "TMP_ADM_2"})
        td.db1.executeImmediate(std::string("CREATE TABLE ") + table + " (KOD INTEGER)");
    // The middle name has no table. Its failed drop must not keep TMP_ADM_2, which comes after it,
    // from being dropped.
    td.SessionTempTables = {"TMP_ADM_1", "TMP_ADM_ELTUNT", "TMP_ADM_2"};
    std::vector<std::exception_ptr> reports;
    // Collects reported exceptions in place of the usual reporter, so the failed drop can be
    // counted.
    core::ExceptionReporterInstallation reporter(
        [&](const db::Dataset*, std::exception_ptr e) { reports.push_back(e); });

    form.vegeClick();

    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(programEnds, 1);
    EXPECT_FALSE(td.db1.isConnected());
    // One report, for the missing table; the two other drops and the logout raise none.
    EXPECT_EQ(reports.size(), 1u);
    const std::vector<std::string> logout =
        column("SELECT LOGOUTTIME FROM JUZERLOG WHERE NEV = 'ADMIN'");
    ASSERT_EQ(logout.size(), 1u);
    EXPECT_EQ(logout[0].substr(0, 10), core::TodayText());
    // Date, blank and time to the second make 19 characters, as in LoginTime above.
    EXPECT_EQ(logout[0].size(), 19u);
    EXPECT_TRUE(column("SELECT RDB$RELATION_NAME FROM RDB$RELATIONS WHERE RDB$RELATION_NAME "
                       "STARTING WITH 'TMP_ADM'")
                    .empty());
}

}  // namespace
