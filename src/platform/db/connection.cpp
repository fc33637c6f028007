/*
 * Holds one Firebird attachment and everything that lives on it: cached prepared statements, a
 * shared read transaction, a chain of nested transactions and independent side transactions. Work
 * outside a Transaction runs in a short transaction of its own or in the shared read; inside one
 * it uses the handle of the outermost Transaction, the inner ones being savepoints. Statements and
 * side transactions register with the connection, so that disconnect can release them before the
 * attachment goes. DDL first empties the statement cache and ends the shared read, since both
 * could keep tables in use.
 */
#include "connection.h"

#include <ibase.h>

#include <algorithm>
#include <cctype>
#include <unordered_map>

#include "embedded.h"
#include "errors.h"
#include "fbapi.h"
#include "metadata.h"
#include "sqlbounds.h"
#include "statement.h"
#include "transactiontext.h"

using namespace Firebird;

namespace zerib::db {

namespace fb {

IMaster* master() {
    static IMaster* m = [] {
        // The environment has to be prepared before the client library is first asked for its
        // master interface; the static makes both happen once.
        prepareEmbeddedEnvironment();
        return fb_get_master_interface();
    }();
    return m;
}

IUtil* util() {
    return master()->getUtilInterface();
}

namespace {
std::vector<unsigned char> buildTpb(const std::vector<std::pair<unsigned char, int>>& items) {
    Status st;
    return call([&] {
        Handle<IXpbBuilder> b(util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0));
        for (auto [tag, value] : items) {
            // Only the lock timeout carries a value; the other tags are written bare and the 0
            // paired with them is ignored.
            if (tag == isc_tpb_lock_timeout)
                b->insertInt(&st, tag, value);
            else
                b->insertTag(&st, tag);
        }
        const unsigned char* p = b->getBuffer(&st);
        // Copied out, because the buffer belongs to the builder, which its handle releases on
        // return.
        return std::vector<unsigned char>(p, p + b->getBufferLength(&st));
    });
}
}  // namespace

// A writer waits for a locked row, but no longer than the timeout, which is raised to at least one
// second: 0 gives 1. With read committed and rec_version it reads the last committed version of a
// row instead of waiting for another's pending change.
std::vector<unsigned char> writeTpb(int lockTimeoutSeconds) {
    return buildTpb({{isc_tpb_write, 0},
                     {isc_tpb_read_committed, 0},
                     {isc_tpb_rec_version, 0},
                     {isc_tpb_wait, 0},
                     {isc_tpb_no_auto_undo, 0},
                     {isc_tpb_lock_timeout, std::max(1, lockTimeoutSeconds)}});
}

std::vector<unsigned char> readOnlyTpb() {
    return buildTpb({{isc_tpb_read, 0}, {isc_tpb_read_committed, 0}, {isc_tpb_rec_version, 0}});
}

void releaseQuietly(Handle<ITransaction>& tra, bool commit) {
    if (!tra) return;
    try {
        Status st;
        if (commit)
            tra->commit(&st);
        else
            tra->rollback(&st);
        // A successful commit or rollback has already released the interface, so the handle must
        // only forget it. After a failure the reference is still held and is released by hand
        // below.
        tra.forget();
    } catch (const FbException&) {
        tra->release();
        tra.forget();
    }
}

// If the commit throws, forget is not reached and the caller's handle still owns the transaction.
void commit(Handle<ITransaction>& tra) {
    Status st;
    call([&] { tra->commit(&st); });
    tra.forget();
}

}  // namespace fb

