/*
 * Checks a login name and password against the active rows of SZ_JUZER and keeps the session that
 * follows: a row in juzerlog and the user fields of Td. The functions taking a UserTable work on
 * the main connection or on one opened beside it, so a login can be checked on the other database
 * before moveSessionDatabase moves td.db1 there and finishLogin opens the session. LoginUserName
 * and LoginTime together find the open session row again, so the row has to be closed before
 * either of them changes.
 */
#include "Password.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/apphooks.h"
#include "core/dat.h"
#include "core/passwordhash.h"
#include "core/usermessage.h"
#include "platform/db/connection.h"
#include "platform/db/metadata.h"
#include "platform/db/statement.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"

namespace zerib::core {

namespace {

constexpr const char* kLastNameFile = "SZOT_user.ini";
constexpr const char* kDefaultName = "USER";

// A variable that is present but empty still wins; the fallback is for a missing one.
std::string environmentOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : fallback;
}

// What JELSZO keeps of a password: its salted hash, or the clear text in capitals in an older
// database whose column is too short for a hash and could not be widened at connect.
std::string storedPassword(const UserTable& users, const std::string& password) {
    // checkLogin folds the typed password the same way before it compares, so both sides must keep
    // using capitals or stored hashes stop matching.
    const std::string capitals = text::toUpper(password);
    return users.HashFits ? hashPassword(capitals) : capitals;
}

void insertUser(const UserTable& users, const char* kod, const char* nev,
                const std::string& password, const char* jogok) {
    db::Statement insert(users.Db,
                         "insert into SZ_JUZER (KOD, NEV, JELSZO, JOGOK, AKTIV) "
                         "values (:KOD, :NEV, :JELSZO, :JOGOK, :AKTIV)");
    insert.setParam("KOD", std::string(kod));
    insert.setParam("NEV", std::string(nev));
    insert.setParam("JELSZO", storedPassword(users, password));
    insert.setParam("JOGOK", std::string(jogok));
    // Both ensureBuiltInUsers and checkLogin look for AKTIV = 'I', so the new row can log in at
    // once.
    insert.setParam("AKTIV", std::string("I"));
    insert.execute();
}

// openSession writes this text to the row and keeps it in LoginTime, by which setSessionLogoutTime
// finds the row again.
std::string nowText() {
    return text::formatDateTime("yyyy.mm.dd hh:nn:ss", text::now());
}

// The logout time of the session row of the logged-in user (NULL: open again); nothing
// without a session row.
void setSessionLogoutTime(Td& td, const db::Value& logoutTime) {
    // Both are tested because takeBuiltInSessionUser sets a name without setting a login time.
    if (td.LoginUserName.empty() || td.LoginTime.empty()) return;
    db::Statement close(td.db1,
                        "update juzerlog set logouttime = :logouttime "
                        "where nev = :nev and logintime = :logintime");
    close.setParam("logouttime", logoutTime);
    close.setParam("nev", td.LoginUserName);
    close.setParam("logintime", td.LoginTime);
    close.execute();
}

// Gives the main connection the settings and connects it; a failed connect is reported
// through the error handler and leaves the connection closed.
bool connectMain(Td& td, const db::ConnectionSettings& settings) {
    // Closing comes first, so that the settings are replaced on a closed connection and the
    // connect below uses the new ones.
    td.db1.disconnect();
    td.db1.setSettings(settings);
    try {
        td.db1.connect();
    } catch (...) {
        ReportException(nullptr, std::current_exception());
        return false;
    }
    return true;
}

// A negative index stands for a column this database's table does not have; it reads as empty text
// instead of being passed to value().
std::string columnText(const db::Statement& row, int index) {
    return index < 0 ? std::string() : row.value(index).asString();
}

}  // namespace

BuiltInUserPasswords readBuiltInUserPasswords() {
    BuiltInUserPasswords passwords;
    passwords.Vantu = environmentOr("ZERIB_BUILTIN_VANTU_PASSWORD", passwords.Vantu);
    passwords.User = environmentOr("ZERIB_BUILTIN_USER_PASSWORD", passwords.User);
    return passwords;
}

UserTable userTableOf(Td& td) {
    return {td.db1, td.LoginNameWidth, td.PasswordHashFits};
}

// A column whose definition is not found gets width 0. For NEV this switches off the length test
// of checkLogin; for JELSZO it counts as wide enough for a hash.
UserTable userTableOf(db::Connection& connection) {
    const auto width = [&connection](const char* column) {
        const std::optional<db::ColumnDef> info = db::columnInfo(connection, "SZ_JUZER", column);
        return info ? info->charLength : 0;
    };
    const int passwordWidth = width("JELSZO");
    return {connection, width("NEV"), passwordWidth == 0 || passwordWidth >= kStoredPasswordWidth};
}

