// The group price change of 5,000 articles (list price times 1.1 from a day) through the price
// form's row dataset with its rules, against the floor: the same new rows written by bare SQL
// in one transaction, their values computed beforehand. Before each iteration the day's rows
// are removed, so both write 5,000 new rows. Measured and floor take turns over several
// repetitions; the median ratio is printed for each target.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "core/dat.h"
#include "masterdata/arvalt.h"
#include "platform/db/connection.h"
#include "platform/db/creator.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "tempdir.h"
#include "testdb.h"

#include "dbtargets.h"
#include "ratioreporter.h"

using namespace zerib;

namespace {

// Seeds articles with one starting price each, then times two ways of writing a later price for
// them: RunGroupPriceChange, working through a query with an update object, and one insert
// statement executed in a loop. Both open a Session, which connects and deletes the rows of kDay
// while the clock is paused, so the passes do not meet each other's rows. main fills every target
// first, registers the two timings alternately and prints the ratios once the reporter has seen
// the runs.
constexpr int kArticles = 5000;
constexpr int kRepetitions = 3;
constexpr const char* kDay = "2024.05.01";

// Codes run from V100000 to V104999; the offset gives them equal length, so they sort in the order
// of i.
std::string code(int i) {
    return "V" + std::to_string(100000 + i);
}

double listPrice(int i) {
    return 1000.0 + i % 100;
}

void prepareDatabase(const db::ConnectionSettings& s) {
    db::createReferenceDatabase(s, true);
    db::Connection c;
    c.setSettings(s);
    c.connect();
    db::Transaction store(c);
    // The bench articles get group BV, and the selection in changing names only that group, so
    // articles in other groups of the reference database stay out of the change.
    db::Statement(c,
                  "INSERT INTO SZ_ACSOP1 (KOD, NEV, ARRES, ARRESK) VALUES ('BV', 'Bench', 20, "
                  "40)")
        .execute();
    db::Statement article(c,
                          "INSERT INTO ARU (KOD, NEV, CSOPORT1, AFAKULCS, AKTIV) VALUES (:kod, "
                          ":nev, 'BV', '27', 'I')");
    db::Statement price(c,
                        "INSERT INTO AR (ARUKOD, MIKORTOL, UGYFEL, DEVIZANEM, DEVBESZAR, "
                        "BESZLISTA, ENGEDMENY, BESZAR, ELADAR, ELADARB, ELADARK, ELADARKB) VALUES "
                        "(:kod, '2020.01.01', 'AKÁRKI', 'HUF', 0, :lista, 0, :lista, :eladar, "
                        ":eladarb, :eladark, :eladarkb)");
    for (int i = 0; i < kArticles; ++i) {
        const std::string kod = code(i);
        article.setParam("kod", kod);
        article.setParam("nev", "Cikk " + std::to_string(i));
        article.execute();
        // The second price of each pair is computed from the rounded first one. For i = 7 the list
        // price is 1007: 1208.4 rounds to 1208, and 1208 * 1.27 = 1534.16 gives 1534, where the
        // unrounded 1208.4 would have given 1535. The factors 1.2 and 1.4 match the 20 and 40
        // stored for the group, and 1.27 the article's '27'.
        const double list = listPrice(i);
        price.setParam("kod", kod);
        price.setParam("lista", list);
        price.setParam("eladar", std::round(list * 1.2));
        price.setParam("eladarb", std::round(std::round(list * 1.2) * 1.27));
        price.setParam("eladark", std::round(list * 1.4));
        price.setParam("eladarkb", std::round(std::round(list * 1.4) * 1.27));
        price.execute();
    }
    store.commit();
}

struct Session {
    explicit Session(const db::ConnectionSettings& s, const char* user) {
        td.db1.setSettings(s);
        td.db1.connect();
        td.LoginUserCode = user;
        rows.SetUpdateObject(&update);
    }
    void removeDaysRows() {
        // The starting prices begin on 2020.01.01, so a delete by day alone leaves them in place.
        db::Statement(td.db1, std::string("DELETE FROM AR WHERE MIKORTOL = '") + kDay + "'")
            .execute();
    }
    // The member order matters: rows is constructed on td.db1, so td must come first and outlive
    // it. The constructor also gives rows the address of this object's own update.
    core::Td td;
    db::Query rows{td.db1, "q_arak"};
    db::UpdateSql update;
};

void changing(benchmark::State& state, const db::ConnectionSettings& s) {
    Session session(s, "BCH");
    masterdata::GroupPriceChange change;
    change.Selection.Groups = "BV";
    change.StartDay = kDay;
    change.Line = masterdata::PriceChangeLine::PurchaseList;
    change.Factor = 1.1;
    // The columns are derived from change.Line, so Line has to be set before this.
    change.Changes = masterdata::DefaultChangedColumns(change.Line);
    for (auto _ : state) {
        state.PauseTiming();
        session.removeDaysRows();
        state.ResumeTiming();
        masterdata::RunGroupPriceChange(session.td, session.rows, change);
    }
    state.SetItemsProcessed(state.iterations() * kArticles);
}

void floor(benchmark::State& state, const db::ConnectionSettings& s) {
    Session session(s, "FLR");
    db::Statement insert(session.td.db1,
                         "INSERT INTO AR (ARUKOD, MIKORTOL, UGYFEL, DEVIZANEM, DEVBESZAR, "
                         "BESZLISTA, ENGEDMENY, BESZAR, ELADAR, ELADARB, ELADARK, ELADARKB, JUZER, "
                         "MIKOR) VALUES (:kod, :nap, 'AKÁRKI', 'HUF', 0, :lista, 0, :lista, "
                         ":eladar, :eladarb, :eladark, :eladarkb, 'FLR', '2026.12.13 10:00:00')");
    for (auto _ : state) {
        state.PauseTiming();
        session.removeDaysRows();
        state.ResumeTiming();
        // Opened after the delete, so it covers the inserts alone; its commit falls inside the
        // timed part.
        db::Transaction transaction(session.td.db1);
        for (int i = 0; i < kArticles; ++i) {
            // The new list price is rounded to two decimals before the others are derived from it:
            // 1007 becomes 1107.7, which gives 1329 and 1688, then 1551 and 1970.
            const double list = std::round(listPrice(i) * 1.1 * 100) / 100;
            insert.setParam("kod", code(i));
            insert.setParam("nap", std::string(kDay));
            insert.setParam("lista", list);
            insert.setParam("eladar", std::round(list * 1.2));
            insert.setParam("eladarb", std::round(std::round(list * 1.2) * 1.27));
            insert.setParam("eladark", std::round(list * 1.4));
            insert.setParam("eladarkb", std::round(std::round(list * 1.4) * 1.27));
            insert.execute();
        }
        transaction.commit();
    }
    state.SetItemsProcessed(state.iterations() * kArticles);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    test::TempDir folder;
    const auto targets = dbTargets(folder.path(), "bench-group-price-change");
    for (const auto& t : targets) prepareDatabase(t.settings);
    // The lambdas refer to elements of targets, which must stay unchanged until the benchmarks
    // have run. The names registered here are the prefixes by which printMedianRatio is asked for
    // its pairs, so both places must change together.
    for (const auto& t : targets)
        for (int rep = 1; rep <= kRepetitions; ++rep) {
            registerRepetition("GroupPriceChange", t.name, rep,
                               [&t](benchmark::State& s) { changing(s, t.settings); });
            registerRepetition("Floor", t.name, rep,
                               [&t](benchmark::State& s) { floor(s, t.settings); });
        }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& t : targets)
        reporter.printMedianRatio(
            "GroupPriceChange of 5,000 articles / bare inserts in one transaction " + t.name,
            "GroupPriceChange/" + t.name, "Floor/" + t.name, kRepetitions);
    dropServerDatabases(targets);
    benchmark::Shutdown();
    return 0;
}
