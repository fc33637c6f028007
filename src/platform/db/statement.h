#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sqlparams.h"
#include "value.h"

namespace Firebird {
class IResultSet;
class ITransaction;
}  // namespace Firebird

namespace zerib::db {

class Connection;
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
};

enum class StatementKind { Select, Insert, Update, Delete, Ddl, Procedure, Other };

// A statement with named parameters on a connection. Prepared once per connection and text;
// the connection keeps the prepared statement for the next Statement with the same text.
class Statement {
  public:
    Statement(Connection& connection, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Connection& connection() const { return conn_; }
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

    // Runs a statement that returns no cursor; returns the rows it changed. A SELECT runs
    // and its rows are dropped.
    std::int64_t execute();
    // Opens the cursor of a SELECT; raises DatabaseError for a statement without rows.
    void open();
    // Moves to the next row; false (and the cursor closed) after the last one.
    bool fetch();
    void close();
    bool isOpen() const { return cursor_ != nullptr; }

    std::size_t fieldCount();
    const std::vector<FieldInfo>& fields();
    int fieldIndex(std::string_view name);  // -1 when absent; case-insensitive
    const Value& value(std::size_t index) const;
    const Value& value(int index) const { return value(static_cast<std::size_t>(index)); }
    const Value& value(std::string_view name) const;
    const std::vector<Value>& row() const { return row_; }
    // Hands the fetched row over without copying it; the next fetch fills a new one.
    std::vector<Value> takeRow() { return std::move(row_); }

    // For the layer's own use: the connection or a transaction is going away.
    void detach();
    void transactionEnded(const Transaction* transaction);

  private:
    void ensurePrepared();
    void run(bool openCursor);
    Firebird::ITransaction* transactionForRun(bool readOnly, bool& autocommit);
    void finishAutocommit(bool ok);
    void readRow();

    Connection& conn_;
    std::string text_;
    ParsedSql parsed_;
    std::vector<Value> params_;
    std::shared_ptr<PreparedStatement> prepared_;
    Firebird::IResultSet* cursor_ = nullptr;
    Firebird::ITransaction* ownTransaction_ = nullptr;  // the cursor's autocommit transaction
    // The engine transaction of the explicit Transaction it runs in: a savepoint's cursor
    // belongs to the transaction around it, which outlives the savepoint object.
    Firebird::ITransaction* cursorTransaction_ = nullptr;
    std::vector<unsigned char> inBuffer_, outBuffer_;
    std::vector<Value> row_;
};

}  // namespace zerib::db
