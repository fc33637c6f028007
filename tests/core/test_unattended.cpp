#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/db/statement.h"
#include "tempdir.h"
#include "testdb.h"

using namespace zerib;
namespace fs = std::filesystem;

namespace {

using zerib::test::readFile;

// A guard against a run that waits for someone, not a measure of speed.
constexpr int kHangGuardMs = 300000;

struct ProgramRun {
    int exitCode = -1;
    bool finished = false;
    bool crashed = false;
    std::string output;
};

// The built program, started offscreen from the folder of its ZERIB.INI.
class Program {
  public:
    Program(const fs::path& folder, const QStringList& arguments) {
        process_.setProgram(QString::fromStdString(ZERIB_PROGRAM));
        process_.setArguments(arguments);
        process_.setWorkingDirectory(QString::fromStdString(folder.string()));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start();
    }
    ~Program() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished();
        }
    }

    bool running() { return !process_.waitForFinished(0); }
    void signal(int number) { ::kill(static_cast<pid_t>(process_.processId()), number); }

    ProgramRun wait() {
        ProgramRun run;
        run.finished = process_.waitForFinished(kHangGuardMs);
        if (!run.finished) process_.kill();
        run.crashed = process_.exitStatus() == QProcess::CrashExit;
        run.exitCode = process_.exitCode();
        run.output = process_.readAll().toStdString();
        return run;
    }

  private:
    QProcess process_;
};

ProgramRun runProgram(const fs::path& folder, const QStringList& arguments) {
    return Program(folder, arguments).wait();
}

std::vector<fs::path> errorFiles(const fs::path& folder, const std::string& prefix = "Error_") {
    std::vector<fs::path> out;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(prefix)) out.push_back(entry.path());
    return out;
}

