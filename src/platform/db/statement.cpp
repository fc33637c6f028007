/*
 * Runs SQL through the Firebird engine. Named parameters become markers, the values are packed
 * into an input message, and rows come back in an output message that readRow turns into Values.
 * Both execute() and open() go through run(), which picks the transaction, prepares when needed,
 * and either finishes at once or leaves a cursor for fetch(). The prepared statement and the
 * shared read transaction belong to the connection's bookkeeping and must be handed back to it.
 * close() gives up the cursor and its transaction but keeps the prepared statement for the next
 * run.
 */
#include "statement.h"

#include <ibase.h>

#include <algorithm>
#include <cstring>

#include "connection.h"
#include "fbapi.h"
#include "metadata.h"
#include "transactiontext.h"

using namespace Firebird;

namespace zerib::db {

namespace {

constexpr unsigned kUtf8 = 4;
// Text parameter lengths are rounded up to multiples of this, so values of slightly different
// length share one input layout.
constexpr unsigned kTextBucket = 256;
// The longest text in bytes a non-blob parameter takes; longer ones are refused before anything is
// sent.
constexpr unsigned kMaxVarchar = 32765;

unsigned bytesPerChar(unsigned charset) {
    switch (charset) {
        case 4:
            return 4;  // UTF8
        case 3:
            return 3;  // UNICODE_FSS
        default:
            return 1;
    }
}

std::string readBlob(IAttachment* att, ITransaction* tra, ISC_QUAD id) {
    fb::Status st;
    fb::Handle<IBlob> blob(att->openBlob(&st, tra, &id, 0, nullptr));
    std::string out;
    char buf[32768];
    // RESULT_SEGMENT means that the segment was longer than the buffer and its rest comes with the
    // next call, so it is appended just like a complete one. Another result ends the loop.
    for (;;) {
        unsigned len = 0;
        int r = blob->getSegment(&st, sizeof buf, buf, &len);
        if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT)
            out.append(buf, len);
        else
            break;
    }
    blob->close(&st);
    // A successful close() already releases the interface, so the handle has to let go of it or it
    // would be released twice.
    blob.forget();
    return out;
}

ISC_QUAD writeBlob(IAttachment* att, ITransaction* tra, const std::string& bytes) {
    fb::Status st;
    ISC_QUAD id{};
    fb::Handle<IBlob> blob(att->createBlob(&st, tra, &id, 0, nullptr));
    // 70000 bytes go out as 32768, 32768 and 4464. Empty content writes no segment and leaves an
    // empty blob.
    for (std::size_t pos = 0; pos < bytes.size(); pos += 32768) {
        auto n = static_cast<unsigned>(std::min<std::size_t>(32768, bytes.size() - pos));
        blob->putSegment(&st, n, bytes.data() + pos);
    }
    blob->close(&st);
    blob.forget();
    return id;
}

}  // namespace

// ---- PreparedStatement ----

PreparedStatement::~PreparedStatement() {
    free();
}

// Leaves the object in place with an empty statement handle. Statement tests for that handle to
// see that it must prepare again.
void PreparedStatement::free() {
    inMeta.reset();
    outMeta.reset();
    inLayout.reset();
    statement.reset();
}

