#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fbhandle.h"

namespace zerib::db {

class Statement;
class Transaction;
class SideTransaction;
struct PreparedStatement;

struct ConnectionSettings {
    // An embedded database file ("/data/zerib.fdb") or a server ("host/port:path", "host:path").
    std::string database;
    // The callers take user and password from the settings of the program; none is built in.
    std::string user;
    std::string password;
    std::string role;
    // Seconds a statement waits for a row that another transaction has locked.
    int lockTimeoutSeconds = 10;
    // When given, the database's forced writes are switched to it at attach or creation (needs
    // the owner's rights). Throw-away databases, such as the tests', run without them.
    std::optional<bool> forcedWrites;
};

// What a new database is made with.
struct CreateOptions {
    int pageSize = 8192;
    std::string characterSet = "ISO8859_2";
    std::string collation = "ISO_HUN";
};

// True for "host:path", "host/port:path" and "inet://host[:port]/path"; false for a file
// path. A one-letter host is a host as the engine reads it, except on Windows, where "C:\\..."
// is a drive.
bool isServerPath(std::string_view database);

// The server a database path names: its host in lower case, with "/port" when a port is given
// ("db.local/3050" for "DB.local/3050:/x.fdb" and "inet://db.local:3050/x.fdb"), empty for a
// database this workstation opens itself.
std::string serverOf(std::string_view database);

// One attachment to a database. A statement commits by itself unless a Transaction is active
// on the connection; every statement issued meanwhile runs inside that transaction.
// Statements are prepared in SQL dialect 1 and the connection speaks UTF-8.
class Connection {
  public:
    explicit Connection(std::string name = "main");
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const std::string& name() const { return name_; }
    void setSettings(ConnectionSettings settings);
    const ConnectionSettings& settings() const { return settings_; }

    void connect();
    void disconnect();
    void reconnect();
    bool isConnected() const;

    // Runs after every connect, in the order added; an exception thrown by one disconnects
    // again and propagates as a failed connect.
    void addAfterConnect(std::function<void(Connection&)> callback);

    // Runs one statement without parameters in its own transaction (or the active one):
    // DDL, PSQL bodies whose ":var" must stay as written. Transaction statements are refused
    // (TransactionControlRefused), except a COMMIT outside a Transaction: every statement
    // here commits by itself, so it has nothing left to do.
    void executeImmediate(std::string_view sql);

    Transaction* activeTransaction() const { return active_; }

    // A check every statement passes before it runs on this connection, on the engine's
    // prepared statement: its text as the engine got it, its type (statementKindOf) and whether
    // it is opened for its rows. It throws to stop the statement (StatementKindRefused).
    // executeImmediate prepares first then. None by default. A guarded connection takes only
    // texts within the bounds of sqlbounds.h: a larger one is refused before the engine sees
    // it (StatementKindRefused with the Hungarian message).
    using StatementGuard =
        std::function<void(std::string_view sql, unsigned engineType, bool cursor)>;
    void setStatementGuard(StatementGuard guard) { guard_ = std::move(guard); }
    void checkStatement(std::string_view sql, unsigned engineType, bool cursor) const {
        if (guard_) guard_(sql, engineType, cursor);
    }

    // Creates a database file (or a database on a server) and leaves it closed.
    static void createDatabase(const ConnectionSettings& settings,
                               const CreateOptions& options = {});
    // Removes a database file or a database on a server.
    static void dropDatabase(const ConnectionSettings& settings);

    // For the layer's own use.
    Firebird::IAttachment* attachment() const { return attachment_.get(); }
    std::shared_ptr<PreparedStatement> prepare(const std::string& sql, Firebird::ITransaction* tra);
    void release(const std::shared_ptr<PreparedStatement>& prepared);
    // Starts the transaction a statement runs in when no explicit one is active.
    fb::Handle<Firebird::ITransaction> startAutocommit(bool readOnly);
    // The shared read transaction: a cursor opened outside an explicit transaction reads in
    // it. Each acquire is matched by one release once the cursor is closed.
    Firebird::ITransaction* acquireSharedRead();
    void releaseSharedRead();
    // Ends it before a schema change: the tables it read stay in use while it lives. It ends
    // at once unless a cursor reads through it, else when the last such cursor closes.
    void endSharedRead();
    void registerStatement(Statement* s);
    void unregisterStatement(Statement* s);
    void registerSide(SideTransaction* t);
    void unregisterSide(SideTransaction* t);
    std::size_t cachedStatementCount() const;

