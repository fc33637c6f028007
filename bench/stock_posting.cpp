// Posting a stored 500-line sales invoice into the book stock line by line, as the document
// store does after writing it, against the floor: the same reads (the line, the stock row
// with its lock, the article's kind) and writes (the stock row, the line's cost) as plain
// prepared statements in one transaction. Two ways are measured: every line inside the
// document's transaction (each posting a savepoint of it), and every line in a transaction of
// its own. Each run is rolled back, so every run starts from the same figures. Measured and
// floor take turns over several repetitions; the median ratio is printed for each target
// (the embedded engine, and the private server when its variables are set).

#include <benchmark/benchmark.h>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "core/dat.h"
#include "core/stockposting.h"
#include "platform/db/connection.h"
#include "platform/db/creator.h"
#include "platform/db/statement.h"
#include "testdb.h"

#include "dbtargets.h"
#include "ratioreporter.h"

using namespace zerib;

namespace {

constexpr int kLines = 500;
constexpr int kRepetitions = 5;
constexpr const char* kType = "EBN";
constexpr const char* kNumber = "B000500";
const char* const kArticles[] = {"A001", "A002", "B001", "B002", "K001"};

// The invoice: 500 lines over five articles of warehouse 1, one to three pieces each.
void prepareDatabase(const db::ConnectionSettings& s) {
    db::createReferenceDatabase(s, true);
    db::Connection c;
    c.setSettings(s);
    c.connect();
    db::Transaction store(c);
    db::Statement(c,
                  "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, BIZKELT, "
                  "TELJKELT) VALUES ('EBN', 'B000500', 1, 'I', 'N', '2026', '2026.03.01', "
                  "'2026.03.01')")
        .execute();
    db::Statement line(c,
                       "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
                       "MENNYISEG, NETTOAR, AKTIV) VALUES ('EBN', 'B000500', 1, :tetelsor, '1', "
                       ":arukod, :mennyiseg, :nettoar, 'I')");
    for (int i = 1; i <= kLines; ++i) {
        line.setParam("tetelsor", i);
        line.setParam("arukod", kArticles[i % 5]);
        line.setParam("mennyiseg", 1 + i % 3);
        line.setParam("nettoar", 1000 + i);
        line.execute();
    }
    store.commit();
}

void connect(core::Td& td, const db::ConnectionSettings& s) {
    td.db1.setSettings(s);
    td.db1.connect();
}

// inStore: the lines inside the document's transaction, rolled back after the run. Otherwise
// each line commits by itself; the figures then move on from run to run, through the same
// statements.
void posting(benchmark::State& state, const db::ConnectionSettings& s, bool inStore) {
    core::Td td;
    connect(td, s);
    const core::StockPostingType type = core::ReadStockPostingType(td, kType);
    for (auto _ : state) {
        std::optional<db::Transaction> store;
        if (inStore) store.emplace(td.db1);
        for (int i = 1; i <= kLines; ++i)
            core::PostLineToStock(td, kType, kNumber, "", "2026.03.01", 1, i, type.BookSign, type);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

// The same statements, prepared once, with the posting's arithmetic reduced to a sale's.
void floor(benchmark::State& state, const db::ConnectionSettings& s) {
    db::Connection c;
    c.setSettings(s);
    c.connect();
    db::Statement line(c,
                       "Select * From FORGSOR Where TIPUS = :tipus and BIZONYLAT = :bizonylat "
                       "and VERZIO = :verzio and TETELSOR = :tetelsor");
    db::Statement row(c,
                      "Select * From KESZLET Where Arukod = :arukod and raktar = :raktar With "
                      "Lock");
    db::Statement kind(c,
                       "Select SZ_JELLEG.* From ARU, SZ_JELLEG Where ARU.KOD = :arukod and "
                       "SZ_JELLEG.KOD = ARU.JELLEG");
    db::Statement writeRow(
        c,
        "Update KESZLET Set ZAROMENNY = :zaromenny, ZAROERT = :zaroert, ATLAGAR = :atlagar, "
        "ELABE = :elabe, TULELAD = :tulelad, BESZMENNY = :beszmenny, BESZERT = :beszert, "
        "ELADMENNY = :eladmenny, ELADERT = :eladert, EGYEBMENNY = :egyebmenny, EGYEBERT = "
        ":egyebert Where RAKTAR = :raktar and ARUKOD = :arukod");
    db::Statement writeLine(c,
                            "Update FORGSOR Set ATLAGAR = :qpatlagar, NETTOAR = :qpnettoar Where "
                            "TIPUS = :qptipus and BIZONYLAT = :qpbizonylat and VERZIO = "
                            ":qpverzio and TETELSOR = :qptetelsor");
    const char* movementColumns[] = {"BESZMENNY", "BESZERT", "EGYEBMENNY", "EGYEBERT"};
    for (auto _ : state) {
        db::Transaction store(c);
        for (int i = 1; i <= kLines; ++i) {
            line.setParam("tipus", kType);
            line.setParam("bizonylat", kNumber);
            line.setParam("verzio", 1);
            line.setParam("tetelsor", i);
            line.open();
            line.fetch();
            const std::string article = line.value("ARUKOD").asString();
            const std::string warehouse = line.value("RAKTAR").asString();
            const double q = line.value("MENNYISEG").asDouble();
            const double n = line.value("NETTOAR").asDouble();
            line.close();
            row.setParam("arukod", article);
            row.setParam("raktar", warehouse);
            row.open();
            row.fetch();
            const double a = row.value("ATLAGAR").asDouble();
            const double z = row.value("ZAROMENNY").asDouble();
            const double v = row.value("ZAROERT").asDouble();
            std::vector<double> movements;
            for (const char* m : movementColumns) movements.push_back(row.value(m).asDouble());
            const double elabe = row.value("ELABE").asDouble();
            const double eladmenny = row.value("ELADMENNY").asDouble();
            const double eladert = row.value("ELADERT").asDouble();
            row.close();
            kind.setParam("arukod", article);
            kind.open();
            kind.fetch();
            kind.close();
            const double nz = z - q;
            const double value = nz > 0 ? v - a * q : 0;
            writeRow.setParam("zaromenny", nz);
            writeRow.setParam("zaroert", value);
            writeRow.setParam("atlagar", nz > 0 ? value / nz : a);
            writeRow.setParam("elabe", elabe + a * q);
            writeRow.setParam("tulelad", 0);
            writeRow.setParam("beszmenny", movements[0]);
            writeRow.setParam("beszert", movements[1]);
            writeRow.setParam("eladmenny", eladmenny + q);
            writeRow.setParam("eladert", eladert + n * q);
            writeRow.setParam("egyebmenny", movements[2]);
            writeRow.setParam("egyebert", movements[3]);
            writeRow.setParam("raktar", warehouse);
            writeRow.setParam("arukod", article);
            writeRow.execute();
            writeLine.setParam("qpatlagar", a);
            writeLine.setParam("qpnettoar", n);
            writeLine.setParam("qptipus", kType);
            writeLine.setParam("qpbizonylat", kNumber);
            writeLine.setParam("qpverzio", 1);
            writeLine.setParam("qptetelsor", i);
            writeLine.execute();
        }
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    test::TempDir folder;
    const auto targets = dbTargets(folder.path(), "bench-stockposting");
    for (const auto& t : targets) prepareDatabase(t.settings);
    for (const auto& t : targets)
        for (int rep = 1; rep <= kRepetitions; ++rep) {
            const std::string suffix = "/" + t.name + "/rep:" + std::to_string(rep);
            benchmark::RegisterBenchmark(
                ("PostLineToStock/InStore" + suffix).c_str(),
                [&t](benchmark::State& s) { posting(s, t.settings, true); })
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.5);
            benchmark::RegisterBenchmark(
                ("PostLineToStock/Alone" + suffix).c_str(),
                [&t](benchmark::State& s) { posting(s, t.settings, false); })
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.5);
            benchmark::RegisterBenchmark(("Floor" + suffix).c_str(),
                                         [&t](benchmark::State& s) { floor(s, t.settings); })
                ->Unit(benchmark::kMillisecond)
                ->MinTime(0.5);
        }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& t : targets)
        reporter.printMedianRatio("PostLineToStock in the store's transaction / floor " + t.name,
                                  "PostLineToStock/InStore/" + t.name, "Floor/" + t.name,
                                  kRepetitions);
    for (const auto& t : targets)
        reporter.printMedianRatio("PostLineToStock each line alone / floor " + t.name,
                                  "PostLineToStock/Alone/" + t.name, "Floor/" + t.name,
                                  kRepetitions);
    for (const auto& t : targets)
        if (t.name == "server") db::Connection::dropDatabase(t.settings);
    benchmark::Shutdown();
    return 0;
}
