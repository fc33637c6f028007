/*
 * Runs the dialog that logs a user in or changes a password. ShowLogin sets the mode and blocks
 * while the form is open; OKBtnClick checks the entries against the chosen database and leaves the
 * outcome in nameFound_, passwordRight_ and user_. ShowLogin reads these once the form is closed,
 * and in login mode only then finishes the login on the session. A refused entry keeps the form
 * open for another try.
 */
#include "Passwordfm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/dat.h"
#include "core/usermessage.h"
#include "platform/db/connection.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"

namespace zerib::core {

TPasswordFM::TPasswordFM(Td& td) : Form("PasswordFM"), td_(td) {
    ui::FormBuilder build = ui::FormBuilder::dialog(*this, "Bejelentkezés a ZERIB programba");
    const ui::EditStyle plain{ui::CharCase::Upper, false, true};
    const ui::EditStyle secret{ui::CharCase::Upper, true, true};
    E_NEV = build.edit("E_NEV", plain);
    E_JELSZO = build.edit("E_JELSZO", secret);
    E_UJ = build.edit("E_UJ", secret);
    E_UJ2 = build.edit("E_UJ2", secret);
    cb_db = build.make<QComboBox>("cb_db");
    // The order of the items carries meaning: FormShow and OKBtnClick take index 1 as the second
    // login database and index 0 as the other.
    cb_db->addItem(QString::fromUtf8("Aktuális évi helyi Zerib"));
    cb_db->addItem(QString::fromUtf8("Brasol budapesti Zerib"));
    L_NEV = build.row("L_NEV", " Név:", E_NEV);
    L_JELSZO = build.row("L_JELSZO", " Jelszó:", E_JELSZO);
    L_UJ = build.row("L_UJ", " Új jelszó:", E_UJ);
    L_UJ2 = build.row("L_UJ2", " Új jelszó megerősitése:", E_UJ2);
    L_DB = build.row("L_DB", " Adatbázis:", cb_db);

    OKBtn = build.button("OKBtn", "&OK");
    OKBtn->setDefault(true);
    CancelBtn = build.button("CancelBtn", "&Mégse");
    build.buttonBar({OKBtn, CancelBtn});

    // Enter in the last field before the buttons logs in (or stores the new password):
    // the database choice below it is seldom changed.
    for (QLineEdit* last : {E_JELSZO, E_UJ2}) {
        ui::onKeyDown(last, [this, last](QObject*, int& key, Qt::KeyboardModifiers) {
            const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
            // While a password is being changed, Enter in the old password's field is not taken as
            // OK, because the new password still has to be typed below it.
            if (!enter || (last == E_JELSZO && changePasswordMode_)) return;
            key = 0;
            OKBtnClick();
        });
    }
    ui::onClick(OKBtn, [this](QObject*) { OKBtnClick(); });
    ui::onClick(CancelBtn, [this](QObject*) { CancelBtnClick(); });
    setBackButton(CancelBtn);
}

bool TPasswordFM::ShowLogin(bool ChangePassword) {
    // Must be set before the form is shown, since FormShow and the key and OK handlers all read
    // it.
    changePasswordMode_ = ChangePassword;
    showModal();
    const bool valid = nameFound_ && passwordRight_;
    // A password change ends here: the session keeps its user and its database.
    if (!valid || changePasswordMode_) return valid;
    finishLogin(td_, user_, ui::editText(E_NEV));
    // The callback is optional and runs after finishLogin, so it finds the login completed.
    if (databaseMoved_ && AfterDatabaseSwitch) AfterDatabaseSwitch();
    return valid;
}

void TPasswordFM::FormShow() {
    // The choice starts on the database of the session.
    cb_db->setCurrentIndex(onSecondLoginDatabase(td_) ? 1 : 0);
    // Results of an earlier showing must not pass for a login in this one.
    nameFound_ = passwordRight_ = databaseMoved_ = false;
    user_ = {};
    for (QLineEdit* e : {E_JELSZO, E_UJ, E_UJ2}) e->clear();
    for (QWidget* w : std::initializer_list<QWidget*>{E_UJ, E_UJ2, L_UJ, L_UJ2})
        w->setVisible(changePasswordMode_);
    E_NEV->setText(ui::qs(proposedLoginName(td_, changePasswordMode_)));
    // The name is fixed during a password change, so the change applies to the proposed user only.
    E_NEV->setReadOnly(changePasswordMode_);
    if (changePasswordMode_) {
        setCaption("Jelszó megváltoztatása");
    } else {
        setCaption("Bejelentkezés a ZERIB programba");
        ensureBuiltInUsers(td_, BuiltInPasswords);
    }
    centreOnScreen();
    E_JELSZO->setFocus();
}

void TPasswordFM::OKBtnClick() {
    // Another database than the session's is checked on a connection of its own: nothing of
    // the session moves there before a login there succeeds, and a refused or cancelled form
    // leaves the session where it was. A password changes in the chosen database, and the
    // session stays.
    const bool second = cb_db->currentIndex() == 1;
    std::unique_ptr<db::Connection> other;
    // other stays null when the session is already connected to the chosen database; the check
    // then uses the session's own connection.
    if (!td_.db1.isConnected() || second != onSecondLoginDatabase(td_)) {
        other = connectLoginDatabase(td_, second);
        if (!other) return;
    }
    const UserTable users = other ? userTableOf(*other) : userTableOf(td_);
    if (other && !changePasswordMode_) ensureBuiltInUsers(users, BuiltInPasswords);
    // The outcome is stored before any complaint is shown, so a failed try also overwrites the
    // result of the one before it.
    const LoginCheck check = checkLogin(users, ui::editText(E_NEV), ui::editText(E_JELSZO));
    nameFound_ = check.NameFound;
    passwordRight_ = check.PasswordRight;
    user_ = check.User;
    const LoginComplaints complaints = complainAbout(check, ui::editText(E_JELSZO));
    if (!complaints.Name.empty()) {
        showUserMessage(complaints.Name);
        E_NEV->setFocus();
    }
    // When both name and password are complained about, both messages appear and the focus ends on
    // the password, as it is set last.
    if (!complaints.Password.empty()) {
        showUserMessage(complaints.Password);
        E_JELSZO->setFocus();
    }
    if (!nameFound_ || !passwordRight_) return;
    if (changePasswordMode_) {
        changePassword(users);
        return;
    }
    if (other) {
        // The checking connection is closed before the session moves. users was built on it and
        // must not be used from here on.
        other.reset();
        if (!moveSessionDatabase(td_, second)) {
            // The credentials were right, but the session could not move. The flags are withdrawn
            // so that ShowLogin does not report a login, and the form stays open.
            nameFound_ = passwordRight_ = false;
            return;
        }
        databaseMoved_ = true;
    }
    close();
}

// Called after the old password has passed the check. The form closes only when the new one was
// stored; otherwise it stays open, with the focus on the field that the check named, if any.
void TPasswordFM::changePassword(const UserTable& users) {
    const NewPasswordCheck check = checkNewPassword(ui::editText(E_UJ), ui::editText(E_UJ2));
    if (!check.Message.empty()) {
        showUserMessage(check.Message);
        if (check.Focus == NewPasswordCheck::Field::Fresh) E_UJ->setFocus();
        if (check.Focus == NewPasswordCheck::Field::Confirmed) E_UJ2->setFocus();
    } else if (storeNewPassword(users, user_.Kod, ui::editText(E_UJ))) {
        showUserMessage("A jelszó sikeresen módositva lett.");
        close();
    }
}

void TPasswordFM::CancelBtnClick() {
    // An earlier OK may have left both flags true, for instance when the old password was right
    // but the new one was refused. Clearing them makes ShowLogin return false.
    nameFound_ = passwordRight_ = false;
    close();
}

}  // namespace zerib::core
