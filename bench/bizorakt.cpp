// The consignment settlement list as users wait for it: a consignment warehouse of 2 000
// articles with a year of 100 000 stock lines, every article valued first in, first out into
// the work table. Its floor: the same lines read, article by article in the same order, by a
// bare prepared statement of the client API. Measured and floor take turns over several
// repetitions; the median ratio is printed for each target (the embedded engine, and the
// private server when its variables are set).

#include <benchmark/benchmark.h>
#include <firebird/Interface.h>
#include <ibase.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/dat.h"
#include "core/worktable.h"
#include "platform/db/connection.h"
#include "platform/db/creator.h"
#include "platform/db/statement.h"
#include "reports/bizorakt.h"
#include "tempdir.h"
#include "testdb.h"

#include "bareclient.h"
#include "dbtargets.h"
#include "ratioreporter.h"
#include "yearlines.h"

using namespace zerib;
using namespace Firebird;

namespace {

// Fills one database per target, then registers the measured run and its floor in alternation, so
// that slow drift of the machine touches both alike. The working year found while filling travels
// from prepareDatabase through main into each measured run, whose filter must fall in that year.
// Every run opens its own session, which is why the data has to be committed before the first one
// starts. The reporter collects the times, and the ratios are printed from them before the server
// databases are dropped.
constexpr int kRepetitions = 3;
constexpr int kArticles = 2000;
// 1000 documents of 100 lines give the 100 000 lines; spread over 2000 articles, that is 50 lines
// for each article.
constexpr int kDocuments = 1000;  // 100 lines each
constexpr int kLinesPerDocument = 100;

// The statement has no parameters, so its cursor can be opened with a null input message. It has
// no date condition either: the floor reads the whole year.
constexpr const char* kFloorLines =
    "SELECT S.ARUKOD, S.MENNYISEG, S.INPUTAR, S.ENGEDMENY, F.KESZLIRANY, F.TELJKELT,"
    " F.ENGEDSZAZ2 FROM FORGFEJ F JOIN FORGSOR S ON F.TIPUS = S.TIPUS AND F.BIZONYLAT ="
    " S.BIZONYLAT AND F.VERZIO = S.VERZIO WHERE S.RAKTAR = 'K9' AND F.AKTIV = 'I'"
    " ORDER BY S.ARUKOD, F.TELJKELT, F.BIZKELT, F.BIZTIME";

// The zero padding makes text order equal number order, which the floor's ORDER BY on the article
// code relies on: article(7) is BZ00007 and sorts before BZ00010.
std::string article(int i) {
    char code[16];
    std::snprintf(code, sizeof code, "BZ%05d", i);
    return code;
}

// The warehouse, its articles with their openings, and the year's documents: receipts and
// sales in turn, each line of a document on another article.
std::string prepareDatabase(const db::ConnectionSettings& s) {
    db::createReferenceDatabase(s, true);
    db::Connection c;
    c.setSettings(s);
    c.connect();
    // The year is taken from the database and not fixed here; the document dates, the EV column
    // and the caller's filter all have to agree on it.
    const std::string year = bench::WorkingYearOf(c);
    db::Transaction tx(c);
    db::Statement(c, "INSERT INTO SZ_RAKTAR (KOD, NEV, AKTIV) VALUES ('K9', 'Bizományos', 'I')")
        .execute();
    // :k stands twice, so the one value set below becomes both the code and the name.
    db::Statement aru(c,
                      "INSERT INTO ARU (KOD, NEV, M_EGYSEG, AFAKULCS) VALUES (:k, :k, 'db', '27')");
    db::Statement stock(c,
                        "INSERT INTO KESZLET (ARUKOD, RAKTAR, NYITOMENNY, NYITOERT, BIZONYITO)"
                        " VALUES (:k, 'K9', 20, 2000, 0)");
    for (int i = 0; i < kArticles; ++i) {
        aru.setParam("k", article(i));
        aru.execute();
        stock.setParam("k", article(i));
        stock.execute();
    }
    db::Statement header(c,
                         "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV,"
                         " KESZLIRANY, BIZKELT, TELJKELT, BIZTIME, ENGEDSZAZ2) VALUES (:tipus,"
                         " :bizonylat, 1, 'I', 'N', :ev, :irany, :datum, :datum, '08:00:00', 0)");
    db::Statement line(c,
                       "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD,"
                       " MENNYISEG, INPUTAR, ENGEDMENY, NETTOAR, AKTIV) VALUES (:tipus,"
                       " :bizonylat, 1, :tetelsor, 'K9', :arukod, :mennyiseg, :ar, 0, :ar, 'I')");
    for (int d = 0; d < kDocuments; ++d) {
        char date[16];
        // Multiplying before dividing spreads the documents evenly over months 1 to 12, and a day
        // of at most 28 exists in every month. Document 500 gets month 1 + 6000 / 1000 = 7 and day
        // 1 + 500 % 28 = 25.
        std::snprintf(date, sizeof date, "%s.%02d.%02d", year.c_str(), 1 + d * 12 / kDocuments,
                      1 + d % 28);
        // Type and direction are both derived from this flag and must stay in step: BBB goes with
        // 1, EBN with -1.
        const bool in = d % 2 == 0;
        const std::string type = in ? "BBB" : "EBN";
        const std::string number = "BZ" + std::to_string(d);
        header.setParam("tipus", type);
        header.setParam("bizonylat", number);
        header.setParam("ev", year);
        header.setParam("irany", in ? 1 : -1);
        header.setParam("datum", std::string(date));
        header.execute();
        for (int i = 0; i < kLinesPerDocument; ++i) {
            line.setParam("tipus", type);
            line.setParam("bizonylat", number);
            line.setParam("tetelsor", i + 1);
            // Twenty documents in a row go once through all 2000 articles, then the codes start
            // again: document 21, line index 5 gives 2105 % 2000 = 105, so BZ00105.
            line.setParam("arukod", article((d * kLinesPerDocument + i) % kArticles));
            // Quantities run from 1 to 4 and prices from 100 to 149, without any random source, so
            // each target gets the same data. For d = 1 and i = 2 they are 4 and 115.
            line.setParam("mennyiseg", 1 + (i + d) % 4);
            line.setParam("ar", 100 + (i * 7 + d) % 50);
            line.execute();
        }
    }
    tx.commit();
    return year;
}

// Connecting, settling the year and creating the table stay outside the timed loop. What is timed
// is building the column list, preparing the table and computing the list.
void settlementList(benchmark::State& state, const db::ConnectionSettings& s,
                    const std::string& year) {
    core::Td td;
    td.db1.setSettings(s);
    td.db1.connect();
    td.SettleWorkingYear();
    td.LoginUserCode = "ADM";
    core::ReportWorkTable table(td, "TMP_", reports::BizoraktTableOptions());
    // The period is the second half of the year, into which documents 500 to 999 fall.
    const reports::BizoraktFilter filter{"K9", year + ".07.01", year + ".12.31"};
    // The work table is made once for the program run; each run empties and fills it.
    table.Prepare(reports::BizoraktColumns(td));
    for (auto _ : state) {
        table.Prepare(reports::BizoraktColumns(td));
        benchmark::DoNotOptimize(reports::ComputeBizorakt(td, table, filter));
    }
    // Each repetition has a Td of its own, so it drops the work tables its session made and the
    // next one starts without them.
    for (const std::string& name : td.SessionTempTables)
        td.db1.executeImmediate("DROP TABLE " + name);
}

// Attaching and preparing happen before the loop; an iteration pays for the transaction, the
// cursor and the fetches. The rows are counted but not decoded, which keeps this a lower bound.
void settlementListFloor(benchmark::State& state, const db::ConnectionSettings& s) {
    BareClient c(s.database,
                 {isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait},
                 s.password);
    IStatement* lines = c.prepare(kFloorLines);
    IMessageMetadata* out = lines->getOutputMetadata(&c.st);
    // One buffer of the message's length serves every row, each fetch overwriting the last.
    std::vector<unsigned char> row(out->getMessageLength(&c.st));
    for (auto _ : state) {
        ITransaction* t = c.start();
        IResultSet* rs = lines->openCursor(&c.st, t, nullptr, nullptr, out, 0);
        int n = 0;
        while (rs->fetchNext(&c.st, row.data()) == IStatus::RESULT_OK) ++n;
        // The cursor is closed before its transaction ends; a successful close also releases the
        // interface, so rs must not be used afterwards.
        rs->close(&c.st);
        t->rollback(&c.st);
        benchmark::DoNotOptimize(n);
    }
    out->release();
    lines->free(&c.st);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    test::TempDir folder;
    const auto targets = dbTargets(folder.path(), "bench-bizorakt");
    std::vector<std::string> years;
    // years runs parallel to targets, and it is complete before the lambdas below take references
    // into it, since a later push_back could move its strings.
    for (const auto& t : targets) years.push_back(prepareDatabase(t.settings));
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const auto& t = targets[i];
        const std::string& year = years[i];
        for (int rep = 1; rep <= kRepetitions; ++rep) {
            registerRepetition("SettlementList", t.name, rep, [&t, &year](benchmark::State& s) {
                settlementList(s, t.settings, year);
            });
            registerRepetition("SettlementListFloor", t.name, rep,
                               [&t](benchmark::State& s) { settlementListFloor(s, t.settings); });
        }
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& t : targets)
        reporter.printMedianRatio(
            "Consignment settlement list (2000 articles, 100000 lines) / floor " + t.name,
            "SettlementList/" + t.name, "SettlementListFloor/" + t.name, kRepetitions);
    dropServerDatabases(targets);
    benchmark::Shutdown();
    return 0;
}