// Reads the statement's type and columns, then has the engine deliver the columns in a few fixed
// formats. readRow relies on exactly these formats, so the two must change together.
void describePrepared(PreparedStatement& p) {
    fb::Status st;
    fb::call([&] {
        p.type = p.statement->getType(&st);
        p.inMeta = fb::Handle<IMessageMetadata>(p.statement->getInputMetadata(&st));
        fb::Handle<IMessageMetadata> out(p.statement->getOutputMetadata(&st));
        unsigned n = out->getCount(&st);
        // The builder starts from the engine's own description, so a column not changed below
        // keeps its original format.
        fb::Handle<IMetadataBuilder> b(out->getBuilder(&st));
        p.fields.clear();
        for (unsigned i = 0; i < n; ++i) {
            FieldInfo f;
            f.name = out->getAlias(&st, i);
            f.relation = out->getRelation(&st, i);
            f.column = out->getField(&st, i);
            f.sqlType = static_cast<int>(out->getType(&st, i));
            f.subType = out->getSubType(&st, i);
            f.scale = out->getScale(&st, i);
            f.nullable = out->isNullable(&st, i);
            unsigned len = out->getLength(&st, i);
            switch (f.sqlType) {
                case SQL_TEXT:
                case SQL_VARYING:
                    f.type =
                        f.sqlType == SQL_TEXT ? FieldInfo::Type::FixedText : FieldInfo::Type::Text;
                    // The engine gives the length in bytes: a UTF8 VARCHAR(20) reports 80, which
                    // makes 20 characters.
                    f.charLength = static_cast<int>(len / bytesPerChar(out->getCharSet(&st, i)));
                    break;
                case SQL_SHORT:
                case SQL_LONG:
                case SQL_INT64:
                    // Whole numbers arrive as 64-bit integers, and those with decimals as doubles.
                    // A NUMERIC(9,2) has scale -2, so a stored 1234 comes out as 12.34.
                    b->setType(&st, i, f.scale < 0 ? SQL_DOUBLE : SQL_INT64);
                    b->setScale(&st, i, 0);
                    b->setLength(&st, i, 8);
                    f.type = f.scale < 0 ? FieldInfo::Type::Float : FieldInfo::Type::Integer;
                    break;
                case SQL_FLOAT:
                case SQL_DOUBLE:
                case SQL_D_FLOAT:
                    b->setType(&st, i, SQL_DOUBLE);
                    b->setLength(&st, i, 8);
                    f.type = FieldInfo::Type::Float;
                    break;
                case SQL_TIMESTAMP:
                case SQL_TYPE_DATE:
                case SQL_TYPE_TIME:
                    // Dates, times and timestamps share one format, so readRow has a single date
                    // branch.
                    b->setType(&st, i, SQL_TIMESTAMP);
                    b->setLength(&st, i, 8);
                    f.type = FieldInfo::Type::DateTime;
                    break;
                case SQL_BLOB:
                    f.type = f.subType == 1 ? FieldInfo::Type::TextBlob : FieldInfo::Type::Blob;
                    break;
                case SQL_BOOLEAN:
                    f.type = FieldInfo::Type::Boolean;
                    break;
                // The column is still listed, but readRow gives null for its values.
                default:
                    f.type = FieldInfo::Type::Other;
                    break;
            }
            p.fields.push_back(std::move(f));
        }
        p.outMeta = fb::Handle<IMessageMetadata>(b->getMetadata(&st));
        // The offsets come from the rebuilt metadata, because the changed types move the columns
        // within the message.
        p.outOffsets.resize(n);
        p.outNullOffsets.resize(n);
        for (unsigned i = 0; i < n; ++i) {
            p.outOffsets[i] = p.outMeta->getOffset(&st, i);
            p.outNullOffsets[i] = p.outMeta->getNullOffset(&st, i);
        }
        p.outLength = p.outMeta->getMessageLength(&st);
    });
}

StatementKind statementKindOf(unsigned engineType) {
    switch (engineType) {
        case isc_info_sql_stmt_select:
            return StatementKind::Select;
        case isc_info_sql_stmt_select_for_upd:
            return StatementKind::SelectForUpdate;
        case isc_info_sql_stmt_insert:
            return StatementKind::Insert;
        case isc_info_sql_stmt_update:
            return StatementKind::Update;
        case isc_info_sql_stmt_delete:
            return StatementKind::Delete;
        case isc_info_sql_stmt_ddl:
            return StatementKind::Ddl;
        case isc_info_sql_stmt_exec_procedure:
            return StatementKind::Procedure;
        default:
            return StatementKind::Other;
    }
}

// ---- Statement ----

Statement::Statement(Connection& connection, std::string_view sql) : conn_(&connection) {
    // Comes before the registration: if the text is refused with an exception, the connection has
    // not yet been given a pointer to an object that never came to life.
    setSql(sql);
    conn_->registerStatement(this);
}

Statement::~Statement() {
    close();
    // After connectionGone there is no connection left to tell.
    if (!conn_) return;
    if (prepared_) conn_->release(prepared_);
    conn_->unregisterStatement(this);
}

void Statement::setSql(std::string_view sql) {
    // Comes first, so a text refused by an exception leaves the old statement, its cursor and its
    // values as they were.
    refuseTransactionControl(sql);
    close();
    releasePrepared();
    text_ = std::string(sql);
    parsed_ = parseNamedParameters(text_);
    // One null for each distinct name; values set for the previous text are dropped.
    params_.assign(parsed_.names.size(), Value());
}

