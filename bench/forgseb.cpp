// The turnover speed over 5 000 stock rows (2 500 articles in warehouses 1 and 2) with a year of
// movements: a receipt every quarter and a sale every second month for every stock row (40 000
// lines). The run fills the user's work table with the stock rows and asks each row's stock,
// opening and closing movements and sales, writing its speed. Its floor: one bare statement of
// the client API over the same movements, summed per warehouse and article, fetched. Measured
// and floor take turns over several repetitions; the median ratio is printed for each target.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "core/dat.h"
#include "platform/db/connection.h"
#include "platform/db/creator.h"
#include "platform/db/statement.h"
#include "reports/forgseb.h"
#include "tempdir.h"
#include "testdb.h"

#include "againstfloor.h"
#include "bareclient.h"

using namespace zerib;

namespace {

constexpr int kRepetitions = 3;
constexpr int kArticles = 2500;
constexpr int kStockRows = 2 * kArticles;
const char* const kWarehouses[] = {"1", "2"};

constexpr const char* kFloorQuery =
    "SELECT S.RAKTAR, S.ARUKOD, SUM(S.MENNYISEG * F.RKESZLET) FROM SZ_BIZTIP T JOIN FORGFEJ F"
    " ON F.TIPUS = T.KOD JOIN FORGSOR S ON S.TIPUS = F.TIPUS AND S.BIZONYLAT = F.BIZONYLAT AND"
    " S.VERZIO = F.VERZIO WHERE T.KONYVELNI = 'I' AND (T.VEVOI = 'I' OR T.SZALLITOI = 'I') AND"
    " T.RKESZLET <> 0 AND F.STORNOJEL = 'N' AND F.AKTIV = 'I' GROUP BY S.RAKTAR, S.ARUKOD";

std::string article(int i) {
    char code[16];
    std::snprintf(code, sizeof code, "F%06d", i);
    return code;
}

void prepareDatabase(const db::ConnectionSettings& s) {
    db::createReferenceDatabase(s, true);
    db::Connection c;
    c.setSettings(s);
    c.connect();
    db::Transaction tx(c);
    db::Statement aru(c,
                      "INSERT INTO ARU (KOD, NEV, NEV2, CSOPORT1, AFAKULCS, M_EGYSEG, AKTIV)"
                      " VALUES (:kod, :kod, 'bench', 'SZE', '27', 'DB', 'I')");
    db::Statement stock(c,
                        "INSERT INTO KESZLET (ARUKOD, RAKTAR, NYITOMENNY, ZAROMENNY)"
                        " VALUES (:arukod, :raktar, 100, 100)");
    for (int i = 1; i <= kArticles; ++i) {
        aru.setParam("kod", article(i));
        aru.execute();
        for (const char* w : kWarehouses) {
            stock.setParam("arukod", article(i));
            stock.setParam("raktar", std::string(w));
            stock.execute();
        }
    }
    db::Statement header(c,
                         "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV,"
                         " TELJKELT, BIZKELT, RKESZLET, KESZLIRANY, UGYFELKOD, DEVIZANEM,"
                         " ARFOLYAM) VALUES (:t, :b, 1, 'I', 'N', '2026', :d, :d, :k, :k,"
                         " 'V000001', 'HUF', 1)");
    db::Statement line(c,
                       "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD,"
                       " MENNYISEG, NETTOAR, AKTIV) VALUES (:t, :b, 1, :sor, :r, :a, :m, 10,"
                       " 'I')");
    // A receipt in the first month of every quarter, a sale in every even month.
    for (int month = 1; month <= 12; ++month) {
        const bool receipt = month % 3 == 1;
        if (!receipt && month % 2) continue;
        char date[16];
        std::snprintf(date, sizeof date, "2026.%02d.15", month);
        const std::string type = receipt ? "BBK" : "EBN";
        const std::string number = "M" + std::to_string(month);
        header.setParam("t", type);
        header.setParam("b", number);
        header.setParam("d", std::string(date));
        header.setParam("k", receipt ? 1 : -1);
        header.execute();
        int row = 0;
        for (int i = 1; i <= kArticles; ++i)
            for (const char* w : kWarehouses) {
                line.setParam("t", type);
                line.setParam("b", number);
                line.setParam("sor", ++row);
                line.setParam("r", std::string(w));
                line.setParam("a", article(i));
                line.setParam("m", receipt ? 60.0 : 20.0 + i % 10);
                line.execute();
            }
    }
    tx.commit();
}

void turnoverSpeed(benchmark::State& state, const db::ConnectionSettings& s) {
    core::Td td;
    td.db1.setSettings(s);
    td.db1.connect();
    td.LoginUserCode = "ADM";
    td.WorkingYear = "2026";
    reports::ForgsebRun run(td);
    reports::ForgsebFilter f;
    f.DateFrom = "2026.03.01";
    f.DateTo = "2026.10.31";
    f.Today = "2026.12.31";
    for (auto _ : state) run.Run(f);
    const auto rows = [&] {
        db::Statement count(td.db1,
                            "SELECT COUNT(*) FROM " + run.WorkTable() + " WHERE FORGSEB > 0");
        count.open();
        return count.fetch() ? count.value(0).asInteger() : 0;
    }();
    if (rows < kStockRows) state.SkipWithError("not every stock row got its speed");
    state.SetItemsProcessed(state.iterations() * kStockRows);
    db::Statement(td.db1, "DROP TABLE " + run.WorkTable()).execute();
}

void floor(benchmark::State& state, const db::ConnectionSettings& s) {
    bareFetchOneStatement(state, s.database, s.password, kFloorQuery, kStockRows);
}

}  // namespace

int main(int argc, char** argv) {
    return runAgainstFloor(
        argc, argv,
        {"bench-forgseb", "TurnoverSpeed",
         "Turnover speed of 5000 stock rows with a year of movements / one bare grouped pass",
         prepareDatabase, turnoverSpeed, floor, kRepetitions});
}
