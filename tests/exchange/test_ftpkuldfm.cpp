// The upload form offscreen, opened through the form catalogue with the fields the main menu
// sets: the secrets kept off the screen, the stored settings, an upload to a local FTP server
// and a server that cannot be reached.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <stdexcept>

#include "core/altproccodes.h"
#include "core/apphooks.h"
#include "core/storedcredential.h"
#include "core/ui/formcatalog.h"
#include "core/ui/zeribmainfm.h"
#include "exchange/ui/ftpkuldfm.h"
#include "ftpkuldfixture.h"
#include "platform/db/statement.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/formregistry.h"
#include "uitest.h"

namespace zerib::test {
namespace {

using exchange::Tftpkuldfm;
using Strings = std::vector<std::string>;

class FtpkuldFormTest : public UploadFixture {
  protected:
    FtpkuldFormTest() {
        uiApplication();
        exchange::RegisterDatabaseUploadForm();
    }
    ~FtpkuldFormTest() override { ui::forms().clear(); }

    // As the main menu opens it.
    Tftpkuldfm& open(const std::string& host) {
        auto* form = dynamic_cast<Tftpkuldfm*>(&core::FormOfClass(td, "Tftpkuldfm"));
        EXPECT_NE(form, nullptr) << "the catalogue still opens a placeholder";
        form->SetModeField("UploadHost", host);
        form->SetModeField("UploadUser", std::string(kUser));
        form->SetModeField("UploadPassword", std::string(kPassword));
        form->SetModeField("UploadFolder", std::string("mentes"));
        form->showNonModal();
        QApplication::processEvents();
        return *form;
    }
    static std::string text(const QLineEdit* e) { return e->text().toStdString(); }
};

TEST_F(FtpkuldFormTest, UploadsWithTheStoredPasswordThatNeverShows) {
    // The server speaks in the clear, which the configuration has to accept.
    configure("FTPTITKOSITASNELKUL=I");
    ASSERT_TRUE(startServer(false)) << server->errors();
    std::filesystem::create_directories(root / "mentes");
    const std::string host = "127.0.0.1:" + std::to_string(server->port());
    Tftpkuldfm& form = open(host);
    EXPECT_EQ(form.windowTitle().toStdString(), "Adatok feltöltése tárhelyre");
    EXPECT_THROW(form.SetModeField("TransferDirection", std::string("1")), std::logic_error);
    EXPECT_EQ(text(form.e_gdb), td.DatabasePath);
    EXPECT_EQ(text(form.e_ftpserver), host);
    EXPECT_EQ(text(form.e_ftpuser), kUser);
    EXPECT_EQ(text(form.e_ftppassword), "");
    EXPECT_EQ(form.e_ftpuser->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.l_status->text().toStdString(), "-");
    form.cb_mutat->click();
    EXPECT_EQ(form.e_ftpuser->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(form.e_ftppassword->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(text(form.e_ftppassword), "");

    // "Nem" stores nothing; "Igen" with the box left empty stores the password kept.
    const Strings before = column("SELECT COALESCE(FTPUPWDID, '-') FROM CEG");
    answers = {1};
    form.b_ment->click();
    EXPECT_EQ(questions, Strings{"Tárolja az adatokat?"});
    EXPECT_EQ(column("SELECT COALESCE(FTPUPWDID, '-') FROM CEG"), before);
    answers = {0};
    form.b_ment->click();
    EXPECT_EQ(column("SELECT FTPUPWDID FROM CEG"), Strings{core::ScrambleText(kPassword)});
    EXPECT_EQ(column("SELECT FTPUHOST FROM CEG"), Strings{core::ScrambleText(host)});

    form.b_indul->click();
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(messages, Strings{"A teljes adatbázis felkerült a " + host + " FTP szerverre."});
    EXPECT_EQ(server->nextLine("LOGIN "), std::string(kUser) + " ok");
    EXPECT_EQ(server->nextLine("RECEIVED "), "mentes/test.fdb.feltoltes control=0 data=0");
    EXPECT_EQ(std::filesystem::file_size(root / "mentes" / "test.fdb"),
              std::filesystem::file_size(td.DatabasePath));
    EXPECT_EQ(form.l_status->text().toStdString(), "Kapcsolódva. Feltöltés kész");
    EXPECT_FALSE(form.b_indul->isEnabled());
    EXPECT_TRUE(form.b_vissza->isEnabled());
    EXPECT_TRUE(td.db1.isConnected());
    EXPECT_EQ(backupState(), 0);

    // Shown again: the password box is empty and nothing typed earlier comes back.
    form.e_ftppassword->setText("gepelt");
    form.close();
    Tftpkuldfm& again = open(host);
    EXPECT_EQ(text(again.e_ftppassword), "");
    EXPECT_FALSE(again.cb_mutat->isChecked());
    EXPECT_TRUE(again.b_indul->isEnabled());
}

// An administrator types a host of his own: the stored password does not go there, nor is it
// stored with that host; the password typed is what goes.
TEST_F(FtpkuldFormTest, TheStoredPasswordGoesToNoHostButItsOwn) {
    configure("FTPTITKOSITASNELKUL=I");
    ASSERT_TRUE(startServer(false)) << server->errors();
    std::filesystem::create_directories(root / "mentes");
    exchange::StoreUploadSettings(td, {"ftp.tarolt.hu", kUser, kPassword, "mentes"});
    const Strings stored = column("SELECT FTPUHOST || '|' || FTPUPWDID FROM CEG");
    td.UserRights = "9";
    const std::string typedHost = "127.0.0.1:" + std::to_string(server->port());
    Tftpkuldfm& form = open("ftp.tarolt.hu");
    const auto expectRefused = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(messages, Strings{core::kPasswordNeededText});
        EXPECT_TRUE(questions.empty());
        EXPECT_EQ(form.l_status->text().toStdString(), "-");
        EXPECT_TRUE(form.b_indul->isEnabled());
        EXPECT_TRUE(std::filesystem::is_empty(root / "mentes"));
        EXPECT_EQ(column("SELECT FTPUHOST || '|' || FTPUPWDID FROM CEG"), stored);
        messages.clear();
    };
    form.e_ftpserver->setText(QString::fromStdString(typedHost));
    form.b_indul->click();
    expectRefused("a typed host");
    answers = {0};
    form.b_ment->click();
    expectRefused("its settings stored");
    form.e_ftpserver->setText("ftp.tarolt.hu");
    form.e_ftpuser->setText("masik");
    form.b_ment->click();
    expectRefused("a typed user");

    // Typed, a password goes: the first login the server saw is this one's.
    form.e_ftpserver->setText(QString::fromStdString(typedHost));
    form.e_ftpuser->setText(kUser);
    form.e_ftppassword->setText("gepelt");
    form.b_indul->click();
    EXPECT_EQ(server->nextLine("LOGIN "), std::string(kUser) + " refused");
    EXPECT_EQ(messages, Strings{"Nincs kapcsolat a " + typedHost + " FTP szerverrel."});
    EXPECT_TRUE(std::filesystem::is_empty(root / "mentes"));
}

TEST_F(FtpkuldFormTest, NoConnectionIsToldAndClosesTheForm) {
    struct Case {
        const char* name;
        bool serverStays;  // else a port that was free a moment ago: nothing answers there
        std::string message;
    };
    for (const Case& c : {Case{"nothing answers", false, "Nincs kapcsolat a %1 FTP szerverrel."},
                          Case{"a server without TLS", true,
                               "A tárhely nem támogat titkosított kapcsolatot: %1. Titkosítás "
                               "nélküli kapcsolatot csak a ZERIB.INI FTPTITKOSITASNELKUL=I sora "
                               "enged."}}) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(startServer(false)) << server->errors();
        std::filesystem::create_directories(root / "mentes");
        const std::string host = "127.0.0.1:" + std::to_string(server->port());
        if (!c.serverStays) server.reset();
        messages.clear();
        Tftpkuldfm& form = open(host);
        form.b_indul->click();
        std::string message = c.message;
        message.replace(message.find("%1"), 2, host);
        EXPECT_EQ(messages, Strings{message});
        EXPECT_FALSE(form.isVisible());
        EXPECT_TRUE(td.db1.isConnected());
        EXPECT_FALSE(std::filesystem::exists(root / "mentes" / "test.fdb.feltoltes"));
    }
}

// The main menu's item makes the real form and hands it the stored settings in plain text.
TEST_F(FtpkuldFormTest, TheMenuItemOpensTheFormWithTheStoredSettings) {
    exchange::StoreUploadSettings(td, {"ftp.pelda.hu", "mentes'o", "Titok 42!", "/mentes"});
    core::Td::ReopenQuery(td.q_ceg);
    td.UserRights = "E";
    // A mode field the form does not offer would fail the handler: it reaches the recorder.
    ui::Application& app = uiApplication();
    app.setExceptionHandler(
        [](std::exception_ptr error) { core::ReportException(nullptr, error); });
    struct Restore {
        ui::Application& app;
        ~Restore() { app.setExceptionHandler({}); }
    } restore{app};
    core::Tzeribmainfm mainForm{td};
    ui::findControl<QAction>(&mainForm, "gdbupload")->trigger();
    QApplication::processEvents();
    auto* form = dynamic_cast<Tftpkuldfm*>(core::ExistingFormOfClass("Tftpkuldfm"));
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(form->UploadHost, "ftp.pelda.hu");
    EXPECT_EQ(form->UploadUser, "mentes'o");
    EXPECT_EQ(form->UploadPassword, "Titok 42!");
    EXPECT_EQ(text(form->e_ftpfolder), "/mentes");
    EXPECT_EQ(text(form->e_ftppassword), "");
    form->hide();
}

}  // namespace
}  // namespace zerib::test
