// Payment reminders for 500 customers with ten forint invoices each, every invoice partly
// paid by one cash voucher: the run reads the due invoices, asks each one's finance items and
// writes a row per open invoice into its work table. Its floor: one statement of the client
// API reading the same invoices joined to their items, fetched. Measured and floor take turns
// over several repetitions; the median ratio is printed for each target.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/altproc.h"
#include "core/dat.h"
#include "finance/fizfel.h"
#include "platform/db/connection.h"
#include "platform/db/creator.h"
#include "platform/db/statement.h"
#include "tempdir.h"
#include "testdb.h"

#include "bareclient.h"
#include "dbtargets.h"
#include "paidinvoices.h"
#include "ratioreporter.h"

using namespace zerib;

namespace {

// Each database target is created and seeded once, before any timing, and the repetitions then
// read the same invoices. The measured side works through the application's data module and the
// floor through a bare client connection, both over that database. Only the benchmark loops are
// timed, so connecting, preparing and dropping the work table stay out of the figures.
constexpr int kRepetitions = 3;
constexpr int kCustomers = 500;
constexpr int kInvoicesEach = 10;
constexpr int kInvoices = kCustomers * kInvoicesEach;

// The left joins keep an invoice that has no finance item. The due date limit must match the one
// set in reminders(), or the two sides would read different invoices.
constexpr const char* kFloorQuery =
    "SELECT F.UGYFELKOD, F.UGYFELNEV, F.TIPUS, F.BIZONYLAT, F.SZAMLASZAM, F.TELJKELT, "
    "F.FIZHATIDO, F.SZAMLAKELT, F.BRUTTO, F.BRUTTOERT, F.ELOLEG, F.SCONTO, F.DEVIZANEM, "
    "T.TARTOZIK, P.TELJKELT, P.ERTEK, P.DEVIZANEM, B.TARTOZIK FROM FORGFEJ F JOIN SZ_BIZTIP T "
    "ON T.KOD = F.TIPUS JOIN SZ_FIZMOD M ON M.KOD = F.FIZMOD LEFT JOIN PENZUGY P ON P.FTIPUS = "
    "F.TIPUS AND P.FBIZONYLAT = F.BIZONYLAT AND P.STORNOJEL = 'N' LEFT JOIN SZ_BIZTIP B ON "
    "B.KOD = P.PTIPUS WHERE T.VEVOI = 'I' AND F.STORNOJEL = 'N' AND F.AKTIV = 'I' AND "
    "M.PENZUGYI = 'I' AND F.FIZHATIDO <= '2026.12.31' ORDER BY F.UGYFELNEV, F.UGYFELKOD";

// The customer formula groups indexes in tens: 1 to 10 give customer 1, 11 gives 2 and 5000 gives
// 500. Gross runs from 20000 to 24990 and the receipt from 5000 to 5499, so every invoice keeps an
// open balance.
void prepareDatabase(const db::ConnectionSettings& s) {
    db::createReferenceDatabase(s, true);
    db::Connection c;
    c.setSettings(s);
    c.connect();
    bench::SeedPaidInvoices(
        c, {.count = kInvoices,
            .customer = [](int i) { return bench::Numbered('C', 1 + (i - 1) / kInvoicesEach); },
            .customerName =
                [](int i) { return "Ügyfél " + std::to_string(1 + (i - 1) / kInvoicesEach); },
            .gross = [](int i) { return 20000.0 + 10 * (i % 500); },
            .receipt = [](int i) { return 5000.0 + i % 500; },
            .paidOnDueDate = true,
            .mark = "R"});
}

void reminders(benchmark::State& state, const db::ConnectionSettings& s) {
    core::Td td;
    td.db1.setSettings(s);
    td.db1.connect();
    td.LoginUserCode = "ADM";
    td.DocNumberWidth = 7;
    finance::LetterSelection all;
    all.Date = all.Today = "2026.12.31";
    finance::PaymentReminders run(td);
    int written = 0;
    for (auto _ : state) written = run.Build(all).Written;
    // Checks the count of the last pass only: fewer than 5000 rows written marks the benchmark as
    // failed, so a run that missed invoices gives no ratio.
    if (written < kInvoices) state.SkipWithError("not every invoice was reminded");
    state.SetItemsProcessed(state.iterations() * kInvoices);
    db::Statement(td.db1, "DROP TABLE " + run.ReminderWorkTable()).execute();
}

// Statement, metadata and row buffer are set up once and reused. Each pass times a transaction
// start, the cursor, the fetching and the commit.
void floor(benchmark::State& state, const db::ConnectionSettings& s) {
    BareClient c(s.database, {isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version},
                 s.password);
    auto& st = c.st;
    Firebird::IStatement* stmt =
        c.prepare(kFloorQuery, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    // This metadata both sizes the one-row buffer and tells the cursor how to lay out its rows, so
    // the two agree.
    Firebird::IMessageMetadata* meta = stmt->getOutputMetadata(&st);
    std::vector<unsigned char> buf(meta->getMessageLength(&st));
    std::size_t sum = 0;
    for (auto _ : state) {
        Firebird::ITransaction* tra = c.start();
        sum += fetchAll(stmt->openCursor(&st, tra, nullptr, nullptr, meta, 0), meta, st, buf);
        tra->commit(&st);
    }
    // Uses the fetched total, so the compiler cannot drop the work as unused.
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * kInvoices);
    // The client interfaces are not released by scope, so both are given back here while the
    // connection is still open.
    meta->release();
    stmt->free(&st);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    test::TempDir folder;
    const auto targets = dbTargets(folder.path(), "bench-reminders");
    for (const auto& t : targets) prepareDatabase(t.settings);
    for (const auto& t : targets)
        for (int rep = 1; rep <= kRepetitions; ++rep) {
            // The lambdas hold references into targets, which must therefore stay unchanged until
            // the benchmarks have run.
            registerRepetition("Reminders", t.name, rep,
                               [&t](benchmark::State& s) { reminders(s, t.settings); });
            registerRepetition("Floor", t.name, rep,
                               [&t](benchmark::State& s) { floor(s, t.settings); });
        }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& t : targets)
        reporter.printMedianRatio(
            "Reminders of 500 customers with ten invoices each / one statement " + t.name,
            "Reminders/" + t.name, "Floor/" + t.name, kRepetitions);
    dropServerDatabases(targets);
    return 0;
}
