// The supplier-order proposal over 5 000 articles stocked in three warehouses, every one of
// them short of its customers' orders: the worksheet selects the articles with their summed
// buckets into the user's work table, then sets each row's quantity (packs of 12). Its floor:
// the bare INSERT ... SELECT of the same rows through the client API into a table of the same
// shape, emptied first, in one transaction. Measured and floor take turns over several
// repetitions; the median ratio is printed for each target.

#include <benchmark/benchmark.h>

#include <string>

#include "core/dat.h"
#include "orders/szrendgen.h"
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

constexpr const char* kFloorTable =
    "CREATE TABLE BENCH_JAVASLAT (ARUKOD T_ARUKOD NOT NULL, NEV varchar(50), NEV2 varchar(50), "
    "CSOPORT1 varchar(3), CS_EGYSEG integer, CS_EGYSEG2 integer, M_EGYSEG varchar(10), "
    "MINKESZLET TORT, V_RENDELT TORT, SZ_RENDELT TORT, RAKTARON TORT, FOGLALVA TORT, KESZLET "
    "TORT, RENDELNI TORT, RENDELT TORT, CONSTRAINT PK_BENCH_JAVASLAT PRIMARY KEY (ARUKOD))";
constexpr const char* kFloorInsert =
    "INSERT INTO BENCH_JAVASLAT (ARUKOD,NEV,NEV2,CSOPORT1,CS_EGYSEG,CS_EGYSEG2,M_EGYSEG,"
    "MINKESZLET,V_RENDELT,SZ_RENDELT,RAKTARON,FOGLALVA,KESZLET,RENDELNI,RENDELT) SELECT ARU.KOD,"
    "ARU.NEV,ARU.NEV2,ARU.CSOPORT1,ARU.CS_EGYSEG,ARU.CS_EGYSEG2,ARU.M_EGYSEG,ARU.MINKESZLET,"
    "SUM(K.V_RENDELT),SUM(K.SZ_RENDELT),SUM(K.RAKTARON),SUM(K.FOGLALVA),SUM(K.RAKTARON),"
    "SUM(K.V_RENDELT-K.RAKTARON),SUM(K.V_RENDELT-K.RAKTARON) FROM ARU JOIN KESZLET K ON "
    "K.ARUKOD = ARU.KOD WHERE K.RAKTAR IN ('1','2','3') GROUP BY ARU.KOD,ARU.NEV,ARU.NEV2,"
    "ARU.CSOPORT1,ARU.CS_EGYSEG,ARU.CS_EGYSEG2,ARU.M_EGYSEG,ARU.MINKESZLET";

void prepareDatabase(const db::ConnectionSettings& s) {
    db::createReferenceDatabase(s, true);
    db::Connection c;
    c.setSettings(s);
    c.connect();
    c.executeImmediate(kFloorTable);
    db::Transaction tx(c);
    bench::SeedArticlesWithStock(c, {.prefix = 'J',
                                     .count = kArticles,
                                     .customerOrdered = [](int i) { return 3.0 + i % 7 + i % 5; }});
    tx.commit();
}

void proposal(benchmark::State& state, const db::ConnectionSettings& s) {
    core::Td td;
    td.db1.setSettings(s);
    td.db1.connect();
    td.LoginUserCode = "ADM";
    orders::ProposalWorksheet sheet(td);
    orders::ProposalInput in;
    in.Warehouses = {"1", "2", "3"};
    in.Need = orders::ProposalNeed::CustomerOrders;
    int left = 0;
    for (auto _ : state) left = sheet.Compute(in).Left;
    if (left < kArticles) state.SkipWithError("not every article was proposed");
    state.SetItemsProcessed(state.iterations() * kArticles);
    db::Statement(td.db1, "DROP TABLE " + sheet.TableName()).execute();
}

void floor(benchmark::State& state, const db::ConnectionSettings& s) {
    bareEmptyAndFill(state, s.database, s.password, "BENCH_JAVASLAT", kFloorInsert, kArticles);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    test::TempDir folder;
    const auto targets = dbTargets(folder.path(), "bench-proposal");
    for (const auto& t : targets) prepareDatabase(t.settings);
    for (const auto& t : targets)
        for (int rep = 1; rep <= kRepetitions; ++rep) {
            registerRepetition("OrderProposal", t.name, rep,
                               [&t](benchmark::State& s) { proposal(s, t.settings); });
            registerRepetition("Floor", t.name, rep,
                               [&t](benchmark::State& s) { floor(s, t.settings); });
        }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& t : targets)
        reporter.printMedianRatio(
            "Order proposal of 5000 articles in three warehouses / bare insert-select " + t.name,
            "OrderProposal/" + t.name, "Floor/" + t.name, kRepetitions);
    dropServerDatabases(targets);
    return 0;
}
