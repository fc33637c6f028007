// Sending 2 000 documents of 20 lines and 5 000 queued master-data changes to the other sites:
// the identifier drawn, the script written, every row marked and the send logged in one
// transaction. Against the floor: the same headers, lines and queue rows selected by three
// statements through the bare client. Between runs the marks are cleared (not timed), so each
// run sends everything again. Measured and floor take turns over several repetitions; the
// median ratio is printed for each target (the embedded engine, and the private server when
// its variables are set).

#include <benchmark/benchmark.h>

#include <string>

#include "core/altproc.h"
#include "core/dat.h"
#include "exchange/adatkuldes.h"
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

constexpr int kDocuments = 2000;
constexpr int kLines = 20;
constexpr int kQueueRows = 5000;
constexpr int kRepetitions = 3;

// Whole rows in key order, one statement for each table the send reads. The document type in the
// first two must be the one prepareDatabase writes, or the floor would fetch nothing.
constexpr const char* kFloorSql[] = {
    "SELECT * FROM FORGFEJ WHERE TIPUS = 'EBN' ORDER BY TIPUS, BIZONYLAT, VERZIO",
    "SELECT * FROM FORGSOR WHERE TIPUS = 'EBN' ORDER BY TIPUS, BIZONYLAT, VERZIO, TETELSOR",
    "SELECT * FROM TEXPORT ORDER BY REKNO"};

void prepareDatabase(const db::ConnectionSettings& s) {
    db::createReferenceDatabase(s, true);
    db::Connection c;
    c.setSettings(s);
    c.connect();
    // One transaction covers the 2 000 headers, 40 000 lines and 5 000 queue rows, which spares a
    // commit for each row. Nothing is visible to the benchmarks' own connections before the commit
    // at the end.
    db::Transaction t(c);
    db::Statement(c, "UPDATE SZ_BIZTIP SET KONYVATAD = 'I' WHERE KOD = 'EBN'").execute();
    // Prepared once and executed with new parameters for each document. The doubled apostrophes
    // store the remark with single ones around the B, so the script written by the send has to
    // cope with quotes inside a text.
    db::Statement head(c,
                       "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, BIZKELT, TELJKELT, "
                       "UGYFELKOD, UGYFELNEV, NETTOFT, KOMMENT) VALUES ('EBN', :b, 1, 'I', "
                       "'2026.03.10', '2026.03.10', 'V000001', 'Alfa Építő Kft.', :n, "
                       "'Szállítás a ''B'' kapuhoz')");
    db::Statement line(c,
                       "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
                       "ARUNEV, MENNYISEG, NETTOAR, AFAKULCS, AFASZORZO) VALUES ('EBN', :b, 1, "
                       ":s, '1', 'A001', 'Csavarhúzó készlet', 2, :n, '27', 0.27)");
    for (int i = 1; i <= kDocuments; ++i) {
        // Adding 10000 and cutting the first digit pads the number to four places: 7 becomes
        // 10007, then 0007, and the document is 26N0007. This holds up to 9999 documents; beyond
        // that numbers would repeat.
        const std::string number = "26N" + std::to_string(10000 + i).substr(1);
        head.setParam("b", number);
        head.setParam("n", 1000.0 + i);
        head.execute();
        for (int l = 1; l <= kLines; ++l) {
            line.setParam("b", number);
            line.setParam("s", l);
            line.setParam("n", 10.0 + l);
            line.execute();
        }
    }
    db::Statement queue(c,
                        "INSERT INTO TEXPORT (REKNO, TIPUS, UTASITAS, TABLANEV, KULCSMEZO1, "
                        "KULCSERT1, MEZONEV1, MEZOERT1, MEZOTIP1, MEZONEV2, MEZOERT2, MEZOTIP2, "
                        "MEZONEV3, MEZOERT3, MEZOTIP3) VALUES (0, 'T', 'U', 'UGYFEL', '1', :k, "
                        "'KOD', :k, 'S', 'NEV', :n, 'S', 'HITELKERET', :h, 'N')");
    for (int i = 1; i <= kQueueRows; ++i) {
        // The same padding with six places: 42 becomes 1000042 and the code V000042. The code
        // stands twice in the statement, as the key and as a field value, and one setParam fills
        // both.
        const std::string code = "V" + std::to_string(1000000 + i).substr(1);
        queue.setParam("k", code);
        queue.setParam("n", "Ügyfél " + std::to_string(i));
        queue.setParam("h", std::to_string(i * 100));
        queue.execute();
    }
    t.commit();
}

