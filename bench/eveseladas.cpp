// The period-split annual sales over a year of 200,000 sales lines (20,000 invoices of ten
// lines, five articles, three customers), built into the work table, against the floor: the
// same lines summed by customer, group and month in one bare SQL GROUP BY. The median ratio
// is printed for each target.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "core/dat.h"
#include "platform/db/connection.h"
#include "platform/db/creator.h"
#include "platform/db/statement.h"
#include "reports/eveseladas.h"
#include "tempdir.h"
#include "testdb.h"

#include "againstfloor.h"
#include "bareclient.h"

using namespace zerib;

namespace {

// Seeds a database with synthetic invoices, then times a report build over them and, separately,
// one hand-written query over the same rows. main passes runAgainstFloor the function that fills a
// target and the two that hold or start the timed work, all of them taking the target's settings.
// Since the seeded rows are fixed, build can compare its work table with a total known in advance
// and turn its result into an error when they differ.
constexpr int kDocuments = 20000;
constexpr int kLinesPerDocument = 10;
constexpr int kRepetitions = 3;

// The demo company with the year's invoices spread over 2026, ten lines each.
void prepareDatabase(const db::ConnectionSettings& s) {
    db::createReferenceDatabase(s, true);
    db::Connection c;
    c.setSettings(s);
    c.connect();
    db::Transaction store(c);
    // RKESZLET is -1 on every header, which is why the floor query negates it to get positive
    // sums. One parameter, :d, fills both TELJKELT and BIZKELT.
    db::Statement header(c,
                         "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, "
                         "RKESZLET, TELJKELT, BIZKELT, UGYFELKOD, UGYFELNEV, DEVIZANEM, "
                         "ARFOLYAM) VALUES ('EBN', :b, 1, 'I', 'N', '2026', -1, :d, :d, :u, :n, "
                         "'HUF', 1)");
    db::Statement line(c,
                       "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
                       "MENNYISEG, NETTOAR, ATLAGAR) VALUES ('EBN', :b, 1, :t, '1', :a, 2, 100, "
                       "60)");
    const char* customers[3][2] = {{"V000001", "Alfa Építő Kft."},
                                   {"V000002", "Béta Barkács Bt."},
                                   {"V000003", "Kovács János"}};
    const char* articles[5] = {"A001", "A002", "B001", "B002", "K001"};
    char number[16], date[16];
    for (int i = 0; i < kDocuments; ++i) {
        std::snprintf(number, sizeof number, "S%06d", i);
        // Taking the day modulo 28 keeps it valid in every month: i = 13 gives 2026.02.14. As 3
        // divides 12, month and customer are tied: months 1, 4, 7 and 10 all go to V000001, so the
        // data holds twelve customer and month pairs, not thirty-six.
        std::snprintf(date, sizeof date, "2026.%02d.%02d", i % 12 + 1, i % 28 + 1);
        header.setParam("b", std::string(number));
        header.setParam("d", std::string(date));
        header.setParam("u", customers[i % 3][0]);
        header.setParam("n", customers[i % 3][1]);
        header.execute();
        for (int l = 1; l <= kLinesPerDocument; ++l) {
            line.setParam("b", std::string(number));
            line.setParam("t", l);
            line.setParam("a", articles[l % 5]);
            line.execute();
        }
    }
    store.commit();
}

void build(benchmark::State& state, const db::ConnectionSettings& s) {
    core::Td td;
    td.db1.setSettings(s);
    td.db1.connect();
    td.LoginUserCode = "ADM";
    reports::EveseladasRun run(td);
    reports::EveseladasFilter f;
    f.DateTo = "2026.12.31";
    f.SalesTypes = reports::EveseladasSalesTypes(td);
    for (auto _ : state) {
        run.Forget();
        run.Build(f);
    }
    db::Statement check(td.db1, "select cast(sum(MIND) as integer) from " + run.WorkTable());
    check.open();
    check.fetch();
    // Each line is worth 2 * 100, so MIND must add up to 200 * 20000 * 10 = 40,000,000, which fits
    // the 32-bit integer of the cast. The query runs after the loop and is not timed.
    if (check.value(0).asInteger() != 200LL * kDocuments * kLinesPerDocument)
        state.SkipWithError("the work table does not hold every line");
    state.SetItemsProcessed(state.iterations() * kDocuments * kLinesPerDocument);
}

// Each line adds 2 * 100 = 200 to the first sum and 2 * (100 - 60) = 80 to the second. The month
// is cut from the date text, '05' from 2026.05.17, and the range compares as text, which works
// because months and days are zero-padded.
constexpr const char* kFloor =
    "select f.UGYFELNEV, a.CSOPORT1, substring(f.TELJKELT from 6 for 2), "
    "sum(-f.RKESZLET * s.MENNYISEG * s.NETTOAR), "
    "sum(-f.RKESZLET * s.MENNYISEG * (s.NETTOAR - s.ATLAGAR)) "
    "from FORGSOR s join FORGFEJ f on f.TIPUS = s.TIPUS and f.BIZONYLAT = s.BIZONYLAT and "
    "f.VERZIO = s.VERZIO join ARU a on a.KOD = s.ARUKOD "
    "where f.AKTIV = 'I' and f.STORNOJEL = 'N' and f.TIPUS = 'EBN' and "
    "f.TELJKELT >= '2026.01.01' and f.TELJKELT <= '2026.12.31' "
    "group by 1, 2, 3";

void floor(benchmark::State& state, const db::ConnectionSettings& s) {
    bareFetchOneStatement(state, s.database, s.password, kFloor, kDocuments * kLinesPerDocument);
}

}  // namespace

int main(int argc, char** argv) {
    return runAgainstFloor(
        argc, argv,
        {"bench-eveseladas", "Build",
         "Period-split annual sales over 200,000 lines, work table / bare GROUP BY",
         prepareDatabase, build, floor, kRepetitions});
}
