#pragma once
// The floor of the database benchmarks: an attachment through the bare client API, set up and
// torn down the same way for every benchmark that compares the layer against it.

#include <firebird/Interface.h>
#include <ibase.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/db/embedded.h"

struct BareClient {
    // Attaches as SYSDBA speaking UTF-8 (with the password a server asks for); tpbTags make
    // the transaction parameters (a lock time-out of 10 seconds is added when isc_tpb_wait is
    // among them).
    BareClient(const std::string& database, std::initializer_list<unsigned char> tpbTags,
               const std::string& password = {})
        : master((zerib::db::prepareEmbeddedEnvironment(), Firebird::fb_get_master_interface())),
          st(master->getStatus()),
          util(master->getUtilInterface()) {
        dpb = util->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&st, isc_dpb_user_name, "SYSDBA");
        if (!password.empty()) dpb->insertString(&st, isc_dpb_password, password.c_str());
        dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
        prov = master->getDispatcher();
        att = prov->attachDatabase(&st, database.c_str(), dpb->getBufferLength(&st),
                                   dpb->getBuffer(&st));
        tpb = util->getXpbBuilder(&st, Firebird::IXpbBuilder::TPB, nullptr, 0);
        for (unsigned char tag : tpbTags) {
            tpb->insertTag(&st, tag);
            if (tag == isc_tpb_wait) tpb->insertInt(&st, isc_tpb_lock_timeout, 10);
        }
    }
    ~BareClient() {
        att->detach(&st);
        prov->release();
        tpb->dispose();
        dpb->dispose();
        st.dispose();
    }
    BareClient(const BareClient&) = delete;
    BareClient& operator=(const BareClient&) = delete;

    Firebird::ITransaction* start() {
        return att->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
    }
    // Prepares in dialect 1 inside a transaction of its own.
    Firebird::IStatement* prepare(const char* sql, unsigned flags = 0) {
        Firebird::ITransaction* tra = start();
        Firebird::IStatement* stmt = att->prepare(&st, tra, 0, sql, 1, flags);
        tra->commit(&st);
        return stmt;
    }

    Firebird::IMaster* master;
    Firebird::ThrowStatusWrapper st;
    Firebird::IUtil* util;
    Firebird::IXpbBuilder* dpb = nullptr;
    Firebird::IProvider* prov = nullptr;
    Firebird::IAttachment* att = nullptr;
    Firebird::IXpbBuilder* tpb = nullptr;
};

// Fetches every row of an open cursor, decoding its first text column, and closes it.
inline std::size_t fetchAll(Firebird::IResultSet* rs, Firebird::IMessageMetadata* meta,
                            Firebird::ThrowStatusWrapper& st, std::vector<unsigned char>& buf) {
    const unsigned offset = meta->getOffset(&st, 0);
    std::size_t sum = 0;
    while (rs->fetchNext(&st, buf.data()) == Firebird::IStatus::RESULT_OK) {
        unsigned short len;
        std::memcpy(&len, buf.data() + offset, 2);
        sum += std::string(reinterpret_cast<const char*>(buf.data() + offset + 2), len).size();
    }
    rs->close(&st);
    return sum;
}

// The floor of a document list's opening: the header statement and the line statement (their
// values in the text), read-only read-committed, every row of both fetched in one transaction
// per iteration; items is what one iteration counts as processed.
inline void bareFetchHeadersAndLines(benchmark::State& state, const std::string& database,
                                     const std::string& password, const std::string& headers,
                                     const std::string& lines, int items) {
    BareClient c(database, {isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version}, password);
    auto& st = c.st;
    Firebird::IStatement* hs =
        c.prepare(headers.c_str(), Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    Firebird::IStatement* ls =
        c.prepare(lines.c_str(), Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    Firebird::IMessageMetadata* hm = hs->getOutputMetadata(&st);
    Firebird::IMessageMetadata* lm = ls->getOutputMetadata(&st);
    std::vector<unsigned char> hb(hm->getMessageLength(&st)), lb(lm->getMessageLength(&st));
    std::size_t sum = 0;
    for (auto _ : state) {
        Firebird::ITransaction* tra = c.start();
        sum += fetchAll(hs->openCursor(&st, tra, nullptr, nullptr, hm, 0), hm, st, hb);
        sum += fetchAll(ls->openCursor(&st, tra, nullptr, nullptr, lm, 0), lm, st, lb);
        tra->commit(&st);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * items);
    hm->release();
    lm->release();
    hs->free(&st);
    ls->free(&st);
}

// The floor of a report computed in one statement: read-only read-committed, every row
// fetched in one transaction per iteration; items is what one iteration counts as processed.
inline void bareFetchOneStatement(benchmark::State& state, const std::string& database,
                                  const std::string& password, const std::string& sql, int items) {
    BareClient c(database, {isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version}, password);
    auto& st = c.st;
    Firebird::IStatement* stmt =
        c.prepare(sql.c_str(), Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    Firebird::IMessageMetadata* meta = stmt->getOutputMetadata(&st);
    std::vector<unsigned char> buf(meta->getMessageLength(&st));
    std::size_t count = 0;
    for (auto _ : state) {
        Firebird::ITransaction* tra = c.start();
        Firebird::IResultSet* rs = stmt->openCursor(&st, tra, nullptr, nullptr, meta, 0);
        while (rs->fetchNext(&st, buf.data()) == Firebird::IStatus::RESULT_OK) ++count;
        rs->close(&st);
        tra->commit(&st);
    }
    benchmark::DoNotOptimize(count);
    state.SetItemsProcessed(state.iterations() * items);
    meta->release();
    stmt->free(&st);
}

// The floor of a work table's run: the table emptied and filled again by one INSERT ... SELECT
// (no parameters), read-committed, in one transaction per iteration; items is what one
// iteration counts as processed.
inline void bareEmptyAndFill(benchmark::State& state, const std::string& database,
                             const std::string& password, const std::string& table,
                             const std::string& fill, int items) {
    BareClient c(database,
                 {isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait},
                 password);
    const std::string emptySql = "DELETE FROM " + table;
    Firebird::IStatement* empty = c.prepare(emptySql.c_str());
    Firebird::IStatement* insert = c.prepare(fill.c_str());
    for (auto _ : state) {
        Firebird::ITransaction* tra = c.start();
        empty->execute(&c.st, tra, nullptr, nullptr, nullptr, nullptr);
        insert->execute(&c.st, tra, nullptr, nullptr, nullptr, nullptr);
        tra->commit(&c.st);
    }
    state.SetItemsProcessed(state.iterations() * items);
    insert->free(&c.st);
    empty->free(&c.st);
}
