// Writing rows through the database layer against the same rows through the bare client API:
// the layer's overhead, one statement at a time (each commits by itself) and in one
// transaction, on the embedded engine and on the private server. Layer and floor take turns
// over several repetitions; the median ratio layer / bare is printed for each case. The
// layer should stay within 1.3x in one transaction.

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
#include "dbtargets.h"
#include "ratioreporter.h"
using namespace zerib::db;
using namespace Firebird;

namespace {

// Measures what the database layer adds to an insert, against the client API filling the same
// three columns. layer and bare each write 500 rows an iteration, either in one transaction or
// with a commit after each row, as their flag says. They share the table and the counter nextId,
// and no run deletes its rows, so the table grows while the benchmarks take turns. main prepares
// the databases, registers every case, runs them together, prints the ratios and drops the
// server's database last.
constexpr int kRows = 500;
constexpr int kRepetitions = 5;
const char* const kText = "Árvíztűrő tükörfúrógép";

// Both ways write the same table; the ids go on from one run to the next.
int nextId = 0;

void prepareDatabase(const ConnectionSettings& s) {
    Connection::createDatabase(s);
    Connection c;
    c.setSettings(s);
    c.connect();
    c.executeImmediate(
        "CREATE TABLE BENCH (ID INTEGER NOT NULL PRIMARY KEY, NEV VARCHAR(40), ERTEK DOUBLE "
        "PRECISION)");
}

void layer(benchmark::State& state, const ConnectionSettings& s, bool oneTransaction) {
    Connection c;
    c.setSettings(s);
    c.connect();
    for (auto _ : state) {
        // Left empty, it lets each execute commit by itself. Declared before the statement, it is
        // destroyed after it.
        std::unique_ptr<Transaction> tx;
        if (oneTransaction) tx = std::make_unique<Transaction>(c);
        // Built anew in each iteration, so its set-up is timed and spread over 500 rows; the bare
        // way prepares its statement once, before the loop.
        Statement ins(c, "INSERT INTO BENCH (ID, NEV, ERTEK) VALUES (:id, :nev, :ertek)");
        for (int i = 0; i < kRows; ++i) {
            // The library may call this function several times for one benchmark, so a counter
            // starting again here would repeat a primary key.
            ins.setParam("id", ++nextId);
            ins.setParam("nev", kText);
            // Uses the id just given out: row 7 gets 10.5, the same value the bare way computes.
            ins.setParam("ertek", nextId * 1.5);
            ins.execute();
        }
        if (tx) tx->commit();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void bare(benchmark::State& state, const ConnectionSettings& s, bool oneTransaction) {
    BareClient c(s.database,
                 {isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait},
                 s.password);
    auto& st = c.st;
    // The client API knows parameters by position: 0 is ID, 1 is NEV and 2 is ERTEK in all the
    // calls below.
    IStatement* stmt = c.prepare("INSERT INTO BENCH (ID, NEV, ERTEK) VALUES (?, ?, ?)");
    IMessageMetadata* in = stmt->getInputMetadata(&st);
    IMetadataBuilder* b = in->getBuilder(&st);
    // The message is laid out for the C++ values that are copied into it, and the engine converts
    // them to the column types; the id travels as 64 bits into an INTEGER.
    b->setType(&st, 0, SQL_INT64);
    b->setLength(&st, 0, 8);
    b->setType(&st, 1, SQL_VARYING);
    b->setCharSet(&st, 1, 4);
    // Room for the text in bytes, without its two-byte length. The copy below does not check it,
    // so a longer kText needs a larger value here.
    b->setLength(&st, 1, 256);
    b->setType(&st, 2, SQL_DOUBLE);
    b->setLength(&st, 2, 8);
    IMessageMetadata* meta = b->getMetadata(&st);
    // One buffer serves all rows: each row overwrites the three values and their null indicators
    // before it is executed.
    std::vector<unsigned char> buf(meta->getMessageLength(&st));
    const std::string text = kText;
    for (auto _ : state) {
        ITransaction* tx = oneTransaction ? c.start() : nullptr;
        for (int i = 0; i < kRows; ++i) {
            // With a shared transaction every row uses it; without one each row starts its own, so
            // 500 rows cost 500 starts and 500 commits instead of one of each.
            ITransaction* t = tx ? tx : c.start();
            std::int64_t v = ++nextId;
            double d = nextId * 1.5;
            std::memcpy(buf.data() + meta->getOffset(&st, 0), &v, 8);
            auto len = static_cast<unsigned short>(text.size());
            std::memcpy(buf.data() + meta->getOffset(&st, 1), &len, 2);
            std::memcpy(buf.data() + meta->getOffset(&st, 1) + 2, text.data(), text.size());
            std::memcpy(buf.data() + meta->getOffset(&st, 2), &d, 8);
            // Zero marks a value as present; any of the three left at -1 would be stored as NULL.
            for (unsigned k = 0; k < 3; ++k)
                *reinterpret_cast<short*>(buf.data() + meta->getNullOffset(&st, k)) = 0;
            stmt->execute(&st, t, meta, buf.data(), nullptr, nullptr);
            if (!tx) t->commit(&st);
        }
        // Inside the timing, as is the commit in layer, so both ways pay for making the rows
        // permanent.
        if (tx) tx->commit(&st);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    meta->release();
    b->release();
    in->release();
    stmt->free(&st);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    zerib::test::TempDir folder;
    const auto targets = dbTargets(folder.path(), "bench-write");
    for (const auto& t : targets) prepareDatabase(t.settings);
    // Layer and floor take turns, repetition by repetition.
    for (const auto& t : targets)
        for (bool one : {false, true})
            for (int rep = 1; rep <= kRepetitions; ++rep) {
                // Gives names such as "Layer/OneTransaction/embedded/rep:1". The printing loop
                // below builds the same beginning from its own two strings, which must match
                // these.
                const std::string kind = one ? "OneTransaction/" : "StatementEach/";
                const std::string suffix = "/rep:" + std::to_string(rep);
                // The flag is captured by value because its loop is over before the benchmarks
                // run; the target is captured by reference and stays alive in targets.
                benchmark::RegisterBenchmark(
                    ("Layer/" + kind + t.name + suffix).c_str(),
                    [&t, one](benchmark::State& s) { layer(s, t.settings, one); })
                    ->Unit(benchmark::kMillisecond)
                    ->MinTime(0.2);
                benchmark::RegisterBenchmark(
                    ("Bare/" + kind + t.name + suffix).c_str(),
                    [&t, one](benchmark::State& s) { bare(s, t.settings, one); })
                    ->Unit(benchmark::kMillisecond)
                    ->MinTime(0.2);
            }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& t : targets)
        for (std::string kind : {"StatementEach/", "OneTransaction/"})
            reporter.printMedianRatio("layer/bare " + kind + t.name, "Layer/" + kind + t.name,
                                      "Bare/" + kind + t.name, kRepetitions);
    for (const auto& t : targets)
        if (t.name == "server") Connection::dropDatabase(t.settings);
    benchmark::Shutdown();
    return 0;
}
