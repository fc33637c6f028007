// The monthly book-stock list as users wait for it: a year of lines (4000, over ten stock rows)
// replayed month by month into the user's work table. Its floor: the same lines read and the
// same number of rows inserted by bare prepared statements of the client API in one
// transaction. Measured and floor take turns over several repetitions; the median ratio is
// printed for each target (the embedded engine, and the private server when its variables are
// set).

#include <benchmark/benchmark.h>
#include <firebird/Interface.h>
#include <ibase.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/dat.h"
#include "platform/db/connection.h"
#include "platform/db/creator.h"
#include "platform/db/statement.h"
#include "stock/cmerleg.h"
#include "tempdir.h"
#include "testdb.h"

#include "bareclient.h"
#include "dbtargets.h"
#include "ratioreporter.h"
#include "yearlines.h"

using namespace zerib;
using namespace Firebird;

namespace {

constexpr int kRepetitions = 3;

// The lines the list replays, as the floor reads them.
constexpr const char* kFloorLines =
    "SELECT F.TIPUS, F.BIZONYLAT, F.VERZIO, F.TELJKELT, F.ALAPBIZSZ, F.BIZKELT, F.BIZTIME, "
    "S.TETELSOR, S.ARUKOD, S.RAKTAR, S.MENNYISEG, S.NETTOAR, S.NETTOAR2, S.ATLAGAR, "
    "S.HELYESBITO, B.VEVOI, B.SZALLITOI, B.EGYEB, B.TARTOZIK, B.KODPARJA, B.KKESZLET, "
    "B.PARCSINAL, J.KESZLETES FROM FORGFEJ F JOIN FORGSOR S ON S.TIPUS = F.TIPUS AND "
    "S.BIZONYLAT = F.BIZONYLAT AND S.VERZIO = F.VERZIO JOIN SZ_BIZTIP B ON B.KOD = F.TIPUS "
    "JOIN ARU A ON A.KOD = S.ARUKOD JOIN SZ_JELLEG J ON J.KOD = A.JELLEG WHERE F.AKTIV = 'I' AND "
    "F.STORNOJEL = 'N' AND B.KONYVELNI = 'I' ORDER BY S.ARUKOD, S.RAKTAR, F.TELJKELT, F.BIZKELT, "
    "F.BIZTIME, S.TETELSOR";
constexpr const char* kFloorInsert =
    "INSERT INTO FLOOR_K (EVHO, RAKTAR, ARUKOD, NYITOMENNY, NYITOERT, ZAROMENNY, ZAROERT, "
    "ATLAGAR, ELABE, TULELAD, BESZMENNY, BESZERT, ELADMENNY, ELADERT, EGYEBMENNY, EGYEBERT) "
    "VALUES ('0000.00', '1', 'A001', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";

// A purchase type and a sale type, a working year of alternating purchases and sales, and the
// floor's table of the work table's shape.
std::string prepareDatabase(const db::ConnectionSettings& s) {
    db::createReferenceDatabase(s, true);
    db::Connection c;
    c.setSettings(s);
    c.connect();
    const std::string year = bench::WorkingYearOf(c);
    std::string floorTable =
        "CREATE TABLE FLOOR_K (EVHO VARCHAR(7), RAKTAR VARCHAR(3), ARUKOD "
        "VARCHAR(20)";
    for (const char* col :
         {"NYITOMENNY", "NYITOERT", "ZAROMENNY", "ZAROERT", "ATLAGAR", "ELABE", "TULELAD",
          "BESZMENNY", "BESZERT", "ELADMENNY", "ELADERT", "EGYEBMENNY", "EGYEBERT"})
        floorTable += std::string(", ") + col + " DOUBLE PRECISION";
    c.executeImmediate(floorTable + ")");
    bench::FillYearOfLines(c, year);
    return year;
}

stock::BookStockRequest wholeYearByMonths(const std::string& year) {
    stock::BookStockRequest r;
    r.current = false;
    r.monthly = true;
    r.filter.dateFrom = year + ".01.01";
    r.filter.dateTo = year + ".12.31";
    return r;
}

// The rows one run writes, for the floor to write as many.
int rowsOfOneRun(const db::ConnectionSettings& s, const std::string& year) {
    core::Td td;
    td.db1.setSettings(s);
    td.db1.connect();
    td.SettleWorkingYear();
    td.LoginUserCode = "ADM";
    stock::BookStockState state;
    stock::ComputeBookStock(td, state, wholeYearByMonths(year));
    db::Statement count(td.db1, "SELECT COUNT(*) FROM " + state.table);
    count.open();
    count.fetch();
    const int rows = static_cast<int>(count.value(0).asInteger());
    count.close();
    td.db1.executeImmediate("DROP TABLE " + state.table);
    return rows;
}

void monthlyList(benchmark::State& state, const db::ConnectionSettings& s,
                 const std::string& year) {
    core::Td td;
    td.db1.setSettings(s);
    td.db1.connect();
    td.SettleWorkingYear();
    td.LoginUserCode = "ADM";
    stock::BookStockState list;
    const stock::BookStockRequest request = wholeYearByMonths(year);
    // The work table is made once for the program run; each list empties and fills it.
    stock::ComputeBookStock(td, list, request);
    for (auto _ : state) stock::ComputeBookStock(td, list, request);
    td.db1.executeImmediate("DROP TABLE " + list.table);
}

void monthlyListFloor(benchmark::State& state, const db::ConnectionSettings& s, int rows) {
    BareClient c(s.database,
                 {isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait},
                 s.password);
    IStatement* lines = c.prepare(kFloorLines);
    IStatement* insert = c.prepare(kFloorInsert);
    IMessageMetadata* linesOut = lines->getOutputMetadata(&c.st);
    std::vector<unsigned char> row(linesOut->getMessageLength(&c.st));
    IMessageMetadata* in = insert->getInputMetadata(&c.st);
    IMetadataBuilder* b = in->getBuilder(&c.st);
    for (unsigned i = 0; i < 13; ++i) {
        b->setType(&c.st, i, SQL_DOUBLE);
        b->setLength(&c.st, i, 8);
    }
    IMessageMetadata* values = b->getMetadata(&c.st);
    b->release();
    in->release();
    std::vector<unsigned char> buffer(values->getMessageLength(&c.st));
    for (unsigned i = 0; i < 13; ++i) {
        *reinterpret_cast<short*>(buffer.data() + values->getNullOffset(&c.st, i)) = 0;
        const double v = 100.0 + i;
        std::memcpy(buffer.data() + values->getOffset(&c.st, i), &v, 8);
    }
    for (auto _ : state) {
        ITransaction* t = c.start();
        IResultSet* rs = lines->openCursor(&c.st, t, nullptr, nullptr, linesOut, 0);
        int n = 0;
        while (rs->fetchNext(&c.st, row.data()) == IStatus::RESULT_OK) ++n;
        rs->close(&c.st);
        benchmark::DoNotOptimize(n);
        for (int r = 0; r < rows; ++r)
            insert->execute(&c.st, t, values, buffer.data(), nullptr, nullptr);
        t->rollback(&c.st);
    }
    values->release();
    linesOut->release();
    insert->free(&c.st);
    lines->free(&c.st);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    test::TempDir folder;
    const auto targets = dbTargets(folder.path(), "bench-cmerleg");
    std::vector<std::string> years;
    std::vector<int> rows;
    for (const auto& t : targets) {
        years.push_back(prepareDatabase(t.settings));
        rows.push_back(rowsOfOneRun(t.settings, years.back()));
    }
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const auto& t = targets[i];
        const std::string& year = years[i];
        const int n = rows[i];
        for (int rep = 1; rep <= kRepetitions; ++rep) {
            registerRepetition("MonthlyList", t.name, rep, [&t, &year](benchmark::State& s) {
                monthlyList(s, t.settings, year);
            });
            registerRepetition("MonthlyListFloor", t.name, rep, [&t, n](benchmark::State& s) {
                monthlyListFloor(s, t.settings, n);
            });
        }
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& t : targets)
        reporter.printMedianRatio(
            "Monthly book-stock list of a year (4000 lines) / floor " + t.name,
            "MonthlyList/" + t.name, "MonthlyListFloor/" + t.name, kRepetitions);
    dropServerDatabases(targets);
    benchmark::Shutdown();
    return 0;
}