namespace {

// Used both to create databases and to run every statement here. The dialect decides how SQL text
// is read, double-quoted text being a string in dialect 1, so it cannot be changed without going
// through the statements.
constexpr unsigned kDialect = 1;
constexpr std::size_t kCacheLimit = 256;

// The options are read only when create is true; attaching passes nullptr. Empty user, password
// and role are left out of the parameter block instead of being sent as empty strings.
fb::Handle<IAttachment> attach(const ConnectionSettings& s, bool create,
                               const CreateOptions* options) {
    fb::Status st;
    return fb::call([&] {
        fb::Handle<IXpbBuilder> dpb(fb::util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0));
        if (!s.user.empty()) dpb->insertString(&st, isc_dpb_user_name, s.user.c_str());
        if (!s.password.empty()) dpb->insertString(&st, isc_dpb_password, s.password.c_str());
        if (!s.role.empty()) dpb->insertString(&st, isc_dpb_sql_role_name, s.role.c_str());
        dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
        // Three states: unset leaves the database's own setting alone, while true or false is sent
        // as 1 or 0.
        if (s.forcedWrites) dpb->insertInt(&st, isc_dpb_force_write, *s.forcedWrites ? 1 : 0);
        if (create) {
            dpb->insertInt(&st, isc_dpb_page_size, options->pageSize);
            dpb->insertInt(&st, isc_dpb_sql_dialect, kDialect);
            dpb->insertString(&st, isc_dpb_set_db_charset, options->characterSet.c_str());
        }
        fb::Handle<IProvider> provider(fb::master()->getDispatcher());
        return fb::Handle<IAttachment>(
            create ? provider->createDatabase(&st, s.database.c_str(), dpb->getBufferLength(&st),
                                              dpb->getBuffer(&st))
                   : provider->attachDatabase(&st, s.database.c_str(), dpb->getBufferLength(&st),
                                              dpb->getBuffer(&st)));
    });
}

}  // namespace

namespace {

constexpr std::string_view kInetPrefixes[] = {"inet://", "inet4://", "inet6://"};

}  // namespace

// Tells a remote database from a local file by its prefix or by a host before the first colon.
// "srv:/db/a.fdb" is remote; "/db/a:b.fdb" is local because it starts with a slash; on Windows
// "C:\a.fdb" is local because its colon stands at position 1, below the shortest host.
bool isServerPath(std::string_view database) {
    for (std::string_view prefix : kInetPrefixes)
        if (database.starts_with(prefix)) return true;
    const auto colon = database.find(':');
#ifdef _WIN32
    constexpr std::size_t kShortestHost = 2;  // "C:" is a drive
#else
    constexpr std::size_t kShortestHost = 1;
#endif
    return colon != std::string_view::npos && colon >= kShortestHost && database.find('/') != 0;
}

std::string serverOf(std::string_view database) {
    if (!isServerPath(database)) return {};
    std::string host;
    std::string port;
    bool inet = false;
    for (std::string_view prefix : kInetPrefixes)
        if (database.starts_with(prefix)) {
            inet = true;
            const std::string_view rest = database.substr(prefix.size());
            const std::string_view authority = rest.substr(0, rest.find('/'));
            // "[::1]:3050" keeps the brackets' colons in the host.
            const std::size_t bracket = authority.find(']');
            const std::size_t colon =
                authority.find(':', bracket == std::string_view::npos ? 0 : bracket);
            host = std::string(authority.substr(0, colon));
            if (colon != std::string_view::npos) port = std::string(authority.substr(colon + 1));
            break;
        }
    if (!inet) {
        // In the older form the port follows a slash, before the colon: "srv/3051:/db/a.fdb" has
        // the node "srv/3051".
        const std::string_view node = database.substr(0, database.find(':'));
        const std::size_t slash = node.find('/');
        host = std::string(node.substr(0, slash));
        if (slash != std::string_view::npos) port = std::string(node.substr(slash + 1));
    }
    for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The default port, by number or by service name, is dropped so that naming it makes no
    // difference.
    if (port == "3050" || port == "gds_db") port.clear();
    return port.empty() ? host : host + "/" + port;
}

// Keyed by the exact SQL text. The clock counts uses, not time, and gives the order in which idle
// entries are evicted.
struct Connection::Cache {
    std::unordered_map<std::string, std::shared_ptr<PreparedStatement>> map;
    std::uint64_t clock = 0;
};

Connection::Connection(std::string name)
    : name_(std::move(name)), cache_(std::make_unique<Cache>()) {}

Connection::~Connection() {
    try {
        disconnect();
    } catch (...) {
    }
    // A statement that outlives its connection must not call back into it.
    for (auto* s : std::vector<Statement*>(statements_)) s->connectionGone();
    for (auto* t : std::vector<SideTransaction*>(sides_)) t->connectionGone();
}

void Connection::setSettings(ConnectionSettings settings) {
    settings_ = std::move(settings);
    // The cached parameter block contains the lock timeout, so it is dropped here and rebuilt by
    // the next startAutocommit that finds it empty. An attachment already open keeps the settings
    // it was opened with.
    writeTpb_.clear();
}

bool Connection::isConnected() const {
    return static_cast<bool>(attachment_);
}

