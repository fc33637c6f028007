// The FIFO lists as users wait for them: a year of lines (4000, purchases and sales over ten
// stock rows) costed first-in first-out through the two work tables. Its floor: the same lines
// read and as many rows inserted by bare prepared statements of the client API in one
// transaction. Measured and floor take turns over several repetitions; the median ratio is
// printed for each target (the embedded engine, and the private server when its variables are
// set).

#include <benchmark/benchmark.h>
#include <firebird/Interface.h>
#include <ibase.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/dat.h"
#include "platform/db/connection.h"
#include "platform/db/creator.h"
#include "platform/db/statement.h"
#include "stock/fifo.h"
#include "tempdir.h"
#include "testdb.h"

#include "bareclient.h"
#include "dbtargets.h"
#include "ratioreporter.h"
#include "yearlines.h"

using namespace zerib;
using namespace Firebird;

namespace {

// Times ComputeFifo over a filled year and, as its floor, a plain loop that reads the joined
// KARTON rows and inserts one row into FLOOR_F for each. prepareDatabase returns the year it
// filled, and main hands it on to fifoList so that the date filter covers those same lines. The
// reporter collects every run, the ratios are printed from it afterwards, and the server databases
// are dropped only when nothing needs them any more.
constexpr int kRepetitions = 3;

constexpr const char* kFloorLines =
    "SELECT K.RAKTAR, K.ARUKOD, ARU.CSOPORT1, ARU.NEV, ARU.NEV2, K.TIPUS, K.BIZONYLAT, "
    "K.TETELSOR, K.UGYFELNEV, K.TELJKELT, K.MENNYISEG, K.NETTOAR FROM KARTON K JOIN ARU ON "
    "ARU.KOD = K.ARUKOD WHERE K.STORNOJEL = 'N' ORDER BY K.RAKTAR, K.ARUKOD, K.TELJKELT";
constexpr const char* kFloorInsert =
    "INSERT INTO FLOOR_F (RAKTAR, ARUKOD, MENNYISEG, NETTOAR) VALUES ('1', 'A001', ?, ?)";

std::string prepareDatabase(const db::ConnectionSettings& s) {
    db::createReferenceDatabase(s, true);
    db::Connection c;
    c.setSettings(s);
    c.connect();
    const std::string year = bench::WorkingYearOf(c);
    c.executeImmediate(
        "CREATE TABLE FLOOR_F (RAKTAR VARCHAR(3), ARUKOD VARCHAR(20), MENNYISEG DOUBLE "
        "PRECISION, NETTOAR DOUBLE PRECISION)");
    bench::FillYearOfLines(c, year);
    return year;
}

void fifoList(benchmark::State& state, const db::ConnectionSettings& s, const std::string& year) {
    core::Td td;
    td.db1.setSettings(s);
    td.db1.connect();
    td.SettleWorkingYear();
    td.LoginUserCode = "ADM";
    stock::FifoState fifo;
    const stock::FifoTypeLists types = stock::ReadFifoTypeLists(td);
    stock::FifoFilter filter;
    filter.dateFrom = year + ".01.01";
    filter.dateTo = year + ".12.31";
    // The work tables are made once for the program run; each run empties and fills them.
    stock::ComputeFifo(td, fifo, types, filter);
    for (auto _ : state) stock::ComputeFifo(td, fifo, types, filter);
    // Each call has its own Td, so the tables listed in its SessionTempTables are dropped here,
    // outside the timing, before the list goes away with td.
    for (const std::string& table : td.SessionTempTables)
        td.db1.executeImmediate("DROP TABLE " + table);
}

void fifoListFloor(benchmark::State& state, const db::ConnectionSettings& s) {
    // The inserts need a write transaction. With rec_version a read takes the newest committed
    // version of a row even if an uncommitted one exists, and wait makes a lock conflict block
    // instead of failing at once.
    BareClient c(s.database,
                 {isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait},
                 s.password);
    IStatement* lines = c.prepare(kFloorLines);
    IStatement* insert = c.prepare(kFloorInsert);
    IMessageMetadata* linesOut = lines->getOutputMetadata(&c.st);
    std::vector<unsigned char> row(linesOut->getMessageLength(&c.st));
    IMessageMetadata* in = insert->getInputMetadata(&c.st);
    // The builder starts from the statement's own parameter layout and sets both parameters to
    // 8-byte doubles. The offsets used below must come from values, the finished layout, because
    // changing a type or length can move them.
    IMetadataBuilder* b = in->getBuilder(&c.st);
    for (unsigned i = 0; i < 2; ++i) {
        b->setType(&c.st, i, SQL_DOUBLE);
        b->setLength(&c.st, i, 8);
    }
    IMessageMetadata* values = b->getMetadata(&c.st);
    b->release();
    in->release();
    std::vector<unsigned char> buffer(values->getMessageLength(&c.st));
    // A null indicator of 0 marks a parameter as not null. The values, 100 and 101, are filled in
    // once and reused by each insert; memcpy stores the double without relying on the alignment of
    // the byte buffer.
    for (unsigned i = 0; i < 2; ++i) {
        *reinterpret_cast<short*>(buffer.data() + values->getNullOffset(&c.st, i)) = 0;
        const double v = 100.0 + i;
        std::memcpy(buffer.data() + values->getOffset(&c.st, i), &v, 8);
    }
    // The number of rows fetched, n, decides how many inserts follow. Rolling back leaves FLOOR_F
    // empty again, so each pass starts from the same state; the rollback is part of the timed
    // work.
    for (auto _ : state) {
        ITransaction* t = c.start();
        IResultSet* rs = lines->openCursor(&c.st, t, nullptr, nullptr, linesOut, 0);
        int n = 0;
        while (rs->fetchNext(&c.st, row.data()) == IStatus::RESULT_OK) ++n;
        rs->close(&c.st);
        for (int r = 0; r < n; ++r)
            insert->execute(&c.st, t, values, buffer.data(), nullptr, nullptr);
        t->rollback(&c.st);
    }
    // Metadata objects are reference counted and need a release of their own. A successful free
    // gives up the statement itself, as close and rollback do for the cursor and the transaction
    // in the loop.
    values->release();
    linesOut->release();
    insert->free(&c.st);
    lines->free(&c.st);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    test::TempDir folder;
    const auto targets = dbTargets(folder.path(), "bench-fifo");
    std::vector<std::string> years;
    for (const auto& t : targets) years.push_back(prepareDatabase(t.settings));
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const auto& t = targets[i];
        // years[i] belongs to targets[i]. The lambdas below hold references into both vectors, so
        // neither may grow or go out of scope before the benchmarks have run.
        const std::string& year = years[i];
        for (int rep = 1; rep <= kRepetitions; ++rep) {
            registerRepetition("FifoList", t.name, rep,
                               [&t, &year](benchmark::State& s) { fifoList(s, t.settings, year); });
            registerRepetition("FifoListFloor", t.name, rep,
                               [&t](benchmark::State& s) { fifoListFloor(s, t.settings); });
        }
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& t : targets)
        reporter.printMedianRatio("FIFO costing of a year (4000 lines) / floor " + t.name,
                                  "FifoList/" + t.name, "FifoListFloor/" + t.name, kRepetitions);
    dropServerDatabases(targets);
    benchmark::Shutdown();
    return 0;
}
