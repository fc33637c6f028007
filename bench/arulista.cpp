// Collecting the articles of one group into the article list's work table on 50,000 articles,
// against the floor: the same delete and the same INSERT ... SELECT with the group written
// into the statement. Every run of the list changes a filter that leaves the rows as they are
// (the stock box), so each run empties and fills the table. Measured and floor take turns
// over several repetitions; the median ratio is printed for each target.

#include <benchmark/benchmark.h>

#include <string>

#include "core/dat.h"
#include "masterdata/arulista.h"
#include "platform/db/connection.h"
#include "platform/db/creator.h"
#include "platform/db/statement.h"
#include "tempdir.h"
#include "testdb.h"

#include "dbtargets.h"
#include "ratioreporter.h"

using namespace zerib;

namespace {

constexpr int kArticles = 50000;
constexpr int kRepetitions = 5;
const char* const kGroups[] = {"KON", "VEG", "SZE", "SZO"};

// The demo company with 50,000 active articles added over four groups.
void prepareDatabase(const db::ConnectionSettings& s) {
    db::createReferenceDatabase(s, true);
    db::Connection c;
    c.setSettings(s);
    c.connect();
    db::Transaction store(c);
    db::Statement article(c,
                          "INSERT INTO ARU (KOD, NEV, NEV2, CSOPORT1, AKTIV, SULY) VALUES (:kod, "
                          ":nev, 'második név', :csoport, 'I', 1)");
    for (int i = 0; i < kArticles; ++i) {
        article.setParam("kod", "C" + std::to_string(100000 + i));
        article.setParam("nev", "Cikk " + std::to_string(i));
        article.setParam("csoport", std::string(kGroups[i % 4]));
        article.execute();
    }
    store.commit();
}

masterdata::ArticleListFilters groupFilter() {
    masterdata::ArticleListFilters filters;
    filters.active = true;
    filters.groups1 = "KON,";
    return filters;
}

void building(benchmark::State& state, const db::ConnectionSettings& s) {
    core::Td td;
    td.db1.setSettings(s);
    td.db1.connect();
    td.LoginUserCode = "BENCH";
    masterdata::ArticleList list(td);
    masterdata::ArticleListFilters filters = groupFilter();
    for (auto _ : state) {
        filters.stock = !filters.stock;
        list.BuildWorkTable(filters, "", false);
    }
    state.SetItemsProcessed(state.iterations() * kArticles / 4);
}

void floor(benchmark::State& state, const db::ConnectionSettings& s) {
    core::Td td;
    td.db1.setSettings(s);
    td.db1.connect();
    td.LoginUserCode = "FLOOR";
    masterdata::ArticleList list(td);
    list.BuildWorkTable(groupFilter(), "", true);
    std::string insert;
    for (const std::string& line : list.InsertStatement({}).lines)
        if (line.rfind("Where", 0) != 0 && !line.empty()) insert += line + "\n";
    insert += "Where AKTIV = 'I' and CSOPORT1 in ('KON')";
    db::Statement empty(td.db1, "Delete From " + list.WorkTable());
    db::Statement fill(td.db1, insert);
    for (auto _ : state) {
        empty.execute();
        fill.execute();
    }
    state.SetItemsProcessed(state.iterations() * kArticles / 4);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    test::TempDir folder;
    const auto targets = dbTargets(folder.path(), "bench-arulista");
    for (const auto& t : targets) prepareDatabase(t.settings);
    for (const auto& t : targets)
        for (int rep = 1; rep <= kRepetitions; ++rep) {
            registerRepetition("BuildWorkTable", t.name, rep,
                               [&t](benchmark::State& s) { building(s, t.settings); });
            registerRepetition("Floor", t.name, rep,
                               [&t](benchmark::State& s) { floor(s, t.settings); });
        }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& t : targets)
        reporter.printMedianRatio(
            "BuildWorkTable with a group filter / bare INSERT ... SELECT " + t.name,
            "BuildWorkTable/" + t.name, "Floor/" + t.name, kRepetitions);
    for (const auto& t : targets)
        if (t.name == "server") db::Connection::dropDatabase(t.settings);
    benchmark::Shutdown();
    return 0;
}
