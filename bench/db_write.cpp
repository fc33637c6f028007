// Writing rows through the database layer against the same rows through the bare client API:
// the layer's overhead, one statement at a time (each commits by itself) and in one transaction.
// Prints the ratio layer / bare for both; the layer should stay within 1.3x.

#include <benchmark/benchmark.h>
#include <firebird/Interface.h>
#include <ibase.h>

#include <cstring>
#include <iostream>
#include <map>
#include <string>

#include "platform/db/connection.h"
#include "platform/db/embedded.h"
#include "platform/db/statement.h"
#include "testdb.h"

#include "bareclient.h"
#include "ratioreporter.h"
using namespace zerib::db;
using namespace Firebird;

namespace {

constexpr int kRows = 500;

zerib::test::TempDir& folder() {
    static zerib::test::TempDir d;
    return d;
}

ConnectionSettings freshDatabase(const std::string& name) {
    auto s = zerib::test::embeddedSettings(folder() / (name + ".fdb"));
    std::filesystem::remove(s.database);
    Connection::createDatabase(s);
    Connection c;
    c.setSettings(s);
    c.connect();
    c.executeImmediate(
        "CREATE TABLE BENCH (ID INTEGER NOT NULL PRIMARY KEY, NEV VARCHAR(40), ERTEK DOUBLE "
        "PRECISION)");
    return s;
}

void layer(benchmark::State& state, bool oneTransaction) {
    auto s = freshDatabase(oneTransaction ? "layer_tx" : "layer_auto");
    Connection c;
    c.setSettings(s);
    c.connect();
    int id = 0;
    for (auto _ : state) {
        std::unique_ptr<Transaction> tx;
        if (oneTransaction) tx = std::make_unique<Transaction>(c);
        Statement ins(c, "INSERT INTO BENCH (ID, NEV, ERTEK) VALUES (:id, :nev, :ertek)");
        for (int i = 0; i < kRows; ++i) {
            ins.setParam("id", ++id);
            ins.setParam("nev", "Árvíztűrő tükörfúrógép");
            ins.setParam("ertek", id * 1.5);
            ins.execute();
        }
        if (tx) tx->commit();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void bare(benchmark::State& state, bool oneTransaction) {
    auto s = freshDatabase(oneTransaction ? "bare_tx" : "bare_auto");
    BareClient c(s.database,
                 {isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait});
    auto& st = c.st;
    IStatement* stmt = c.prepare("INSERT INTO BENCH (ID, NEV, ERTEK) VALUES (?, ?, ?)");
    IMessageMetadata* in = stmt->getInputMetadata(&st);
    IMetadataBuilder* b = in->getBuilder(&st);
    b->setType(&st, 0, SQL_INT64);
    b->setLength(&st, 0, 8);
    b->setType(&st, 1, SQL_VARYING);
    b->setCharSet(&st, 1, 4);
    b->setLength(&st, 1, 256);
    b->setType(&st, 2, SQL_DOUBLE);
    b->setLength(&st, 2, 8);
    IMessageMetadata* meta = b->getMetadata(&st);
    std::vector<unsigned char> buf(meta->getMessageLength(&st));
    const std::string text = "Árvíztűrő tükörfúrógép";
    int id = 0;
    for (auto _ : state) {
        ITransaction* tx = oneTransaction ? c.start() : nullptr;
        for (int i = 0; i < kRows; ++i) {
            ITransaction* t = tx ? tx : c.start();
            std::int64_t v = ++id;
            double d = id * 1.5;
            std::memcpy(buf.data() + meta->getOffset(&st, 0), &v, 8);
            auto len = static_cast<unsigned short>(text.size());
            std::memcpy(buf.data() + meta->getOffset(&st, 1), &len, 2);
            std::memcpy(buf.data() + meta->getOffset(&st, 1) + 2, text.data(), text.size());
            std::memcpy(buf.data() + meta->getOffset(&st, 2), &d, 8);
            for (unsigned k = 0; k < 3; ++k)
                *reinterpret_cast<short*>(buf.data() + meta->getNullOffset(&st, k)) = 0;
            stmt->execute(&st, t, meta, buf.data(), nullptr, nullptr);
            if (!tx) t->commit(&st);
        }
        if (tx) tx->commit(&st);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    meta->release();
    b->release();
    in->release();
    stmt->free(&st);
}

void BM_Layer_StatementEach(benchmark::State& s) {
    layer(s, false);
}
void BM_Bare_StatementEach(benchmark::State& s) {
    bare(s, false);
}
void BM_Layer_OneTransaction(benchmark::State& s) {
    layer(s, true);
}
void BM_Bare_OneTransaction(benchmark::State& s) {
    bare(s, true);
}
BENCHMARK(BM_Layer_StatementEach)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare_StatementEach)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Layer_OneTransaction)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bare_OneTransaction)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (std::string kind : {"StatementEach", "OneTransaction"})
        reporter.printRatio("layer/bare " + kind, "BM_Layer_" + kind, "BM_Bare_" + kind);
    benchmark::Shutdown();
    return 0;
}
