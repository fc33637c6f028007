/*
 * Exercises the login rules on a fixture database: checking a name and password, opening a
 * session, storing passwords, creating fallback users and remembering the last name typed. A test
 * typically alters SZ_JUZER with SQL, calls one login function and reads the result, the row or
 * td's globals back. checkLogin yields a LoginCheck whose User goes to openSession, which fills td
 * and writes JUZERLOG. A successful check may itself rewrite JELSZO, so the order of calls inside
 * a test matters. The narrow-column tests repeat the password paths where a hash has no room.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/Password.h"
#include "core/passwordhash.h"
#include "datfixture.h"
#include "environmentvalue.h"
#include "tempdir.h"

using namespace zerib;
using namespace zerib::core;

namespace {

class LoginTest : public test::TdFixture {
  protected:
    std::string one(const std::string& sql) {
        const auto values = column(sql);
        return values.empty() ? std::string("<none>") : values.front();
    }
};

}  // namespace

TEST_F(LoginTest, TheDemoUserLogsInWithItsPasswordInAnyCase) {
    for (const char* typed : {"ADMIN", "admin", "Admin"}) {
        const LoginCheck check = checkLogin(td, "ADMIN", typed);
        EXPECT_TRUE(check.NameFound) << typed;
        EXPECT_TRUE(check.PasswordRight) << typed;
    }
    const LoginCheck check = checkLogin(td, "ELADO", "ELADO");
    // The code ELA differs from the name ELADO, which shows that User is filled from the row and
    // not from what was typed.
    EXPECT_EQ(check.User.Kod, "ELA");
    EXPECT_EQ(check.User.Jogok, "E");
    EXPECT_EQ(check.User.Raktar, "3");
}

TEST_F(LoginTest, AWrongPasswordFindsTheNameOnly) {
    // ELADO is the right password of another user, so it must be compared with the row of the
    // given name.
    const LoginCheck check = checkLogin(td, "ADMIN", "ELADO");
    EXPECT_TRUE(check.NameFound);
    EXPECT_FALSE(check.PasswordRight);
}

TEST_F(LoginTest, AnInactiveUserIsNotFound) {
    // The row and its password stay intact; AKTIV alone makes the user unknown, even with the
    // right password.
    exec("update SZ_JUZER set AKTIV = 'N' where KOD = 'ELA'");
    const LoginCheck check = checkLogin(td, "ELADO", "ELADO");
    EXPECT_FALSE(check.NameFound);
    EXPECT_FALSE(check.PasswordRight);
}

TEST_F(LoginTest, ANameWithAnApostropheIsLookedUpAsItIs) {
    // The doubled quote is SQL's way of writing one apostrophe, so the stored name is O'BRIEN.
    exec("insert into SZ_JUZER (KOD, NEV, JELSZO, JOGOK, AKTIV) values ('OB', 'O''BRIEN', '" +
         hashPassword("TITOK") + "', 'E', 'I')");
    EXPECT_TRUE(checkLogin(td, "O'BRIEN", "TITOK").PasswordRight);
    // The name cannot widen the search to another user's row.
    const LoginCheck injected = checkLogin(td, "X' or nev='ADMIN", "ADMIN");
    // Pasted between quotes, this name would form a condition that matches ADMIN, whose right
    // password is given too. NameFound stays false because the whole text is compared as one
    // value.
    EXPECT_FALSE(injected.NameFound);
    EXPECT_FALSE(injected.PasswordRight);
}

TEST_F(LoginTest, AClearTextPasswordIsAcceptedOnceAndHashedAtOnce) {
    exec("update SZ_JUZER set JELSZO = 'regi' where KOD = 'ELA'");
    EXPECT_TRUE(checkLogin(td, "ELADO", "REGI").PasswordRight);
    const std::string stored = one("select JELSZO from SZ_JUZER where KOD = 'ELA'");
    // The first check looks at the form of the stored text, the second at its content: the hash is
    // made of the capitals REGI, although the row held regi.
    EXPECT_TRUE(isPasswordHash(stored));
    EXPECT_TRUE(passwordMatchesHash(stored, "REGI"));
    // This login goes through the hash, so typing in small letters must still work after the
    // conversion.
    EXPECT_TRUE(checkLogin(td, "ELADO", "regi").PasswordRight);
}

TEST_F(LoginTest, AWrongClearTextPasswordLeavesTheRowAsItWas) {
    exec("update SZ_JUZER set JELSZO = 'regi' where KOD = 'ELA'");
    EXPECT_FALSE(checkLogin(td, "ELADO", "MAS").PasswordRight);
    // Hashing belongs to a successful check only; done after a failure it would replace a password
    // nobody has proved to know.
    EXPECT_EQ(one("select JELSZO from SZ_JUZER where KOD = 'ELA'"), "regi");
}

// A damaged hash logs nobody in, neither with the password it was made of nor typed as it is
// stored, and the row stays for the administrator to see.
TEST_F(LoginTest, ADamagedHashLogsNobodyInAndStaysAsItIs) {
    const std::string demo = one("select JELSZO from SZ_JUZER where KOD = 'ADM'");
    // Proves that the undamaged hash works; otherwise the refusals below would show nothing.
    ASSERT_TRUE(passwordMatchesHash(demo, "ADMIN"));
    // Keeps the text up to and including the last '$', so a$b$c would become a$b$. The cases then
    // put a wrong tail, or none, after it; the last case cuts at 30 characters instead.
    const std::string cut = demo.substr(0, demo.rfind('$') + 1);
    for (const std::string& damaged : {cut + "tw==", cut + "AAAA", cut, demo.substr(0, 30)}) {
        exec("update SZ_JUZER set JELSZO = '" + damaged + "' where KOD = 'ADM'");
        // Typing the damaged text itself guards against taking it for a clear-text password, which
        // would match and then be hashed over.
        for (const std::string& typed : {std::string("ADMIN"), damaged}) {
            const LoginCheck check = checkLogin(td, "ADMIN", typed);
            EXPECT_TRUE(check.NameFound) << damaged;
            EXPECT_FALSE(check.PasswordRight) << damaged << " / " << typed;
        }
        EXPECT_EQ(one("select JELSZO from SZ_JUZER where KOD = 'ADM'"), damaged);
    }
}

TEST_F(LoginTest, TheBuiltInUsersAppearOnlyWhenNoUserIsActive) {
    // Both demo users are active, so nothing is added and the count stays 2.
    EXPECT_FALSE(ensureBuiltInUsers(td, BuiltInUserPasswords{}));
    EXPECT_EQ(one("select count(*) from SZ_JUZER"), "2");

    exec("update SZ_JUZER set AKTIV = 'N'");
    BuiltInUserPasswords passwords;
    // Only one password is replaced; the other keeps its default, so the logins below show that
    // each user gets its own.
    passwords.Vantu = "elso";
    EXPECT_TRUE(ensureBuiltInUsers(td, passwords));
    // The filter leaves out the users just switched off, and the ordering by KOD puts USR before
    // VNT whatever the insertion order.
    EXPECT_EQ(column("select KOD || ':' || NEV || ':' || JOGOK || ':' || AKTIV from SZ_JUZER "
                     "where AKTIV = 'I' order by KOD"),
              (std::vector<std::string>{"USR:USER:W:I", "VNT:VANTU:9W:I"}));
    EXPECT_TRUE(checkLogin(td, "VANTU", "ELSO").PasswordRight);
    EXPECT_FALSE(checkLogin(td, "VANTU", "WUNZE").PasswordRight);
    EXPECT_TRUE(checkLogin(td, "USER", "PLOM").PasswordRight);
    // The users added by the first call are active now, so a second call adds nothing.
    EXPECT_FALSE(ensureBuiltInUsers(td, passwords));
}

TEST_F(LoginTest, TheBuiltInPasswordsAreSettingsWithDefaults) {
    ::unsetenv("ZERIB_BUILTIN_USER_PASSWORD");
    ::unsetenv("ZERIB_BUILTIN_VANTU_PASSWORD");
    // The variables are unset first because a value inherited from the environment would take the
    // place of a default.
    const BuiltInUserPasswords defaults = readBuiltInUserPasswords();
    EXPECT_EQ(defaults.Vantu, "WUNZE");
    EXPECT_EQ(defaults.User, "PLOM");
    test::EnvironmentValue user("ZERIB_BUILTIN_USER_PASSWORD", "MASIK");
    // The settings are read again on each call, so a variable set after the first read takes
    // effect.
    EXPECT_EQ(readBuiltInUserPasswords().User, "MASIK");
}

TEST_F(LoginTest, TheSessionRowAndGlobalsFollowTheUser) {
    td.LoginUserName.clear();
    openSession(td, checkLogin(td, "ELADO", "ELADO").User);
    EXPECT_EQ(td.LoginUserName, "ELADO");
    EXPECT_EQ(td.LoginUserCode, "ELA");
    EXPECT_EQ(td.UserRights, "E");
    EXPECT_EQ(td.UserCashDesk, "1");
    EXPECT_EQ(td.UserWarehouse, "3");
    EXPECT_EQ(td.LoginTime.size(), 19u);
    // coalesce is needed because joining a null with || makes the whole text null; "-" thus stands
    // for a session still open.
    EXPECT_EQ(column("select NEV || '|' || LOGINTIME || '|' || coalesce(LOGOUTTIME, '-') "
                     "from JUZERLOG"),
              std::vector<std::string>{"ELADO|" + td.LoginTime + "|-"});
}

TEST_F(LoginTest, ASecondLoginClosesTheFirstSessionAndOpensItsOwn) {
    td.LoginUserName.clear();
    openSession(td, checkLogin(td, "ELADO", "ELADO").User);
    // Copied now, because the second openSession overwrites td.LoginTime.
    const std::string firstTime = td.LoginTime;
    openSession(td, checkLogin(td, "ADMIN", "ADMIN").User);
    EXPECT_EQ(td.LoginUserName, "ADMIN");
    EXPECT_EQ(td.UserRights, "W");
    // Both logins may fall in the same second, so the name is compared along with the time to tell
    // the rows apart.
    EXPECT_EQ(column("select NEV || '|' || LOGINTIME from JUZERLOG where LOGOUTTIME is not null"),
              std::vector<std::string>{"ELADO|" + firstTime});
    EXPECT_EQ(column("select NEV || '|' || LOGINTIME from JUZERLOG where LOGOUTTIME is null"),
              std::vector<std::string>{"ADMIN|" + td.LoginTime});
}

TEST_F(LoginTest, AWarehouseLeftEmptyIsTheOwnCompanys) {
    // With no warehouse in the user's row, openSession falls back on the RAKTAR value of the
    // company record.
    exec("update SZ_JUZER set RAKTAR = null where KOD = 'ELA'");
    td.LoginUserName.clear();
    openSession(td, checkLogin(td, "ELADO", "ELADO").User);
    EXPECT_EQ(td.UserWarehouse, td.CegValue("RAKTAR"));
}

TEST_F(LoginTest, ANewPasswordIsStoredHashedInCapitals) {
    const LoginCheck check = checkLogin(td, "ELADO", "ELADO");
    // The blanks around the password are dropped and it is put in capitals, so " uj " is later
    // accepted as UJ and the old password no longer works.
    EXPECT_TRUE(storeNewPassword(td, check.User.Kod, " uj "));
    EXPECT_TRUE(checkLogin(td, "ELADO", "UJ").PasswordRight);
    EXPECT_FALSE(checkLogin(td, "ELADO", "ELADO").PasswordRight);
    // No row has the code NIN, and the false result reports that nothing was stored.
    EXPECT_FALSE(storeNewPassword(td, "NIN", "UJ"));
}

TEST_F(LoginTest, AUserWithoutACashDeskDoesNotKeepThePreviousUsersDesk) {
    exec("update SZ_JUZER set PENZTAR = null where KOD = 'ELA'");
    // Runs with two different leftovers, so an empty desk must come from this login and not from a
    // value that happened to be there.
    for (const char* previous : {"*", "1"}) {
        td.UserCashDesk = previous;
        openSession(td, checkLogin(td, "ELADO", "ELADO").User);
        EXPECT_EQ(td.UserCashDesk, "") << previous;
    }
}

TEST_F(LoginTest, ANameLongerThanTheColumnIsNoSuchUser) {
    ASSERT_EQ(td.LoginNameWidth, 20);
    // Each Ő takes two bytes in UTF-8, so twenty of them are 40 bytes but 20 characters. The name
    // just fits a column of 20, while one more makes it too long.
    std::string twentyWide;
    for (int i = 0; i < 20; ++i) twentyWide += "Ő";
    for (const std::string& name : {std::string(21, 'A'), twentyWide + "Ő", twentyWide}) {
        LoginCheck check;
        // The two longer names do not fit the column; the lookup must answer "not found" for them
        // and not pass on a database error.
        ASSERT_NO_THROW(check = checkLogin(td, name, "ADMIN")) << name;
        EXPECT_FALSE(check.NameFound) << name;
        EXPECT_EQ(complainAbout(check, "ADMIN").Name, "Hibás belépési név.");
    }
}

// An older database whose JELSZO is as narrow as the clear-text passwords it held.
class NarrowPasswordColumn : public LoginTest {
  protected:
    void narrow() {
        // The new column is added first, the old one dropped to free its name, and then the new
        // one renamed. The old hashes go with the dropped column, so each user gets its name in
        // small letters as a clear password.
        ddl("ALTER TABLE SZ_JUZER ADD JELSZO_REGI VARCHAR(20)");
        ddl("ALTER TABLE SZ_JUZER DROP JELSZO");
        ddl("ALTER TABLE SZ_JUZER ALTER JELSZO_REGI TO JELSZO");
        exec("update SZ_JUZER set JELSZO = lower(NEV)");
    }
    int width() {
        // ColumnInfo fills all three variables; only the length is used here.
        int length = 0;
        bool notNull = false;
        std::string type;
        td.ColumnInfo("SZ_JUZER", "JELSZO", length, notNull, type);
        return length;
    }
};

TEST_F(NarrowPasswordColumn, IsWidenedAtConnectAndTheClearPasswordLogsInAndIsHashed) {
    narrow();
    ASSERT_EQ(width(), 20);
    // The widening is part of connecting, so the connection has to be closed and opened again
    // after the column was made narrow.
    td.db1.disconnect();
    td.db1.connect();
    EXPECT_EQ(width(), kStoredPasswordWidth);
    EXPECT_TRUE(td.PasswordHashFits);
    EXPECT_TRUE(checkLogin(td, "ELADO", "ELADO").PasswordRight);
    EXPECT_TRUE(isPasswordHash(one("select JELSZO from SZ_JUZER where KOD = 'ELA'")));
}

TEST_F(NarrowPasswordColumn, ThatCannotBeWidenedKeepsClearPasswordsAndNeverCutsAHash) {
    narrow();
    // The column really is 20 wide here, so any path that still tried to store a hash would meet a
    // column too short for it.
    td.PasswordHashFits = false;  // as after a refused widening
    EXPECT_TRUE(checkLogin(td, "ELADO", "ELADO").PasswordRight);
    // The login succeeded, yet the row keeps the clear password, unlike in a column with room for
    // a hash.
    EXPECT_EQ(one("select JELSZO from SZ_JUZER where KOD = 'ELA'"), "elado");
    EXPECT_TRUE(storeNewPassword(td, "ELA", "uj"));
    EXPECT_TRUE(checkLogin(td, "ELADO", "UJ").PasswordRight);
    exec("update SZ_JUZER set AKTIV = 'N'");
    // With everyone switched off, the built-in users must also be stored in a form that fits and
    // still log in.
    EXPECT_TRUE(ensureBuiltInUsers(td, BuiltInUserPasswords{}));
    EXPECT_TRUE(checkLogin(td, "VANTU", "WUNZE").PasswordRight);
}

TEST(LastLoginName, IsUserWithoutAWorkFolderAndTheSavedNameWithOne) {
    EXPECT_EQ(lastLoginName(""), "USER");
    EXPECT_EQ(lastLoginName("/nonexistent/zerib/work/"), "USER");
    // There is no folder to write to; the call must simply return, as an exception here would fail
    // the test.
    saveLastLoginName("/nonexistent/zerib/work/", "ADMIN");

    test::TempDir folder;
    // The work folder is passed with its closing slash, as in the calls above.
    const std::string work = folder.path().string() + "/";
    EXPECT_EQ(lastLoginName(work), "USER");
    // The first read has already created the file, before any name was saved.
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "SZOT_user.ini"));
    saveLastLoginName(work, "ELADO");
    EXPECT_EQ(lastLoginName(work), "ELADO");
}
