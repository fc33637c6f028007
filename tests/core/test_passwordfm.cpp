/*
 * Drives the login form through its real widgets and checks what a login, a refusal, a password
 * change or a change of database leaves behind. Each test first hands over the clicks and typing,
 * then calls ShowLogin, which runs the form modally and returns once those actions have closed it.
 * The outcome is then read from the return value, from the user fields in td, from the texts the
 * fixture collected and from the session rows in JUZERLOG. The later tests add a second demo
 * database and follow which of the two the connection td.db1, the rights and the session row
 * belong to.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>

#include "core/ui/Passwordfm.h"
#include "core/ui/zeribmainfm.h"
#include "datfixture.h"
#include "platform/db/statement.h"
#include "platform/ui/controls.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::core;

namespace {

class PasswordFormTest : public test::TdFixture {
  protected:
    // Runs act on the login form once it shows modally.
    static void whenShown(std::function<void(TPasswordFM*)> act) {
        // The action has to be handed over before ShowLogin is called, because that call does not
        // return while the form is open. It must also end by closing the form, with an accepted OK
        // or with Cancel.
        test::whenModalShown<TPasswordFM>(std::move(act));
    }
    static QLineEdit* field(TPasswordFM* form, const char* name) {
        return ui::findControl<QLineEdit>(form, name);
    }
    static void type(TPasswordFM* form, const char* name, const char* text) {
        QLineEdit* e = field(form, name);
        // The form may open with a name already filled in, and some tests type into the same field
        // twice, so the old text goes first and the new text replaces it.
        e->clear();
        e->setFocus();
        test::typeText(e, text);
    }
    static void press(TPasswordFM* form, const char* name) {
        ui::findControl<QPushButton>(form, name)->click();
    }
    std::vector<std::string> sessions() {
        // One text per session, name and logout time: "ELADO|-" is a session still open. The
        // coalesce is needed because joining a NULL with || makes the whole text NULL in SQL.
        return column("select NEV || '|' || coalesce(LOGOUTTIME, '-') from JUZERLOG order by NEV");
    }

    // Stands before the form because members are built in the order of declaration and a Qt widget
    // can be created only once the application object exists.
    ui::Application& app = test::uiApplication();
    TPasswordFM form{td};
};

}  // namespace

TEST_F(PasswordFormTest, ANameTypedInSmallLettersLogsInAndOpensTheSession) {
    // With no remembered user the form proposes "USER", which the action below checks; otherwise
    // it would show the name left in td.
    td.LoginUserName.clear();
    whenShown([](TPasswordFM* form) {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Bejelentkezés a ZERIB programba"));
        EXPECT_EQ(field(form, "E_NEV")->text(), QStringLiteral("USER"));
        EXPECT_FALSE(field(form, "E_UJ")->isVisible());
        EXPECT_EQ(field(form, "E_JELSZO")->echoMode(), QLineEdit::Password);
        type(form, "E_NEV", "elado");
        type(form, "E_JELSZO", "elado");
        // Read back before OK is pressed, so the capitals come from the field itself and not from
        // the login check.
        EXPECT_EQ(field(form, "E_NEV")->text(), QStringLiteral("ELADO"));
        press(form, "OKBtn");
    });
    EXPECT_TRUE(form.ShowLogin(false));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(td.LoginUserName, "ELADO");
    EXPECT_EQ(td.UserRights, "E");
    EXPECT_EQ(sessions(), std::vector<std::string>{"ELADO|-"});
}

TEST_F(PasswordFormTest, AWrongPasswordKeepsTheFormOpenAndCancelRefuses) {
    whenShown([](TPasswordFM* form) {
        type(form, "E_NEV", "ADMIN");
        type(form, "E_JELSZO", "ROSSZ");
        press(form, "OKBtn");
        EXPECT_TRUE(form->isVisible());
        // The refused OK leaves the form open, so the action must cancel it for ShowLogin to
        // return, here with false.
        press(form, "CancelBtn");
    });
    EXPECT_FALSE(form.ShowLogin(false));
    EXPECT_EQ(messages, std::vector<std::string>{"Hibás jelszó."});
    EXPECT_TRUE(sessions().empty());
}

TEST_F(PasswordFormTest, AnUnknownNameWithAnEmptyPasswordIsOnlyAWrongName) {
    whenShown([](TPasswordFM* form) {
        type(form, "E_NEV", "SENKI");
        // The first OK, with an empty password, gives the name message alone; the second, with a
        // password typed, gives the name and the password message. That makes the three texts
        // expected below.
        press(form, "OKBtn");
        type(form, "E_JELSZO", "VALAMI");
        press(form, "OKBtn");
        press(form, "CancelBtn");
    });
    EXPECT_FALSE(form.ShowLogin(false));
    EXPECT_EQ(messages, (std::vector<std::string>{"Hibás belépési név.", "Hibás belépési név.",
                                                  "Hibás jelszó."}));
}

TEST_F(PasswordFormTest, TheOwnPasswordChangesAfterItsChecks) {
    td.LoginUserName = "ELADO";
    // ShowLogin(true) turns the same form into the password change: another title, and the name
    // fixed to the logged-in user. Each of the four presses of OK gets one step further and leaves
    // one message: new password missing, confirmation missing, the two differ, changed. The first
    // three leave the form open with its fields kept, so each step types just what is new.
    whenShown([](TPasswordFM* form) {
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Jelszó megváltoztatása"));
        EXPECT_EQ(field(form, "E_NEV")->text(), QStringLiteral("ELADO"));
        EXPECT_TRUE(field(form, "E_NEV")->isReadOnly());
        type(form, "E_JELSZO", "ELADO");
        press(form, "OKBtn");
        type(form, "E_UJ", "uj");
        press(form, "OKBtn");
        type(form, "E_UJ2", "mas");
        press(form, "OKBtn");
        type(form, "E_UJ2", "uj");
        press(form, "OKBtn");
    });
    EXPECT_TRUE(form.ShowLogin(true));
    EXPECT_EQ(messages,
              (std::vector<std::string>{
                  "Kérem adja meg az új jelszót !", "Kérem erősitse meg az új jelszót !",
                  "Az új és a megerősitett jelszó eltérő!", "A jelszó sikeresen módositva lett."}));
    // Typed as "uj" but valid as "UJ": the new password is stored in capitals, as the login
    // expects it.
    EXPECT_TRUE(checkLogin(td, "ELADO", "UJ").PasswordRight);
    // Changing a password is no login, so no session row may appear.
    EXPECT_TRUE(sessions().empty());
}

TEST_F(PasswordFormTest, AnEmptyUserTableGetsTheBuiltInUsersWhenTheFormShows) {
    // No row is deleted: users who are all inactive are enough for the table to count as empty
    // when the form shows.
    exec("update SZ_JUZER set AKTIV = 'N'");
    whenShown([](TPasswordFM* form) {
        type(form, "E_NEV", "USER");
        type(form, "E_JELSZO", "plom");
        press(form, "OKBtn");
    });
    EXPECT_TRUE(form.ShowLogin(false));
    EXPECT_EQ(td.LoginUserCode, "USR");
}

TEST_F(PasswordFormTest, ALoginDuringTheRunClosesTheFirstSessionAndKeepsItsUser) {
    td.LoginUserName.clear();
    // Logs in through the same form object each time; the name serves as the password too, as
    // these demo users have it.
    const auto logIn = [this](const char* name) {
        whenShown([name](TPasswordFM* form) {
            type(form, "E_NEV", name);
            type(form, "E_JELSZO", name);
            press(form, "OKBtn");
        });
        return form.ShowLogin(false);
    };
    ASSERT_TRUE(logIn("ELADO"));
    // Kept now because the second login overwrites it. Together with the name it shows that the
    // closed row is the one the first login opened, and that it still carries ELADO after td has
    // moved on to ADMIN.
    const std::string firstTime = td.LoginTime;
    ASSERT_TRUE(logIn("ADMIN"));
    EXPECT_EQ(td.LoginUserName, "ADMIN");
    EXPECT_EQ(column("select NEV || '|' || LOGINTIME from JUZERLOG where LOGOUTTIME is not null"),
              std::vector<std::string>{"ELADO|" + firstTime});
    EXPECT_EQ(column("select NEV from JUZERLOG where LOGOUTTIME is null"),
              std::vector<std::string>{"ADMIN"});
}

TEST_F(PasswordFormTest, LoggingInAgainAsksWhetherToLeaveUntilSomebodyLogsIn) {
    Tzeribmainfm mainForm{td};
    // The scripted results of two login forms: the first is cancelled, which brings the question,
    // and after the answer "Nem" the second succeeds. The list being empty at the end proves that
    // both were asked for.
    std::vector<bool> logins{false, true};
    int rightsApplied = 0;
    mainForm.Steps.ShowLogin = [&logins] {
        const bool valid = logins.front();
        logins.erase(logins.begin());
        return valid;
    };
    mainForm.Steps.ApplyAllMenuRights = [&rightsApplied] { ++rightsApplied; };
    answers = {1};  // "Nem": the login form again
    // The letter "E" may view ARU but not write it, so the access must come out as "VIEW". The
    // "FULL" set below is a stale value that has to be replaced.
    exec("update TABLAK set NEZHETI_JOG = 'E', IRHATJA_JOG = 'Q' where TABLANEV = 'ARU'");
    td.UserRights = "E";
    td.ArticleTableAccess = "FULL";
    mainForm.KijelentkezesClick();
    EXPECT_EQ(questions, std::vector<std::string>{"Kilép a programból?"});
    // Two forms but one successful login, so the menu rights are applied once.
    EXPECT_EQ(rightsApplied, 1);
    // The article access follows the user now logged in.
    EXPECT_EQ(td.ArticleTableAccess, "VIEW");
    EXPECT_TRUE(logins.empty());
}

TEST_F(PasswordFormTest, TheDatabaseChoiceMovesTheSessionWithALoginThere) {
    test::TestDatabase second{test::TestDatabase::Content::Demo};
    // Marks ADMIN's row in the first database. Both hold the same demo content, so this name is
    // what later tells which of them a query reads.
    exec("update SZ_JUZER set NEV2 = 'Első adatbázis' where NEV = 'ADMIN'");
    td.DatabasePath2 = second.file().string();
    int switches = 0;
    form.AfterDatabaseSwitch = [&switches] { ++switches; };
    whenShown([](TPasswordFM* form) {
        ui::findControl<QComboBox>(form, "cb_db")->setCurrentIndex(1);
        type(form, "E_NEV", "ADMIN");
        type(form, "E_JELSZO", "ADMIN");
        press(form, "OKBtn");
    });
    ASSERT_TRUE(form.ShowLogin(false));
    EXPECT_EQ(switches, 1);
    // The connection object stays the same and gets other settings, so whatever works through
    // td.db1 is in the second database from here on.
    EXPECT_EQ(td.db1.settings().database, second.file().string());
    // The session row went to the database switched to.
    EXPECT_EQ(column("select NEV2 from SZ_JUZER where NEV = 'ADMIN'"),
              std::vector<std::string>{"Kiss Adminisztrátor"});
    EXPECT_EQ(column("select NEV from JUZERLOG"), std::vector<std::string>{"ADMIN"});
}

TEST_F(PasswordFormTest, AFailedDatabaseSwitchIsReportedAndKeepsTheFormOpen) {
    // A name with no file behind it in the test database's own folder, so connecting to it must
    // fail.
    td.DatabasePath2 = (database.file().parent_path() / "nincs-ilyen.fdb").string();
    int switches = 0;
    form.AfterDatabaseSwitch = [&switches] { ++switches; };
    whenShown([this](TPasswordFM* form) {
        ui::findControl<QComboBox>(form, "cb_db")->setCurrentIndex(1);
        type(form, "E_NEV", "ADMIN");
        type(form, "E_JELSZO", "ADMIN");
        press(form, "OKBtn");
        EXPECT_TRUE(form->isVisible());
        press(form, "CancelBtn");
    });
    EXPECT_FALSE(form.ShowLogin(false));
    // A failed connection arrives among the reports, not among the messages that a wrong name or
    // password gives.
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(switches, 0);
    // The program works on in the database it was in.
    EXPECT_TRUE(td.db1.isConnected());
    EXPECT_EQ(td.db1.settings().database, database.file().string());
    EXPECT_EQ(column("select NEV from SZ_JUZER where NEV = 'ADMIN'"),
              std::vector<std::string>{"ADMIN"});
}

TEST_F(PasswordFormTest, AfterAFailedSwitchTheFirstDatabaseCanBeChosenAgain) {
    td.DatabasePath = database.file().string();
    td.DatabasePath2 = (database.file().parent_path() / "nincs-ilyen.fdb").string();
    whenShown([](TPasswordFM* form) {
        auto* choice = ui::findControl<QComboBox>(form, "cb_db");
        choice->setCurrentIndex(1);
        type(form, "E_NEV", "ADMIN");
        type(form, "E_JELSZO", "ADMIN");
        press(form, "OKBtn");
        ASSERT_TRUE(form->isVisible());
        choice->setCurrentIndex(0);
        type(form, "E_JELSZO", "ADMIN");
        press(form, "OKBtn");
        // Closes the form if the second attempt was refused, so that the test fails on ShowLogin's
        // result instead of waiting on an open form.
        if (form->isVisible()) press(form, "CancelBtn");
    });
    EXPECT_TRUE(form.ShowLogin(false));
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_TRUE(td.db1.isConnected());
    EXPECT_EQ(td.db1.settings().database, database.file().string());
    EXPECT_EQ(sessions(), std::vector<std::string>{"ADMIN|-"});
}

TEST_F(PasswordFormTest, EnterInTheLastFieldBeforeTheButtonsPressesOk) {
    const auto enter = [](TPasswordFM* form, const char* name) {
        QLineEdit* e = field(form, name);
        e->setFocus();
        // sendEvent delivers the key at once and does not take ownership, so the event can live on
        // the stack and its effect can be checked on the next line.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(e, &key);
    };
    // Logging in: the password is the last field.
    whenShown([&enter](TPasswordFM* form) {
        type(form, "E_NEV", "ELADO");
        type(form, "E_JELSZO", "ELADO");
        enter(form, "E_JELSZO");
    });
    EXPECT_TRUE(form.ShowLogin(false));
    EXPECT_EQ(td.LoginUserName, "ELADO");

    // Changing the password: Enter in the old one goes on to the new one.
    whenShown([&enter](TPasswordFM* form) {
        // No name is typed: the login above left ELADO in td, and the form opens for that user.
        type(form, "E_JELSZO", "ELADO");
        enter(form, "E_JELSZO");
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(field(form, "E_UJ")->hasFocus());
        type(form, "E_UJ", "UJ");
        type(form, "E_UJ2", "UJ");
        enter(form, "E_UJ2");
    });
    EXPECT_TRUE(form.ShowLogin(true));
    EXPECT_EQ(messages, std::vector<std::string>{"A jelszó sikeresen módositva lett."});
    EXPECT_TRUE(checkLogin(td, "ELADO", "UJ").PasswordRight);
}

namespace {

// ADMIN logged in on the first database with "W"; the second database knows him with "E"
// only, and ELADO there has the password "MASODIK".
class OtherDatabaseTest : public PasswordFormTest {
  protected:
    // The second database is changed over a connection of its own, so td.db1 stays in the first.
    // The session is opened directly, without the form, which gives each test one open row to
    // start from.
    OtherDatabaseTest() {
        td.DatabasePath = database.file().string();
        td.DatabasePath2 = second.file().string();
        auto other = second.connect();
        db::Statement(*other, "update SZ_JUZER set JOGOK = 'E' where NEV = 'ADMIN'").execute();
        openSession(td, checkLogin(td, "ADMIN", "ADMIN").User);
    }
    // What a refused or cancelled form must leave: the first database, connected, ADMIN with
    // "W" and his one open session row there.
    void expectSessionUntouched() {
        EXPECT_TRUE(td.db1.isConnected());
        EXPECT_EQ(td.db1.settings().database, database.file().string());
        EXPECT_EQ(td.LoginUserName, "ADMIN");
        EXPECT_EQ(td.UserRights, "W");
        EXPECT_EQ(sessions(), std::vector<std::string>{"ADMIN|-"});
        // Counted over a separate connection, so the check itself does not move td.db1; a row here
        // would mean a session had been started in the wrong database.
        EXPECT_EQ(test::count(*second.connect(), "select count(*) from JUZERLOG"), 0);
    }
    static void choose(TPasswordFM* form, int item) {
        ui::findControl<QComboBox>(form, "cb_db")->setCurrentIndex(item);
    }

    // Declared last but built before the constructor's body runs, which already needs its path and
    // a connection to it.
    test::TestDatabase second{test::TestDatabase::Content::Demo};
};

}  // namespace

TEST_F(OtherDatabaseTest, ARefusedChoiceOfTheOtherDatabaseLeavesTheSessionWhereItWas) {
    struct Case {
        // For a password change the name field is read-only, so the name is not typed then and
        // just labels a failure.
        bool changePassword;
        const char* name;
        const char* password;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {true, "ADMIN", "ROSSZ", {"Hibás jelszó."}},
        {false, "ADMIN", "ROSSZ", {"Hibás jelszó."}},
        {false, "ELADO", "BARMI", {"Hibás jelszó."}},
        {false, "SENKI", "", {"Hibás belépési név."}},
    };
    int switches = 0;
    form.AfterDatabaseSwitch = [&switches] { ++switches; };
    for (const Case& c : cases) {
        messages.clear();
        whenShown([&c](TPasswordFM* form) {
            // The same form object serves every case, so this also proves that the choice made and
            // cancelled in the previous case is not remembered.
            EXPECT_EQ(ui::findControl<QComboBox>(form, "cb_db")->currentIndex(), 0);
            choose(form, 1);
            if (!c.changePassword) type(form, "E_NEV", c.name);
            type(form, "E_JELSZO", c.password);
            press(form, "OKBtn");
            EXPECT_TRUE(form->isVisible());
            press(form, "CancelBtn");
        });
        EXPECT_FALSE(form.ShowLogin(c.changePassword)) << c.name;
        EXPECT_EQ(messages, c.messages) << c.name;
        expectSessionUntouched();
    }
    EXPECT_EQ(switches, 0);
    EXPECT_TRUE(reports.empty());
}

TEST_F(OtherDatabaseTest, AFailedConnectToTheChoiceCancelledLeavesTheProgramConnected) {
    td.DatabasePath2 = (database.file().parent_path() / "nincs-ilyen.fdb").string();
    // Run for the password change and for the login, both with the name the form fills in. Each
    // pass fails to connect once, hence two reports at the end.
    for (const bool changePassword : {true, false}) {
        whenShown([](TPasswordFM* form) {
            choose(form, 1);
            type(form, "E_JELSZO", "ADMIN");
            press(form, "OKBtn");
            EXPECT_TRUE(form->isVisible());
            press(form, "CancelBtn");
        });
        EXPECT_FALSE(form.ShowLogin(changePassword));
        // A query over td.db1 shows that the connection really works after the cancel, beyond what
        // its settings say.
        EXPECT_EQ(column("select count(*) from SZ_JUZER where NEV = 'ADMIN'"),
                  std::vector<std::string>{"1"});
        EXPECT_TRUE(checkLogin(td, "ADMIN", "ADMIN").PasswordRight);
    }
    EXPECT_EQ(reports.size(), 2u);
    td.DatabasePath2 = second.file().string();
    expectSessionUntouched();
}

TEST_F(OtherDatabaseTest, ThePasswordChangesInTheChosenDatabaseAndTheSessionStays) {
    whenShown([](TPasswordFM* form) {
        choose(form, 1);
        type(form, "E_JELSZO", "ADMIN");
        type(form, "E_UJ", "UJ");
        type(form, "E_UJ2", "UJ");
        press(form, "OKBtn");
    });
    EXPECT_TRUE(form.ShowLogin(true));
    EXPECT_EQ(messages, std::vector<std::string>{"A jelszó sikeresen módositva lett."});
    expectSessionUntouched();
    // The old password still holds in the session's database, while the new one is valid in the
    // chosen one, checked there over a separate connection.
    EXPECT_TRUE(checkLogin(td, "ADMIN", "ADMIN").PasswordRight);
    auto other = second.connect();
    EXPECT_TRUE(checkLogin(userTableOf(*other), "ADMIN", "UJ").PasswordRight);
}

TEST_F(OtherDatabaseTest, ALoginThereMovesTheSessionWithItsOwnLetters) {
    whenShown([](TPasswordFM* form) {
        choose(form, 1);
        type(form, "E_NEV", "ADMIN");
        type(form, "E_JELSZO", "ADMIN");
        press(form, "OKBtn");
    });
    ASSERT_TRUE(form.ShowLogin(false));
    EXPECT_EQ(td.db1.settings().database, second.file().string());
    // ADMIN had "W" in the first database; "E" can come only from his row in the second, so the
    // rights were read again after the move.
    EXPECT_EQ(td.UserRights, "E");
    // The first database's session row is closed; the new one is in the second database.
    auto first = database.connect();
    EXPECT_EQ(test::count(*first, "select count(*) from JUZERLOG where LOGOUTTIME is null"), 0);
    EXPECT_EQ(column("select NEV || '|' || coalesce(LOGOUTTIME, '-') from JUZERLOG"),
              std::vector<std::string>{"ADMIN|-"});
    // The next form starts on the session's database.
    whenShown([](TPasswordFM* form) {
        EXPECT_EQ(ui::findControl<QComboBox>(form, "cb_db")->currentIndex(), 1);
        press(form, "CancelBtn");
    });
    EXPECT_FALSE(form.ShowLogin(false));
}