bool Statement::hasParam(std::string_view name) const {
    auto u = upperAscii(name);
    return std::find(parsed_.names.begin(), parsed_.names.end(), u) != parsed_.names.end();
}

// A name used several times has one value, which layoutInput copies to each of its markers.
void Statement::setParam(std::string_view name, Value value) {
    auto u = upperAscii(name);
    auto it = std::find(parsed_.names.begin(), parsed_.names.end(), u);
    if (it == parsed_.names.end())
        throw DatabaseError("Nincs ilyen paraméter: " + std::string(name));
    params_[static_cast<std::size_t>(it - parsed_.names.begin())] = std::move(value);
}

// The index counts distinct names, not markers: "a=:X or b=:X" has only index 0.
void Statement::setParam(std::size_t index, Value value) {
    if (index >= params_.size())
        throw DatabaseError("Nincs ilyen sorszámú paraméter: " + std::to_string(index));
    params_[index] = std::move(value);
}

const Value& Statement::param(std::string_view name) const {
    auto u = upperAscii(name);
    auto it = std::find(parsed_.names.begin(), parsed_.names.end(), u);
    if (it == parsed_.names.end())
        throw DatabaseError("Nincs ilyen paraméter: " + std::string(name));
    return params_[static_cast<std::size_t>(it - parsed_.names.begin())];
}

void Statement::clearParams() {
    std::fill(params_.begin(), params_.end(), Value());
}

namespace {

// The engine fills the monitoring tables once per transaction: a statement reading them must
// not share a transaction that read them before.
bool readsMonitoringTables(const std::string& sql) {
    // A plain search, so "MON$" inside a quoted text counts as well; that merely gives the
    // statement a transaction of its own.
    return upperAscii(sql).find("MON$") != std::string::npos;
}

}  // namespace

// Picks the transaction in a fixed order: the statement's side transaction, the connection's
// active one, the shared read, and last a new one. Only the new one is placed in own, for the
// caller to finish. With shared set, the caller must hand the read back through releaseSharedRead.
ITransaction* Statement::transactionForRun(bool readOnly, fb::Handle<ITransaction>& own,
                                           bool& shared) {
    shared = false;
    if (!conn_ || !conn_->isConnected())
        throw DatabaseError("Nincs kapcsolat az adatbázissal: " + (conn_ ? conn_->name() : ""));
    if (side_) {
        if (ITransaction* t = side_->handle()) return t;
        throw DatabaseError("A tranzakció már lezárult.");
    }
    if (Transaction* t = conn_->activeTransaction()) return t->handle();
    if (readOnly && !readsMonitoringTables(parsed_.sql)) {
        shared = true;
        return conn_->acquireSharedRead();
    }
    own = conn_->startAutocommit(readOnly);
    return own.get();
}

void Statement::releaseSharedRead() {
    if (!readsShared_) return;
    // The flag is cleared before the call, so a second call gives nothing back twice.
    readsShared_ = false;
    if (conn_) conn_->releaseSharedRead();
}

void Statement::ensurePrepared() {
    // An object whose handle was freed, as detach() does, cannot run any more; dropping it makes
    // the next step prepare afresh.
    if (prepared_ && !prepared_->statement) releasePrepared();
}

void Statement::releasePrepared() {
    if (prepared_ && conn_) conn_->release(prepared_);
    prepared_.reset();
}

// Prepares without running, so parameter values are not needed yet. The transaction serves only
// the preparing, and the prepared statement is kept for a later run.
StatementKind Statement::kind() {
    ensurePrepared();
    if (!prepared_) {
        fb::Handle<ITransaction> own;
        bool shared = false;
        ITransaction* tra = transactionForRun(true, own, shared);
        try {
            prepared_ = conn_->prepare(parsed_.sql, tra);
        } catch (...) {
            // A failed prepare must give the shared read back as well, or the connection would go
            // on counting this reader.
            if (shared) conn_->releaseSharedRead();
            throw;
        }
        fb::releaseQuietly(own, true);
        if (shared) conn_->releaseSharedRead();
    }
    return statementKindOf(prepared_->type);
}

