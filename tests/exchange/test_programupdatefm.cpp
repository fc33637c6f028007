// The program update through the main menu's item, with the update installed as at start-up:
// the hidden form with the start folder, the patch file copied to ALTERUPDATEPATH after a run
// that reached its end, the session ended and the new file started after a swap. The update
// server's passwords never reach an error file.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>

#include "core/errorhandler.h"
#include "core/ui/formcatalog.h"
#include "core/ui/zeribmainfm.h"
#include "exchange/ui/ftpprocfm.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "programupdatefixture.h"
#include "scripteddialogs.h"
#include "uitest.h"

namespace zerib::test {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

class ProgramUpdateMenuTest : public ProgramUpdateFixture {
  protected:
    ProgramUpdateMenuTest() {
        app.setExceptionHandler(
            [](std::exception_ptr error) { core::ReportException(nullptr, error); });
        fs::create_directories(copies);
        td.StartFolder = start.string() + "/";
        td.UpdateScriptCopyFolder = copies.string() + "/";
        td.ProgramVersion = "5.7.11.7";
        mainForm.EndProgram = [this] { ++ends; };
        exchange::InstallProgramUpdate(
            mainForm, td, {program, [this](const fs::path& p) { restarts.push_back(p); }});
    }
    ~ProgramUpdateMenuTest() override {
        app.setExceptionHandler({});
        ui::forms().clear();
    }

    // "Igen" to the question, then the item's handler ("Igen" to installing an update without a
    // signing key too); the events it left wait.
    void update() {
        answers = {0, 1};
        ui::findControl<QAction>(&mainForm, "Programfrisstseazinternetrl1")->trigger();
    }

    ui::Application& app = uiApplication();  // before any form
    fs::path copies = dir / "masolat";
    core::Tzeribmainfm mainForm{td};
    int ends = 0;
    std::vector<fs::path> restarts;
};

TEST_F(ProgramUpdateMenuTest, ASwapCopiesThePatchFileEndsTheSessionAndStartsTheNewFile) {
    ASSERT_TRUE(serve(false)) << server->errors();
    writeText(offered / "UPD57121.SQL", "CREATE TABLE FRISSITES_PROBA (N INTEGER)\r\n");
    offer({"VERSION=5.7.12.1", "UPDATES=UPD57121.SQL", digestLine("UPD57121.SQL"),
           digestLine("ZERIB")});
    update();
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(questions, (Strings{"Keressünk program frissítéseket az interneten?",
                                  exchange::UpdateUnsignedQuestion("5.7.12.1")}));
    auto* form = dynamic_cast<exchange::TFTPprocfm*>(core::ExistingFormOfClass("TFTPprocfm"));
    ASSERT_NE(form, nullptr) << "the catalogue still makes a stand-in";
    EXPECT_EQ(form->WorkDir, td.StartFolder);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(messages.back(),
              "Letöltöttük a friss programot.\rverzió=5.7.12.1\rKérem indítsa újra a programot!");
    EXPECT_EQ(readText(copies / "UPDATES.SQL"), "CREATE TABLE FRISSITES_PROBA (N INTEGER)\n");
    EXPECT_EQ(readText(program), kNewProgram);
    // Nothing of the old program goes on once the handler is done.
    EXPECT_TRUE(restarts.empty());
    EXPECT_TRUE(td.db1.isConnected());
    QApplication::processEvents();
    EXPECT_EQ(restarts, std::vector<fs::path>{program});
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(td.db1.isConnected());
}

TEST_F(ProgramUpdateMenuTest, OnlyARunThatReachedItsEndCopiesThePatchFile) {
    ASSERT_TRUE(serve(false)) << server->errors();
    writeText(start / "UPDATES.SQL", "SELECT 1 FROM RDB$DATABASE\n");
    struct Case {
        const char* name;
        const char* folder;
        Strings messages;
        bool copied;
    };
    const Case cases[] = {
        {"a stop", "nincs", {"Nem találom a mappát: nincs\rHibakód=550"}, false},
        {"nothing newer", "frissites", {"Nincs újabb frissítés."}, true},
    };
    offer({"VERSION=5.7.11.7"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(copies / "UPDATES.SQL");
        exec(std::string("UPDATE CEG SET FTP_DFOLDER = '") + c.folder + "'");
        core::Td::ReopenQuery(td.q_ceg);
        messages.clear();
        update();
        QApplication::processEvents();
        EXPECT_TRUE(reports.empty());
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(fs::exists(copies / "UPDATES.SQL"), c.copied);
        EXPECT_TRUE(restarts.empty());
        EXPECT_EQ(ends, 0);
    }
    EXPECT_EQ(readText(copies / "UPDATES.SQL"), "SELECT 1 FROM RDB$DATABASE\n");
}

// Every FTP password the update may use: the company row's second column, and the
// configuration's default once the update has read it.
TEST_F(ProgramUpdateMenuTest, TheUpdatePasswordsAreNeverWrittenNorShown) {
    db::Statement store(td.db1, "UPDATE CEG SET FTPPWDID = NULL, FTP_PASSWORD = :p");
    store.setParam("p", core::ScrambleText("masodikkulcs4"));
    store.execute();
    core::Td::ReopenQuery(td.q_ceg);
    installLocally("FRISSITESJELSZO=" + core::ScrambleText("alapkulcs6") + "\r\n");
    td.WorkPath = dir.path().string() + "/";
    // What the error file holds and what was shown.
    const auto report = [this] {
        ScriptedDialogs dialogs;
        dialogs.error();
        const std::string file = core::reportFailure(
            td, std::make_exception_ptr(
                    std::runtime_error("PASS masodikkulcs4 refused, then alapkulcs6")));
        return readText(file) + dialogs.shown().at(0).text;
    };
    EXPECT_EQ(report().find("masodikkulcs4"), std::string::npos);

    exec("UPDATE CEG SET FTP_PASSWORD = NULL");
    core::Td::ReopenQuery(td.q_ceg);
    exchange::FtpProc ftp;
    ftp.LoadServerParams(td, start);
    ASSERT_EQ(ftp.Password, "alapkulcs6");
    const std::string reported = report();
    EXPECT_EQ(reported.find("alapkulcs6"), std::string::npos);
    EXPECT_NE(reported.find(" refused, then ***]"), std::string::npos) << reported;
}

}  // namespace
}  // namespace zerib::test