  private:
    friend class Transaction;
    void clearStatementCache();
    void detachStatements();
    static void checkTextBounds(std::string_view sql);

    std::string name_;
    ConnectionSettings settings_;
    std::vector<unsigned char> writeTpb_;  // built once per settings
    fb::Handle<Firebird::IAttachment> attachment_;
    std::vector<std::function<void(Connection&)>> afterConnect_;
    StatementGuard guard_;
    Transaction* active_ = nullptr;
    struct Cache;
    std::unique_ptr<Cache> cache_;
    std::vector<Statement*> statements_;
    std::vector<SideTransaction*> sides_;
    // Reads outside an explicit transaction share one read-only, read-committed transaction
    // instead of starting and committing one each: every statement still sees what was
    // committed when it runs, but the engine starts one transaction for many reads (a start
    // writes the database header, which waits for the disk under forced writes, and costs a
    // round trip on a server). It ends before a schema change on this connection, so that the
    // change does not wait on the tables it read, and it is renewed after a few seconds.
    fb::Handle<Firebird::ITransaction> sharedRead_;
    int sharedReaders_ = 0;          // open cursors reading through it
    bool sharedReadEnding_ = false;  // ends when the last of them closes
    std::chrono::steady_clock::time_point sharedReadStarted_;
};

// An explicit transaction (read committed, wait, with the connection's lock timeout).
// Not committed when it goes out of scope: rolled back, so a failure leaves nothing behind.
// A transaction begun while another is active on the connection is a savepoint inside it.
class Transaction {
  public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();
    bool isActive() const { return active_; }
    Connection& connection() const { return conn_; }

    // For the layer's own use: the engine transaction statements run in.
    Firebird::ITransaction* handle() const;

  private:
    friend class Connection;
    void end(bool commit);

    Connection& conn_;
    Transaction* parent_;
    fb::Handle<Firebird::ITransaction> tra_;
    std::string savepoint_;
    bool active_ = true;
};

// A write transaction on the connection's attachment beside the transaction its statements run
// in by themselves: a statement joins it only when given it (Statement::runIn), so the
// session's reads and writes go on as before while it is open, and it touches no page through
// another attachment (with the embedded engine each attachment has its own page cache, and a
// page one of them changed is written to the disk before another may read it).
//
// It is started and used on the connection's own thread. Ending it (commit, rollback) takes
// only the engine's handle, under the transaction's own lock, so another thread may end it
// while the connection's thread goes on: the engine runs one call of an attachment at a time.
// A connection that closes rolls back what is still open in it; a start after that opens a new
// one on the connection as it is then. A cursor opened in it is closed before it ends.
class SideTransaction {
  public:
    explicit SideTransaction(Connection& connection);
    ~SideTransaction();  // rolls back what is open
    SideTransaction(const SideTransaction&) = delete;
    SideTransaction& operator=(const SideTransaction&) = delete;

    // Starts it (read committed, wait, with the connection's lock timeout); one is not open.
    void start();
    bool isActive() const;
    // Commits the work and goes on as a new transaction on the same handle (the engine's
    // commit retaining), so that the next work waits for no start of its own.
    void commitRetaining();
    // Ends it; nothing to do when none is open. The engine's refusal propagates.
    void rollback();
    // Ends it without raising.
    void rollbackQuietly() noexcept;

    // For the layer's own use: the engine transaction statements run in; the connection going.
    Firebird::ITransaction* handle() const;
    void connectionGone() noexcept;

  private:
    Connection* conn_;
    mutable std::mutex mutex_;
    fb::Handle<Firebird::ITransaction> tra_;
};

}  // namespace zerib::db