namespace {

// The parameter layout for the kinds of the values at hand; rebuilt only when they change.
void layoutInput(PreparedStatement& p, const ParsedSql& parsed, const std::vector<Value>& params,
                 IAttachment* att, ITransaction* tra, std::vector<unsigned char>& buffer) {
    fb::Status st;
    unsigned n = p.inMeta->getCount(&st);
    // Compared with the markers, not the distinct names. A bare "?" written in the text also makes
    // the counts differ, since it has no entry in positions.
    if (n != parsed.positions.size())
        throw DatabaseError("A paraméterek száma nem egyezik az utasításéval.");
    // Kind and length for each marker. If they equal those of the last run, the layout built then
    // is used again.
    std::vector<std::pair<int, unsigned>> sig(n);
    for (unsigned i = 0; i < n; ++i) {
        const Value& v = params[parsed.positions[i]];
        unsigned engineType = p.inMeta->getType(&st, i);
        unsigned len = 0;
        int kind = static_cast<int>(v.kind());
        // For a blob parameter every non-null value is sent as a blob, whatever its own kind.
        if (engineType == SQL_BLOB && !v.isNull()) kind = static_cast<int>(Value::Kind::Blob);
        if ((v.kind() == Value::Kind::Text || v.kind() == Value::Kind::Blob) &&
            engineType != SQL_BLOB) {
            kind = static_cast<int>(Value::Kind::Text);
            auto size = static_cast<unsigned>(v.asString().size());
            if (size > kMaxVarchar) throw DatabaseError("A szöveg túl hosszú a paraméterhez.");
            // 10 bytes get a length of 256, and 300 get 512; 32700 would round to 32768 and is cut
            // to 32765.
            len = std::min(kMaxVarchar, (size / kTextBucket + 1) * kTextBucket);
        }
        sig[i] = {kind, len};
    }
    if (!p.inLayout || sig != p.inSignature) {
        // Emptied before the rebuilding, so a failure on the way leaves no old layout beside new
        // values and the next run builds again.
        p.inLayout.reset();
        fb::Handle<IMetadataBuilder> b(p.inMeta->getBuilder(&st));
        for (unsigned i = 0; i < n; ++i) {
            switch (static_cast<Value::Kind>(sig[i].first)) {
                // A null keeps the type the engine described; its null flag is all that gets
                // filled in.
                case Value::Kind::Null:
                    break;
                case Value::Kind::Integer:
                    b->setType(&st, i, SQL_INT64);
                    b->setScale(&st, i, 0);
                    b->setLength(&st, i, 8);
                    break;
                case Value::Kind::Double:
                    b->setType(&st, i, SQL_DOUBLE);
                    b->setScale(&st, i, 0);
                    b->setLength(&st, i, 8);
                    break;
                case Value::Kind::Text:
                    b->setType(&st, i, SQL_VARYING);
                    b->setCharSet(&st, i, kUtf8);
                    b->setLength(&st, i, sig[i].second);
                    break;
                case Value::Kind::Blob:
                    b->setType(&st, i, SQL_BLOB);
                    b->setLength(&st, i, 8);
                    break;
                case Value::Kind::DateTime:
                    b->setType(&st, i, SQL_TIMESTAMP);
                    b->setLength(&st, i, 8);
                    break;
            }
        }
        p.inLayout = fb::Handle<IMessageMetadata>(b->getMetadata(&st));
        p.inSignature = sig;
        p.inOffsets.resize(n);
        p.inNullOffsets.resize(n);
        for (unsigned i = 0; i < n; ++i) {
            p.inOffsets[i] = p.inLayout->getOffset(&st, i);
            p.inNullOffsets[i] = p.inLayout->getNullOffset(&st, i);
        }
        p.inLength = p.inLayout->getMessageLength(&st);
    }
    // Sized and zeroed for each run, so nothing of earlier values stays behind a shorter text or a
    // null.
    buffer.assign(p.inLength, 0);
    for (unsigned i = 0; i < n; ++i) {
        const Value& v = params[parsed.positions[i]];
        unsigned char* data = buffer.data() + p.inOffsets[i];
        auto* nullFlag = reinterpret_cast<short*>(buffer.data() + p.inNullOffsets[i]);
        *nullFlag = v.isNull() ? -1 : 0;
        if (v.isNull()) continue;
        // Goes by the kind in the signature, not the value's own, since the layout was built from
        // it: a text meant for a blob parameter takes the blob branch.
        switch (static_cast<Value::Kind>(sig[i].first)) {
            case Value::Kind::Null:
                break;
            case Value::Kind::Integer: {
                std::int64_t x = v.asInteger();
                std::memcpy(data, &x, 8);
                break;
            }
            case Value::Kind::Double: {
                double x = v.asDouble();
                std::memcpy(data, &x, 8);
                break;
            }
            case Value::Kind::Text: {
                std::string s = v.asString();
                // A varying text is a two-byte length followed by the bytes. The size check above
                // keeps the length within the two bytes.
                auto len = static_cast<unsigned short>(s.size());
                std::memcpy(data, &len, 2);
                std::memcpy(data + 2, s.data(), s.size());
                break;
            }
            case Value::Kind::Blob: {
                // The message carries only the blob's id. The blob is written in the transaction
                // that runs the statement, so both stand or fall together.
                ISC_QUAD id = writeBlob(att, tra, v.asString());
                std::memcpy(data, &id, sizeof id);
                break;
            }
            case Value::Kind::DateTime: {
                DateTime d = v.asDateTime();
                ISC_TIMESTAMP ts;
                ts.timestamp_date = fb::util()->encodeDate(d.year, d.month, d.day);
                ts.timestamp_time = fb::util()->encodeTime(d.hour, d.minute, d.second, d.fraction);
                std::memcpy(data, &ts, sizeof ts);
                break;
            }
        }
    }
}

}  // namespace