void Connection::connect() {
    if (attachment_) return;
    attachment_ = attach(settings_, false, nullptr);
    try {
        // The callbacks run once per new attachment. If one throws, the attachment is closed
        // again, so a later connect starts from the beginning and not with a half-prepared
        // connection.
        for (auto& cb : afterConnect_) cb(*this);
    } catch (...) {
        disconnect();
        throw;
    }
}

// The order matters: statements let go first, then the cache, then the transactions, and the
// attachment last, because the steps before it still need it. Calling it while disconnected does
// nothing.
void Connection::disconnect() {
    if (!attachment_) return;
    detachStatements();
    clearStatementCache();
    fb::releaseQuietly(sharedRead_, true);
    sharedReaders_ = 0;
    for (auto* t : sides_) t->rollbackQuietly();
    forgetSchema(*this);
    // Whatever was not committed is lost with the attachment; the transaction objects learn it.
    for (Transaction* t = active_; t; t = t->parent_) {
        t->active_ = false;
        fb::releaseQuietly(t->tra_, false);
    }
    active_ = nullptr;
    attachment_.reset();
}

void Connection::reconnect() {
    disconnect();
    connect();
}

void Connection::addAfterConnect(std::function<void(Connection&)> callback) {
    afterConnect_.push_back(std::move(callback));
}

fb::Handle<ITransaction> Connection::startAutocommit(bool readOnly) {
    if (!attachment_) throw DatabaseError("Nincs kapcsolat az adatbázissal: " + name_);
    // The read-only block depends on no setting, so all connections share one; the write block
    // belongs to this connection because of its timeout.
    static const std::vector<unsigned char> ro = fb::readOnlyTpb();
    if (writeTpb_.empty()) writeTpb_ = fb::writeTpb(settings_.lockTimeoutSeconds);
    const auto& tpb = readOnly ? ro : writeTpb_;
    fb::Status st;
    return fb::call([&] {
        return fb::Handle<ITransaction>(
            attachment_->startTransaction(&st, static_cast<unsigned>(tpb.size()), tpb.data()));
    });
}

// Each call must be paired with releaseSharedRead, and the pointer is good only until then. The
// transaction is renewed only while nobody reads: one begun 6 seconds ago is replaced when the
// reader count is 0, but kept when it is 1.
ITransaction* Connection::acquireSharedRead() {
    // Renewed now and then, so that an idle workstation does not keep one transaction for hours.
    constexpr auto kRenewal = std::chrono::seconds(5);
    const auto now = std::chrono::steady_clock::now();
    if (sharedRead_ && sharedReaders_ == 0 &&
        (sharedReadEnding_ || now - sharedReadStarted_ > kRenewal)) {
        fb::releaseQuietly(sharedRead_, true);
    }
    if (!sharedRead_) {
        sharedRead_ = startAutocommit(true);
        sharedReadStarted_ = now;
        sharedReadEnding_ = false;
    }
    ++sharedReaders_;
    return sharedRead_.get();
}

void Connection::releaseSharedRead() {
    // The count may already be 0, since disconnect resets it while readers can still be about to
    // release.
    if (sharedReaders_ > 0) --sharedReaders_;
    if (sharedReaders_ == 0 && sharedReadEnding_) fb::releaseQuietly(sharedRead_, true);
}

// Ends the shared read at once when it is idle; otherwise it sets a flag, and the last reader's
// release commits it, so no reader loses its transaction midway.
void Connection::endSharedRead() {
    if (!sharedRead_) return;
    if (sharedReaders_ == 0)
        fb::releaseQuietly(sharedRead_, true);
    else
        sharedReadEnding_ = true;
}

