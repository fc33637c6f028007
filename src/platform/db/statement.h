#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fbhandle.h"
#include "sqlparams.h"
#include "value.h"

namespace zerib::db {

class Connection;
class SideTransaction;
class Transaction;
struct PreparedStatement;

// What a column of a result is, as the engine describes it.
struct FieldInfo {
    enum class Type { Text, FixedText, Integer, Float, DateTime, Blob, TextBlob, Boolean, Other };
    std::string name;      // the column's name in the result (its alias)
    std::string relation;  // the table it comes from, when it comes from one
    std::string column;    // the table column it comes from
    Type type = Type::Other;
    int sqlType = 0;  // the engine's type code
    int subType = 0;
    int scale = 0;
    int charLength = 0;  // declared length in characters for texts
    bool nullable = true;
    bool operator==(const FieldInfo&) const = default;
};

// The engine's type of a prepared statement. Procedure is also a block (EXECUTE BLOCK
// without RETURNS) and a write with RETURNING; a block with RETURNS is a Select.
enum class StatementKind { Select, SelectForUpdate, Insert, Update, Delete, Ddl, Procedure, Other };
StatementKind statementKindOf(unsigned engineType);

class Statement;

// What execute() gives back. The rows the statement changed are asked of the engine only when
// read, which is one more round trip to a server: a caller that does not read them does not
// wait for them. Read it before the statement runs again; later it raises DatabaseError.
class ExecResult {
  public:
    std::int64_t rowsAffected() const;
    operator std::int64_t() const { return rowsAffected(); }

  private:
    friend class Statement;
    ExecResult(std::weak_ptr<Statement* const> statement, std::uint64_t run)
        : statement_(std::move(statement)), run_(run) {}

    std::weak_ptr<Statement* const> statement_;
    std::uint64_t run_;
};

// A statement with named parameters on a connection. Prepared once per connection and text;
// the connection keeps the prepared statement for the next Statement with the same text.
// Transaction statements (COMMIT, ROLLBACK, SET TRANSACTION, SAVEPOINT, RELEASE SAVEPOINT)
// are refused with TransactionControlRefused: transactions go through Transaction.
class Statement {
  public:
    Statement(Connection& connection, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Connection& connection() const { return *conn_; }
    const std::string& sql() const { return text_; }
    void setSql(std::string_view sql);

    // Distinct parameter names in upper case, in the order of their first occurrence.
    const std::vector<std::string>& paramNames() const { return parsed_.names; }
    bool hasParam(std::string_view name) const;
    // Sets every occurrence of the name (case-insensitive). Unknown names raise DatabaseError.
    void setParam(std::string_view name, Value value);
    void setParam(std::size_t index, Value value);
    void setParam(int index, Value value) {
        setParam(static_cast<std::size_t>(index), std::move(value));
    }
    const Value& param(std::string_view name) const;
    void clearParams();

    StatementKind kind();

    // Runs every later execute() and open() in the given side transaction instead of the
    // connection's own (nullptr: back to the connection's own). The transaction must be open
    // when the statement runs, and outlive its open cursor.
    void runIn(SideTransaction* side) { side_ = side; }

    // Runs a statement that returns no cursor; the result tells the rows it changed when
    // asked. A SELECT runs and its rows are dropped.
    ExecResult execute();
    // The rows the last execute() changed, asked of the engine on the first call after it.
    std::int64_t rowsAffected() const;
    // Opens the cursor of a SELECT; raises DatabaseError for a statement without rows.
    void open();
    // Moves to the next row; false (and the cursor closed) after the last one.
    bool fetch();
    void close();
    bool isOpen() const { return static_cast<bool>(cursor_); }

    std::size_t fieldCount();
    const std::vector<FieldInfo>& fields();
    int fieldIndex(std::string_view name);  // -1 when absent; case-insensitive
    const Value& value(std::size_t index) const;
    const Value& value(int index) const { return value(static_cast<std::size_t>(index)); }
    const Value& value(std::string_view name) const;
    const std::vector<Value>& row() const { return row_; }
    // Hands the fetched row over without copying it; the next fetch fills a new one.
    std::vector<Value> takeRow() { return std::move(row_); }

    // For the layer's own use: the connection or a transaction is going away; the
    // connection's prepared statements are let go (for DDL) unless a cursor is open.
    void detach();
    void connectionGone();
    void transactionEnded(const Transaction* transaction);
    void releaseIdle();

  private:
    friend class ExecResult;
    void ensurePrepared();
    void run(bool openCursor);
    // The transaction to run in: the active Transaction's; for a read, the connection's
    // shared read transaction (shared is set, and the caller releases it); else a new one that
    // own keeps.
    Firebird::ITransaction* transactionForRun(bool readOnly,
                                              fb::Handle<Firebird::ITransaction>& own,
                                              bool& shared);
    void releaseSharedRead();
    void readRow();
    void releasePrepared();

    Connection* conn_;
    SideTransaction* side_ = nullptr;
    std::string text_;
    ParsedSql parsed_;
    std::vector<Value> params_;
    std::shared_ptr<PreparedStatement> prepared_;
    fb::Handle<Firebird::IResultSet> cursor_;
    fb::Handle<Firebird::ITransaction> ownTransaction_;  // the cursor's autocommit transaction
    bool readsShared_ = false;  // the open cursor reads in the connection's shared transaction
    // The engine transaction of the explicit Transaction it runs in: a savepoint's cursor
    // belongs to the transaction around it, which outlives the savepoint object.
    Firebird::ITransaction* cursorTransaction_ = nullptr;
    std::vector<unsigned char> inBuffer_, outBuffer_;
    std::vector<Value> row_;
    // Runs so far, so that an ExecResult knows whether its run is still the last one; the
    // count of that run once the engine has told it.
    std::uint64_t runs_ = 0;
    bool executed_ = false;
    mutable std::optional<std::int64_t> rowsAffected_;
    std::shared_ptr<Statement* const> self_;  // what ExecResults watch; gone with the statement
};

}  // namespace zerib::db
