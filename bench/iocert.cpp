// The period-split itemised sales over a year of 200,000 sales lines (20,000 invoices of ten
// lines) spread over 5,000 articles of three groups, built into the work table, against the
// floor: the same lines summed by article and month in one bare SQL GROUP BY. The median ratio
// is printed for each target.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "core/dat.h"
#include "platform/db/connection.h"
#include "platform/db/creator.h"
#include "platform/db/statement.h"
#include "reports/eveseladas.h"
#include "reports/iocert.h"
#include "tempdir.h"
#include "testdb.h"

#include "againstfloor.h"
#include "bareclient.h"

using namespace zerib;

namespace {

// Fills a database with invoices whose sums are known in advance, then times two ways of adding
// them up. main hands prepareDatabase, build and floor to runAgainstFloor. The constants tie the
// steps together: they shape the stored data, give the expected total kTotal and scale the items
// processed. After its timed loop, build compares the finished work table with that total, so a
// wrong result is reported as an error instead of as a speed.
constexpr int kArticles = 5000;
constexpr int kInvoices = 20000;
constexpr int kLinesPerInvoice = 10;
constexpr int kRepetitions = 3;

std::string articleCode(int n) {
    char code[16];
    std::snprintf(code, sizeof code, "IO%05d", n);
    return code;
}

// The demo company with 5,000 articles and the year's invoices of 2026; every tenth invoice
// is a return.
void prepareDatabase(const db::ConnectionSettings& s) {
    db::createReferenceDatabase(s, true);
    db::Connection c;
    c.setSettings(s);
    c.connect();
    db::Transaction store(c);
    db::Statement article(c,
                          "INSERT INTO ARU (KOD, NEV, NEV2, M_EGYSEG, CSOPORT1, AKTIV) VALUES "
                          "(:k, :n, 'bench', 'DB', :g, 'I')");
    const char* groups[3] = {"SZE", "VEG", "KON"};
    for (int a = 0; a < kArticles; ++a) {
        article.setParam("k", articleCode(a));
        // Names count down while codes count up: IO00000 is "Cikk 5000" and IO04999 is "Cikk 1".
        article.setParam("n", "Cikk " + std::to_string(kArticles - a));
        article.setParam("g", groups[a % 3]);
        article.execute();
    }
    db::Statement header(c,
                         "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, "
                         "RKESZLET, TELJKELT, BIZKELT, UGYFELKOD, UGYFELNEV, DEVIZANEM, "
                         "ARFOLYAM) VALUES (:t, :b, 1, 'I', 'N', '2026', :k, :d, :d, "
                         "'V000001', 'Alfa Építő Kft.', 'HUF', 1)");
    db::Statement line(c,
                       "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
                       "MENNYISEG, NETTOAR, ATLAGAR) VALUES (:t, :b, 1, :l, '1', :a, 2, 100, "
                       ":c)");
    char number[16], date[16];
    for (int i = 0; i < kInvoices; ++i) {
        const bool back = i % 10 == 9;
        std::snprintf(number, sizeof number, "S%06d", i);
        // The day stops at 28, so the date is valid in every month: i = 30 gives 2026.07.03.
        std::snprintf(date, sizeof date, "2026.%02d.%02d", i % 12 + 1, i % 28 + 1);
        header.setParam("t", back ? "VBN" : "EBN");
        header.setParam("b", std::string(number));
        // The floor multiplies by -RKESZLET, so -1 makes a sale count as plus 2 pieces and 1 makes
        // a return count as minus 2.
        header.setParam("k", back ? 1 : -1);
        header.setParam("d", std::string(date));
        header.execute();
        for (int l = 1; l <= kLinesPerInvoice; ++l) {
            line.setParam("t", back ? "VBN" : "EBN");
            line.setParam("b", std::string(number));
            line.setParam("l", l);
            // Codes run on from invoice to invoice and start again after 500 invoices, so each
            // article gets 40 lines. As 500 is a multiple of ten, an article is either sold on all
            // its lines or returned on all of them: invoice 9 is a return and takes IO00091 to
            // IO00100.
            line.setParam("a", articleCode((i * kLinesPerInvoice + l) % kArticles));
            line.setParam("c", l % 2 ? 60.5 : 0.0);
            line.execute();
        }
    }
    store.commit();
}

// Sales add 200 a line, returns take 200 off: 18,000 invoices less 2,000.
constexpr long long kTotal = 200LL * kLinesPerInvoice * (kInvoices * 9 / 10 - kInvoices / 10);

void build(benchmark::State& state, const db::ConnectionSettings& s) {
    core::Td td;
    td.db1.setSettings(s);
    td.db1.connect();
    td.LoginUserCode = "ADM";
    reports::IocertRun run(td);
    reports::IocertFilter f;
    f.DateTo = "2026.12.31";
    f.SalesTypes = reports::EveseladasSalesTypes(td);
    for (auto _ : state) {
        // Forget runs inside the timed loop, so its cost is part of the measured time.
        run.Forget();
        run.Build(f);
    }
    // Reads only what the last Build left, outside the timing. The sum must be 32,000,000 and the
    // row count 5,000, one row for each article.
    db::Statement check(td.db1,
                        "select cast(sum(FTMIND) as integer), count(*) from " + run.WorkTable());
    check.open();
    check.fetch();
    if (check.value(0).asInteger() != kTotal || check.value(1).asInteger() != kArticles)
        state.SkipWithError("the work table does not hold every line");
    state.SetItemsProcessed(state.iterations() * kInvoices * kLinesPerInvoice);
}

// Dates are zero-padded text, so comparing them as strings follows the calendar, and characters 6
// and 7 are the month: "05" in 2026.05.14.
constexpr const char* kFloor =
    "select s.ARUKOD, substring(f.TELJKELT from 6 for 2), sum(-f.RKESZLET * s.MENNYISEG), "
    "sum(-f.RKESZLET * s.MENNYISEG * s.NETTOAR) "
    "from FORGSOR s join FORGFEJ f on f.TIPUS = s.TIPUS and f.BIZONYLAT = s.BIZONYLAT and "
    "f.VERZIO = s.VERZIO "
    "where f.AKTIV = 'I' and f.STORNOJEL = 'N' and f.TIPUS in ('EBN', 'VBN') and "
    "f.TELJKELT >= '2026.01.01' and f.TELJKELT <= '2026.12.31' "
    "group by 1, 2";

void floor(benchmark::State& state, const db::ConnectionSettings& s) {
    bareFetchOneStatement(state, s.database, s.password, kFloor, kInvoices * kLinesPerInvoice);
}

}  // namespace

int main(int argc, char** argv) {
    // build and floor have the same signature, so swapping them here would still compile and would
    // turn the ratio upside down.
    return runAgainstFloor(argc, argv,
                           {"bench-iocert", "Build",
                            "Period-split itemised sales over 200,000 lines of 5,000 articles, "
                            "work table / bare GROUP BY",
                            prepareDatabase, build, floor, kRepetitions});
}
