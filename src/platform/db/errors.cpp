/*
 * Turns a Firebird status vector into an EngineError and sorts its codes for the callers.
 * fromStatus collects the codes and the first error's arguments, asks the client library for the
 * text, SQLSTATE and SQLCODE, and rewrites the first message line for NOT NULL and foreign key
 * errors. The constructor derives the engine code once, while category and isConnectionLost scan
 * the stored codes at each call.
 */
#include "errors.h"

#include <ibase.h>

#include <algorithm>
#include <optional>

namespace zerib::db {

namespace {

// "\"T\".\"KOD\"" -> table T, column KOD; a bare "KOD" is a column alone.
void splitQualifiedColumn(const std::string& text, std::string& table, std::string& column) {
    std::string s = text;
    // The separator is quote, dot, quote. In "T"."KOD" it is found at index 2, which leaves "T and
    // KOD" with one stray quote each; unquote removes those. Without a separator, table is left
    // untouched.
    auto dot = s.find("\".\"");
    if (dot != std::string::npos) {
        table = s.substr(0, dot);
        column = s.substr(dot + 3);
    } else {
        column = s;
    }
    auto unquote = [](std::string& v) { v.erase(std::remove(v.begin(), v.end(), '"'), v.end()); };
    unquote(table);
    unquote(column);
}

int engineCodeOf(const std::vector<std::intptr_t>& codes) {
    // Codes without a translation are skipped, so a general code in front does not hide a key
    // violation behind it. An empty list gives ServerSqlError.
    for (auto c : codes) {
        switch (c) {
            case isc_unique_key_violation:
            case isc_no_dup:
                return KeyViolation;
            case isc_not_valid:
            case isc_not_valid_for:
                return RequiredField;
            case isc_foreign_key:
                return MasterRecord;
            default:
                break;
        }
    }
    return ServerSqlError;
}

// The network and shutdown errors that end an attachment.
bool isLostConnectionCode(std::intptr_t c) {
    switch (c) {
        case isc_network_error:
        case isc_net_read_err:
        case isc_net_write_err:
        case isc_lost_db_connection:
        case isc_att_shutdown:
        case isc_shutdown:
        case isc_conn_lost:
            return true;
        default:
            return false;
    }
}

// Covers more than engineCodeOf: a CHECK constraint or a lock conflict has a category here but is
// plain ServerSqlError there. An empty result lets category() try the next code.
std::optional<ErrorCategory> categoryOfCode(std::intptr_t c) {
    switch (c) {
        case isc_unique_key_violation:
        case isc_no_dup:
            return ErrorCategory::UniqueViolation;
        case isc_foreign_key:
            return ErrorCategory::ForeignKeyViolation;
        case isc_not_valid:
        case isc_not_valid_for:
        case isc_check_constraint:
            return ErrorCategory::CheckViolation;
        case isc_update_conflict:
        case isc_deadlock:
        case isc_lock_conflict:
        case isc_lock_timeout:
            return ErrorCategory::LockConflict;
        case isc_no_priv:
            return ErrorCategory::Privilege;
        default:
            return std::nullopt;
    }
}

}  // namespace

// The base class is initialised before the member, so the message has copied the statement by the
// time it is moved.
TransactionControlRefused::TransactionControlRefused(std::string statement)
    : DatabaseError(
          "Tranzakciót csak a Transaction kezdhet és zárhat le, ez az utasítás nem "
          "futtatható: " +
          statement),
      statement_(std::move(statement)) {}

// engineCode_ reads the member codes_, because the parameter has already been moved from. This
// relies on codes_ being declared before engineCode_ in the class.
EngineError::EngineError(std::vector<std::intptr_t> codes, int sqlCode, std::string sqlState,
                         std::string serverMessage)
    : DatabaseError(serverMessage),
      codes_(std::move(codes)),
      sqlCode_(sqlCode),
      sqlState_(std::move(sqlState)),
      serverMessage_(std::move(serverMessage)),
      engineCode_(engineCodeOf(codes_)) {}

bool EngineError::hasCode(std::intptr_t code) const {
    return std::find(codes_.begin(), codes_.end(), code) != codes_.end();
}

bool EngineError::isConnectionLost() const {
    // The SQLCODE alone is enough here, even when no listed code matches.
    return sqlCode_ == -902 || std::any_of(codes_.begin(), codes_.end(), isLostConnectionCode);
}

ErrorCategory EngineError::category() const {
    // The whole list is searched first, so isc_deadlock followed by isc_net_read_err gives
    // ConnectionLost, not LockConflict.
    if (std::any_of(codes_.begin(), codes_.end(), isLostConnectionCode))
        return ErrorCategory::ConnectionLost;
    for (auto c : codes_)
        if (auto category = categoryOfCode(c)) return *category;
    return ErrorCategory::Other;
}

EngineError EngineError::fromStatus(const std::intptr_t* status) {
    std::vector<std::intptr_t> codes;
    std::vector<std::string> args;  // string arguments of the first error, as the engine gave them
    // The vector is read as pairs of kind and value up to isc_arg_end, so each step must consume
    // whole entries or the following kinds would be misread.
    for (const std::intptr_t* p = status; *p != isc_arg_end;) {
        auto kind = *p++;
        auto value = *p++;
        if (kind == isc_arg_gds) {
            // A second code makes codes.size() 2, which shuts out the strings of later errors.
            codes.push_back(value);
        } else if (kind == isc_arg_string && codes.size() == 1) {
            args.emplace_back(reinterpret_cast<const char*>(value));
        } else if (kind == isc_arg_cstring) {
            ++p;  // a counted string takes one more slot
        }
    }

    std::string message;
    char buffer[1024];
    // fb_interpret advances the pointer it is given, so it gets a copy; status must still point to
    // the start for the calls below.
    const ISC_STATUS* cursor = status;
    while (fb_interpret(buffer, sizeof buffer, &cursor) > 0) {
        if (!message.empty()) message += '\n';
        message += buffer;
    }
    // Five characters of SQLSTATE and the closing zero.
    char state[6] = {};
    fb_sqlstate(state, status);
    int sqlCode = static_cast<int>(isc_sqlcode(status));

    std::string table, column;
    std::string firstLine;
    if (!codes.empty()) {
        auto first = codes.front();
        // Here the column is the second argument and the value the third. With "T"."KOD" and ***
        // null *** the table becomes T and the line reads: validation error for column KOD, value
        // "*** null ***". A missing value leaves empty quotes.
        if (first == isc_not_valid_for && args.size() >= 2) {
            splitQualifiedColumn(args[1], table, column);
            firstLine = "validation error for column " + column + ", value \"" +
                        (args.size() >= 3 ? args[2] : std::string()) + "\"";
        } else if (first == isc_not_valid && !args.empty()) {
            // For this code the column comes first and the value second.
            splitQualifiedColumn(args[0], table, column);
            firstLine = "validation error for column " + column + ", value \"" +
                        (args.size() >= 2 ? args[1] : std::string()) + "\"";
        } else if (first == isc_foreign_key && args.size() >= 2) {
            // The table name is used as the engine gave it, and the column stays empty.
            table = args[1];
            firstLine = "violation of FOREIGN KEY constraint \"" + args[0] + "\" on table " + table;
        }
    }
    if (!firstLine.empty()) {
        // Only the first line is replaced. substr(eol) starts at the line break itself, so the
        // remaining lines follow unchanged.
        auto eol = message.find('\n');
        message = firstLine + (eol == std::string::npos ? std::string() : message.substr(eol));
    }

    EngineError e(std::move(codes), sqlCode, state, std::move(message));
    e.tableName_ = std::move(table);
    e.columnName_ = std::move(column);
    return e;
}

}  // namespace zerib::db