// Sets by hand the user, year and site that the send works with. The site query must stand on the
// row of the same site as SiteCode, hence the Locate on "01"; change the two together.
void connect(core::Td& td, const db::ConnectionSettings& s) {
    td.db1.setSettings(s);
    td.db1.connect();
    td.LoginUserCode = "ADM";
    td.WorkingYear = "2026";
    td.SiteCode = "01";
    td.DocNumberWidth = 7;
    core::Td::OpenQueryParams(td.q_ceg, {"mikortol"}, false, {core::TodayText()});
    core::Td::ReopenQuery(td.q_sz_thely);
    td.q_sz_thely.Locate("KOD", std::string("01"));
}

void send(benchmark::State& state, const db::ConnectionSettings& s) {
    core::Td td;
    connect(td, s);
    test::TempDir folder;
    for (auto _ : state) {
        // Without this reset a second iteration would meet rows already marked as sent, and the
        // check of the total below would fail.
        state.PauseTiming();
        for (const char* sql :
             {"UPDATE FORGFEJ SET KULDID = NULL", "UPDATE FORGSOR SET KULDID = NULL",
              "UPDATE TEXPORT SET KULDID = NULL"})
            db::Statement(td.db1, sql).execute();
        state.ResumeTiming();
        exchange::AdatkuldesRequest request;
        request.folder = folder.path().string();
        request.at = text::now();
        const exchange::AdatkuldesResult result = exchange::SendChanges(td, request);
        // The total counts documents and queue rows, 2 000 + 5 000 = 7 000; the lines are not in
        // it.
        if (result.total != kDocuments + kQueueRows) state.SkipWithError("not everything was sent");
    }
    // Here the lines do count: 2 000 * (1 + 20) + 5 000 = 47 000 rows for each iteration. The
    // floor uses the same figure, so the two rates can be compared.
    state.SetItemsProcessed(state.iterations() * (kDocuments * (1 + kLines) + kQueueRows));
}

void floor(benchmark::State& state, const db::ConnectionSettings& s) {
    BareClient c(s.database, {isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version},
                 s.password);
    // Three lists in step: place i holds the statement, its output metadata and a row buffer of
    // matching length. Filling them before the loop keeps the preparation out of the timing.
    std::vector<Firebird::IStatement*> statements;
    std::vector<Firebird::IMessageMetadata*> outs;
    std::vector<std::vector<unsigned char>> buffers;
    for (const char* sql : kFloorSql) {
        statements.push_back(c.prepare(sql));
        outs.push_back(statements.back()->getOutputMetadata(&c.st));
        buffers.emplace_back(outs.back()->getMessageLength(&c.st));
    }
    for (auto _ : state) {
        // All three reads share one transaction, as the send does its work in one.
        Firebird::ITransaction* t = c.start();
        for (std::size_t i = 0; i < statements.size(); ++i) {
            Firebird::IResultSet* rows =
                statements[i]->openCursor(&c.st, t, nullptr, nullptr, outs[i], 0);
            // Passing on the fetch result keeps the compiler from treating it as unused.
            benchmark::DoNotOptimize(fetchAll(rows, outs[i], c.st, buffers[i]));
        }
        t->commit(&c.st);
    }
    for (std::size_t i = 0; i < statements.size(); ++i) {
        outs[i]->release();
        statements[i]->free(&c.st);
    }
    state.SetItemsProcessed(state.iterations() * (kDocuments * (1 + kLines) + kQueueRows));
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    test::TempDir folder;
    const auto targets = dbTargets(folder.path(), "bench-adatkuldes");
    // The databases are filled before any benchmark is registered, and each benchmark opens its
    // own connection to them. The temporary folder is declared first, so it is still there while
    // they run.
    for (const auto& t : targets) prepareDatabase(t.settings);
    for (const auto& t : targets)
        for (int rep = 1; rep <= kRepetitions; ++rep) {
            registerRepetition("Adatkuldes", t.name, rep,
                               [&t](benchmark::State& s) { send(s, t.settings); });
            registerRepetition("Floor", t.name, rep,
                               [&t](benchmark::State& s) { floor(s, t.settings); });
        }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& t : targets)
        reporter.printMedianRatio(
            "Site send of 2 000 documents of 20 lines and 5 000 queue rows / floor " + t.name,
            "Adatkuldes/" + t.name, "Floor/" + t.name, kRepetitions);
    // The databases are dropped after the medians are printed, when no benchmark needs them any
    // more.
    dropServerDatabases(targets);
    benchmark::Shutdown();
    return 0;
}
