// The articles to order from suppliers, the work-table way, over 2 000 article-warehouse rows
// (1 000 articles ordered by customers in two local warehouses, with free stock, supplier
// orders and an accumulating warehouse): the work table built anew and its rows read. Its
// floor: one statement of the client API computing the same figures per article and
// warehouse, fetched. Measured and floor take turns over several repetitions; the median ratio
// is printed for each target (the embedded engine, and the private server when its variables
// are set).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/dat.h"
#include "orders/megrendelni.h"
#include "platform/db/connection.h"
#include "platform/db/creator.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "tempdir.h"
#include "testdb.h"

#include "bareclient.h"
#include "dbtargets.h"
#include "ratioreporter.h"

using namespace zerib;

namespace {

// Both the registration loop in main and printMedianRatio take this count, so the median is drawn
// from as many runs as were registered.
constexpr int kRepetitions = 3;
constexpr int kArticles = 1000;
// Two rows an article, one for warehouse '1' and one for '3', where prepareDatabase puts the
// customer orders. Both benchmarks take it as their number of items.
constexpr int kRows = 2 * kArticles;

// Groups the active EBR lines by article and warehouse and looks up the other figures with
// correlated subqueries, which give NULL where nothing matches. For X00003 in warehouse '1' the
// columns are 13 ordered by customers, 2 ordered from suppliers and 3 free, and warehouse '4' adds
// 3 to the accumulated stock. The inner joins drop a line whose article, warehouse or article
// group has no master row.
constexpr const char* kFloorQuery =
    "SELECT S.ARUKOD, S.RAKTAR, SUM(S.MENNYISEG), (SELECT SUM(B.MENNYISEG) FROM FORGSOR B WHERE "
    "B.ARUKOD = S.ARUKOD AND B.RAKTAR = S.RAKTAR AND B.TIPUS IN ('BBR', 'BIR', 'MRI') AND "
    "B.AKTIV = 'I'), (SELECT K.RAKTARON - K.FOGLALVA FROM KESZLET K WHERE K.ARUKOD = S.ARUKOD "
    "AND K.RAKTAR = S.RAKTAR), (SELECT SUM(K.RAKTARON - K.FOGLALVA) FROM KESZLET K WHERE "
    "K.ARUKOD = S.ARUKOD AND K.RAKTAR <> S.RAKTAR AND K.RAKTAR IN (SELECT KOD FROM SZ_RAKTAR "
    "WHERE HALMOZNI = S.RAKTAR)), (SELECT SUM(K.RAKTARON - K.FOGLALVA) FROM KESZLET K WHERE "
    "K.ARUKOD = S.ARUKOD AND K.RAKTAR <> S.RAKTAR AND K.RAKTAR IN (SELECT KOD FROM SZ_RAKTAR "
    "WHERE HELYI = 'N')) FROM FORGSOR S JOIN ARU A ON A.KOD = S.ARUKOD JOIN SZ_RAKTAR R ON R.KOD "
    "= S.RAKTAR JOIN SZ_ACSOP1 CS ON CS.KOD = A.CSOPORT1 WHERE S.TIPUS = 'EBR' AND S.AKTIV = 'I' "
    "AND S.RAKTAR IN (SELECT KOD FROM SZ_RAKTAR WHERE HELYI = 'I') GROUP BY S.ARUKOD, S.RAKTAR";

void run(db::Connection& c, const std::string& sql) {
    db::Statement(c, sql).execute();
}

// Pads to five digits, so 7 gives "X00007" and the codes sort as text in the order of their
// numbers.
std::string articleCode(int i) {
    char code[16];
    std::snprintf(code, sizeof code, "X%05d", i);
    return code;
}

// Every article ordered in warehouses 1 and 3, some ordered from suppliers, free stock in
// both, and warehouse 4 accumulating into 1.
void prepareDatabase(const db::ConnectionSettings& s) {
    db::createReferenceDatabase(s, true);
    db::Connection c;
    c.setSettings(s);
    c.connect();
    db::Transaction tx(c);
    // Warehouse '4' is local too, but no order line is written for it, so it gets no row of its
    // own in the floor query; its stock shows only in the accumulated column of '1'.
    run(c,
        "INSERT INTO SZ_RAKTAR (KOD, NEV, TELEPHELY, HELYI, KESZLETKELL, TAVOLLAT, AKTIV, "
        "HALMOZNI) VALUES ('4', 'Kiegészítő raktár', '01', 'I', 'I', 'I', 'I', '1')");
    // Both headers carry the number B1. The type alone tells them apart, and the lines below refer
    // to them by type, number and version.
    for (const char* type : {"EBR", "BBR"})
        run(c, std::string("INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, "
                           "BIZKELT, TELJKELT, UGYFELKOD, UGYFELNEV, RAKTAR, DEVIZANEM) VALUES "
                           "('") +
                   type +
                   "', 'B1', 1, 'I', 'N', '2026', '2026.03.01', '2026.03.01', 'V000001', 'Vevő', "
                   "'1', 'HUF')");
    // Copies article A001 of the reference database under a new code. If A001 were absent, the
    // SELECT would give no row and nothing would be inserted, without an error.
    db::Statement article(c,
                          "INSERT INTO ARU (KOD, NEV, NEV2, CSOPORT1, FOCSOPORT, JELLEG, AFAKULCS, "
                          "M_EGYSEG, TIZEDES, AKTIV, JUZER, MIKOR) SELECT :kod, NEV, NEV2, "
                          "CSOPORT1, FOCSOPORT, JELLEG, AFAKULCS, M_EGYSEG, TIZEDES, AKTIV, JUZER, "
                          "MIKOR FROM ARU WHERE KOD = 'A001'");
    db::Statement line(c,
                       "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
                       "ARUNEV, MENNYISEG, INPUTAR, NETTOAR, AFAKULCS, AFASZORZO, AKTIV) VALUES "
                       "(:tipus, 'B1', 1, :tetelsor, :raktar, :arukod, 'áru', :mennyiseg, 100, "
                       "100, '27', 0.27, 'I')");
    db::Statement stock(c,
                        "UPDATE OR INSERT INTO KESZLET (ARUKOD, RAKTAR, RAKTARON, FOGLALVA) "
                        "VALUES (:arukod, :raktar, :raktaron, 0) MATCHING (ARUKOD, RAKTAR)");
    // Runs on over articles and warehouses, from 1 to 2000, because all customer order lines hang
    // on one document.
    int tetelsor = 0;
    for (int i = 1; i <= kArticles; ++i) {
        const std::string code = articleCode(i);
        article.setParam("kod", code);
        article.execute();
        for (const char* warehouse : {"1", "3"}) {
            line.setParam("tipus", "EBR");
            line.setParam("tetelsor", ++tetelsor);
            line.setParam("raktar", warehouse);
            line.setParam("arukod", code);
            line.setParam("mennyiseg", 10 + i % 7);
            line.execute();
            // Only type and quantity are set again; line number, warehouse and article stay bound
            // from the EBR line just written. The line number may repeat since the type differs.
            // That gives 333 articles with supplier orders in both warehouses, and the next pass
            // sets type and quantity back.
            if (i % 3 == 0) {
                line.setParam("tipus", "BBR");
                line.setParam("mennyiseg", 2);
                line.execute();
            }
        }
        // Free stock varies and is sometimes zero: article 5 has 0 in '1', 1 in '3' and 5 in '4'.
        // The stock is written after the order lines, so these figures stand whatever the line
        // inserts did to KESZLET.
        for (auto [warehouse, onHand] : {std::pair{"1", i % 5}, {"3", i % 4}, {"4", i % 6}}) {
            stock.setParam("arukod", code);
            stock.setParam("raktar", warehouse);
            stock.setParam("raktaron", onHand);
            stock.execute();
        }
    }
    tx.commit();
}

// Connecting and setting up stay outside the timed loop; an iteration covers the building of the
// work table, the opening of its rows and their count.
void analysis(benchmark::State& state, const db::ConnectionSettings& s) {
    core::Td td;
    td.db1.setSettings(s);
    td.db1.connect();
    td.LoginUserCode = "ADM";
    orders::ToOrderAnalysis toOrder(td);
    int listed = 0;
    for (auto _ : state) {
        // Comes before Build in each iteration, so that the building is timed again and not only
        // the reading.
        toOrder.Forget();
        toOrder.Build({});
        db::Query rows(td.db1);
        toOrder.SetRowsQuery(rows, orders::MegrendelniOrder::WarehouseFirst);
        rows.Open();
        listed = rows.RecordCount();
    }
    // An empty listing would be quick and give a flattering ratio, so the run is marked as failed
    // instead.
    if (listed == 0) state.SkipWithError("nothing to order was listed");
    state.SetItemsProcessed(state.iterations() * kRows);
    // Drops the table of the last iteration after the timing has ended.
    db::Statement(td.db1, "DROP TABLE " + toOrder.WorkTable()).execute();
}

void floor(benchmark::State& state, const db::ConnectionSettings& s) {
    bareFetchOneStatement(state, s.database, s.password, kFloorQuery, kRows);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    test::TempDir folder;
    const auto targets = dbTargets(folder.path(), "bench-toorder");
    for (const auto& t : targets) prepareDatabase(t.settings);
    // Registers measured and floor by turns within a repetition, so that a slow drift of the
    // machine touches both alike. The lambdas hold references into targets, which must outlive the
    // run below.
    for (const auto& t : targets)
        for (int rep = 1; rep <= kRepetitions; ++rep) {
            registerRepetition("ToOrder", t.name, rep,
                               [&t](benchmark::State& s) { analysis(s, t.settings); });
            registerRepetition("Floor", t.name, rep,
                               [&t](benchmark::State& s) { floor(s, t.settings); });
        }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The names must be put together just as at the registration, family then target, or the
    // reporter cannot pair the runs.
    for (const auto& t : targets)
        reporter.printMedianRatio(
            "Articles to order over 2000 article-warehouse rows, work table / one statement " +
                t.name,
            "ToOrder/" + t.name, "Floor/" + t.name, kRepetitions);
    dropServerDatabases(targets);
    return 0;
}
