#include "Password.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/apphooks.h"
#include "core/dat.h"
#include "core/passwordhash.h"
#include "core/usermessage.h"
#include "platform/db/statement.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/qtext.h"

namespace zerib::core {

namespace {

constexpr const char* kLastNameFile = "SZOT_user.ini";
constexpr const char* kDefaultName = "USER";

std::string environmentOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : fallback;
}

void insertUser(Td& td, const char* kod, const char* nev, const std::string& password,
                const char* jogok) {
    db::Statement insert(td.db1,
                         "insert into SZ_JUZER (KOD, NEV, JELSZO, JOGOK, AKTIV) "
                         "values (:KOD, :NEV, :JELSZO, :JOGOK, :AKTIV)");
    insert.setParam("KOD", std::string(kod));
    insert.setParam("NEV", std::string(nev));
    insert.setParam("JELSZO", hashPassword(text::toUpper(password)));
    insert.setParam("JOGOK", std::string(jogok));
    insert.setParam("AKTIV", std::string("I"));
    insert.execute();
}

std::string nowText() {
    return text::formatDateTime("yyyy.mm.dd hh:nn:ss", text::now());
}

std::string columnText(const db::Statement& row, int index) {
    return index < 0 ? std::string() : row.value(index).asString();
}

Td& dataModule() {
    if (!d) throw std::logic_error("The login works on the data module");
    return *d;
}

QLabel* label(const char* name, const char* caption, QWidget* parent) {
    auto* l = new QLabel(QString::fromUtf8(caption), parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

QLineEdit* edit(const char* name, bool secret, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    ui::setCharCase(e, ui::CharCase::Upper);
    if (secret) e->setEchoMode(QLineEdit::Password);
    ui::moveFocusWithKeys(e);
    return e;
}

QPushButton* button(const char* name, const char* caption, QWidget* parent) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

std::string textOf(const QLineEdit* e) {
    return ui::utf8(e->text());
}

}  // namespace

BuiltInUserPasswords readBuiltInUserPasswords() {
    BuiltInUserPasswords passwords;
    passwords.Vantu = environmentOr("ZERIB_BUILTIN_VANTU_PASSWORD", passwords.Vantu);
    passwords.User = environmentOr("ZERIB_BUILTIN_USER_PASSWORD", passwords.User);
    return passwords;
}

bool ensureBuiltInUsers(Td& td, const BuiltInUserPasswords& passwords) {
    db::Statement active(td.db1, "Select first 1 KOD from sz_juzer where aktiv='I'");
    active.open();
    const bool any = active.fetch();
    active.close();
    if (any) return false;
    insertUser(td, "VNT", "VANTU", passwords.Vantu, "9W");
    insertUser(td, "USR", "USER", passwords.User, "W");
    return true;
}

void takeBuiltInSessionUser(Td& td) {
    td.LoginUserName = "VANTU";
    td.LoginUserCode = "VNT";
    td.UserRights = "W9N" + td.PriceEditRight;
    td.UserWarehouse = td.CegValue("RAKTAR");
    td.UserCashDesk = "*";
}

LoginCheck checkLogin(Td& td, const std::string& name, const std::string& password) {
    LoginCheck check;
    db::Statement lookUp(td.db1, "Select * from sz_juzer where aktiv='I' and nev=:nev");
    lookUp.setParam("nev", name);
    lookUp.open();
    if (!lookUp.fetch()) return check;
    check.NameFound = true;
    const std::string stored = columnText(lookUp, lookUp.fieldIndex("JELSZO"));
    LoginUser& user = check.User;
    user.Kod = columnText(lookUp, lookUp.fieldIndex("KOD"));
    user.Nev = text::trim(columnText(lookUp, lookUp.fieldIndex("NEV")));
    user.Jogok = text::trim(columnText(lookUp, lookUp.fieldIndex("JOGOK")));
    const int penztar = lookUp.fieldIndex("PENZTAR");
    user.HasPenztar = penztar >= 0 && !lookUp.value(penztar).isNull();
    user.Penztar = columnText(lookUp, penztar);
    const int raktar = lookUp.fieldIndex("RAKTAR");
    user.HasRaktar = raktar >= 0;
    user.Raktar = columnText(lookUp, raktar);
    lookUp.close();

    const std::string typed = text::toUpper(password);
    if (isPasswordHash(stored)) {
        check.PasswordRight = passwordMatchesHash(stored, typed);
    } else if (text::toUpper(stored) == typed) {
        check.PasswordRight = true;
        db::Statement rehash(td.db1,
                             "update SZ_JUZER set JELSZO = :hash where KOD = :kod and "
                             "JELSZO = :stored");
        rehash.setParam("hash", hashPassword(typed));
        rehash.setParam("kod", user.Kod);
        rehash.setParam("stored", stored);
        rehash.execute();
    }
    return check;
}

void openSession(Td& td, const LoginUser& user) {
    const std::string now = nowText();
    // A later login ends the previous user's session instead of taking its row over, so the
    // session table keeps who was logged in when.
    if (!td.LoginUserName.empty() && !td.LoginTime.empty()) {
        db::Statement close(td.db1,
                            "update juzerlog set logouttime = :logouttime "
                            "where nev = :nev and logintime = :logintime");
        close.setParam("logouttime", now);
        close.setParam("nev", td.LoginUserName);
        close.setParam("logintime", td.LoginTime);
        close.execute();
    }
    db::Statement open(td.db1, "Insert into juzerlog (nev, logintime) values (:nev, :logintime)");
    open.setParam("nev", user.Nev);
    open.setParam("logintime", now);
    open.execute();
    td.LoginTime = now;
    td.LoginUserName = user.Nev;
    td.UserRights = user.Jogok;
    td.LoginUserCode = user.Kod;
    if (user.HasPenztar) td.UserCashDesk = user.Penztar;
    td.UserWarehouse =
        user.HasRaktar && !text::trim(user.Raktar).empty() ? user.Raktar : td.CegValue("RAKTAR");
}

bool storeNewPassword(Td& td, const std::string& kod, const std::string& newPassword) {
    db::Statement update(td.db1, "UPDATE SZ_JUZER SET JELSZO = :ujjelszo WHERE KOD = :kod");
    update.setParam("ujjelszo", hashPassword(text::toUpper(text::trim(newPassword))));
    update.setParam("kod", kod);
    return update.execute() > 0;
}

std::string lastLoginName(const std::string& workPath) {
    std::error_code error;
    if (workPath.empty() || !std::filesystem::is_directory(workPath, error)) return kDefaultName;
    const std::filesystem::path file = std::filesystem::path(workPath) / kLastNameFile;
    if (!std::filesystem::exists(file, error)) std::ofstream(file) << kDefaultName << "\n";
    std::ifstream in(file);
    std::string name;
    std::getline(in, name);
    if (!name.empty() && name.back() == '\r') name.pop_back();
    return name;
}

void saveLastLoginName(const std::string& workPath, const std::string& name) {
    std::error_code error;
    if (workPath.empty() || !std::filesystem::is_directory(workPath, error)) return;
    // The proposal of the next login only; a file that cannot be written is no failure.
    std::ofstream(std::filesystem::path(workPath) / kLastNameFile) << name << "\n";
}

TPasswordFM::TPasswordFM() : Form("PasswordFM") {
    setCaption("Bejelentkezés a ZERIB programba");
    setBorderStyle(ui::BorderStyle::Dialog);
    setBorderIcons(false);

    auto* body = new QWidget(this);
    setCentralWidget(body);
    auto* column = new QVBoxLayout(body);
    column->setSizeConstraint(QLayout::SetFixedSize);
    auto* grid = new QGridLayout;
    L_NEV = label("L_NEV", " Név:", body);
    E_NEV = edit("E_NEV", false, body);
    L_JELSZO = label("L_JELSZO", " Jelszó:", body);
    E_JELSZO = edit("E_JELSZO", true, body);
    L_UJ = label("L_UJ", " Új jelszó:", body);
    E_UJ = edit("E_UJ", true, body);
    L_UJ2 = label("L_UJ2", " Új jelszó megerősitése:", body);
    E_UJ2 = edit("E_UJ2", true, body);
    L_DB = label("L_DB", " Adatbázis:", body);
    cb_db = new QComboBox(body);
    cb_db->setObjectName("cb_db");
    cb_db->addItem(QString::fromUtf8("Aktuális évi helyi Zerib"));
    cb_db->addItem(QString::fromUtf8("Brasol budapesti Zerib"));
    const std::pair<QLabel*, QWidget*> rows[] = {
        {L_NEV, E_NEV}, {L_JELSZO, E_JELSZO}, {L_UJ, E_UJ}, {L_UJ2, E_UJ2}, {L_DB, cb_db}};
    int row = 0;
    for (const auto& [caption, control] : rows) {
        grid->addWidget(caption, row, 0);
        grid->addWidget(control, row++, 1);
    }
    column->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    OKBtn = button("OKBtn", "&OK", body);
    OKBtn->setDefault(true);
    CancelBtn = button("CancelBtn", "&Mégse", body);
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    column->addLayout(buttons);

    ui::onClick(OKBtn, [this](QObject*) { OKBtnClick(); });
    ui::onClick(CancelBtn, [this](QObject*) { CancelBtnClick(); });
    setBackButton(CancelBtn);
}

bool TPasswordFM::ShowLogin(bool ChangePassword) {
    changePasswordMode_ = ChangePassword;
    showModal();
    const bool valid = nameFound_ && passwordRight_;
    if (valid && !changePasswordMode_) {
        Td& td = dataModule();
        openSession(td, user_);
        saveLastLoginName(td.WorkPath, textOf(E_NEV));
    }
    return valid;
}

void TPasswordFM::FormShow() {
    databaseItemAtShow_ = cb_db->currentIndex();
    nameFound_ = passwordRight_ = false;
    user_ = {};
    for (QLineEdit* e : {E_JELSZO, E_UJ, E_UJ2}) e->clear();
    for (QWidget* w : std::initializer_list<QWidget*>{E_UJ, E_UJ2, L_UJ, L_UJ2})
        w->setVisible(changePasswordMode_);
    Td& td = dataModule();
    // The own password is the logged-in user's: the proposal of the file may name another.
    const bool ownName = changePasswordMode_ && !td.LoginUserName.empty();
    E_NEV->setText(ui::qs(ownName ? td.LoginUserName : lastLoginName(td.WorkPath)));
    E_NEV->setReadOnly(changePasswordMode_);
    if (changePasswordMode_) {
        setCaption("Jelszó megváltoztatása");
    } else {
        setCaption("Bejelentkezés a ZERIB programba");
        ensureBuiltInUsers(td, BuiltInPasswords);
    }
    centreOnScreen();
    E_JELSZO->setFocus();
}

void TPasswordFM::OKBtnClick() {
    if (cb_db->currentIndex() != databaseItemAtShow_ && !switchDatabase()) return;
    const LoginCheck check = checkLogin(dataModule(), textOf(E_NEV), textOf(E_JELSZO));
    nameFound_ = check.NameFound;
    passwordRight_ = check.PasswordRight;
    user_ = check.User;
    if (!nameFound_) {
        showUserMessage("Hibás belépési név.");
        E_NEV->setFocus();
    }
    // Without a row the password is compared with nothing: only an empty field matches it.
    if (nameFound_ ? !passwordRight_ : !E_JELSZO->text().isEmpty()) {
        showUserMessage("Hibás jelszó.");
        E_JELSZO->setFocus();
    }
    if (!nameFound_ || !passwordRight_) return;
    if (changePasswordMode_)
        changePassword();
    else
        close();
}

void TPasswordFM::changePassword() {
    const std::string fresh = text::trim(textOf(E_UJ));
    const std::string confirmed = text::trim(textOf(E_UJ2));
    if (fresh.empty()) {
        showUserMessage("Kérem adja meg az új jelszót !");
        E_UJ->setFocus();
    } else if (confirmed.empty()) {
        showUserMessage("Kérem erősitse meg az új jelszót !");
        E_UJ2->setFocus();
    } else if (fresh != confirmed) {
        showUserMessage("Az új és a megerősitett jelszó eltérő!");
    } else if (storeNewPassword(dataModule(), user_.Kod, fresh)) {
        showUserMessage("A jelszó sikeresen módositva lett.");
        close();
    }
}

void TPasswordFM::CancelBtnClick() {
    nameFound_ = passwordRight_ = false;
    close();
}

bool TPasswordFM::switchDatabase() {
    Td& td = dataModule();
    const bool second = cb_db->currentIndex() == 1;
    const std::string& path = second ? td.DatabasePath2 : td.DatabasePath;
    const std::string& alias = second ? td.DbAlias2 : td.DbAlias;
    td.db1.disconnect();
    db::ConnectionSettings settings = td.db1.settings();
    settings.database = path.empty() ? alias : path;
    settings.user = td.DatabaseUser;
    settings.password = td.DatabasePassword;
    td.db1.setSettings(settings);
    try {
        td.db1.connect();
    } catch (...) {
        ReportException(nullptr, std::current_exception());
        return false;
    }
    databaseItemAtShow_ = cb_db->currentIndex();
    if (AfterDatabaseSwitch) AfterDatabaseSwitch();
    return true;
}

}  // namespace zerib::core
