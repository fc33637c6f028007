// The quarterly margin analysis over three years as users wait for it: 500 customers with 20
// sales documents of 5 lines each in every year (150 000 lines), the open year in the live
// database and the two closed years in their year copies beside it, every customer's lines read
// year by year into the work table. Its floor: for each year's database, the same lines read by
// one bare statement of the client API, grouped by customer, article and quarter as the work
// table groups them. Only the embedded engine: year copies sit beside the database file, which a
// workstation sees only for its own files. Measured and floor take turns over several
// repetitions; the median ratio is printed.

#include <benchmark/benchmark.h>
#include <firebird/Interface.h>
#include <ibase.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/dat.h"
#include "core/yearfiles.h"
#include "platform/db/connection.h"
#include "platform/db/creator.h"
#include "platform/db/statement.h"
#include "reports/tarres4.h"
#include "tempdir.h"
#include "testdb.h"

#include "bareclient.h"
#include "ratioreporter.h"
#include "yearlines.h"

using namespace zerib;
using namespace Firebird;

namespace {

namespace fs = std::filesystem;

constexpr int kRepetitions = 3;
constexpr int kCustomers = 500;
constexpr int kDocumentsPerCustomer = 20;
constexpr int kLinesPerDocument = 5;
const char* const kArticles[] = {"A001", "A002", "B001", "B002", "K001"};

constexpr const char* kFloorLines =
    "SELECT F.UGYFELKOD, S.ARUKOD, EXTRACT(MONTH FROM CAST(REPLACE(F.TELJKELT, '.', '-') AS"
    " DATE)) / 4, SUM(S.MENNYISEG), SUM(S.NETTOAR * S.MENNYISEG), SUM(S.ATLAGAR * S.MENNYISEG)"
    " FROM FORGFEJ F JOIN FORGSOR S ON S.TIPUS = F.TIPUS AND S.BIZONYLAT = F.BIZONYLAT AND"
    " S.VERZIO = F.VERZIO WHERE F.TIPUS = 'EBN' AND F.STORNOJEL = 'N' AND F.AKTIV = 'I'"
    " GROUP BY 1, 2, 3";

std::string customer(int i) {
    char code[16];
    std::snprintf(code, sizeof code, "T%06d", i);
    return code;
}

// A year's sales of every customer, in one transaction.
void fillYear(db::Connection& c, int year) {
    db::Transaction tx(c);
    db::Statement header(c,
                         "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV,"
                         " UGYFELKOD, TELJKELT, SZAMLAKELT, BIZKELT, KESZLIRANY, DEVIZANEM,"
                         " ARFOLYAM) VALUES ('EBN', :b, 1, 'I', 'N', :ev, :u, :d, :d, :d, -1,"
                         " 'HUF', 1)");
    db::Statement line(c,
                       "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD,"
                       " MENNYISEG, INPUTAR, NETTOAR, ATLAGAR, AFASZORZO, AKTIV) VALUES ('EBN',"
                       " :b, 1, :l, '1', :k, :m, :n, :n, :a, 0.27, 'I')");
    int number = 0;
    for (int u = 0; u < kCustomers; ++u)
        for (int d = 0; d < kDocumentsPerCustomer; ++d) {
            char date[16];
            std::snprintf(date, sizeof date, "%04d.%02d.%02d", year,
                          1 + d * 12 / kDocumentsPerCustomer, 1 + (u + d) % 28);
            const std::string doc = "Q" + std::to_string(++number);
            header.setParam("b", doc);
            header.setParam("ev", std::to_string(year));
            header.setParam("u", customer(u));
            header.setParam("d", std::string(date));
            header.execute();
            for (int l = 0; l < kLinesPerDocument; ++l) {
                line.setParam("b", doc);
                line.setParam("l", l + 1);
                line.setParam("k", std::string(kArticles[(u + d + l) % 5]));
                line.setParam("m", 1 + (u + l) % 4);
                line.setParam("n", 100.0 + (d * 7 + l) % 50);
                line.setParam("a", 60.0 + (d * 3 + l) % 30);
                line.execute();
            }
        }
    tx.commit();
}

struct Years {
    std::string live;              // the live database file
    int year = 0;                  // its working year
    std::vector<std::string> all;  // every year's database file, oldest first
};

// The live database with the customers and the open year, and the two closed years' copies in
// "<folder>/<year>/ZERIB.GDB" beside it.
Years prepareDatabases(const fs::path& folder) {
    Years y;
    y.live = (folder / "Adat" / "Zerib.fdb").string();
    fs::create_directories(folder / "Adat");
    const db::ConnectionSettings live = test::embeddedSettings(y.live);
    db::createReferenceDatabase(live, true);
    db::Connection c;
    c.setSettings(live);
    c.connect();
    y.year = std::stoi(bench::WorkingYearOf(c));
    {
        db::Transaction tx(c);
        db::Statement u(c, "INSERT INTO UGYFEL (KOD, NEV, VEVO) VALUES (:k, :k, 'I')");
        for (int i = 0; i < kCustomers; ++i) {
            u.setParam("k", customer(i));
            u.execute();
        }
        tx.commit();
    }
    for (int year = y.year - 2; year < y.year; ++year) {
        const std::string copy = core::YearCopyPath(y.live, year);
        fs::create_directories(fs::path(copy).parent_path());
        const db::ConnectionSettings s = test::embeddedSettings(copy);
        db::createReferenceDatabase(s, true);
        db::Connection closed;
        closed.setSettings(s);
        closed.connect();
        fillYear(closed, year);
        y.all.push_back(copy);
    }
    fillYear(c, y.year);
    y.all.push_back(y.live);
    return y;
}

void analysis(benchmark::State& state, const Years& y) {
    core::Td td;
    td.db1.setSettings(test::embeddedSettings(y.live));
    td.db1.connect();
    td.DatabasePath = y.live;
    td.WorkingYear = std::to_string(y.year);
    td.LoginUserCode = "ADM";
    reports::Tarres4Analysis a(td);
    reports::Tarres4Filter f;
    f.YearFrom = y.year - 2;
    f.QuarterFrom = 1;
    f.YearTo = y.year;
    f.QuarterTo = 4;
    const std::string today = std::to_string(y.year) + ".12.31";
    for (auto _ : state) {
        a.Forget();
        benchmark::DoNotOptimize(a.Build(f, today));
    }
    // Every year was read: a year copy that failed to open would be left out with a message.
    db::Statement years(td.db1, "SELECT COUNT(DISTINCT EV) FROM " + a.TableName());
    years.open();
    if (!years.fetch() || years.value(0).asInteger() != 3) state.SkipWithError("a year is missing");
    years.close();
    for (const std::string& name : td.SessionTempTables)
        td.db1.executeImmediate("DROP TABLE " + name);
}

void analysisFloor(benchmark::State& state, const Years& y) {
    std::vector<std::unique_ptr<BareClient>> clients;
    for (const std::string& file : y.all)
        clients.push_back(std::make_unique<BareClient>(
            file, std::initializer_list<unsigned char>{isc_tpb_read, isc_tpb_read_committed,
                                                       isc_tpb_rec_version}));
    for (auto _ : state) {
        std::size_t n = 0;
        for (auto& c : clients) {
            IStatement* s = c->prepare(kFloorLines, IStatement::PREPARE_PREFETCH_METADATA);
            IMessageMetadata* out = s->getOutputMetadata(&c->st);
            ITransaction* t = c->start();
            std::vector<unsigned char> row(out->getMessageLength(&c->st));
            IResultSet* rs = s->openCursor(&c->st, t, nullptr, nullptr, out, 0);
            n += fetchAll(rs, out, c->st, row);
            t->rollback(&c->st);
            out->release();
            s->free(&c->st);
        }
        benchmark::DoNotOptimize(n);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    test::TempDir folder;
    const Years years = prepareDatabases(folder.path());
    for (int rep = 1; rep <= kRepetitions; ++rep) {
        registerRepetition("QuarterlyMargin", "embedded", rep,
                           [&years](benchmark::State& s) { analysis(s, years); });
        registerRepetition("QuarterlyMarginFloor", "embedded", rep,
                           [&years](benchmark::State& s) { analysisFloor(s, years); });
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printMedianRatio(
        "Quarterly margin analysis (500 customers, 3 years, 150000 lines) / floor embedded",
        "QuarterlyMargin/embedded", "QuarterlyMarginFloor/embedded", kRepetitions);
    benchmark::Shutdown();
    return 0;
}
