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
    EXPECT_EQ(check.User.Kod, "ELA");
    EXPECT_EQ(check.User.Jogok, "E");
    EXPECT_EQ(check.User.Raktar, "3");
}

TEST_F(LoginTest, AWrongPasswordFindsTheNameOnly) {
    const LoginCheck check = checkLogin(td, "ADMIN", "ELADO");
    EXPECT_TRUE(check.NameFound);
    EXPECT_FALSE(check.PasswordRight);
}

TEST_F(LoginTest, AnInactiveUserIsNotFound) {
    exec("update SZ_JUZER set AKTIV = 'N' where KOD = 'ELA'");
    const LoginCheck check = checkLogin(td, "ELADO", "ELADO");
    EXPECT_FALSE(check.NameFound);
    EXPECT_FALSE(check.PasswordRight);
}

TEST_F(LoginTest, ANameWithAnApostropheIsLookedUpAsItIs) {
    exec("insert into SZ_JUZER (KOD, NEV, JELSZO, JOGOK, AKTIV) values ('OB', 'O''BRIEN', '" +
         hashPassword("TITOK") + "', 'E', 'I')");
    EXPECT_TRUE(checkLogin(td, "O'BRIEN", "TITOK").PasswordRight);
    // The name cannot widen the search to another user's row.
    const LoginCheck injected = checkLogin(td, "X' or nev='ADMIN", "ADMIN");
    EXPECT_FALSE(injected.NameFound);
    EXPECT_FALSE(injected.PasswordRight);
}

TEST_F(LoginTest, AClearTextPasswordIsAcceptedOnceAndHashedAtOnce) {
    exec("update SZ_JUZER set JELSZO = 'regi' where KOD = 'ELA'");
    EXPECT_TRUE(checkLogin(td, "ELADO", "REGI").PasswordRight);
    const std::string stored = one("select JELSZO from SZ_JUZER where KOD = 'ELA'");
    EXPECT_TRUE(isPasswordHash(stored));
    EXPECT_TRUE(passwordMatchesHash(stored, "REGI"));
    EXPECT_TRUE(checkLogin(td, "ELADO", "regi").PasswordRight);
}

TEST_F(LoginTest, AWrongClearTextPasswordLeavesTheRowAsItWas) {
    exec("update SZ_JUZER set JELSZO = 'regi' where KOD = 'ELA'");
    EXPECT_FALSE(checkLogin(td, "ELADO", "MAS").PasswordRight);
    EXPECT_EQ(one("select JELSZO from SZ_JUZER where KOD = 'ELA'"), "regi");
}

TEST_F(LoginTest, TheBuiltInUsersAppearOnlyWhenNoUserIsActive) {
    EXPECT_FALSE(ensureBuiltInUsers(td, BuiltInUserPasswords{}));
    EXPECT_EQ(one("select count(*) from SZ_JUZER"), "2");

    exec("update SZ_JUZER set AKTIV = 'N'");
    BuiltInUserPasswords passwords;
    passwords.Vantu = "elso";
    EXPECT_TRUE(ensureBuiltInUsers(td, passwords));
    EXPECT_EQ(column("select KOD || ':' || NEV || ':' || JOGOK || ':' || AKTIV from SZ_JUZER "
                     "where AKTIV = 'I' order by KOD"),
              (std::vector<std::string>{"USR:USER:W:I", "VNT:VANTU:9W:I"}));
    EXPECT_TRUE(checkLogin(td, "VANTU", "ELSO").PasswordRight);
    EXPECT_FALSE(checkLogin(td, "VANTU", "WUNZE").PasswordRight);
    EXPECT_TRUE(checkLogin(td, "USER", "PLOM").PasswordRight);
    EXPECT_FALSE(ensureBuiltInUsers(td, passwords));
}

TEST_F(LoginTest, TheBuiltInPasswordsAreSettingsWithDefaults) {
    ::unsetenv("ZERIB_BUILTIN_USER_PASSWORD");
    ::unsetenv("ZERIB_BUILTIN_VANTU_PASSWORD");
    const BuiltInUserPasswords defaults = readBuiltInUserPasswords();
    EXPECT_EQ(defaults.Vantu, "WUNZE");
    EXPECT_EQ(defaults.User, "PLOM");
    test::EnvironmentValue user("ZERIB_BUILTIN_USER_PASSWORD", "MASIK");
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
    EXPECT_EQ(column("select NEV || '|' || LOGINTIME || '|' || coalesce(LOGOUTTIME, '-') "
                     "from JUZERLOG"),
              std::vector<std::string>{"ELADO|" + td.LoginTime + "|-"});
}

TEST_F(LoginTest, ASecondLoginClosesTheFirstSessionAndOpensItsOwn) {
    td.LoginUserName.clear();
    openSession(td, checkLogin(td, "ELADO", "ELADO").User);
    const std::string firstTime = td.LoginTime;
    openSession(td, checkLogin(td, "ADMIN", "ADMIN").User);
    EXPECT_EQ(td.LoginUserName, "ADMIN");
    EXPECT_EQ(td.UserRights, "W");
    EXPECT_EQ(column("select NEV || '|' || LOGINTIME from JUZERLOG where LOGOUTTIME is not null"),
              std::vector<std::string>{"ELADO|" + firstTime});
    EXPECT_EQ(column("select NEV || '|' || LOGINTIME from JUZERLOG where LOGOUTTIME is null"),
              std::vector<std::string>{"ADMIN|" + td.LoginTime});
}

TEST_F(LoginTest, AWarehouseLeftEmptyIsTheOwnCompanys) {
    exec("update SZ_JUZER set RAKTAR = null where KOD = 'ELA'");
    td.LoginUserName.clear();
    openSession(td, checkLogin(td, "ELADO", "ELADO").User);
    EXPECT_EQ(td.UserWarehouse, td.CegValue("RAKTAR"));
}

TEST_F(LoginTest, ANewPasswordIsStoredHashedInCapitals) {
    const LoginCheck check = checkLogin(td, "ELADO", "ELADO");
    EXPECT_TRUE(storeNewPassword(td, check.User.Kod, " uj "));
    EXPECT_TRUE(checkLogin(td, "ELADO", "UJ").PasswordRight);
    EXPECT_FALSE(checkLogin(td, "ELADO", "ELADO").PasswordRight);
    EXPECT_FALSE(storeNewPassword(td, "NIN", "UJ"));
}

TEST(LastLoginName, IsUserWithoutAWorkFolderAndTheSavedNameWithOne) {
    EXPECT_EQ(lastLoginName(""), "USER");
    EXPECT_EQ(lastLoginName("/nonexistent/zerib/work/"), "USER");
    saveLastLoginName("/nonexistent/zerib/work/", "ADMIN");

    test::TempDir folder;
    const std::string work = folder.path().string() + "/";
    EXPECT_EQ(lastLoginName(work), "USER");
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "SZOT_user.ini"));
    saveLastLoginName(work, "ELADO");
    EXPECT_EQ(lastLoginName(work), "ELADO");
}
