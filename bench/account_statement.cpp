// The customers' account statement over 5 000 forint invoices, each settled by two cash
// payments: the statement reads the invoices, asks each one's finance items and writes an
// item row per payment and a total row per invoice into its work table. Its floor: one
// statement of the client API reading the same invoices joined to their items, fetched.
// Measured and floor take turns over several repetitions; the median ratio is printed for
// each target (the embedded engine, and the private server when its variables are set).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/altproc.h"
#include "core/dat.h"
#include "finance/egyenleg2.h"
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

// Used both for registering the runs and for taking the median, which looks for this many results
// under each name. An odd number gives a median that was really measured.
constexpr int kRepetitions = 3;
constexpr int kInvoices = 5000;
constexpr const char* kCustomer = "V000001";

// The payments hang on a left join with their cancellation test in the join condition, so an
// invoice without a valid payment still yields a row. With two receipts to each invoice the 5 000
// invoices come back as 10 000 rows.
constexpr const char* kFloorQuery =
    "SELECT F.UGYFELKOD, F.UGYFELNEV, F.TIPUS, F.BIZONYLAT, F.SZAMLASZAM, F.TELJKELT, "
    "F.FIZHATIDO, F.BRUTTO, F.BRUTTOERT, F.DEVIZANEM, T.TARTOZIK, P.PTIPUS, P.PBIZONYLAT, "
    "P.TELJKELT, P.ERTEK, P.SCONTO, B.TARTOZIK FROM FORGFEJ F JOIN SZ_BIZTIP T ON T.KOD = "
    "F.TIPUS JOIN SZ_FIZMOD M ON M.KOD = F.FIZMOD JOIN UGYFEL U ON U.KOD = F.UGYFELKOD LEFT "
    "JOIN PENZUGY P ON P.FTIPUS = F.TIPUS AND P.FBIZONYLAT = F.BIZONYLAT AND P.STORNOJEL = 'N' "
    "LEFT JOIN SZ_BIZTIP B ON B.KOD = P.PTIPUS WHERE T.VEVOI = 'I' AND F.STORNOJEL = 'N' AND "
    "F.AKTIV = 'I' AND M.PENZUGYI = 'I' ORDER BY F.BIZONYLAT";

void prepareDatabase(const db::ConnectionSettings& s) {
    db::createReferenceDatabase(s, true);
    db::Connection c;
    c.setSettings(s);
    c.connect();
    // The amounts are chosen so that two receipts settle an invoice exactly. Invoice 7 has a gross
    // of 2000 + 2 * 7 = 2014 and two receipts of 1007; at 500 the remainder is 0 and the amounts
    // start again at 2000 and 1000. Change both formulas together.
    bench::SeedPaidInvoices(c, {.count = kInvoices,
                                .customer = [](int) { return std::string(kCustomer); },
                                .customerName = [](int) { return std::string("Bench Kft."); },
                                .gross = [](int i) { return 2000.0 + 2 * (i % 500); },
                                .receiptsEach = 2,
                                .receipt = [](int i) { return 1000.0 + i % 500; }});
}

// Connecting and setting up the session stand before the loop, so they are not timed. The same
// statement object serves all iterations, and its work table is dropped after the last one.
void statement(benchmark::State& state, const db::ConnectionSettings& s) {
    core::Td td;
    td.db1.setSettings(s);
    td.db1.connect();
    td.LoginUserCode = "ADM";
    td.DocNumberWidth = 7;
    core::Td::OpenQueryParams(td.q_ceg, {"mikortol"}, false, {core::TodayText()});
    finance::StatementSelection all;
    all.StateChoice = 4;
    all.Today = "2026.12.31";
    finance::AccountStatement run(td);
    int written = 0;
    for (auto _ : state) written = run.Build(all).Written;
    // A lower bound taken from the last iteration: fewer rows written than invoices means some
    // were left out, and the timing would be worthless.
    if (written < kInvoices) state.SkipWithError("not every invoice was listed");
    state.SetItemsProcessed(state.iterations() * kInvoices);
    const std::string table = run.StatementWorkTable();
    td.q_ceg.Close();
    db::Statement(td.db1, "DROP TABLE " + table).execute();
}

// The transaction is read-only and sees committed rows without waiting for writers. Preparing is
// done once outside the loop, so the floor holds just the start, the open, the fetches and the
// commit.
void floor(benchmark::State& state, const db::ConnectionSettings& s) {
    BareClient c(s.database, {isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version},
                 s.password);
    auto& st = c.st;
    Firebird::IStatement* stmt =
        c.prepare(kFloorQuery, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    Firebird::IMessageMetadata* meta = stmt->getOutputMetadata(&st);
    // One row buffer of the length the metadata gives, overwritten by each fetch. The rows are
    // counted, not decoded.
    std::vector<unsigned char> buf(meta->getMessageLength(&st));
    std::size_t count = 0;
    for (auto _ : state) {
        Firebird::ITransaction* tra = c.start();
        Firebird::IResultSet* rs = stmt->openCursor(&st, tra, nullptr, nullptr, meta, 0);
        while (rs->fetchNext(&st, buf.data()) == Firebird::IStatus::RESULT_OK) ++count;
        // The cursor lives inside the transaction, so it is closed before the commit.
        rs->close(&st);
        tra->commit(&st);
    }
    benchmark::DoNotOptimize(count);
    state.SetItemsProcessed(state.iterations() * kInvoices);
    meta->release();
    stmt->free(&st);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    test::TempDir folder;
    const auto targets = dbTargets(folder.path(), "bench-statement");
    for (const auto& t : targets) prepareDatabase(t.settings);
    // The lambdas keep a reference to an element of targets and run later, inside
    // RunSpecifiedBenchmarks, so the list must not change or go away before that. The names given
    // here are the ones the median is looked up by below.
    for (const auto& t : targets)
        for (int rep = 1; rep <= kRepetitions; ++rep) {
            registerRepetition("AccountStatement", t.name, rep,
                               [&t](benchmark::State& s) { statement(s, t.settings); });
            registerRepetition("Floor", t.name, rep,
                               [&t](benchmark::State& s) { floor(s, t.settings); });
        }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& t : targets)
        reporter.printMedianRatio(
            "Account statement of 5000 invoices with two items each / one statement " + t.name,
            "AccountStatement/" + t.name, "Floor/" + t.name, kRepetitions);
    // Comes after the run and the report, because the benchmarks still connect to these databases.
    dropServerDatabases(targets);
    return 0;
}