// Waits while the program runs until the condition holds; false when the program ended or the
// guard ran out first.
bool waitUntil(Program& program, const std::function<bool()>& condition) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangGuardMs);
    while (std::chrono::steady_clock::now() < until) {
        if (condition()) return true;
        if (!program.running()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

TEST(UnattendedRun, AnyArgumentStartsWithTheBuiltInUserAndEndsByItself) {
    test::TestDatabase database{test::TestDatabase::Content::Demo};
    test::TempDir folder;
    std::ofstream(folder / "ZERIB.INI") << "DBSERVER=" << database.file().string()
                                        << "\nWORK_PATH=" << folder.path().string() << "\n";

    const ProgramRun run = runProgram(folder.path(), {"ejjel"});

    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(errorFiles(folder.path()).empty());
    auto check = database.connect("check");
    db::Statement sessions(*check, "SELECT COUNT(*) FROM JUZERLOG");
    sessions.open();
    ASSERT_TRUE(sessions.fetch());
    EXPECT_EQ(sessions.value(0).asInteger(), 0);
}

// A run that meets a box has no one to click it: the box goes to the run's error file and the
// standard error, and the run goes on or ends by itself.
struct BoxCase {
    const char* name;
    // Files of the start folder; "{dir}" stands for the folder, "{db}" for a demo database.
    std::vector<std::pair<std::string, std::string>> files;
    bool startupFails;     // else the run goes on past the box
    const char* recorded;  // a text the run's error file holds
};

TEST(UnattendedRun, EveryBoxIsRecordedAndTheRunEndsByItself) {
    // 40 000 chained conditions, 400 KB: the engine dies on it in the program's own process.
    std::string chained = "SELECT COUNT(*) FROM RDB$DATABASE WHERE 1 = 1";
    for (int i = 0; i < 40000; ++i) chained += " AND 1 = 1";
    const BoxCase cases[] = {
        {"missing database",
         {{"ZERIB.INI", "DBSERVER={dir}/nincs/ZERIB.FDB\nWORK_PATH={dir}\n"}},
         true,
         "Nincs ilyen file."},
        {"unreachable server",
         {{"ZERIB.INI", "DBSERVER=127.0.0.1/1:/zerib/ZERIB.FDB\nWORK_PATH={dir}\n"}},
         true,
         "Hálózati hiba"},
        {"not a database",
         {{"ZERIB.INI", "DBSERVER={dir}/NEMDB.FDB\nWORK_PATH={dir}\n"},
          {"NEMDB.FDB", "ez csak szöveg, nem adatbázis\n"}},
         true,
         "A program indítása nem sikerült."},
        // No work folder set yet: the error files go to the current folder.
        {"include loop",
         {{"ZERIB.INI", "@HELYI.INI\n"}, {"HELYI.INI", "WPWD=NONE\n@ZERIB.INI\n"}},
         true,
         "@ZERIB.INI"},
        {"bad number",
         {{"ZERIB.INI", "DBSERVER={db}\nWORK_PATH={dir}\nMAXHAVIKP=sok\n"}},
         true,
         "MAXHAVIKP = sok"},
        // A failed patch line is told and the next line runs; the start-up itself succeeds, yet
        // the run's status tells whoever started it to look at the error file.
        {"bad patch line",
         {{"ZERIB.INI", "DBSERVER={db}\nWORK_PATH={dir}\n"},
          {"updates.sql", "EZ NEM SQL\nCREATE TABLE PROBA_UTANA (KOD INTEGER)\n"}},
         false,
         "EZ NEM SQL"},
        // A line beyond the bounds of a text from outside never reaches the engine.
        {"patch line the engine would die on",
         {{"ZERIB.INI", "DBSERVER={db}\nWORK_PATH={dir}\n"},
          {"updates.sql", chained + "\nCREATE TABLE PROBA_UTANA (KOD INTEGER)\n"}},
         false,
         "túl hosszú"},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestDatabase database{test::TestDatabase::Content::Demo};
        test::TempDir folder;
        for (const auto& [name, content] : c.files)
            std::ofstream(folder / name)
                << replaced(replaced(content, "{dir}", folder.path().string()), "{db}",
                            database.file().string());

        const ProgramRun run = runProgram(folder.path(), {"ejjel"});

        ASSERT_TRUE(run.finished) << run.output;
        EXPECT_FALSE(run.crashed) << run.output;
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find(c.recorded), std::string::npos) << run.output;
        const std::vector<fs::path> logs = errorFiles(folder.path(), "Error_UnattendedRun_");
        ASSERT_EQ(logs.size(), 1u) << run.output;
        const std::string log = readFile(logs[0]);
        EXPECT_NE(log.find(c.recorded), std::string::npos) << log;
        if (c.startupFails) {
            // The failure's own report is there as well, and the box names it.
            const std::vector<fs::path> reports = errorFiles(folder.path());
            ASSERT_EQ(reports.size(), 2u);
            const fs::path report = reports[0] == logs[0] ? reports[1] : reports[0];
            EXPECT_NE(log.find("Részletek az ERROR fájlban.\n" + report.string()),
                      std::string::npos)
                << log;
        } else {
            auto check = database.connect("check");
            db::Statement next(*check,
                               "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = "
                               "'PROBA_UTANA'");
            next.open();
            ASSERT_TRUE(next.fetch());
            EXPECT_EQ(next.value(0).asInteger(), 1);
        }
    }
}

// Attachments to the database other than the asking one: the program has connected.
int otherAttachments(const test::TestDatabase& database) {
    auto check = database.connect("check");
    db::Statement attachments(*check,
                              "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> "
                              "CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0");
    attachments.open();
    return attachments.fetch() ? attachments.value(0).asInteger() : 0;
}

TEST(EndSignal, EndsTheSessionAsClosingTheMainFormDoes) {
    for (const int number : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(number);
        test::TestDatabase database{test::TestDatabase::Content::Demo};
        test::TempDir folder;
        std::ofstream(folder / "ZERIB.INI")
            << "DBSERVER=" << database.file().string() << "\nWORK_PATH=" << folder.path().string()
            << "\nWPWD=NONE\n";
        // The session row of the built-in user, who logs in without a login time.
        database.connect("setup")->executeImmediate(
            "INSERT INTO JUZERLOG (NEV, LOGINTIME) VALUES ('VANTU', '')");

        Program program(folder.path(), {});
        ASSERT_TRUE(waitUntil(program, [&] { return otherAttachments(database) > 0; }));
        program.signal(number);
        const ProgramRun run = program.wait();

        ASSERT_TRUE(run.finished) << run.output;
        EXPECT_FALSE(run.crashed) << run.output;
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(errorFiles(folder.path()).empty());
        EXPECT_EQ(otherAttachments(database), 0);
        auto check = database.connect("check");
        db::Statement logout(*check, "SELECT LOGOUTTIME FROM JUZERLOG WHERE NEV = 'VANTU'");
        logout.open();
        ASSERT_TRUE(logout.fetch());
        EXPECT_EQ(logout.value(0).asString().size(), 19u) << logout.value(0).asString();
    }
}

TEST(EndSignal, ClosesABoxThatWaitsForTheUser) {
    test::TempDir folder;
    std::ofstream(folder / "ZERIB.INI") << "DBSERVER=" << (folder / "nincs.fdb").string()
                                        << "\nWORK_PATH=" << folder.path().string() << "\n";

    Program program(folder.path(), {});
    // The error file is written just before the box shows.
    ASSERT_TRUE(waitUntil(program, [&] { return !errorFiles(folder.path()).empty(); }));
    program.signal(SIGTERM);
    const ProgramRun run = program.wait();

    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_FALSE(run.crashed) << run.output;
    EXPECT_EQ(run.exitCode, 1) << run.output;  // the start-up had failed
}

}  // namespace
