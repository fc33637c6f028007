/*
 * Tests the user administration: the rules an entry has to pass, the form that edits SZ_JUZER and
 * the form that lists open sessions from JUZERLOG. The form tests call the click handlers
 * directly, then compare the form's state, the collected messages and the rows in the database. A
 * Tjuzerfm goes from created to browse when it is shown, to insert or update with b_uj or b_mod,
 * and back to browse with b_ok or b_megsem. Both forms need the right W in td.UserRights, on
 * opening and again on storing.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <string>
#include <vector>

#include "core/Password.h"
#include "core/altproc.h"
#include "core/juzer.h"
#include "core/juzermost.h"
#include "core/menujog.h"
#include "core/passwordhash.h"
#include "core/recordeditorservices.h"
#include "core/ui/juzerfm.h"
#include "core/ui/juzermostfm.h"
#include "datfixture.h"
#include "documents/dat2editor.h"
#include "documents/ui/recordeditor.h"
#include "platform/db/errors.h"
#include "platform/ui/controls.h"
#include "platform/ui/qtext.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::core;

TEST(UserEntryChecks, FirstFailingCheckStopsTheStore) {
    struct Case {
        const char* name;
        // Given as typed password, confirmation, stored password, rights and active flag.
        UserEntry entry;
        const char* message;  // nullptr: stored
        const char* control;
    };
    // A confirmation is needed when the typed password differs from the stored one. The unchanged
    // case passes the same hash as first and third value and leaves the second empty. A new user's
    // empty password also equals the empty stored value, but is refused all the same.
    const Case cases[] = {
        {"new user without password", {"", "", "", "E", "I"}, "A jelszó kötelező.", "E_JELSZO"},
        {"new password not confirmed",
         {"TITOK", "MAS", "", "E", "I"},
         "A két jelszó nem egyezik",
         "E_JELSZO2"},
        {"new password confirmed", {"TITOK", "TITOK", "", "E", "I"}, nullptr, ""},
        {"unchanged password needs no confirmation",
         {"pbkdf2-sha256$1$a$b", "", "pbkdf2-sha256$1$a$b", "EA", "I"},
         nullptr,
         ""},
        {"no rights",
         {"TITOK", "TITOK", "", "", "I"},
         "Nem adott jogot semmihez. \r\nTöltse ki a jogokat, vagy dobja el.",
         "e_JOGOK"},
        {"active neither I nor N",
         {"TITOK", "TITOK", "", "E", "X"},
         "Az AKTIV I vagy N lehet.",
         "E_AKTIV"},
        {"active empty", {"TITOK", "TITOK", "", "E", ""}, "Az AKTIV I vagy N lehet.", "E_AKTIV"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<UserEntryFault> fault = CheckUserEntry(c.entry);
        if (!c.message) {
            EXPECT_FALSE(fault.has_value());
            continue;
        }
        ASSERT_TRUE(fault.has_value());
        EXPECT_EQ(fault->Message, c.message);
        EXPECT_EQ(fault->Control, c.control);
    }
}

TEST(UserEntryChecks, OnlyAnUnchangedStoredValueIsKeptAsItIs) {
    const std::string stored = hashPassword("REGI");
    // While a user is edited, the password field holds the stored hash. Hashing that text again
    // would lock the user out, so text equal to the stored value comes back as it is.
    EXPECT_EQ(PasswordToStore(stored, stored), stored);
    const std::string fresh = PasswordToStore("új jelszó", stored);
    EXPECT_TRUE(isPasswordHash(fresh));
    // Accented letters are put in capitals too. The comparison itself does not change case, so a
    // caller has to pass capitals.
    EXPECT_TRUE(passwordMatchesHash(fresh, "ÚJ JELSZÓ"));
    EXPECT_FALSE(passwordMatchesHash(fresh, "új jelszó"));
    // An empty stored value is no password to keep: a new user's empty text is hashed too.
    EXPECT_TRUE(isPasswordHash(PasswordToStore("", "")));
}

TEST(UserEntryChecks, LookupHintsAreNamesOnly) {
    // The pattern is table.field,key=column: here NEV is taken from SZ_PENZTAR, with KOD matched
    // against the column PENZTAR.
    const std::optional<LookupHint> hint = ParseLookupHint("SZ_PENZTAR.NEV,KOD=PENZTAR");
    ASSERT_TRUE(hint.has_value());
    EXPECT_EQ(hint->Table, "SZ_PENZTAR");
    EXPECT_EQ(hint->Field, "NEV");
    EXPECT_EQ(hint->Key, "KOD");
    EXPECT_EQ(hint->Column, "PENZTAR");
    // An incomplete hint, or a name with a blank or a semicolon in it, gives no result at all
    // instead of a partial one.
    for (const char* bad :
         {"", "SZ_PENZTAR.NEV", "SZ_PENZTAR.NEV,KOD", "T.F,K=C;drop", "T.F x,K=C"})
        EXPECT_FALSE(ParseLookupHint(bad).has_value()) << bad;
}

namespace {

class UserAdministrationTest : public test::TdFixture {
  protected:
    // The tests start as an administrator, since without W neither form opens. A test that needs
    // fewer rights lowers UserRights itself.
    UserAdministrationTest() {
        documents::RegisterRecordEditor();
        td.UserRights = "W";
        td.LoginUserName = "ADMIN";
    }
    template <class T = QLineEdit>
    T* control(ui::Form& form, const char* name) {
        T* found = ui::findControl<T>(&form, name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    void set(ui::Form& form, const char* name, const std::string& text) {
        control(form, name)->setText(ui::qs(text));
    }
    std::string stored(const std::string& kod, const char* column) {
        const std::vector<std::string> values = this->column(
            std::string("select ") + column + " from SZ_JUZER where KOD = '" + kod + "'");
        return values.empty() ? "<none>" : values.front();
    }
    // Walking the list moves the form's own query, so the row it stood on is looked up again by
    // KOD and tests can still check the position afterwards.
    std::vector<std::string> listedCodes(Tjuzerfm& form) {
        std::vector<std::string> codes;
        const std::string current = form.q_sz_juzer.FieldByName("KOD").AsString();
        for (form.q_sz_juzer.First(); !form.q_sz_juzer.Eof(); form.q_sz_juzer.Next())
            codes.push_back(form.q_sz_juzer.FieldByName("KOD").AsString());
        form.q_sz_juzer.Locate("KOD", current);
        return codes;
    }

    // Initialised with the fixture and so before a test builds a form: Qt widgets need an existing
    // application object.
    ui::Application& app = test::uiApplication();
};

}  // namespace

TEST_F(UserAdministrationTest, ANewUserNeedsAPasswordAndLogsInWithIt) {
    Tjuzerfm form{td};
    form.showNonModal();
    ASSERT_TRUE(form.isVisible());
    EXPECT_EQ(form.State(), "browse");
    EXPECT_FALSE(control<QWidget>(form, "Panel1")->isEnabled());

    form.b_ujClick();
    EXPECT_EQ(form.State(), "insert");
    EXPECT_EQ(control(form, "E_AKTIV")->text(), "I");
    set(form, "e_kod", "UJ");
    set(form, "e_nev", "UJFELH");
    set(form, "E_NEV2", "Új Felhasználó");
    set(form, "e_JOGOK", "E");
    // The first store is refused for the missing password. The insert stays open with its texts,
    // so the second attempt has to add nothing but the password and its confirmation.
    form.b_okClick();
    EXPECT_EQ(messages, std::vector<std::string>{"A jelszó kötelező."});
    EXPECT_EQ(form.State(), "insert");
    EXPECT_EQ(stored("UJ", "KOD"), "<none>");

    set(form, "E_JELSZO", "titok");
    set(form, "E_JELSZO2", "titok");
    form.b_okClick();
    EXPECT_EQ(form.State(), "browse");
    EXPECT_FALSE(control<QWidget>(form, "Panel1")->isEnabled());
    EXPECT_EQ(form.q_sz_juzer.FieldByName("KOD").AsString(), "UJ");
    const std::string hash = stored("UJ", "JELSZO");
    EXPECT_TRUE(isPasswordHash(hash)) << hash;
    // Neither spelling may stand in the stored text: the small letters are what was typed, the
    // capitals are what is hashed.
    EXPECT_EQ(hash.find("titok"), std::string::npos);
    EXPECT_EQ(hash.find("TITOK"), std::string::npos);
    const LoginCheck login = checkLogin(td, "UJFELH", "titok");
    EXPECT_TRUE(login.NameFound);
    EXPECT_TRUE(login.PasswordRight);
    EXPECT_EQ(stored("UJ", "JELSZO"), hash);
    form.close();
}

TEST_F(UserAdministrationTest, RightsChangeKeepsTheHashAndPasswordChangeReplacesIt) {
    Tjuzerfm form{td};
    form.showNonModal();
    exec("update SZ_JUZER set JELSZO = '" + hashPassword("REGI") + "' where KOD = 'ELA'");
    // The update went past the form, whose query still holds the old row. Without reopening, b_mod
    // would fill the password field from the old JELSZO.
    Td::ReopenQuery(form.q_sz_juzer);
    ASSERT_TRUE(form.q_sz_juzer.Locate("KOD", std::string("ELA")));
    const std::string before = stored("ELA", "JELSZO");

    // Only the rights change: the field still holds the stored hash, no confirmation asked.
    form.b_modClick();
    EXPECT_EQ(form.State(), "update");
    set(form, "e_JOGOK", "EA");
    form.b_okClick();
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(form.State(), "browse");
    EXPECT_EQ(stored("ELA", "JOGOK"), "EA");
    EXPECT_EQ(stored("ELA", "JELSZO"), before);

    // A new password is confirmed, hashed in capitals and accepted at login.
    form.b_modClick();
    set(form, "E_JELSZO", "uj jelszo");
    form.b_okClick();
    EXPECT_EQ(messages, std::vector<std::string>{"A két jelszó nem egyezik"});
    EXPECT_EQ(form.State(), "update");
    EXPECT_EQ(control(form, "E_JELSZO")->text(), "uj jelszo");
    set(form, "E_JELSZO2", "uj jelszo");
    form.b_okClick();
    EXPECT_EQ(form.State(), "browse");
    const std::string after = stored("ELA", "JELSZO");
    EXPECT_NE(after, before);
    EXPECT_TRUE(isPasswordHash(after));
    // ELA is the KOD, ELADO the name used at login. The password was typed in small letters and
    // matches in capitals, while the old one is no longer accepted.
    EXPECT_TRUE(checkLogin(td, "ELADO", "UJ JELSZO").PasswordRight);
    EXPECT_FALSE(checkLogin(td, "ELADO", "REGI").PasswordRight);
    form.close();
}

TEST_F(UserAdministrationTest, AUserSetInactiveLeavesTheActiveListAtItsFirstRow) {
    exec(
        "insert into SZ_JUZER (KOD, NEV, JELSZO, JOGOK, AKTIV) values ('ZZ', 'ZETA', 'x', 'E', "
        "'I')");
    Tjuzerfm form{td};
    form.showNonModal();
    EXPECT_EQ(listedCodes(form), (std::vector<std::string>{"ADM", "ELA", "ZZ"}));
    ASSERT_TRUE(form.q_sz_juzer.Locate("KOD", std::string("ZZ")));
    form.b_modClick();
    // Navigation waits while a row is being edited.
    form.Elsttel1Click();
    EXPECT_EQ(form.q_sz_juzer.FieldByName("KOD").AsString(), "ZZ");
    form.b_aktivClick();
    EXPECT_EQ(control(form, "E_AKTIV")->text(), "N");
    form.b_okClick();
    EXPECT_EQ(stored("ZZ", "AKTIV"), "N");
    // The list shows active users, so ZZ drops out and cannot be found again after the store. The
    // form then stands on the first row, ADM.
    EXPECT_EQ(listedCodes(form), (std::vector<std::string>{"ADM", "ELA"}));
    EXPECT_EQ(form.q_sz_juzer.FieldByName("KOD").AsString(), "ADM");

    // Every row again; the list keeps the row it stood on.
    form.Utolssor1Click();
    form.MindensorClick(control<QAction>(form, "Mindensor"));
    // Utolssor1 had moved to ELA, the last of two rows. With three rows listed the form still
    // stands on ELA, although ZZ is now the last.
    EXPECT_EQ(listedCodes(form), (std::vector<std::string>{"ADM", "ELA", "ZZ"}));
    EXPECT_EQ(form.q_sz_juzer.FieldByName("KOD").AsString(), "ELA");
    form.close();
}

TEST_F(UserAdministrationTest, WithoutACashDeskColumnItsControlsHideAndTheStoreLeavesIt) {
    // Dropped before the form is built, so the form meets a table without the column from the
    // start.
    ddl("alter table SZ_JUZER drop PENZTAR");
    Tjuzerfm form{td};
    form.showNonModal();
    EXPECT_TRUE(control<QWidget>(form, "E_PENZTAR")->isHidden());
    EXPECT_TRUE(control<QWidget>(form, "b_penztar")->isHidden());
    EXPECT_TRUE(control<QWidget>(form, "il_penztar")->isHidden());
    EXPECT_FALSE(control<QWidget>(form, "E_RAKTAR")->isHidden());
    // The warehouse's name stands beside its code, looked up by the row's value.
    ASSERT_TRUE(form.q_sz_juzer.Locate("KOD", std::string("ELA")));
    const std::vector<std::string> warehouse = column("select NEV from SZ_RAKTAR where KOD = '3'");
    ASSERT_EQ(warehouse.size(), 1u);
    EXPECT_EQ(ui::utf8(control<QLabel>(form, "il_raktar")->text()), warehouse.front());

    form.b_ujClick();
    set(form, "e_kod", "NP");
    set(form, "e_nev", "NOPENZ");
    set(form, "e_JOGOK", "E");
    set(form, "E_JELSZO", "A");
    set(form, "E_JELSZO2", "A");
    form.b_okClick();
    // An insert that named PENZTAR would fail in the database, so the store has to leave the
    // column out.
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(stored("NP", "NEV"), "NOPENZ");
    form.close();
}

TEST_F(UserAdministrationTest, LeavingWaitsForTheEntryToEnd) {
    Tjuzerfm form{td};
    form.showNonModal();
    form.b_ujClick();
    form.b_visszaClick();
    EXPECT_EQ(messages,
              std::vector<std::string>{"Adatbeviteli módban van. Tárolja le, vagy dobja el!"});
    EXPECT_TRUE(form.isVisible());
    // b_megsem drops the entry and the fields show a row of the list again. From browse, b_vissza
    // closes the form.
    form.b_megsemClick();
    EXPECT_EQ(form.State(), "browse");
    EXPECT_EQ(control(form, "e_kod")->text(), "ADM");
    form.b_visszaClick();
    EXPECT_FALSE(form.isVisible());
}

TEST_F(UserAdministrationTest, OnlyAdministratorsOpenEitherForm) {
    td.UserRights = "E";
    Tjuzerfm users{td};
    Tjuzermostfm sessions{td};
    users.showNonModal();
    sessions.showNonModal();
    // The refusal comes on showing, with one message from each form and before data is loaded: the
    // users form stays in created and the session query is not open.
    EXPECT_FALSE(users.isVisible());
    EXPECT_FALSE(sessions.isVisible());
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(users.State(), "created");
    EXPECT_FALSE(sessions.q_juzerlog.Active());
}

// Opened by an administrator and reached by a user without "W" (another user logged in since):
// what the forms write is refused where it is written.
TEST_F(UserAdministrationTest, TheStoresAreAnAdministratorsWhereverTheFormWasOpened) {
    exec("insert into JUZERLOG (NEV, LOGINTIME) values ('ELADO', '2000.01.01 08:00:00')");
    Tjuzerfm users{td};
    Tjuzermostfm sessions{td};
    users.showNonModal();
    sessions.showNonModal();
    ASSERT_TRUE(users.isVisible() && sessions.isVisible());
    users.b_modClick();
    set(users, "e_JOGOK", "W");
    ASSERT_TRUE(users.q_sz_juzer.Locate("KOD", std::string("ELA")));

    // Both forms passed the check on opening while W was set, so from here the refusal has to come
    // from the storing code. CloseSessionsAt is called without a form and has to refuse as well.
    td.UserRights = "E";
    EXPECT_THROW(users.b_okClick(), SilentAbort);
    EXPECT_THROW(sessions.b_kileptetClick(), SilentAbort);
    EXPECT_THROW(CloseSessionsAt(td, "2000.01.01 08:00:00"), SilentAbort);
    EXPECT_EQ(messages,
              (std::vector<std::string>{kUsersAdministratorOnly, kSessionsAdministratorOnly,
                                        kSessionsAdministratorOnly}));
    // The refused calls must leave the data as it was: ELA's rights are still E and the old
    // session is still open.
    EXPECT_EQ(stored("ELA", "JOGOK"), "E");
    EXPECT_EQ(column("select count(*) from JUZERLOG where LOGOUTTIME is null and NEV = 'ELADO'"),
              std::vector<std::string>{"1"});
    users.hide();
    sessions.hide();
}

TEST_F(UserAdministrationTest, OldOpenSessionsCloseAndTodaysStay) {
    const std::string today = TodayText();
    // Rows already in the log would upset the counts below.
    exec("delete from JUZERLOG");
    exec("insert into JUZERLOG (NEV, LOGINTIME) values ('ADMIN', '2000.01.01 08:00:00')");
    // One second past midnight already belongs to today, so this session has to stay open like the
    // one from 09:30.
    exec("insert into JUZERLOG (NEV, LOGINTIME) values ('ELADO', '" + today + " 00:00:01')");
    exec("insert into JUZERLOG (NEV, LOGINTIME) values ('ELADO', '" + today + " 09:30:00')");
    exec(
        "insert into JUZERLOG (NEV, LOGINTIME, LOGOUTTIME) values ('ADMIN', '2000.01.01 "
        "07:00:00', '2000.01.01 07:10:00')");
    Tjuzermostfm form{td};
    form.showNonModal();
    ASSERT_TRUE(form.isVisible());
    // Four rows are in the table but three are listed: the one with a LOGOUTTIME is left out.
    EXPECT_EQ(form.q_juzerlog.RecordCount(), 3);

    form.b_kileptetClick();
    // A word goes into LOGOUTTIME in place of a time, and the session that was closed earlier
    // keeps its own value.
    EXPECT_EQ(column("select LOGOUTTIME from JUZERLOG where LOGINTIME = '2000.01.01 08:00:00'"),
              std::vector<std::string>{"Valamikor"});
    EXPECT_EQ(column("select LOGOUTTIME from JUZERLOG where LOGINTIME = '2000.01.01 07:00:00'"),
              std::vector<std::string>{"2000.01.01 07:10:00"});
    EXPECT_EQ(form.q_juzerlog.RecordCount(), 2);

    // A double click closes the session it stands on, without a question.
    ASSERT_TRUE(form.q_juzerlog.Locate("LOGINTIME", today + " 09:30:00"));
    form.DBGrid1DblClick();
    // Both remaining sessions belong to ELADO, so the login time and not the name has to decide
    // which one is closed. A match by name would close the two together.
    EXPECT_EQ(column("select NEV from JUZERLOG where LOGOUTTIME is null"),
              std::vector<std::string>{"ELADO"});
    EXPECT_EQ(form.q_juzerlog.RecordCount(), 1);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(questions.empty());
    form.close();
}