void Connection::executeImmediate(std::string_view sql) {
    if (!attachment_) throw DatabaseError("Nincs kapcsolat az adatbázissal: " + name_);
    // A COMMIT line of a patch or script is what every statement here does by itself; any
    // other transaction statement would end or change a transaction behind Transaction.
    if (auto control = transactionControlOf(sql)) {
        // A COMMIT is passed over only when no Transaction is open; inside one it is refused like
        // the rest.
        if (!active_ && control->isCommit) return;
        throw TransactionControlRefused(control->statement);
    }
    // A prepared statement keeps its tables in use; DDL would wait for them.
    clearStatementCache();
    endSharedRead();
    forgetSchema(*this);
    std::string text(sql);
    fb::Status st;
    if (guard_) {
        checkTextBounds(text);
        // What runs here is checked as it is prepared, and runs as it was checked.
        fb::Handle<ITransaction> own;
        // Within a Transaction the statement joins it and stays uncommitted until that ends;
        // otherwise it gets its own transaction, which is committed below only if nothing threw.
        ITransaction* tra = active_ ? active_->handle() : (own = startAutocommit(false)).get();
        fb::call([&] {
            fb::Handle<IStatement> prepared(
                attachment_->prepare(&st, tra, 0, text.c_str(), kDialect, 0));
            // The guard stops a statement by throwing, so it has to stand between the preparing
            // and the execution.
            guard_(text, prepared->getType(&st), false);
            prepared->execute(&st, tra, nullptr, nullptr, nullptr, nullptr);
        });
        if (own) fb::commit(own);
        return;
    }
    if (active_) {
        fb::call([&] {
            attachment_->execute(&st, active_->handle(), 0, text.c_str(), kDialect, nullptr,
                                 nullptr, nullptr, nullptr);
        });
        return;
    }
    fb::Handle<ITransaction> tra = startAutocommit(false);
    fb::call([&] {
        attachment_->execute(&st, tra.get(), 0, text.c_str(), kDialect, nullptr, nullptr, nullptr,
                             nullptr);
    });
    fb::commit(tra);
}

// Returns a statement marked as in use, which the caller hands back through release. An idle
// cached statement with the same text is reused; otherwise a new one is prepared in the given
// transaction.
std::shared_ptr<PreparedStatement> Connection::prepare(const std::string& sql, ITransaction* tra) {
    if (!attachment_) throw DatabaseError("Nincs kapcsolat az adatbázissal: " + name_);
    auto it = cache_->map.find(sql);
    // An entry whose server handle is gone cannot be run, so it is dropped and prepared anew.
    if (it != cache_->map.end() && !it->second->statement) {
        cache_->map.erase(it);
        it = cache_->map.end();
    }
    if (it != cache_->map.end() && !it->second->inUse) {
        it->second->inUse = true;
        it->second->lastUse = ++cache_->clock;
        return it->second;
    }
    if (guard_) checkTextBounds(sql);
    auto p = std::make_shared<PreparedStatement>();
    p->sql = sql;
    fb::Status st;
    p->statement = fb::call([&] {
        return fb::Handle<IStatement>(attachment_->prepare(&st, tra, 0, sql.c_str(), kDialect,
                                                           IStatement::PREPARE_PREFETCH_METADATA));
    });
    describePrepared(*p);
    p->inUse = true;
    p->lastUse = ++cache_->clock;
    if (p->type == isc_info_sql_stmt_ddl) {
        // Prepared statements keep their tables in use, which DDL would wait for.
        clearStatementCache();
    } else if (it == cache_->map.end()) {
        if (cache_->map.size() >= kCacheLimit) {
            auto oldest = cache_->map.end();
            // Looks for the idle entry used longest ago: of idle entries with lastUse 7 and 12,
            // the 7 goes. Busy entries are passed over, so if all are in use the cache grows
            // beyond its limit.
            for (auto i = cache_->map.begin(); i != cache_->map.end(); ++i)
                if (!i->second->inUse &&
                    (oldest == cache_->map.end() || i->second->lastUse < oldest->second->lastUse))
                    oldest = i;
            if (oldest != cache_->map.end()) {
                oldest->second->free();
                cache_->map.erase(oldest);
            }
        }
        p->cached = true;
        cache_->map.emplace(sql, p);
    }
    return p;
}

void Connection::checkTextBounds(std::string_view sql) {
    if (std::string refused = SqlTextBoundRefusal(sql); !refused.empty())
        throw StatementKindRefused(refused);
}

void Connection::release(const std::shared_ptr<PreparedStatement>& p) {
    if (!p) return;
    p->inUse = false;
    // A cached statement stays prepared for the next caller; one that never entered the cache, or
    // was taken out while busy, is freed now.
    if (!p->cached) p->free();
}

std::size_t Connection::cachedStatementCount() const {
    return cache_->map.size();
}

