#pragma once
// The layer's private view of the Firebird OO API; nothing outside src/platform/db includes it.

#include <firebird/Interface.h>

#include <string>
#include <utility>
#include <vector>

#include "errors.h"
#include "fbhandle.h"
#include "statement.h"

namespace zerib::db::fb {

Firebird::IMaster* master();
Firebird::IUtil* util();

// A status object that throws Firebird::FbException on the first error.
class Status {
  public:
    Status() : wrapper_(master()->getStatus()) { detail::countTaken(); }
    ~Status() {
        wrapper_.dispose();
        detail::countGone();
    }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;
    Firebird::ThrowStatusWrapper* operator&() { return &wrapper_; }

  private:
    Firebird::ThrowStatusWrapper wrapper_;
};

// Runs f and turns the engine's exception into EngineError.
template <class F>
decltype(auto) call(F&& f) {
    try {
        return std::forward<F>(f)();
    } catch (const Firebird::FbException& e) {
        throw EngineError::fromStatus(e.getStatus()->getErrors());
    }
}

// Transaction parameter blocks: writers read committed, wait with a time-out; readers
// read-only read committed, which neither blocks writers nor holds old record versions.
std::vector<unsigned char> writeTpb(int lockTimeoutSeconds);
std::vector<unsigned char> readOnlyTpb();

// Commits or rolls back and forgets the transaction; when the engine refuses, it is only
// released (the engine rolls it back), for paths that already report another error.
void releaseQuietly(Handle<Firebird::ITransaction>& tra, bool commit);
// Commits and forgets the transaction; the engine's refusal propagates as EngineError and
// the transaction is rolled back when the handle goes.
void commit(Handle<Firebird::ITransaction>& tra);

}  // namespace zerib::db::fb

namespace zerib::db {

struct PreparedStatement {
    std::string sql;
    fb::Handle<Firebird::IStatement> statement;
    unsigned type = 0;
    fb::Handle<Firebird::IMessageMetadata> inMeta;   // as the engine describes the parameters
    fb::Handle<Firebird::IMessageMetadata> outMeta;  // the row layout this layer reads
    std::vector<FieldInfo> fields;
    std::vector<unsigned> outOffsets, outNullOffsets;
    unsigned outLength = 0;

    // The parameter layout of the last run; reused while the value kinds stay the same.
    std::vector<std::pair<int, unsigned>> inSignature;
    fb::Handle<Firebird::IMessageMetadata> inLayout;
    std::vector<unsigned> inOffsets, inNullOffsets;
    unsigned inLength = 0;

    bool inUse = false;
    bool cached = false;
    std::uint64_t lastUse = 0;

    PreparedStatement() = default;
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;
    ~PreparedStatement();
    void free();
};

// Reads the statement's type and parameter metadata and lays out the row this layer reads:
// integers as 64-bit, every other number as double, every date as a timestamp.
void describePrepared(PreparedStatement& p);

}  // namespace zerib::db
