#pragma once

#include <functional>
#include <string>

#include "core/Password.h"
#include "platform/ui/form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zerib::core {

class Td;

// The login form: checks a login name and password, lets the user switch between the two
// configured databases, and serves to change one's own password.
class TPasswordFM : public ui::Form {
    Q_OBJECT
  public:
    explicit TPasswordFM(Td& td);

    // Shows the form modally in the login or the password-change mode; true when the last OK
    // press found the name and the password right.
    bool ShowLogin(bool ChangePassword);

    // Settings of the program, read when the form is made.
    BuiltInUserPasswords BuiltInPasswords = readBuiltInUserPasswords();
    // Runs after a login moved the session to the other database (the menu rights are
    // applied again).
    std::function<void()> AfterDatabaseSwitch;

    void OKBtnClick();
    void CancelBtnClick();

  protected:
    void FormShow() override;

  private:
    void changePassword(const UserTable& users);

    Td& td_;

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
    bool databaseMoved_ = false;
    bool nameFound_ = false;
    bool passwordRight_ = false;
    LoginUser user_;
};

}  // namespace zerib::core