// The map is empty afterwards in any case. A busy statement goes on working through its shared
// pointer, only no longer as a cache entry.
void Connection::clearStatementCache() {
    // Statements kept alive between runs hold their prepared statements too.
    for (auto* s : std::vector<Statement*>(statements_)) s->releaseIdle();
    for (auto it = cache_->map.begin(); it != cache_->map.end();) {
        if (!it->second->inUse) {
            it->second->free();
            it = cache_->map.erase(it);
        } else {
            it->second->cached = false;  // freed when its statement lets it go
            it = cache_->map.erase(it);
        }
    }
}

void Connection::detachStatements() {
    for (auto* s : std::vector<Statement*>(statements_)) s->detach();
}

void Connection::registerStatement(Statement* s) {
    statements_.push_back(s);
}

void Connection::unregisterStatement(Statement* s) {
    statements_.erase(std::remove(statements_.begin(), statements_.end(), s), statements_.end());
}

void Connection::createDatabase(const ConnectionSettings& settings, const CreateOptions& options) {
    fb::Handle<IAttachment> a = attach(settings, true, &options);
    try {
        fb::Status st;
        auto tpb = fb::writeTpb(10);
        fb::Handle<ITransaction> tra = fb::call([&] {
            return fb::Handle<ITransaction>(
                a->startTransaction(&st, static_cast<unsigned>(tpb.size()), tpb.data()));
        });
        // DDL takes no parameters for names, so both are joined into the text as bare identifiers.
        std::string sql = "ALTER CHARACTER SET " + options.characterSet +
                          " SET DEFAULT COLLATION " + options.collation;
        fb::call([&] {
            a->execute(&st, tra.get(), 0, sql.c_str(), kDialect, nullptr, nullptr, nullptr,
                       nullptr);
        });
        fb::commit(tra);
    } catch (...) {
        // Without its collation the database is of no use, and its file would make the next
        // try fail: remove it.
        try {
            fb::Status st;
            a->dropDatabase(&st);
            // A successful drop also releases the attachment, so the handle must not detach again.
            a.forget();
        } catch (const FbException&) {
            // The failure above is the one to report; the handle detaches from the file.
        }
        throw;
    }
}

void Connection::dropDatabase(const ConnectionSettings& settings) {
    fb::Handle<IAttachment> a = attach(settings, false, nullptr);
    fb::Status st;
    fb::call([&] { a->dropDatabase(&st); });
    a.forget();
}

// ---- Transaction ----

Transaction::Transaction(Connection& connection) : conn_(connection), parent_(connection.active_) {
    if (!conn_.attachment_) throw DatabaseError("Nincs kapcsolat az adatbázissal: " + conn_.name_);
    // Only the outermost level starts a real transaction. A nested one sets a savepoint in it, so
    // its rollback undoes just its own work and its commit becomes final only with the outermost
    // commit.
    if (parent_) {
        // One counter serves all connections, so names such as ZS_1 and ZS_2 do not repeat while
        // the program runs.
        static std::uint64_t counter = 0;
        savepoint_ = "ZS_" + std::to_string(++counter);
        fb::Status st;
        fb::call([&] {
            std::string sql = "SAVEPOINT " + savepoint_;
            conn_.attachment_->execute(&st, parent_->handle(), 0, sql.c_str(), kDialect, nullptr,
                                       nullptr, nullptr, nullptr);
        });
    } else {
        auto tpb = fb::writeTpb(conn_.settings_.lockTimeoutSeconds);
        fb::Status st;
        tra_ = fb::call([&] {
            return fb::Handle<ITransaction>(conn_.attachment_->startTransaction(
                &st, static_cast<unsigned>(tpb.size()), tpb.data()));
        });
    }
    // Set last: if starting fails, the constructor throws and the connection still points to the
    // previous transaction.
    conn_.active_ = this;
}

// A Transaction left without commit is rolled back here, which is how an exception undoes its
// work. Errors are swallowed because a destructor must not throw.
Transaction::~Transaction() {
    if (!active_) return;
    try {
        end(false);
    } catch (...) {
    }
}

// Climbs to the outermost level, the only one with a handle, however deep the nesting.
ITransaction* Transaction::handle() const {
    return parent_ ? parent_->handle() : tra_.get();
}

void Transaction::commit() {
    end(true);
}
void Transaction::rollback() {
    end(false);
}

