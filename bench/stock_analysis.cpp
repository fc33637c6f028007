// The minimum and optimal stock analysis over 5 000 articles stocked in three warehouses, each
// sold once this year: the analysis fills the user's work table with the articles, reads the
// consumption and stock buckets of every row in one statement and writes each row's weekly
// consumption, optimal stock and quantity to order (packs of 12). Its floor: the same figures
// (without the pack rounding) computed by one bare INSERT ... SELECT through the client API into
// a table of the same shape, emptied first, in one transaction. Measured and floor take turns
// over several repetitions; the median ratio is printed for each target.

#include <benchmark/benchmark.h>

#include <string>

#include "core/dat.h"
#include "orders/szrendgen2.h"
#include "platform/db/connection.h"
#include "platform/db/creator.h"
#include "platform/db/statement.h"
#include "tempdir.h"
#include "testdb.h"

#include "articlestock.h"
#include "bareclient.h"
#include "dbtargets.h"
#include "ratioreporter.h"

using namespace zerib;

namespace {

constexpr int kRepetitions = 3;
constexpr int kArticles = 5000;
constexpr double kWeeks = 26;

constexpr const char* kFloorTable =
    "CREATE TABLE BENCH_ELEMZES (ARUKOD T_ARUKOD NOT NULL, NEV varchar(50), NEV2 varchar(50), "
    "CSOP varchar(3), MINKESZ7 TORT, OPTKESZ7 TORT, KESZLET TORT, V_RENDELT TORT, SZ_RENDELT "
    "TORT, FOGYAS TORT, HETENTE TORT, MINKESZLET TORT, OPTKESZLET TORT, RENDELNI TORT, M_EGYSEG "
    "varchar(10), CS_EGYSEG integer, CS_EGYSEG2 integer, TIZEDES varchar(1), CONSTRAINT "
    "PK_BENCH_ELEMZES PRIMARY KEY (ARUKOD))";
constexpr const char* kFloorInsert =
    "INSERT INTO BENCH_ELEMZES (ARUKOD,NEV,NEV2,CSOP,MINKESZ7,OPTKESZ7,KESZLET,V_RENDELT,"
    "SZ_RENDELT,FOGYAS,HETENTE,MINKESZLET,OPTKESZLET,RENDELNI,M_EGYSEG,CS_EGYSEG,CS_EGYSEG2,"
    "TIZEDES) SELECT A.KOD, A.NEV, A.NEV2, A.CSOPORT1, G.MINKESZ7, G.OPTKESZ7, A.S, A.V, A.B, "
    "A.F, A.F / 26, A.MINKESZLET, G.OPTKESZ7 * A.F / 26, G.OPTKESZ7 * A.F / 26 - A.S + A.V - "
    "A.B, A.M_EGYSEG, A.CS_EGYSEG, A.CS_EGYSEG2, A.TIZEDES FROM (SELECT ARU.*, "
    "(SELECT SUM(-S.MENNYISEG * F.RKESZLET) FROM FORGSOR S JOIN FORGFEJ F ON F.TIPUS = S.TIPUS "
    "AND F.BIZONYLAT = S.BIZONYLAT AND F.VERZIO = S.VERZIO WHERE S.ARUKOD = ARU.KOD AND "
    "S.RAKTAR IN ('1','2','3') AND S.AKTIV = 'I' AND S.TIPUS IN ('EBK','EBN') AND "
    "F.TELJKELT >= '2026.01.01' AND F.STORNOJEL = 'N') F, (SELECT SUM(RAKTARON - FOGLALVA) "
    "FROM KESZLET K WHERE K.ARUKOD = ARU.KOD AND K.RAKTAR IN ('1','2','3')) S, (SELECT "
    "SUM(V_RENDELT) FROM KESZLET K WHERE K.ARUKOD = ARU.KOD AND K.RAKTAR IN ('1','2','3')) V, "
    "(SELECT SUM(SZ_RENDELT) FROM KESZLET K WHERE K.ARUKOD = ARU.KOD AND K.RAKTAR IN "
    "('1','2','3')) B FROM ARU) A JOIN SZ_ACSOP1 G ON G.KOD = A.CSOPORT1";

void prepareDatabase(const db::ConnectionSettings& s) {
    db::createReferenceDatabase(s, true);
    db::Connection c;
    c.setSettings(s);
    c.connect();
    c.executeImmediate(kFloorTable);
    db::Transaction tx(c);
    db::Statement(c, "UPDATE SZ_ACSOP1 SET MINKESZ7 = 1, OPTKESZ7 = 4").execute();
    db::Statement(c,
                  "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, TELJKELT, "
                  "BIZKELT, RKESZLET, KESZLIRANY) VALUES ('EBK', 'BENCH1', 1, 'I', 'N', '2026', "
                  "'2026.03.01', '2026.03.01', -1, 0)")
        .execute();
    db::Statement sale(c,
                       "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
                       "MENNYISEG, AKTIV) VALUES ('EBK', 'BENCH1', 1, :tetelsor, '1', :arukod, "
                       ":mennyiseg, 'I')");
    bench::SeedArticlesWithStock(c, {.prefix = 'M',
                                     .count = kArticles,
                                     .customerOrdered = [](int i) { return 1.0 + i % 5; },
                                     // The sale after the stock rows: its trigger posts onto them.
                                     .afterEach =
                                         [&](int i, const std::string& code) {
                                             sale.setParam("tetelsor", i * 10);
                                             sale.setParam("arukod", code);
                                             sale.setParam("mennyiseg", 20.0 + i % 40);
                                             sale.execute();
                                         }});
    tx.commit();
}

void analysis(benchmark::State& state, const db::ConnectionSettings& s) {
    core::Td td;
    td.db1.setSettings(s);
    td.db1.connect();
    td.LoginUserCode = "ADM";
    orders::StockAnalysis run(td);
    orders::AnalysisFilters filters;
    filters.Warehouses = {"1", "2", "3"};
    const orders::WeekFigures week{27, kWeeks, "2026.01.01"};
    int examined = 0;
    for (auto _ : state) {
        run.Forget();
        examined = run.Run(filters, week);
    }
    if (examined < kArticles) state.SkipWithError("not every article was analysed");
    state.SetItemsProcessed(state.iterations() * kArticles);
    db::Statement(td.db1, "DROP TABLE " + run.TableName()).execute();
}

void floor(benchmark::State& state, const db::ConnectionSettings& s) {
    bareEmptyAndFill(state, s.database, s.password, "BENCH_ELEMZES", kFloorInsert, kArticles);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    test::TempDir folder;
    const auto targets = dbTargets(folder.path(), "bench-stock-analysis");
    for (const auto& t : targets) prepareDatabase(t.settings);
    for (const auto& t : targets)
        for (int rep = 1; rep <= kRepetitions; ++rep) {
            registerRepetition("StockAnalysis", t.name, rep,
                               [&t](benchmark::State& s) { analysis(s, t.settings); });
            registerRepetition("Floor", t.name, rep,
                               [&t](benchmark::State& s) { floor(s, t.settings); });
        }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& t : targets)
        reporter.printMedianRatio(
            "Stock analysis of 5000 articles in three warehouses / bare insert-select " + t.name,
            "StockAnalysis/" + t.name, "Floor/" + t.name, kRepetitions);
    dropServerDatabases(targets);
    return 0;
}
