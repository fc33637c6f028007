#pragma once

#include <functional>
#include <string>

#include "platform/ui/form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zerib::core {

class Td;

// The passwords the two built-in users get when a database has no active user. Settings,
// not part of the program: the environment (ZERIB_BUILTIN_VANTU_PASSWORD,
// ZERIB_BUILTIN_USER_PASSWORD) overrides the defaults a new installation is entered with.
struct BuiltInUserPasswords {
    std::string Vantu = "WUNZE";
    std::string User = "PLOM";
};
BuiltInUserPasswords readBuiltInUserPasswords();

// Inserts the two built-in users when SZ_JUZER holds no active user; true when it did.
bool ensureBuiltInUsers(Td& td, const BuiltInUserPasswords& passwords);

// The row of an active user found by login name.
struct LoginUser {
    std::string Kod;
    std::string Nev;
    std::string Jogok;
    bool HasPenztar = false;
    std::string Penztar;
    bool HasRaktar = false;
    std::string Raktar;
};

// The user of runs without a login: every right, no session row.
void takeBuiltInSessionUser(Td& td);

// The result of one login check: whether the name was found and the password right.
struct LoginCheck {
    bool NameFound = false;
    bool PasswordRight = false;
    LoginUser User;
};

// Looks the active user up by exact name and checks the password (compared in capitals).
// A row that still holds its password as clear text is accepted when it matches, and its
// password is replaced by the salted hash at once.
LoginCheck checkLogin(Td& td, const std::string& name, const std::string& password);

// Opens the session of a checked user: a later login of the run closes the session row of
// the previous user, then a row of its own is written; the session globals follow the user.
void openSession(Td& td, const LoginUser& user);

// Replaces the password of the user whose KOD is given by the hash of the new password in
// capitals; true when a row changed.
bool storeNewPassword(Td& td, const std::string& kod, const std::string& newPassword);

// "SZOT_user.ini" of the work folder: the name proposed at login ("USER" without the folder;
// the file is created with "USER" when the folder has none), and the name saved after it.
std::string lastLoginName(const std::string& workPath);
void saveLastLoginName(const std::string& workPath, const std::string& name);

// The login form: checks a login name and password, lets the user switch between the two
// configured databases, and serves to change one's own password.
class TPasswordFM : public ui::Form {
    Q_OBJECT
  public:
    TPasswordFM();

    // Shows the form modally in the login or the password-change mode; true when the last OK
    // press found the name and the password right.
    bool ShowLogin(bool ChangePassword);

    // Settings of the program, read when the form is made.
    BuiltInUserPasswords BuiltInPasswords = readBuiltInUserPasswords();
    // Runs after the form switched the database (the menu rights are applied again).
    std::function<void()> AfterDatabaseSwitch;

    void OKBtnClick();
    void CancelBtnClick();

  protected:
    void FormShow() override;

  private:
    bool switchDatabase();
    void changePassword();

    QLabel* L_NEV;
    QLineEdit* E_NEV;
    QLabel* L_JELSZO;
    QLineEdit* E_JELSZO;
    QLabel* L_UJ;
    QLineEdit* E_UJ;
    QLabel* L_UJ2;
    QLineEdit* E_UJ2;
    QLabel* L_DB;
    QComboBox* cb_db;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    bool changePasswordMode_ = false;
    int databaseItemAtShow_ = 0;
    bool nameFound_ = false;
    bool passwordRight_ = false;
    LoginUser user_;
};

}  // namespace zerib::core