// The single path for execute() and open(). Any cursor of the previous run is closed first,
// because its buffers, row and transaction are about to be replaced.
void Statement::run(bool openCursor) {
    close();
    ensurePrepared();
    // Counted before anything else can fail, so an ExecResult from an earlier run is out of date
    // even if this run throws.
    ++runs_;
    executed_ = false;
    rowsAffected_.reset();
    fb::Handle<ITransaction> own;
    // openCursor also serves as the read-only wish: a cursor may use the shared read, while
    // execute() gets a transaction that can write.
    ITransaction* tra = transactionForRun(openCursor, own, readsShared_);
    fb::Status st;
    try {
        fb::call([&] {
            if (!prepared_) prepared_ = conn_->prepare(parsed_.sql, tra);
            PreparedStatement& p = *prepared_;
            // The statement's type is known only once it is prepared, so this check stands between
            // preparing and running.
            conn_->checkStatement(parsed_.sql, p.type, openCursor);
            bool isSelect =
                p.type == isc_info_sql_stmt_select || p.type == isc_info_sql_stmt_select_for_upd;
            if (openCursor && !isSelect)
                throw DatabaseError("Az utasítás nem ad vissza sorokat: nem nyitható meg.");
            if (p.type == isc_info_sql_stmt_ddl) {
                // An open transaction that has used a table can keep DDL from changing it, so the
                // shared read ends before the statement runs.
                conn_->endSharedRead();
                forgetSchema(*conn_);
            }
            // Only a transaction chosen here is exchanged; one the caller opened stays in use.
            if (isSelect && p.type == isc_info_sql_stmt_select_for_upd && (own || readsShared_) &&
                openCursor) {
                // A locking select needs a transaction that may write.
                releaseSharedRead();
                fb::releaseQuietly(own, true);
                own = conn_->startAutocommit(false);
                // Must be set before layoutInput, which writes blobs through tra, and before the
                // cursor is opened on it.
                tra = own.get();
            }
            layoutInput(p, parsed_, params_, conn_->attachment(), tra, inBuffer_);
            outBuffer_.assign(p.outLength, 0);
            if (isSelect) {
                fb::Handle<IResultSet> rs(p.statement->openCursor(
                    &st, tra, p.inLayout.get(), inBuffer_.data(), p.outMeta.get(), 0));
                if (openCursor) {
                    // The cursor outlives this call, so its transaction moves from the local
                    // handle to the member that close() ends.
                    cursor_ = std::move(rs);
                    // Set only for a transaction this statement does not own; transactionEnded
                    // compares against it.
                    cursorTransaction_ = own ? nullptr : tra;
                    ownTransaction_ = std::move(own);
                    // All fields read as null until the first fetch.
                    row_.assign(p.fields.size(), Value());
                    return;
                }
                // A select run through execute() is opened and closed again without fetching a
                // row.
                rs->close(&st);
                rs.forget();
            } else {
                // A statement with output fields, such as one with RETURNING, delivers its single
                // row straight into outBuffer_.
                p.statement->execute(&st, tra, p.inLayout.get(), inBuffer_.data(),
                                     p.fields.empty() ? nullptr : p.outMeta.get(),
                                     p.fields.empty() ? nullptr : outBuffer_.data());
                if (!p.fields.empty()) {
                    cursorTransaction_ = tra;  // blobs of the returned row are read through it
                    // Has to come before the commit below, while the blobs can still be read. The
                    // own transaction is still in the local handle here, so readRow finds it
                    // through cursorTransaction_.
                    readRow();
                    cursorTransaction_ = nullptr;
                }
            }
            executed_ = !openCursor;
            // A transaction of the caller or the connection is left open for its owner to end.
            if (own) fb::commit(own);
        });
    } catch (...) {
        cursorTransaction_ = nullptr;
        releaseSharedRead();
        if (prepared_ && prepared_->type == isc_info_sql_stmt_ddl) releasePrepared();
        throw;
    }
    if (prepared_ && prepared_->type == isc_info_sql_stmt_ddl) {
        releasePrepared();
        // The prepared statement has just gone, so the engine can no longer be asked; the stored
        // value lets rowsAffected() answer.
        rowsAffected_ = 0;  // DDL changes no rows
    }
}

