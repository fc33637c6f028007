#include "connection.h"

#include <ibase.h>

#include <algorithm>
#include <unordered_map>

#include "embedded.h"
#include "errors.h"
#include "fbapi.h"
#include "statement.h"

using namespace Firebird;

namespace zerib::db {

namespace fb {

IMaster* master() {
    static IMaster* m = [] {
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
        IXpbBuilder* b = util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
        for (auto [tag, value] : items) {
            if (tag == isc_tpb_lock_timeout)
                b->insertInt(&st, tag, value);
            else
                b->insertTag(&st, tag);
        }
        const unsigned char* p = b->getBuffer(&st);
        std::vector<unsigned char> out(p, p + b->getBufferLength(&st));
        b->dispose();
        return out;
    });
}
}  // namespace

std::vector<unsigned char> writeTpb(int lockTimeoutSeconds) {
    return buildTpb({{isc_tpb_write, 0},
                     {isc_tpb_read_committed, 0},
                     {isc_tpb_rec_version, 0},
                     {isc_tpb_wait, 0},
                     {isc_tpb_lock_timeout, std::max(1, lockTimeoutSeconds)}});
}

std::vector<unsigned char> readOnlyTpb() {
    return buildTpb({{isc_tpb_read, 0}, {isc_tpb_read_committed, 0}, {isc_tpb_rec_version, 0}});
}

void releaseQuietly(ITransaction*& tra, bool commit) {
    if (!tra) return;
    try {
        Status st;
        if (commit)
            tra->commit(&st);
        else
            tra->rollback(&st);
    } catch (const FbException&) {
        tra->release();
    }
    tra = nullptr;
}

}  // namespace fb

namespace {

constexpr unsigned kDialect = 1;
constexpr std::size_t kCacheLimit = 256;

IAttachment* attach(const ConnectionSettings& s, bool create, const CreateOptions* options) {
    fb::Status st;
    return fb::call([&] {
        IXpbBuilder* dpb = fb::util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
        if (!s.user.empty()) dpb->insertString(&st, isc_dpb_user_name, s.user.c_str());
        if (!s.password.empty()) dpb->insertString(&st, isc_dpb_password, s.password.c_str());
        if (!s.role.empty()) dpb->insertString(&st, isc_dpb_sql_role_name, s.role.c_str());
        dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
        if (create) {
            dpb->insertInt(&st, isc_dpb_page_size, options->pageSize);
            dpb->insertInt(&st, isc_dpb_sql_dialect, kDialect);
            dpb->insertString(&st, isc_dpb_set_db_charset, options->characterSet.c_str());
        }
        IProvider* provider = fb::master()->getDispatcher();
        IAttachment* a = nullptr;
        try {
            a = create ? provider->createDatabase(&st, s.database.c_str(),
                                                  dpb->getBufferLength(&st), dpb->getBuffer(&st))
                       : provider->attachDatabase(&st, s.database.c_str(),
                                                  dpb->getBufferLength(&st), dpb->getBuffer(&st));
        } catch (...) {
            provider->release();
            dpb->dispose();
            throw;
        }
        provider->release();
        dpb->dispose();
        return a;
    });
}

void detachQuietly(IAttachment* a) {
    try {
        fb::Status st;
        a->detach(&st);
    } catch (const FbException&) {
        a->release();
    }
}

}  // namespace

bool isServerPath(std::string_view database) {
    if (database.starts_with("inet://") || database.starts_with("inet4://") ||
        database.starts_with("inet6://"))
        return true;
    auto colon = database.find(':');
    return colon != std::string_view::npos && colon > 1 && database.find('/') != 0;
}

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
    for (auto* s : std::vector<Statement*>(statements_)) s->detach();
}

void Connection::setSettings(ConnectionSettings settings) {
    settings_ = std::move(settings);
    writeTpb_.clear();
}

bool Connection::isConnected() const {
    return attachment_ != nullptr;
}

void Connection::connect() {
    if (attachment_) return;
    attachment_ = attach(settings_, false, nullptr);
    try {
        for (auto& cb : afterConnect_) cb(*this);
    } catch (...) {
        disconnect();
        throw;
    }
}

void Connection::disconnect() {
    if (!attachment_) return;
    detachStatements();
    clearStatementCache();
    // Whatever was not committed is lost with the attachment; the transaction objects learn it.
    for (Transaction* t = active_; t; t = t->parent_) {
        t->active_ = false;
        fb::releaseQuietly(t->tra_, false);
    }
    active_ = nullptr;
    IAttachment* a = attachment_;
    attachment_ = nullptr;
    detachQuietly(a);
}

void Connection::reconnect() {
    disconnect();
    connect();
}

void Connection::addAfterConnect(std::function<void(Connection&)> callback) {
    afterConnect_.push_back(std::move(callback));
}

ITransaction* Connection::startAutocommit(bool readOnly) {
    if (!attachment_) throw DatabaseError("Nincs kapcsolat az adatbázissal: " + name_);
    static const std::vector<unsigned char> ro = fb::readOnlyTpb();
    if (writeTpb_.empty()) writeTpb_ = fb::writeTpb(settings_.lockTimeoutSeconds);
    const auto& tpb = readOnly ? ro : writeTpb_;
    fb::Status st;
    return fb::call([&] {
        return attachment_->startTransaction(&st, static_cast<unsigned>(tpb.size()), tpb.data());
    });
}

