#pragma once

#include <string_view>

// The columns of the schema that hold secrets: passwords, password hashes and the scrambled
// passwords of the servers. Tools that show what a user asks for by free SQL never read them.
// A new secret column of the schema belongs here.
namespace zerib::core {

struct SecretColumn {
    std::string_view table;
    std::string_view column;
};

inline constexpr SecretColumn kSecretColumns[] = {
    {"SZ_JUZER", "JELSZO"},    // the users' password hashes (clear text on old rows)
    {"DBASES", "DBPW"},        // the passwords of the query builder's databases
    {"CEG", "FTPPWDID"},       // the update server's password, scrambled
    {"CEG", "FTP_PASSWORD"},   // the update server's password, older column
    {"CEG", "FTPUPWDID"},      // the upload server's password, scrambled
};

inline bool IsSecretColumnName(std::string_view column) {
    for (const SecretColumn& s : kSecretColumns)
        if (s.column == column) return true;
    return false;
}

inline bool IsSecretColumn(std::string_view table, std::string_view column) {
    for (const SecretColumn& s : kSecretColumns)
        if (s.table == table && s.column == column) return true;
    return false;
}

inline bool HasSecretColumn(std::string_view table) {
    for (const SecretColumn& s : kSecretColumns)
        if (s.table == table) return true;
    return false;
}

}  // namespace zerib::core