ExecResult Statement::execute() {
    run(false);
    // The result holds a weak reference to this pointer, which expires with the statement. It is
    // created once and shared by the results of later runs.
    if (!self_) self_ = std::make_shared<Statement* const>(this);
    return ExecResult(self_, runs_);
}

std::int64_t Statement::rowsAffected() const {
    if (!executed_) throw DatabaseError("Az utasítás még nem futott le: nincs módosított sorszám.");
    // The engine is asked only on the first call; the stored number then survives the release of
    // the prepared statement.
    if (rowsAffected_) return *rowsAffected_;
    if (!prepared_ || !prepared_->statement)
        throw DatabaseError("Nincs kapcsolat az adatbázissal: " + (conn_ ? conn_->name() : ""));
    fb::Status st;
    rowsAffected_ = fb::call(
        [&] { return static_cast<std::int64_t>(prepared_->statement->getAffectedRecords(&st)); });
    return *rowsAffected_;
}

std::int64_t ExecResult::rowsAffected() const {
    auto statement = statement_.lock();
    // A result from run 1 stops answering once the statement has started run 2, since the count
    // would belong to the newer run.
    if (!statement || (*statement)->runs_ != run_)
        throw DatabaseError(
            "A módosított sorok száma már nem kérdezhető le: az utasítás azóta újra futott "
            "vagy megszűnt.");
    return (*statement)->rowsAffected();
}

void Statement::open() {
    run(true);
}

// Turns the output message into row_, reading the formats that describePrepared asked for at the
// offsets it stored.
void Statement::readRow() {
    const PreparedStatement& p = *prepared_;
    row_.resize(p.fields.size());
    for (std::size_t i = 0; i < p.fields.size(); ++i) {
        const unsigned char* data = outBuffer_.data() + p.outOffsets[i];
        short nullFlag;
        // Copied byte by byte, because the buffer is raw bytes and not an object of this type.
        std::memcpy(&nullFlag, outBuffer_.data() + p.outNullOffsets[i], 2);
        if (nullFlag) {
            row_[i] = Value();
            continue;
        }
        const FieldInfo& f = p.fields[i];
        switch (f.type) {
            case FieldInfo::Type::FixedText: {
                fb::Status st;
                unsigned len = p.outMeta->getLength(&st, static_cast<unsigned>(i));
                std::string s(reinterpret_cast<const char*>(data), len);
                // A CHAR comes padded to its full length. If it holds only spaces, the search
                // gives npos, npos + 1 wraps to 0 and the whole text is erased.
                s.erase(s.find_last_not_of(' ') + 1);
                row_[i] = Value(std::move(s));
                break;
            }
            case FieldInfo::Type::Text: {
                unsigned short len;
                std::memcpy(&len, data, 2);
                row_[i] = Value(std::string(reinterpret_cast<const char*>(data + 2), len));
                break;
            }
            case FieldInfo::Type::Integer: {
                std::int64_t x;
                std::memcpy(&x, data, 8);
                row_[i] = Value(static_cast<long long>(x));
                break;
            }
            case FieldInfo::Type::Float: {
                double x;
                std::memcpy(&x, data, 8);
                row_[i] = Value(x);
                break;
            }
            case FieldInfo::Type::DateTime: {
                ISC_TIMESTAMP ts;
                std::memcpy(&ts, data, sizeof ts);
                DateTime d;
                unsigned y, m, dd, h, mi, s, fr;
                fb::util()->decodeDate(ts.timestamp_date, &y, &m, &dd);
                fb::util()->decodeTime(ts.timestamp_time, &h, &mi, &s, &fr);
                d.year = static_cast<int>(y);
                d.month = static_cast<int>(m);
                d.day = static_cast<int>(dd);
                d.hour = static_cast<int>(h);
                d.minute = static_cast<int>(mi);
                d.second = static_cast<int>(s);
                d.fraction = static_cast<int>(fr);
                row_[i] = Value(d);
                break;
            }
            case FieldInfo::Type::TextBlob:
            case FieldInfo::Type::Blob: {
                ISC_QUAD id;
                std::memcpy(&id, data, sizeof id);
                // The statement's own transaction if it has one, else the borrowed one; a blob id
                // is of use only while its transaction lives.
                ITransaction* tra = ownTransaction_ ? ownTransaction_.get() : cursorTransaction_;
                std::string bytes =
                    fb::call([&] { return readBlob(conn_->attachment(), tra, id); });
                row_[i] = f.type == FieldInfo::Type::TextBlob ? Value(std::move(bytes))
                                                              : Value::blob(std::move(bytes));
                break;
            }
            case FieldInfo::Type::Boolean:
                // A Boolean is handed on as the integer 1 or 0.
                row_[i] = Value(data[0] ? 1 : 0);
                break;
            case FieldInfo::Type::Other:
                row_[i] = Value();
                break;
        }
    }
}

