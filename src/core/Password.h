#pragma once

#include <functional>
#include <memory>
#include <string>

namespace zerib::db {
class Connection;
struct ConnectionSettings;
}  // namespace zerib::db

namespace zerib::core {

class Td;

// The user table a login is checked in: the main connection's, or that of the login form's
// other database, opened beside it for the check alone; with what its columns allow.
struct UserTable {
    db::Connection& Db;
    int NameWidth = 0;     // characters of NEV; 0 when unknown
    bool HashFits = true;  // JELSZO holds a salted hash
};
// The main connection's, with what its connect probed.
UserTable userTableOf(Td& td);
// That of another connection, probed now.
UserTable userTableOf(db::Connection& connection);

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
bool ensureBuiltInUsers(const UserTable& users, const BuiltInUserPasswords& passwords);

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
LoginCheck checkLogin(const UserTable& users, const std::string& name, const std::string& password);

// Opens the session of a checked user: a later login of the run closes the session row of
// the previous user, then a row of its own is written; the session globals follow the user.
void openSession(Td& td, const LoginUser& user);

// Replaces the password of the user whose KOD is given by the hash of the new password in
// capitals; true when a row changed.
bool storeNewPassword(Td& td, const std::string& kod, const std::string& newPassword);
bool storeNewPassword(const UserTable& users, const std::string& kod,
                      const std::string& newPassword);

// "SZOT_user.ini" of the work folder: the name proposed at login ("USER" without the folder;
// the file is created with "USER" when the folder has none), and the name saved after it.
std::string lastLoginName(const std::string& workPath);
void saveLastLoginName(const std::string& workPath, const std::string& name);

// What the login form tells the user about one check; empty texts when that field is right.
// Without a row the password is compared with nothing: only an empty field matches it.
struct LoginComplaints {
    std::string Name;      // "Hibás belépési név."
    std::string Password;  // "Hibás jelszó."
};
LoginComplaints complainAbout(const LoginCheck& check, const std::string& typedPassword);

// The name the login form proposes: the logged-in user's own when the password is changed,
// else the name saved after the last login.
std::string proposedLoginName(const Td& td, bool changePassword);

// The session of a valid login, and the name kept for the next login's proposal.
void finishLogin(Td& td, const LoginUser& user, const std::string& typedName);

// The new password and its confirmation before they are stored: the message and the field
// the user has to correct; an empty message when they may be stored.
struct NewPasswordCheck {
    enum class Field { None, Fresh, Confirmed };
    std::string Message;
    Field Focus = Field::None;
};
NewPasswordCheck checkNewPassword(const std::string& fresh, const std::string& confirmed);

// The login form's two databases: the first or the second configured one, with the main
// connection's user and password.
db::ConnectionSettings loginDatabaseSettings(const Td& td, bool second);
// Whether the main connection is on the second one (the form's item 1).
bool onSecondLoginDatabase(const Td& td);
// A connection of its own to one of them, where a login is checked before anything of the
// session moves there. A failed connect is reported through the error handler; nullptr then.
std::unique_ptr<db::Connection> connectLoginDatabase(const Td& td, bool second);
// Moves the main connection to one of them for a login that succeeded there: the session row
// of the user logged in so far is closed in the database it is in, and the new user's session
// opens in the other one (finishLogin). A failed connect is reported through the error handler
// and brings the connection and the session row back to the database they were in; false then.
bool moveSessionDatabase(Td& td, bool second);

}  // namespace zerib::core
