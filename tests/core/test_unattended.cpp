#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/db/statement.h"
#include "tempdir.h"
#include "testdb.h"

using namespace zerib;
namespace fs = std::filesystem;

namespace {

// The built program, started from a folder whose ZERIB.INI names a copy of the demo database.
struct ProgramRun {
    int exitCode = -1;
    bool finished = false;
    std::string output;
};

ProgramRun runProgram(const fs::path& folder, const QStringList& arguments) {
    QProcess program;
    program.setProgram(QString::fromStdString(ZERIB_PROGRAM));
    program.setArguments(arguments);
    program.setWorkingDirectory(QString::fromStdString(folder.string()));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start();
    ProgramRun run;
    // A guard against a run that waits for someone, not a measure of speed.
    run.finished = program.waitForFinished(300000);
    if (!run.finished) program.kill();
    run.exitCode = program.exitCode();
    run.output = program.readAll().toStdString();
    return run;
}

TEST(UnattendedRun, AnyArgumentStartsWithTheBuiltInUserAndEndsByItself) {
    test::TestDatabase database{test::TestDatabase::Content::Demo};
    test::TempDir folder;
    std::ofstream(folder / "ZERIB.INI") << "DBSERVER=" << database.file().string()
                                        << "\nWORK_PATH=" << folder.path().string() << "\n";

    const ProgramRun run = runProgram(folder.path(), {"ejjel"});

    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const auto& entry : fs::directory_iterator(folder.path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with("Error_")) << entry.path();
    auto check = database.connect("check");
    db::Statement sessions(*check, "SELECT COUNT(*) FROM JUZERLOG");
    sessions.open();
    ASSERT_TRUE(sessions.fetch());
    EXPECT_EQ(sessions.value(0).asInteger(), 0);
}

}  // namespace