bool ensureBuiltInUsers(Td& td, const BuiltInUserPasswords& passwords) {
    return ensureBuiltInUsers(userTableOf(td), passwords);
}

bool ensureBuiltInUsers(const UserTable& users, const BuiltInUserPasswords& passwords) {
    // One active user is enough to leave the table alone; inactive rows do not count, so a table
    // of inactive users only still gets the two built-in ones.
    db::Statement active(users.Db, "Select first 1 KOD from sz_juzer where aktiv='I'");
    active.open();
    const bool any = active.fetch();
    active.close();
    if (any) return false;
    insertUser(users, "VNT", "VANTU", passwords.Vantu, "9W");
    insertUser(users, "USR", "USER", passwords.User, "W");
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
    return checkLogin(userTableOf(td), name, password);
}

// The result fills up in stages: both flags stay false without a row, and User is filled as soon
// as the name matches, even when the password then proves wrong. Callers must therefore test
// PasswordRight before they use User.
LoginCheck checkLogin(const UserTable& users, const std::string& name,
                      const std::string& password) {
    LoginCheck check;
    // A name longer than the column names nobody; the engine would refuse to compare it.
    if (users.NameWidth > 0 &&
        text::decodeUtf8(name).size() > static_cast<std::size_t>(users.NameWidth))
        return check;
    db::Statement lookUp(users.Db, "Select * from sz_juzer where aktiv='I' and nev=:nev");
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
    // A user without a desk of their own (NULL) has the empty desk, not the previous user's.
    user.HasPenztar = penztar >= 0;
    user.Penztar = columnText(lookUp, penztar);
    const int raktar = lookUp.fieldIndex("RAKTAR");
    user.HasRaktar = raktar >= 0;
    user.Raktar = columnText(lookUp, raktar);
    // Everything needed from the row has been copied by now, so the query is closed before the
    // update below touches the same table.
    lookUp.close();

    const std::string typed = text::toUpper(password);
    if (isPasswordHash(stored)) {
        check.PasswordRight = passwordMatchesHash(stored, typed);
    } else if (text::toUpper(stored) == typed) {
        check.PasswordRight = true;
        // The column cannot take a hash, so the row keeps its clear text and the login still
        // counts.
        if (!users.HashFits) return check;
        // The condition on JELSZO limits the update to a row that still holds the text just
        // checked; a password changed in between is not overwritten with the hash of the old one.
        db::Statement rehash(users.Db,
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
    setSessionLogoutTime(td, db::Value(now));
    db::Statement open(td.db1, "Insert into juzerlog (nev, logintime) values (:nev, :logintime)");
    open.setParam("nev", user.Nev);
    open.setParam("logintime", now);
    open.execute();
    // The globals follow only after the insert. The previous row was closed above through the old
    // name and time, and an insert that throws leaves these fields as they were.
    td.LoginTime = now;
    td.LoginUserName = user.Nev;
    td.UserRights = user.Jogok;
    td.LoginUserCode = user.Kod;
    // Without a PENZTAR column the desk set earlier stays. The warehouse below differs: a missing
    // column or a blank value falls back to the company's RAKTAR.
    if (user.HasPenztar) td.UserCashDesk = user.Penztar;
    td.UserWarehouse =
        user.HasRaktar && !text::trim(user.Raktar).empty() ? user.Raktar : td.CegValue("RAKTAR");
}

bool storeNewPassword(Td& td, const std::string& kod, const std::string& newPassword) {
    return storeNewPassword(userTableOf(td), kod, newPassword);
}

bool storeNewPassword(const UserTable& users, const std::string& kod,
                      const std::string& newPassword) {
    db::Statement update(users.Db, "UPDATE SZ_JUZER SET JELSZO = :ujjelszo WHERE KOD = :kod");
    // Trimmed as in checkNewPassword, so what is stored is the text that was compared there.
    update.setParam("ujjelszo", storedPassword(users, text::trim(newPassword)));
    update.setParam("kod", kod);
    // No changed row means that no user has this KOD.
    return update.execute() > 0;
}

std::string lastLoginName(const std::string& workPath) {
    std::error_code error;
    if (workPath.empty() || !std::filesystem::is_directory(workPath, error)) return kDefaultName;
    const std::filesystem::path file = std::filesystem::path(workPath) / kLastNameFile;
    // The temporary stream is destroyed at the end of this statement, so the file is written and
    // closed before it is opened for reading below.
    if (!std::filesystem::exists(file, error)) std::ofstream(file) << kDefaultName << "\n";
    // A file that is empty or cannot be read gives an empty name, not "USER".
    std::ifstream in(file);
    std::string name;
    std::getline(in, name);
    // A file with CRLF line ends read without translation leaves the '\r' at the end of the name.
    if (!name.empty() && name.back() == '\r') name.pop_back();
    return name;
}

void saveLastLoginName(const std::string& workPath, const std::string& name) {
    std::error_code error;
    if (workPath.empty() || !std::filesystem::is_directory(workPath, error)) return;
    // The proposal of the next login only; a file that cannot be written is no failure.
    std::ofstream(std::filesystem::path(workPath) / kLastNameFile) << name << "\n";
}

LoginComplaints complainAbout(const LoginCheck& check, const std::string& typedPassword) {
    LoginComplaints complaints;
    if (!check.NameFound) complaints.Name = "Hibás belépési név.";
    if (check.NameFound ? !check.PasswordRight : !typedPassword.empty())
        complaints.Password = "Hibás jelszó.";
    return complaints;
}

std::string proposedLoginName(const Td& td, bool changePassword) {
    // The own password is the logged-in user's: the proposal of the file may name another.
    if (changePassword && !td.LoginUserName.empty()) return td.LoginUserName;
    return lastLoginName(td.WorkPath);
}

// The name is saved as it was typed, not as NEV holds it, and only after the session was opened,
// so a failure there leaves the old proposal in place.
void finishLogin(Td& td, const LoginUser& user, const std::string& typedName) {
    openSession(td, user);
    saveLastLoginName(td.WorkPath, typedName);
}

NewPasswordCheck checkNewPassword(const std::string& fresh, const std::string& confirmed) {
    using Field = NewPasswordCheck::Field;
    if (text::trim(fresh).empty()) return {"Kérem adja meg az új jelszót !", Field::Fresh};
    if (text::trim(confirmed).empty())
        return {"Kérem erősitse meg az új jelszót !", Field::Confirmed};
    // Blanks at either end do not count as a difference: "abc " and "abc" agree. On a mismatch
    // neither field is singled out.
    if (text::trim(fresh) != text::trim(confirmed))
        return {"Az új és a megerősitett jelszó eltérő!", Field::None};
    return {};
}

db::ConnectionSettings loginDatabaseSettings(const Td& td, bool second) {
    const std::string& path = second ? td.DatabasePath2 : td.DatabasePath;
    const std::string& alias = second ? td.DbAlias2 : td.DbAlias;
    // Starting from the main connection's settings keeps all the others equal; only database, user
    // and password are replaced. An empty path falls back to the alias.
    db::ConnectionSettings settings = td.db1.settings();
    settings.database = path.empty() ? alias : path;
    settings.user = td.DatabaseUser;
    settings.password = td.DatabasePassword;
    return settings;
}

// The databases are compared by their configured text. When both entries name the same one, or the
// second is not configured, the answer is false.
bool onSecondLoginDatabase(const Td& td) {
    const std::string second = loginDatabaseSettings(td, true).database;
    return !second.empty() && td.db1.settings().database == second &&
           second != loginDatabaseSettings(td, false).database;
}

std::unique_ptr<db::Connection> connectLoginDatabase(const Td& td, bool second) {
    auto connection = std::make_unique<db::Connection>("login");
    connection->setSettings(loginDatabaseSettings(td, second));
    try {
        connection->connect();
    } catch (...) {
        ReportException(nullptr, std::current_exception());
        return nullptr;
    }
    return connection;
}

// The order matters: the row is closed while td.db1 is still on the old database, and LoginTime is
// cleared so that openSession does not look for that row in the new one. If the way back fails
// too, the connection stays closed and LoginTime empty.
bool moveSessionDatabase(Td& td, bool second) {
    const db::ConnectionSettings previous = td.db1.settings();
    const std::string loginTime = td.LoginTime;
    if (td.db1.isConnected()) setSessionLogoutTime(td, db::Value(nowText()));
    td.LoginTime.clear();
    if (connectMain(td, loginDatabaseSettings(td, second))) return true;
    if (connectMain(td, previous)) {
        // The time must be restored before the call below, which would otherwise find no session
        // row to open again.
        td.LoginTime = loginTime;
        setSessionLogoutTime(td, db::Value());
    }
    return false;
}

}  // namespace zerib::core