void Connection::executeImmediate(std::string_view sql) {
    if (!attachment_) throw DatabaseError("Nincs kapcsolat az adatbázissal: " + name_);
    // A prepared statement keeps its tables in use; DDL would wait for them.
    clearStatementCache();
    std::string text(sql);
    bool autocommit = active_ == nullptr;
    ITransaction* tra = autocommit ? startAutocommit(false) : active_->handle();
    fb::Status st;
    try {
        fb::call([&] {
            attachment_->execute(&st, tra, 0, text.c_str(), kDialect, nullptr, nullptr, nullptr,
                                 nullptr);
            if (autocommit) tra->commit(&st);
        });
    } catch (...) {
        if (autocommit) fb::releaseQuietly(tra, false);
        throw;
    }
}

std::shared_ptr<PreparedStatement> Connection::prepare(const std::string& sql, ITransaction* tra) {
    if (!attachment_) throw DatabaseError("Nincs kapcsolat az adatbázissal: " + name_);
    auto it = cache_->map.find(sql);
    if (it != cache_->map.end() && !it->second->statement) {
        cache_->map.erase(it);
        it = cache_->map.end();
    }
    if (it != cache_->map.end() && !it->second->inUse) {
        it->second->inUse = true;
        it->second->lastUse = ++cache_->clock;
        return it->second;
    }
    auto p = std::make_shared<PreparedStatement>();
    p->sql = sql;
    fb::Status st;
    p->statement = fb::call([&] {
        return attachment_->prepare(&st, tra, 0, sql.c_str(), kDialect,
                                    IStatement::PREPARE_PREFETCH_METADATA);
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

void Connection::release(const std::shared_ptr<PreparedStatement>& p) {
    if (!p) return;
    p->inUse = false;
    if (!p->cached) p->free();
}

std::size_t Connection::cachedStatementCount() const {
    return cache_->map.size();
}

void Connection::clearStatementCache() {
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
    IAttachment* a = attach(settings, true, &options);
    ITransaction* tra = nullptr;
    try {
        fb::Status st;
        fb::call([&] {
            auto tpb = fb::writeTpb(10);
            tra = a->startTransaction(&st, static_cast<unsigned>(tpb.size()), tpb.data());
            std::string sql = "ALTER CHARACTER SET " + options.characterSet +
                              " SET DEFAULT COLLATION " + options.collation;
            a->execute(&st, tra, 0, sql.c_str(), kDialect, nullptr, nullptr, nullptr, nullptr);
            tra->commit(&st);
            tra = nullptr;
        });
    } catch (...) {
        // Without its collation the database is of no use, and its file would make the next
        // try fail: remove it.
        fb::releaseQuietly(tra, false);
        try {
            fb::Status st;
            a->dropDatabase(&st);
        } catch (const FbException&) {
            detachQuietly(a);
        }
        throw;
    }
    detachQuietly(a);
}

void Connection::dropDatabase(const ConnectionSettings& settings) {
    IAttachment* a = attach(settings, false, nullptr);
    fb::Status st;
    try {
        fb::call([&] { a->dropDatabase(&st); });
    } catch (...) {
        detachQuietly(a);
        throw;
    }
}

// ---- Transaction ----

Transaction::Transaction(Connection& connection) : conn_(connection), parent_(connection.active_) {
    if (!conn_.attachment_) throw DatabaseError("Nincs kapcsolat az adatbázissal: " + conn_.name_);
    if (parent_) {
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
            return conn_.attachment_->startTransaction(&st, static_cast<unsigned>(tpb.size()),
                                                       tpb.data());
        });
    }
    conn_.active_ = this;
}

Transaction::~Transaction() {
    if (!active_) return;
    try {
        end(false);
    } catch (...) {
    }
}

ITransaction* Transaction::handle() const {
    return parent_ ? parent_->handle() : tra_;
}

void Transaction::commit() {
    end(true);
}
void Transaction::rollback() {
    end(false);
}

void Transaction::end(bool commit) {
    if (!active_) throw DatabaseError("A tranzakció már lezárult.");
    if (conn_.active_ != this)
        throw DatabaseError("Egy belső tranzakció még nyitva van: előbb annak kell lezárulnia.");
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
                sql = "RELEASE SAVEPOINT " + savepoint_ + " ONLY";
                conn_.attachment_->execute(&st, parent_->handle(), 0, sql.c_str(), kDialect,
                                           nullptr, nullptr, nullptr, nullptr);
            }
        });
        return;
    }
    for (auto* s : std::vector<Statement*>(conn_.statements_)) s->transactionEnded(this);
    ITransaction* tra = tra_;
    tra_ = nullptr;
    if (commit) {
        try {
            fb::call([&] { tra->commit(&st); });
            return;
        } catch (...) {
            fb::releaseQuietly(tra, false);
            throw;
        }
    }
    try {
        tra->rollback(&st);
    } catch (const FbException& e) {
        tra->release();
        throw EngineError::fromStatus(e.getStatus()->getErrors());
    }
}

}  // namespace zerib::db
