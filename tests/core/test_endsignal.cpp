#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <chrono>
#include <csignal>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/Password.h"
#include "core/altproc.h"
#include "core/dat.h"
#include "core/ui/coredialogs.h"
#include "core/ui/getdatumfm.h"
#include "core/ui/msgfm.h"
#include "core/ui/zeribmainfm.h"
#include "core/worktable.h"
#include "platform/db/statement.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialogs.h"
#include "scripteddialogs.h"
#include "tempdir.h"
#include "testdb.h"
#include "uitest.h"

// SIGTERM ends the program as "Vége" does, whatever window waits for the user. The end is for
// good in a process, so this runs in a test program of its own.

using namespace zerib;

namespace {

std::vector<std::string> column(const test::TestDatabase& database, const std::string& sql) {
    auto connection = database.connect("check");
    db::Statement s(*connection, sql);
    s.open();
    std::vector<std::string> out;
    while (s.fetch()) out.push_back(s.value(0).asString());
    return out;
}

TEST(EndSignal, EndsTheSessionWhileAModalFormAMessageBoxAndTheUpdateQuestionAreOpen) {
    ui::Application& app = test::uiApplication();
    test::TestDatabase database{test::TestDatabase::Content::Demo};
    test::TempDir folder;
    test::CurrentFolder inFolder{folder.path()};
    std::ofstream(folder / "ZERIB.INI") << "DBSERVER=" << database.file().string()
                                        << "\nWORK_PATH=" << folder.path().string() << "\n";

    core::Td td;
    core::Tzeribmainfm form{td};
    form.create();
    form.Steps.ShowLogin = [&td] {
        core::openSession(td, core::checkLogin(td, "ELADO", "ELADO").User);
        return true;
    };
    int updates = 0;
    form.Services.RunProgramUpdate = [&updates](const std::string&) {
        ++updates;
        return std::string("0");
    };
    core::endProgramOnSignals(app, form);
    {
        test::ScriptedDialogs none;  // the start-up asks nothing of this user
        form.show();
    }
    ASSERT_FALSE(form.StartupFailed());
    ASSERT_EQ(td.LoginUserName, "ELADO");
    core::ReportWorkTable workTable(td);
    const std::string table = workTable.Prepare({core::CounterColumn("SORSZAM")});
    ASSERT_EQ(column(database, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '" +
                                   table + "'"),
              std::vector<std::string>{"1"});

    // From here on the program's own windows show: the date picker (a modal form), over it a
    // yes/no box, over that the question of "Program frissítése az internetről", and then the
    // signal comes.
    core::installCoreDialogs();
    std::string question;
    std::optional<std::string> date = "nem tért vissza";
    bool confirmed = true;
    QTimer::singleShot(0, &form, [&] {
        test::whenModalShown<core::TgetdatumFm>([&](core::TgetdatumFm*) {
            test::whenModalShown<QMessageBox>([&](QMessageBox*) {
                test::whenModalShown<core::Tmsgfm>([&](core::Tmsgfm* open) {
                    question = open->MsgText;
                    std::raise(SIGTERM);
                });
                ui::findControl<QAction>(&form, "Programfrisstseazinternetrl1")->trigger();
            });
            confirmed = ui::dialogs().confirm("Folytatja?");
        });
        date = ui::dialogs().pickDate("2026.12.14");
    });
    // Only so that a program that does not end fails here instead of hanging the run.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &app, [&app] {
        ADD_FAILURE() << "the program did not end on the signal";
        app.exit(1);
    });
    guard.start(std::chrono::minutes(1));

    EXPECT_EQ(app.run(), 0);
    guard.stop();

    EXPECT_TRUE(app.terminated());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(question, "Keressünk program frissítéseket az interneten?");
    // Answered as in an unattended run: the yes/no box with "Nem", the question without a safe
    // answer stopped its action, the date picker closed without a date.
    EXPECT_FALSE(confirmed);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(date, std::nullopt);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // The end of "Vége": the session row has its logout time, the work table is gone.
    EXPECT_FALSE(td.db1.isConnected());
    const std::vector<std::string> logout =
        column(database, "SELECT LOGOUTTIME FROM JUZERLOG WHERE NEV = 'ELADO' AND LOGINTIME = '" +
                             td.LoginTime + "'");
    ASSERT_EQ(logout.size(), 1u);
    EXPECT_EQ(logout[0].size(), 19u);
    EXPECT_EQ(logout[0].substr(0, 10), core::TodayText());
    EXPECT_EQ(column(database, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = '" +
                                   table + "'"),
              std::vector<std::string>{"0"});
}

}  // namespace
