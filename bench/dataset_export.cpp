// Storing a list as users wait for it: 100 000 rows of 10 columns opened and written into each
// kind of export file (workbooks of both formats, SQL script, dBase, text, Paradox). Its floor:
// the same rows fetched by a bare select of the client API. Measured and floor take turns over
// several repetitions; the median ratio is printed for each kind and target.

#include <benchmark/benchmark.h>
#include <firebird/Interface.h>
#include <ibase.h>

#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "exchange/qexport.h"
#include "platform/db/connection.h"
#include "platform/db/creator.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/sheet/workbook.h"
#include "tempdir.h"

#include "bareclient.h"
#include "dbtargets.h"
#include "ratioreporter.h"

using namespace zerib;
using namespace Firebird;

namespace {

// Times writing one 100 000-row list into six kinds of export file against a plain fetch of the
// same rows. main fills a database for each target, registers the floor and then the six exports
// in each repetition, runs them in one call and prints ratios from what the reporter collected.
// The registered benchmarks hold references to the targets and the file name, so both must outlive
// the run. exportRows leaves the reason for a failed kind in failedKinds, and main prints that
// reason in place of a ratio.
constexpr int kRepetitions = 2;
constexpr int kRows = 100000;
constexpr const char* kSelect = "SELECT * FROM BENCH_LISTA ORDER BY ID";
// Each string is at once the file's ending, the value the kind tests compare and a part of the
// benchmark's name, so its spelling must agree in all three uses.
constexpr const char* kKinds[] = {".XLSX", ".XLS", ".SQL", ".DBF", ".TXT", ".DB"};

// The kinds that could not be written, with the reason: they get no ratio.
std::map<std::string, std::string>& failedKinds() {
    static std::map<std::string, std::string> failed;
    return failed;
}

void prepareDatabase(const db::ConnectionSettings& s) {
    db::createReferenceDatabase(s, false);
    db::Connection c;
    c.setSettings(s);
    c.connect();
    c.executeImmediate(
        "CREATE TABLE BENCH_LISTA (ID INTEGER, KOD VARCHAR(10), NEV VARCHAR(40), AR DOUBLE "
        "PRECISION,"
        " DB INTEGER, DATUM DATE, MEGJ VARCHAR(30), EGYSEG VARCHAR(5), SULY DOUBLE PRECISION,"
        " CSOPORT VARCHAR(10))");
    // Opened before the inserts so that all 100 000 share one commit; a statement outside a
    // transaction commits by itself.
    db::Transaction tx(c);
    db::Statement insert(c,
                         "INSERT INTO BENCH_LISTA VALUES (:id, :kod, 'Zöld csavar M8', :ar, :db,"
                         " '2024.03.05', 'árvíztűrő tükörfúrógép', 'db', 0.125, 'VAS')");
    // Only four of the ten columns change from row to row: row 250 gets KOD K250, AR 312.5 and DB
    // 50.
    for (int i = 1; i <= kRows; ++i) {
        insert.setParam("id", i);
        insert.setParam("kod", "K" + std::to_string(i));
        insert.setParam("ar", i * 1.25);
        insert.setParam("db", i % 100);
        insert.execute();
    }
    // The benchmarks read through connections of their own, which see no rows until this commit.
    tx.commit();
}

// The export's own way: the list opened through the dataset layer and written by kind.
void exportRows(benchmark::State& state, const db::ConnectionSettings& s, const std::string& kind,
                const std::string& file) {
    db::Connection c;
    c.setSettings(s);
    c.connect();
    for (auto _ : state) {
        // The query is built and opened inside the timed loop, so its set-up counts as part of the
        // export; the connection above does not.
        db::Query q(c, "q_lista");
        q.SQL().SetText(kSelect);
        q.Open();
        try {
            if (exchange::IsWorkbookKind(kind)) {
                // Filling and saving both take this one constant, so the content and the file
                // cannot differ in format.
                const sheet::Format format =
                    kind == ".XLS" ? sheet::Format::Xls : sheet::Format::Xlsx;
                sheet::Workbook book;
                exchange::FillQueriesWorkbook(
                    book, format, {&q}, {}, {},
                    [&state](const std::string& message) { state.SkipWithError(message.c_str()); });
                book.save(file + kind, format);
            } else {
                exchange::WriteExportFile(q, file + kind);
            }
        } catch (const std::exception& e) {
            // The key is the kind alone, without the target: a failure on one target removes the
            // ratio of that kind for every target.
            failedKinds()[kind] = e.what();
            state.SkipWithError(e.what());
            // SkipWithError does not leave the loop by itself, so the break has to.
            break;
        }
    }
}

void fetchFloor(benchmark::State& state, const db::ConnectionSettings& s) {
    BareClient c(s.database, {isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version},
                 s.password);
    IStatement* stmt = c.prepare(kSelect);
    IMessageMetadata* out = stmt->getOutputMetadata(&c.st);
    // One message buffer serves the whole list: each fetch overwrites the row before it and no
    // column is decoded.
    std::vector<unsigned char> row(out->getMessageLength(&c.st));
    for (auto _ : state) {
        ITransaction* t = c.start();
        IResultSet* rs = stmt->openCursor(&c.st, t, nullptr, nullptr, out, 0);
        int n = 0;
        while (rs->fetchNext(&c.st, row.data()) == IStatus::RESULT_OK) ++n;
        // The cursor is closed before its transaction ends. Both calls release their interface
        // when they succeed, so each round starts a new pair.
        rs->close(&c.st);
        t->commit(&c.st);
        benchmark::DoNotOptimize(n);
    }
    out->release();
    stmt->free(&c.st);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    test::TempDir folder;
    const auto targets = dbTargets(folder.path(), "bench-datasetexport");
    for (const auto& t : targets) prepareDatabase(t.settings);
    const std::string file = (folder.path() / "lista").string();
    for (const auto& t : targets)
        for (int rep = 1; rep <= kRepetitions; ++rep) {
            // The lambda refers to an element of targets, so the vector must not change from here
            // on. One target gets 2 * (1 + 6) = 14 benchmarks.
            registerRepetition("DatasetExportFloor", t.name, rep,
                               [&t](benchmark::State& s) { fetchFloor(s, t.settings); });
            for (const char* kind : kKinds)
                registerRepetition("DatasetExport" + std::string(kind), t.name, rep,
                                   [&t, kind, &file](benchmark::State& s) {
                                       exportRows(s, t.settings, kind, file);
                                   });
        }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& t : targets)
        for (const char* kind : kKinds)
            if (const auto failed = failedKinds().find(kind); failed != failedKinds().end())
                std::cout << "Export into " << kind << ": not measured, " << failed->second << "\n";
            else
                reporter.printMedianRatio(std::string("Export of 100000 rows of 10 columns into ") +
                                              kind + " / floor " + t.name,
                                          "DatasetExport" + std::string(kind) + "/" + t.name,
                                          "DatasetExportFloor/" + t.name, kRepetitions);
    dropServerDatabases(targets);
    return 0;
}
