// Opening a 10,000-row list and scrolling it through the dataset against the same rows
// fetched through the bare client API: the dataset's overhead over reading the rows at all,
// on the embedded engine and on the private server. Dataset and floor take turns over several
// repetitions; the median ratio dataset / bare is printed for each. The dataset should stay
// within 1.5x.

#include <benchmark/benchmark.h>
#include <firebird/Interface.h>
#include <ibase.h>

#include <cstring>
#include <iostream>
#include <map>
#include <string>

#include "platform/db/connection.h"
#include "platform/db/embedded.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "testdb.h"

#include "bareclient.h"
#include "dbtargets.h"
#include "ratioreporter.h"
using namespace zerib::db;
using namespace Firebird;

namespace {

// Compares scrolling a list through the dataset layer with fetching the same rows through the
// client API. main fills LISTA in each target, registers both ways alternately, runs them together
// and prints the median ratio for each target. Both loops add up the same four values of a row
// (the id, the length of the name, the whole part of ERTEK and the day), so each way has to
// deliver usable values and not only move a cursor. Connecting lies outside the timing on both
// sides.
constexpr int kRows = 10000;
const char* const kSelect = "SELECT ID, KOD, NEV, ERTEK, NAP FROM LISTA ORDER BY ID";

constexpr int kRepetitions = 5;

void fillDatabase(const ConnectionSettings& settings) {
    Connection::createDatabase(settings);
    Connection c;
    c.setSettings(settings);
    c.connect();
    c.executeImmediate(
        "CREATE TABLE LISTA (ID INTEGER NOT NULL PRIMARY KEY, KOD VARCHAR(10), "
        "NEV VARCHAR(40), ERTEK DOUBLE PRECISION, NAP DATE)");
    // Keeps the 10,000 inserts in one commit; the rows must be committed before the benchmarks
    // read them from other connections.
    Transaction t(c);
    Statement ins(c, "INSERT INTO LISTA VALUES (:id, :kod, :nev, :ertek, :nap)");
    for (int i = 1; i <= kRows; ++i) {
        ins.setParam("id", i);
        ins.setParam("kod", "K" + std::to_string(i));
        // At most 28 characters, with the five digits of the last row, so the text fits the 40 of
        // the column.
        ins.setParam("nev", "Árvíztűrő tükörfúrógép " + std::to_string(i));
        ins.setParam("ertek", i * 1.25);
        // Months run from 1 to 12 and days from 1 to 28, so each combination is a real date: row
        // 100 gives month 5 and day 17.
        ins.setParam("nap", DateTime{2026, 1 + i % 12, 1 + i % 28});
        ins.execute();
    }
    t.commit();
}

void datasetOpenAndScroll(benchmark::State& state, const ConnectionSettings& settings) {
    Connection c;
    c.setSettings(settings);
    c.connect();
    Query q(c, "q_lista");
    q.SQL().Add(kSelect);
    std::size_t sum = 0;
    for (auto _ : state) {
        q.Open();
        // Looked up once after each opening, not once a row; the same references give the values
        // of whichever row Next has moved to.
        Field& id = q.FieldByName("ID");
        Field& nev = q.FieldByName("NEV");
        Field& ertek = q.FieldByName("ERTEK");
        Field& nap = q.FieldByName("NAP");
        // Row 3 adds 3 for its id, 3 for ERTEK (3.75 cut to a whole number) and 4 for its day,
        // besides the length of its name. An empty list would end at the first Eof test.
        for (q.First(); !q.Eof(); q.Next())
            sum += static_cast<std::size_t>(id.AsInteger()) + nev.AsString().size() +
                   static_cast<std::size_t>(ertek.AsFloat()) +
                   static_cast<std::size_t>(nap.AsDateTime().day);
        // Lets the next round open the list afresh, so every iteration pays for the opening as
        // well as the scroll.
        q.Close();
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The floor: the same rows through the client API, read-only read-committed, each column
// decoded once.
void bareFetch(benchmark::State& state, const ConnectionSettings& settings) {
    BareClient c(settings.database, {isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version},
                 settings.password);
    auto& st = c.st;
    IUtil* util = c.util;
    // The flag asks for the column descriptions together with the prepare, which spares a later
    // call to the server for them.
    IStatement* stmt = c.prepare(kSelect, IStatement::PREPARE_PREFETCH_METADATA);
    IMessageMetadata* out = stmt->getOutputMetadata(&st);
    // Starts from the layout the statement describes and changes only columns 0 and 3. The engine
    // then converts ID to 64 bits and delivers ERTEK as a double, the widths that the 8-byte
    // copies below rely on.
    IMetadataBuilder* b = out->getBuilder(&st);
    b->setType(&st, 0, SQL_INT64);
    b->setLength(&st, 0, 8);
    b->setType(&st, 3, SQL_DOUBLE);
    b->setLength(&st, 3, 8);
    IMessageMetadata* meta = b->getMetadata(&st);
    // Size and offsets must come from the built layout, not from the described one: widening a
    // column can move those after it.
    std::vector<unsigned char> buf(meta->getMessageLength(&st));
    unsigned off[5], nul[5];
    // Taken once before the timing, as the layout is the same for every row.
    for (unsigned k = 0; k < 5; ++k) {
        off[k] = meta->getOffset(&st, k);
        nul[k] = meta->getNullOffset(&st, k);
    }
    std::size_t sum = 0;
    for (auto _ : state) {
        ITransaction* tra = c.start();
        IResultSet* rs = stmt->openCursor(&st, tra, nullptr, nullptr, meta, 0);
        while (rs->fetchNext(&st, buf.data()) == IStatus::RESULT_OK) {
            std::int64_t id;
            double ertek;
            unsigned short len;
            std::memcpy(&id, buf.data() + off[0], 8);
            std::memcpy(&ertek, buf.data() + off[3], 8);
            // A VARCHAR stands in the message as a two-byte length followed by its text, without a
            // closing zero, so the length has to be read first.
            std::memcpy(&len, buf.data() + off[2], 2);
            std::string nev(reinterpret_cast<const char*>(buf.data() + off[2] + 2), len);
            std::memcpy(&len, buf.data() + off[1], 2);
            std::string kod(reinterpret_cast<const char*>(buf.data() + off[1] + 2), len);
            ISC_TIMESTAMP ts;
            std::memcpy(&ts, buf.data() + off[4], sizeof ts);
            unsigned y, m, d;
            util->decodeDate(ts.timestamp_date, &y, &m, &d);
            // A null indicator of 0 means the column has a value. A row without a name would add
            // nothing to the sum; the filled table has none.
            if (*reinterpret_cast<short*>(buf.data() + nul[2]) == 0)
                sum +=
                    static_cast<std::size_t>(id) + nev.size() + static_cast<std::size_t>(ertek) + d;
        }
        // Closing the cursor and ending the transaction are inside the timing, once for each pass
        // over the list.
        rs->close(&st);
        tra->commit(&st);
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kRows);
    // Each of these came from a call that hands over a reference, so each is given back once.
    meta->release();
    b->release();
    out->release();
    stmt->free(&st);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    zerib::test::TempDir folder;
    const auto targets = dbTargets(folder.path(), "bench-lista");
    for (const auto& t : targets) fillDatabase(t.settings);
    // Dataset and floor take turns, repetition by repetition.
    for (const auto& t : targets)
        for (int rep = 1; rep <= kRepetitions; ++rep) {
            // The reporter is later asked for the name without the "/rep:" part, for example
            // "Bare_Fetch/server", so the names here and there must change together.
            const std::string suffix = "/" + t.name + "/rep:" + std::to_string(rep);
            benchmark::RegisterBenchmark(
                ("Dataset_OpenAndScroll" + suffix).c_str(),
                [&t](benchmark::State& s) { datasetOpenAndScroll(s, t.settings); })
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.2);
            benchmark::RegisterBenchmark(("Bare_Fetch" + suffix).c_str(),
                                         [&t](benchmark::State& s) { bareFetch(s, t.settings); })
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.2);
        }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& t : targets)
        reporter.printMedianRatio("dataset/bare " + t.name, "Dataset_OpenAndScroll/" + t.name,
                                  "Bare_Fetch/" + t.name, kRepetitions);
    for (const auto& t : targets)
        if (t.name == "server") Connection::dropDatabase(t.settings);
    benchmark::Shutdown();
    return 0;
}
