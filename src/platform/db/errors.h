#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace zerib {

// Stops the current action without a message: validation that already told the user,
// a cancelled question. No error handler reports it.
class SilentAbort : public std::exception {
  public:
    const char* what() const noexcept override { return "SilentAbort"; }
};

}  // namespace zerib

namespace zerib::db {

// A failure of the database layer itself: an unknown parameter or field, a statement used
// in the wrong way, a value that does not convert.
class DatabaseError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class ConversionError : public DatabaseError {
  public:
    using DatabaseError::DatabaseError;
};

// A statement that would start or end a transaction by itself (COMMIT, ROLLBACK, SET
// TRANSACTION, SAVEPOINT, RELEASE SAVEPOINT): transactions begin and end only through
// Transaction. statement() names the refused kind.
class TransactionControlRefused : public DatabaseError {
  public:
    explicit TransactionControlRefused(std::string statement);
    const std::string& statement() const { return statement_; }

  private:
    std::string statement_;
};

// A statement a connection's guard (Connection::setStatementGuard) did not let run: what()
// is the Hungarian message naming the refused kind, or the bound of size or depth the text
// exceeds (sqlbounds.h).
class StatementKindRefused : public DatabaseError {
  public:
    using DatabaseError::DatabaseError;
};

// The engine error codes that the row-write protocol and the error handler translate into
// their Hungarian texts.
enum EngineCode : int {
    KeyViolation = 9729,    // unique or primary key
    RequiredField = 9732,   // NOT NULL column left empty
    MasterRecord = 9733,    // foreign key: master row missing, or the row is still referenced
    ServerSqlError = 13059  // any other error raised by the server
};

// What kind of failure an engine error is, for code that reacts to it (retry a lock conflict,
// reconnect after a lost connection) rather than only shows it.
enum class ErrorCategory {
    ConnectionLost,       // the attachment or the network to the server is gone
    UniqueViolation,      // a unique or primary key already has the value
    ForeignKeyViolation,  // master row missing, or the row is still referenced
    CheckViolation,       // a CHECK constraint or a NOT NULL column refused the value
    LockConflict,         // another transaction holds or has changed the row: update conflict,
                          // deadlock, lock time-out, a NO WAIT lock refused
    Privilege,            // the user lacks the right for the table, procedure or operation
    Other                 // any other statement error
};

// An error reported by Firebird. serverMessage() is the engine's text, one status line per
// line, in the shapes the translations cut their details from:
//   RequiredField: "validation error for column KOD, value "*** null ***""
//                  (the column starts after the fourth blank and ends before the first comma)
//   MasterRecord:  "violation of FOREIGN KEY constraint "FK_X" on table FORGFEJ"
//                  (the referencing table follows "table ")
//   ServerSqlError: deadlocks and update conflicts name "deadlock", check constraints "CHECK".
class EngineError : public DatabaseError {
  public:
    EngineError(std::vector<std::intptr_t> codes, int sqlCode, std::string sqlState,
                std::string serverMessage);

    const std::vector<std::intptr_t>& codes() const { return codes_; }
    bool hasCode(std::intptr_t code) const;
    int sqlCode() const { return sqlCode_; }
    const std::string& sqlState() const { return sqlState_; }
    const std::string& serverMessage() const { return serverMessage_; }
    int engineCode() const { return engineCode_; }
    // Table and column named by a NOT NULL or foreign-key violation, when the engine named them.
    const std::string& tableName() const { return tableName_; }
    const std::string& columnName() const { return columnName_; }
    // The connection to the server is gone (SQLCODE -902 and the network errors).
    bool isConnectionLost() const;
    // Decided from the status codes in the order the engine gave them: the first one with a
    // category wins, except that a lost connection outranks everything else.
    ErrorCategory category() const;

    // Builds the error from a status vector as the client library returns it.
    static EngineError fromStatus(const std::intptr_t* status);

  private:
    std::vector<std::intptr_t> codes_;
    int sqlCode_;
    std::string sqlState_;
    std::string serverMessage_;
    int engineCode_;
    std::string tableName_;
    std::string columnName_;
};

}  // namespace zerib::db
