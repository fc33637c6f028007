// Handing a month of 5 000 invoices over to Kontír: the selection into the work table, both
// files and the marks with the hand-over number in one transaction. Against the floor: the
// same documents with their partner and first VAT code read by one statement through the bare
// client. Measured and floor take turns over several repetitions; the median ratio is printed
// for each target (the embedded engine, and the private server when its variables are set).

#include <benchmark/benchmark.h>

#include <string>

#include "core/dat.h"
#include "exchange/kontir.h"
#include "platform/db/connection.h"
#include "platform/db/creator.h"
#include "platform/db/statement.h"
#include "tempdir.h"
#include "testdb.h"

#include "bareclient.h"
#include "dbtargets.h"
#include "ratioreporter.h"

using namespace zerib;

namespace {

// Stores one month of uniform invoices, then times their hand-over through KontirExport beside a
// plain read of the same documents. main prepares every target first, registers both benchmarks
// for each repetition and only then runs them, so all runs on a target share one database.
// handOver leaves its marks there between runs; floor has no condition on them and keeps reading
// the same 5,000 rows. The stored dates, type and state must go on matching both the filters in
// handOver and the conditions in kFloorSql, or the two sides would cover different documents.
constexpr int kInvoices = 5000;
constexpr int kRepetitions = 3;

// Gives one row per document: the LEFT JOIN keeps a document whose partner is not found, and the
// subselect takes only the lowest VAT code however many lines there are. BETWEEN includes both end
// dates.
constexpr const char* kFloorSql =
    "SELECT F.SZAMLASZAM, F.TIPUS, F.BIZONYLAT, F.VERZIO, F.TELJKELT, F.FIZHATIDO, F.NETTOFT, "
    "F.BRUTTOFT, F.BRUTTO, F.NETTOERT, F.BRUTTOERT, F.DEVIZANEM, F.ARFOLYAM, F.ELOLEG, "
    "F.STORNOJEL, U.NEV, U.ADOSZAM, U.PFJSZ, U.IRSZAM, U.VAROS, U.UTCA, "
    "(SELECT FIRST 1 S.AFAKULCS FROM FORGSOR S WHERE S.TIPUS = F.TIPUS AND S.BIZONYLAT = "
    "F.BIZONYLAT AND S.VERZIO = F.VERZIO ORDER BY S.AFAKULCS) "
    "FROM FORGFEJ F LEFT JOIN UGYFEL U ON U.KOD = F.UGYFELKOD WHERE F.AKTIV = 'I' "
    "AND F.TIPUS IN ('EBN', 'VBN') AND F.SZAMLAKELT BETWEEN '2026.03.01' AND '2026.03.31' "
    "ORDER BY F.TIPUS, F.BIZONYLAT";

// A customer, a sales journal code and the month's invoices with one line each.
void prepareDatabase(const db::ConnectionSettings& s) {
    db::createReferenceDatabase(s, true);
    db::Connection c;
    c.setSettings(s);
    c.connect();
    db::Transaction t(c);
    db::Statement(
        c,
        "UPDATE OR INSERT INTO UGYFEL (KOD, NEV, VEVO, AKTIV, IRSZAM, VAROS, UTCA, ADOSZAM) "
        "VALUES ('V000001', 'Alfa Építő Kft.', 'I', 'I', '9021', 'Győr', "
        "'Baross út 5.', '12345678-2-41') MATCHING (KOD)")
        .execute();
    // The doubled quotes store a condition with single ones, FORGFEJ.TIPUS IN ('EBN', 'VBN'),
    // which the EBN invoices below meet. MATCHING (KOD) overwrites a V1 row that is already there
    // instead of adding a second.
    db::Statement(
        c,
        "UPDATE OR INSERT INTO SZ_NTAXKOD (KOD, NEV, FELTETEL, NTAXATAD, NAPLOJEL, TSZLA, KSZLA, "
        "ASZLA, ELOJEL, KOMMENT, BEVSOR) VALUES ('V1', 'Vevő számlák', "
        "'FORGFEJ.TIPUS IN (''EBN'', ''VBN'')', 'I', 'VE', '311', '911', '467', '+', "
        "'Belföldi értékesítés', '02') MATCHING (KOD)")
        .execute();
    db::Statement head(c,
                       "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, "
                       "UGYFELKOD, SZAMLASZAM, SZAMLAKELT, TELJKELT, FIZHATIDO, DEVIZANEM, "
                       "NETTOFT, BRUTTOFT, BRUTTO, NETTOERT, BRUTTOERT) VALUES ('EBN', :b, 1, "
                       "'I', 'N', '2026', 'V000001', :b, :d, :d, '2026.04.15', 'HUF', :n, :g, "
                       ":g, :n, :g)");
    db::Statement line(c,
                       "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, ARUKOD, "
                       "MENNYISEG, NETTOAR, AFAKULCS, AFASZORZO) VALUES ('EBN', :b, 1, 1, 'A1', "
                       "1, :n, '27', 0.27)");
    for (int i = 1; i <= kInvoices; ++i) {
        // Adding 10000 and cutting the first digit pads with zeros: i = 1 gives 26E0001 and i =
        // 5000 gives 26E5000. The numbers stay unique up to i = 9999; 10001 would give 26E0001
        // again.
        const std::string number = "26E" + std::to_string(10000 + i).substr(1);
        const double net = 1000 + i;
        // Exactly the ten characters of a date and the closing zero.
        char date[11];
        std::snprintf(date, sizeof date, "2026.03.%02d", 1 + i % 28);
        head.setParam("b", number);
        head.setParam("d", std::string(date));
        head.setParam("n", net);
        // The single line has quantity 1 and the header's net as its price, so header and line
        // agree: i = 1 stores 1001 net and 1271.27 gross.
        head.setParam("g", net * 1.27);
        head.execute();
        line.setParam("b", number);
        line.setParam("n", net);
        line.execute();
    }
    t.commit();
}

// The settings must be in place before connect, and q_ceg is opened last, once there is a
// connection to read through.
void connect(core::Td& td, const db::ConnectionSettings& s) {
    td.db1.setSettings(s);
    td.db1.connect();
    td.LoginUserCode = "ADM";
    td.WorkingYear = "2026";
    td.SiteCode = "01";
    td.DocNumberWidth = 7;
    core::Td::OpenQueryParams(td.q_ceg, {"mikortol"}, false, {core::TodayText()});
}

void handOver(benchmark::State& state, const db::ConnectionSettings& s) {
    core::Td td;
    connect(td, s);
    test::TempDir folder;
    exchange::NtaxFilters filters;
    filters.issuedFrom = "2026.03.01";
    filters.issuedTo = "2026.03.31";
    filters.skipHandedOver = false;  // every run hands the month over again
    exchange::KontirExport kontir(td);
    for (auto _ : state) {
        // Every stored invoice is active, of type EBN and issued between 1 and 28 March, so the
        // selection has to find all 5,000. Any other count marks the run as an error, as its time
        // would stand for a different amount of work.
        if (kontir.Select(filters, false) != kInvoices) state.SkipWithError("selection");
        // An empty text in the result is taken to mean that the hand-over got no number.
        if (kontir.WriteInvoices(folder.path().string()).text.empty())
            state.SkipWithError("no number was drawn");
    }
    state.SetItemsProcessed(state.iterations() * kInvoices);
}

void floor(benchmark::State& state, const db::ConnectionSettings& s) {
    // A read-only, read-committed transaction that takes the latest committed version of a row
    // even if another transaction is changing it.
    BareClient c(s.database, {isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version},
                 s.password);
    // Preparing the statement and sizing the one-row buffer happen once, outside the timing; each
    // iteration pays for the transaction, the cursor and the fetches.
    Firebird::IStatement* stmt = c.prepare(kFloorSql);
    Firebird::IMessageMetadata* out = stmt->getOutputMetadata(&c.st);
    std::vector<unsigned char> buffer(out->getMessageLength(&c.st));
    for (auto _ : state) {
        Firebird::ITransaction* t = c.start();
        // The two null pointers stand for the input metadata and values: the statement has no
        // parameters, its dates being written into the text.
        Firebird::IResultSet* rows = stmt->openCursor(&c.st, t, nullptr, nullptr, out, 0);
        benchmark::DoNotOptimize(fetchAll(rows, out, c.st, buffer));
        t->commit(&c.st);
    }
    // Both are released by hand while the connection in c is still open, since c is closed only
    // when the function ends.
    out->release();
    stmt->free(&c.st);
    state.SetItemsProcessed(state.iterations() * kInvoices);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    test::TempDir folder;
    const auto targets = dbTargets(folder.path(), "bench-kontir");
    for (const auto& t : targets) prepareDatabase(t.settings);
    for (const auto& t : targets)
        for (int rep = 1; rep <= kRepetitions; ++rep) {
            // The lambda keeps a reference to an element of targets and is called only from
            // RunSpecifiedBenchmarks, so targets must neither change nor go away before then.
            registerRepetition("KontirAtadas", t.name, rep,
                               [&t](benchmark::State& s) { handOver(s, t.settings); });
            registerRepetition("Floor", t.name, rep,
                               [&t](benchmark::State& s) { floor(s, t.settings); });
        }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // These names have to match the ones registered above, or the reporter would have no times to
    // pair.
    for (const auto& t : targets)
        reporter.printMedianRatio("Kontír hand-over of 5 000 invoices / floor " + t.name,
                                  "KontirAtadas/" + t.name, "Floor/" + t.name, kRepetitions);
    // Has to wait until the runs are over, as they connect to these databases.
    dropServerDatabases(targets);
    benchmark::Shutdown();
    return 0;
}
