// Storing a cost invoice of 200 lines (an invoice not tied to goods): in one transaction the
// final number from the type's own counter, the header with the totals summed from its lines,
// the lines moved from the work number to the final one and the temporary header deleted.
// Against the floor: the same rows written by plain prepared statements in one transaction (the
// counter row, the header, the lines' move and the temporary header's delete). Outside the
// timing every run gets its 200 lines under a work number of its own. Measured and floor take
// turns over several repetitions; the median ratio is printed for each target (the embedded
// engine, and the private server when its variables are set).

#include <benchmark/benchmark.h>

#include <string>

#include "core/altproc.h"
#include "core/dat.h"
#include "finance/ktgszamla.h"
#include "platform/db/connection.h"
#include "platform/db/creator.h"
#include "platform/db/statement.h"
#include "testdb.h"

#include "dbtargets.h"
#include "ratioreporter.h"

using namespace zerib;

namespace {

constexpr int kLines = 200;
constexpr int kRepetitions = 5;

// The company's own supplier-side mixed type.
void prepareDatabase(const db::ConnectionSettings& s) {
    db::createReferenceDatabase(s, true);
    db::Connection c;
    c.setSettings(s);
    c.connect();
    db::Statement(c,
                  "INSERT INTO SZ_BIZTIP (KOD, NEV, VEVOI, SZALLITOI, FIX, VEGYES, DOSKOD3) "
                  "VALUES ('KSZ', 'Költségszámla', 'N', 'I', 'N', 'I', 'HUF')")
        .execute();
}

void connect(core::Td& td, const db::ConnectionSettings& s) {
    td.db1.setSettings(s);
    td.db1.connect();
    td.LoginUserCode = "ADM";
    td.WorkingYear = "2026";
    td.SiteCode = "01";
    td.DocNumberWidth = 7;
    core::Td::OpenQueryParams(td.q_ceg, {"mikortol"}, false, {core::TodayText()});
}

// The lines as the line panel writes them, under a work number of their own.
void writeLines(core::Td& td, const std::string& workNumber) {
    db::Transaction t(td.db1);
    db::Statement(td.db1, "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO) VALUES ('KSZ', '" +
                              workNumber + "', 1)")
        .execute();
    db::Statement line(td.db1,
                       "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
                       "MENNYISEG, INPUTAR, NETTOAR, AFAKULCS, AFASZORZO, NETTO, AFA, BRUTTO, "
                       "AKTIV, ATAD, ENGEDMENY) VALUES ('KSZ', :bizonylat, 1, :tetelsor, '1', "
                       "'S001', 1, :ar, :ar, '27', 0.27, :ar, :afa, :brutto, 'I', 0, 0)");
    for (int i = 1; i <= kLines; ++i) {
        const double price = 100 + i;
        line.setParam("bizonylat", workNumber);
        line.setParam("tetelsor", i * 10);
        line.setParam("ar", price);
        line.setParam("afa", core::RoundDecimals(2, price * 0.27));
        line.setParam("brutto", price + core::RoundDecimals(2, price * 0.27));
        line.execute();
    }
    t.commit();
}

std::string workNumberOf(const char* side, int run) {
    return std::string(side) + std::to_string(10000 + run);
}

void store(benchmark::State& state, const db::ConnectionSettings& s) {
    core::Td td;
    connect(td, s);
    static int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        finance::KtgInvoice inv;
        inv.Header = {"KSZ",        "K-" + std::to_string(++run),
                      "S000001",    "HUF",
                      "1",          "2026.03.05",
                      "2026.03.05", "2026.03.20",
                      "2"};
        inv.Customer.Kod = "S000001";
        inv.Decimals = {2, 2};
        inv.WorkNumber = workNumberOf("TR", run);
        writeLines(td, inv.WorkNumber);
        state.ResumeTiming();
        if (!finance::StoreKtgInvoice(td, inv)) state.SkipWithError("no number was drawn");
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void floor(benchmark::State& state, const db::ConnectionSettings& s) {
    core::Td td;
    connect(td, s);
    db::Connection& c = td.db1;
    db::Statement counter(c,
                          "UPDATE OR INSERT INTO SORSZAM (FAJTA, EV, TELEPHELY, ELSO, UTOLSO) "
                          "VALUES ('FLOOR', '2026', '01', 1, :utolso) MATCHING (FAJTA, EV, "
                          "TELEPHELY)");
    db::Statement sums(c,
                       "SELECT SUM(INPUTAR * MENNYISEG), SUM(AFA) FROM FORGSOR WHERE TIPUS = "
                       "'KSZ' AND BIZONYLAT = :bizonylat AND VERZIO = 1");
    db::Statement header(c,
                         "UPDATE OR INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, SZAMLASZAM, "
                         "UGYFELKOD, NETTOERT, BRUTTOERT, AKTIV) VALUES ('KSZ', :bizonylat, 1, "
                         ":szamlaszam, 'S000001', :netto, :brutto, 'I')");
    db::Statement move(c,
                       "UPDATE FORGSOR SET BIZONYLAT = :bizonylat WHERE TIPUS = 'KSZ' AND "
                       "BIZONYLAT = :old_bizonylat AND VERZIO = 1");
    db::Statement drop(c,
                       "DELETE FROM FORGFEJ WHERE TIPUS = 'KSZ' AND BIZONYLAT = :old_bizonylat "
                       "AND VERZIO = 1");
    static int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string work = workNumberOf("TF", ++run);
        const std::string number = "F" + std::to_string(100000 + run);
        writeLines(td, work);
        state.ResumeTiming();
        db::Transaction t(c);
        counter.setParam("utolso", run);
        counter.execute();
        sums.setParam("bizonylat", work);
        sums.open();
        sums.fetch();
        const double net = sums.value(0).asDouble(), vat = sums.value(1).asDouble();
        sums.close();
        header.setParam("bizonylat", number);
        header.setParam("szamlaszam", number);
        header.setParam("netto", net);
        header.setParam("brutto", net + vat);
        header.execute();
        move.setParam("bizonylat", number);
        move.setParam("old_bizonylat", work);
        move.execute();
        drop.setParam("old_bizonylat", work);
        drop.execute();
        t.commit();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    test::TempDir folder;
    const auto targets = dbTargets(folder.path(), "bench-ktgstore");
    for (const auto& t : targets) prepareDatabase(t.settings);
    for (const auto& t : targets)
        for (int rep = 1; rep <= kRepetitions; ++rep) {
            registerRepetition("StoreKtgInvoice", t.name, rep,
                               [&t](benchmark::State& s) { store(s, t.settings); });
            registerRepetition("Floor", t.name, rep,
                               [&t](benchmark::State& s) { floor(s, t.settings); });
        }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& t : targets)
        reporter.printMedianRatio("StoreKtgInvoice of 200 lines / floor " + t.name,
                                  "StoreKtgInvoice/" + t.name, "Floor/" + t.name, kRepetitions);
    dropServerDatabases(targets);
    benchmark::Shutdown();
    return 0;
}