void Transaction::end(bool commit) {
    if (!active_) throw DatabaseError("A tranzakció már lezárult.");
    // Levels must close from the inside out, since ending an outer savepoint would also end those
    // set after it.
    if (conn_.active_ != this)
        throw DatabaseError("Egy belső tranzakció még nyitva van: előbb annak kell lezárulnia.");
    // Cleared before the server is called, so that after a failure the destructor does not try to
    // end it a second time.
    active_ = false;
    conn_.active_ = parent_;
    fb::Status st;
    if (parent_) {
        fb::call([&] {
            std::string sql =
                commit ? "RELEASE SAVEPOINT " + savepoint_ : "ROLLBACK TO SAVEPOINT " + savepoint_;
            conn_.attachment_->execute(&st, parent_->handle(), 0, sql.c_str(), kDialect, nullptr,
                                       nullptr, nullptr, nullptr);
            if (!commit) {
                // ROLLBACK TO undoes the work but keeps the savepoint itself, so it is removed
                // separately; ONLY limits that to this one name.
                sql = "RELEASE SAVEPOINT " + savepoint_ + " ONLY";
                conn_.attachment_->execute(&st, parent_->handle(), 0, sql.c_str(), kDialect,
                                           nullptr, nullptr, nullptr, nullptr);
            }
        });
        return;
    }
    // Only the end of the real transaction is announced, and before the server ends it; a
    // savepoint's end returns above without it.
    for (auto* s : std::vector<Statement*>(conn_.statements_)) s->transactionEnded(this);
    fb::Handle<ITransaction> tra = std::move(tra_);
    if (commit) {
        // A refused commit leaves the handle to roll the transaction back.
        fb::commit(tra);
        return;
    }
    fb::call([&] { tra->rollback(&st); });
    tra.forget();
}

// ---- SideTransaction ----

void Connection::registerSide(SideTransaction* t) {
    sides_.push_back(t);
}

void Connection::unregisterSide(SideTransaction* t) {
    sides_.erase(std::remove(sides_.begin(), sides_.end(), t), sides_.end());
}

// Registering lets disconnect roll this transaction back and the connection's destructor cut the
// link. No transaction is begun until start.
SideTransaction::SideTransaction(Connection& connection) : conn_(&connection) {
    conn_->registerSide(this);
}

SideTransaction::~SideTransaction() {
    rollbackQuietly();
    if (conn_) conn_->unregisterSide(this);
}

// Begins a transaction separate from the connection's Transaction chain, with the same write
// settings. Only one can be open at a time; a second start throws. The mutex guards the handle in
// every method that touches it.
void SideTransaction::start() {
    if (!conn_ || !conn_->attachment())
        throw DatabaseError("Nincs kapcsolat az adatbázissal: " + (conn_ ? conn_->name() : ""));
    std::lock_guard lock(mutex_);
    if (tra_) throw DatabaseError("A tranzakció már nyitva van.");
    const auto tpb = fb::writeTpb(conn_->settings().lockTimeoutSeconds);
    fb::Status st;
    tra_ = fb::call([&] {
        return fb::Handle<ITransaction>(conn_->attachment()->startTransaction(
            &st, static_cast<unsigned>(tpb.size()), tpb.data()));
    });
}

bool SideTransaction::isActive() const {
    std::lock_guard lock(mutex_);
    return static_cast<bool>(tra_);
}

// The lock covers only the reading of the pointer; the caller must see that the transaction is not
// ended while it is used. Null when none is open.
ITransaction* SideTransaction::handle() const {
    std::lock_guard lock(mutex_);
    return tra_.get();
}

void SideTransaction::commitRetaining() {
    std::lock_guard lock(mutex_);
    if (!tra_) throw DatabaseError("A tranzakció már lezárult.");
    fb::Status st;
    // Makes the work so far permanent but keeps the transaction open, so the handle stays and no
    // new start is needed.
    fb::call([&] { tra_->commitRetaining(&st); });
}

// Does nothing when no transaction is open, unlike commitRetaining, which throws. If the server
// refuses, the handle is kept.
void SideTransaction::rollback() {
    std::lock_guard lock(mutex_);
    if (!tra_) return;
    fb::Status st;
    fb::call([&] { tra_->rollback(&st); });
    tra_.forget();
}

void SideTransaction::rollbackQuietly() noexcept {
    std::lock_guard lock(mutex_);
    fb::releaseQuietly(tra_, false);
}

// Called when the connection goes first: with conn_ null, a later start throws and the destructor
// skips unregistering.
void SideTransaction::connectionGone() noexcept {
    rollbackQuietly();
    conn_ = nullptr;
}

}  // namespace zerib::db