// At the end of the rows the cursor closes itself and gives up its transaction. row_ is not
// touched then, so value() still returns the last row read.
bool Statement::fetch() {
    if (!cursor_) return false;
    fb::Status st;
    int r = fb::call([&] { return cursor_->fetchNext(&st, outBuffer_.data()); });
    if (r != IStatus::RESULT_OK) {
        close();
        return false;
    }
    readRow();
    return true;
}

// May be called at any time and repeatedly. The cursor goes first, since it depends on the
// transaction released after it.
void Statement::close() {
    cursor_.reset();
    fb::releaseQuietly(ownTransaction_, true);
    releaseSharedRead();
    cursorTransaction_ = nullptr;
}

std::size_t Statement::fieldCount() {
    return fields().size();
}

const std::vector<FieldInfo>& Statement::fields() {
    // Asking for fields before any run prepares the statement, which needs a live connection.
    if (!prepared_ || !prepared_->statement) kind();
    return prepared_->fields;
}

// Ignores ASCII case and returns the first match when two columns share an alias; -1 means none.
int Statement::fieldIndex(std::string_view name) {
    auto u = upperAscii(name);
    const auto& fs = fields();
    for (std::size_t i = 0; i < fs.size(); ++i)
        if (upperAscii(fs[i].name) == u) return static_cast<int>(i);
    return -1;
}

const Value& Statement::value(std::size_t index) const {
    if (index >= row_.size())
        throw DatabaseError("Nincs ilyen sorszámú mező: " + std::to_string(index));
    return row_[index];
}

// Unlike fieldIndex it prepares nothing: without a prepared statement or a row the name counts as
// unknown and throws.
const Value& Statement::value(std::string_view name) const {
    if (prepared_) {
        auto u = upperAscii(name);
        const auto& fs = prepared_->fields;
        for (std::size_t i = 0; i < fs.size() && i < row_.size(); ++i)
            if (upperAscii(fs[i].name) == u) return row_[i];
    }
    throw DatabaseError("Nincs ilyen mező: " + std::string(name));
}

void Statement::detach() {
    close();
    // Frees the engine handles right away instead of leaving them in the object; whoever else
    // holds it sees the empty handle and prepares again.
    if (prepared_) prepared_->free();
    releasePrepared();
}

void Statement::connectionGone() {
    detach();
    // From here on the statement never touches the connection: a run throws, and the destructor
    // skips the hand-back.
    conn_ = nullptr;
}

void Statement::transactionEnded(const Transaction* transaction) {
    // Only a cursor on a borrowed transaction can match, as one on its own transaction keeps this
    // pointer null.
    if (cursor_ && cursorTransaction_ == transaction->handle()) close();
}

void Statement::releaseIdle() {
    // An open cursor still needs the prepared statement to decode its rows, so it is not idle.
    if (cursor_ || !prepared_) return;
    // The count of the last run goes with the prepared statement: keep it for the caller.
    if (executed_ && !rowsAffected_ && prepared_->statement) rowsAffected();
    releasePrepared();
}

}  // namespace zerib::db
