// The price fill of an article list on 20,000 articles, each with a price row, stock in two
// warehouses and a barcode, against the floor: the same row updates with their values written
// by bare SQL in one transaction, without the reads that find them. Measured and floor take
// turns over several repetitions; the median ratio is printed for each target.

#include <benchmark/benchmark.h>

#include <string>

#include "core/dat.h"
#include "masterdata/arulista.h"
#include "masterdata/arulistaprices.h"
#include "platform/db/connection.h"
#include "platform/db/creator.h"
#include "platform/db/statement.h"
#include "tempdir.h"
#include "testdb.h"

#include "dbtargets.h"
#include "ratioreporter.h"

using namespace zerib;

namespace {

// Sets the size of the seeding and of the floor's loop, and the item count that both sides report
// per iteration, so the two rates stay comparable when it changes.
constexpr int kArticles = 20000;
constexpr int kRepetitions = 3;

// Adding 100000 keeps every code the same length: article 0 is P100000 and article 19999 is
// P119999. The seeding and the floor both build their keys here, which is how the floor's updates
// find the seeded rows.
std::string code(int i) {
    return "P" + std::to_string(100000 + i);
}

void prepareDatabase(const db::ConnectionSettings& s) {
    db::createReferenceDatabase(s, true);
    db::Connection c;
    c.setSettings(s);
    c.connect();
    db::Transaction store(c);
    db::Statement article(c,
                          "INSERT INTO ARU (KOD, NEV, CSOPORT1, AFAKULCS, AKTIV) VALUES (:kod, "
                          ":nev, 'KON', '27', 'I')");
    // The three prices follow i % 100, so article 250 gets 750, 1050 and 1320. The floor works out
    // the same figures again from i instead of reading this table.
    db::Statement price(c,
                        "INSERT INTO AR (ARUKOD, MIKORTOL, UGYFEL, BESZAR, ELADAR, ELADARB) "
                        "VALUES (:kod, '2020.01.01', 'AKÁRKI', :beszar, :eladar, :eladarb)");
    // Each of the two warehouses holds i % 7 pieces with 1 reserved, so an article's totals are 2
    // * (i % 7) and 2. The floor's KESZLET and KOMISSIO values rest on these totals.
    db::Statement stock(c,
                        "INSERT INTO KESZLET (ARUKOD, RAKTAR, RAKTARON, FOGLALVA) VALUES (:kod, "
                        ":raktar, :raktaron, 1)");
    db::Statement barcode(c, "INSERT INTO ARUEAN (ARUKOD, VONALKOD) VALUES (:kod, :ean)");
    for (int i = 0; i < kArticles; ++i) {
        const std::string kod = code(i);
        article.setParam("kod", kod);
        article.setParam("nev", "Cikk " + std::to_string(i));
        article.execute();
        price.setParam("kod", kod);
        price.setParam("beszar", 700.0 + i % 100);
        price.setParam("eladar", 1000.0 + i % 100);
        price.setParam("eladarb", 1270.0 + i % 100);
        price.execute();
        for (const char* warehouse : {"1", "3"}) {
            stock.setParam("kod", kod);
            stock.setParam("raktar", std::string(warehouse));
            stock.setParam("raktaron", static_cast<double>(i % 7));
            stock.execute();
        }
        barcode.setParam("kod", kod);
        barcode.setParam("ean", std::to_string(5990000000000LL + i));
        barcode.execute();
    }
    store.commit();
}

// Both ends of the code range are the letter that code() puts in front of every seeded article.
masterdata::ArticleListFilters codeFilter() {
    masterdata::ArticleListFilters filters;
    filters.active = true;
    filters.codeFrom = filters.codeTo = "P";
    return filters;
}

// Connects and builds the work table before any timing starts, so neither side's loop pays for it.
// The member order matters: list is constructed from td, so td has to be declared first, and it
// also outlives list on destruction.
struct Session {
    explicit Session(const db::ConnectionSettings& s, const char* user) {
        td.db1.setSettings(s);
        td.db1.connect();
        td.LoginUserCode = user;
        list.BuildWorkTable(codeFilter(), "", false);
    }
    core::Td td;
    masterdata::ArticleList list{td};
};

void filling(benchmark::State& state, const db::ConnectionSettings& s) {
    Session session(s, "BENCH");
    masterdata::PriceFillSettings settings;
    // A fixed date after the 2020.01.01 of the seeded prices, so the work does not depend on the
    // day the benchmark runs.
    settings.priceDate = "2026.12.13";
    settings.discount = false;
    settings.listedOnly = false;
    // The stock query is put together once, outside the loop; only the fill itself is timed, and
    // each iteration fills the same work table again.
    const masterdata::BoundSql stock = masterdata::StockQuery(session.td.HasConsumption, false, "");
    for (auto _ : state) masterdata::FillPricesAndStock(session.td, session.list, settings, stock);
    state.SetItemsProcessed(state.iterations() * kArticles);
}

void floor(benchmark::State& state, const db::ConnectionSettings& s) {
    Session session(s, "FLOOR");
    // Prepared once and executed per article. The :partnerar value goes into two columns,
    // PARTNERAR and LISTAAR.
    db::Statement update(
        session.td.db1,
        "Update " + session.list.WorkTable() +
            " Set BESZAR = :beszar, PARTNERAR = :partnerar, DEVIZANEM = '', EDEVIZANEM = 'HUF',"
            " AFASAR = :afasar, ENGSZAZ = 0, AFASZORZO = 1.27, PARTNERKOD = '', MGBKOD = '',"
            " DEVBESZAR = 0, DEVARAKCIO = 0, LISTAAR = :partnerar, BESZORZO = 0, ARFOLYAM = 0,"
            " SZORZO = 0, CCSZORZO = 0, KESZLET = :keszlet, KOMISSIO = 2, SZALLREND = 0,"
            " FOGYAS = 0, FOGYASEEV = 0, EAN = :ean Where KOD = :kod");
    for (auto _ : state) {
        // One transaction spans all the updates of an iteration, so the floor pays for a single
        // commit per 20,000 rows.
        db::Transaction transaction(session.td.db1);
        for (int i = 0; i < kArticles; ++i) {
            update.setParam("beszar", 700.0 + i % 100);
            update.setParam("partnerar", 1000.0 + i % 100);
            update.setParam("afasar", 1270.0 + i % 100);
            // Stock of both warehouses less the two reserved pieces: article 10 has 10 % 7 = 3,
            // giving 2 * 3 - 2 = 4, while article 7 has none on hand and gets -2.
            update.setParam("keszlet", 2.0 * (i % 7) - 2);
            update.setParam("ean", std::to_string(5990000000000LL + i));
            update.setParam("kod", code(i));
            update.execute();
        }
        transaction.commit();
    }
    state.SetItemsProcessed(state.iterations() * kArticles);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    test::TempDir folder;
    const auto targets = dbTargets(folder.path(), "bench-arulistaprices");
    for (const auto& t : targets) prepareDatabase(t.settings);
    for (const auto& t : targets)
        for (int rep = 1; rep <= kRepetitions; ++rep) {
            // The lambdas run later, inside RunSpecifiedBenchmarks. Capturing t by reference still
            // works then, because t refers to an element of targets, which lives until main
            // returns.
            registerRepetition("FillPricesAndStock", t.name, rep,
                               [&t](benchmark::State& s) { filling(s, t.settings); });
            registerRepetition("Floor", t.name, rep,
                               [&t](benchmark::State& s) { floor(s, t.settings); });
        }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& t : targets)
        reporter.printMedianRatio(
            "FillPricesAndStock on 20,000 articles / bare updates in one transaction " + t.name,
            "FillPricesAndStock/" + t.name, "Floor/" + t.name, kRepetitions);
    for (const auto& t : targets)
        if (t.name == "server") db::Connection::dropDatabase(t.settings);
    benchmark::Shutdown();
    return 0;
}
