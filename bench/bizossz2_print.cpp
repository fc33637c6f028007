// The document summary printed in its "document, article" breakdown: 700 invoices of five
// lines each, about a hundred landscape pages, rendered from the statement to a PDF file. Its
// floor: the same statement alone, opened and read to its last row. Measured and floor take
// turns over several repetitions; the median ratio and the pages per second are printed.

#include <benchmark/benchmark.h>

#include <string>

#include "core/dat.h"
#include "formbench.h"
#include "platform/db/connection.h"
#include "platform/db/creator.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/report/pdfexport.h"
#include "reports/bizossz2.h"
#include "reports/ui/qrbizossz.h"
#include "tempdir.h"
#include "testdb.h"

#include "dbtargets.h"
#include "ratioreporter.h"
#include "yearlines.h"

using namespace zerib;

namespace {

// Sets the cost of laying out and writing a PDF against the cost of the query beneath it. Both
// sides get their statement from the same function and build it before timing, so the difference
// lies in the work after the query. Each checks its result once its loop is over, so a run over
// incomplete data is reported as an error instead of giving a misleading ratio.
constexpr int kRepetitions = 3;
constexpr int kDocuments = 700;
// An invoice has one line per article in this array, so its length decides the line count and also
// bounds the index used when filling.
constexpr int kLines = std::size(bench::kYearArticles);
constexpr int kLeastPages = 100;

void prepareDatabase(const db::ConnectionSettings& s) {
    db::createReferenceDatabase(s, true);
    db::Connection c;
    c.setSettings(s);
    c.connect();
    db::Transaction tx(c);
    db::Statement header(c,
                         "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV,"
                         " UGYFELKOD, UGYFELNEV, TELEPHELY, TELJKELT, SZAMLAKELT, BIZKELT, FIZMOD,"
                         " DEVIZANEM, ARFOLYAM, ENGEDSZAZ2) VALUES ('EBN', :b, 1, 'I', 'N', '2026',"
                         " 'V000001', 'Alfa Építő Kft.', '01', :d, :d, :d, '1', :dn, :ar, 0)");
    db::Statement line(c,
                       "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD,"
                       " ARUNEV, MENNYISEG, INPUTAR, ENGEDMENY, NETTOAR, AFASZORZO) VALUES ('EBN',"
                       " :b, 1, :t, '1', :k, :k, :m, :i, 0, :n, 0.27)");
    for (int d = 1; d <= kDocuments; ++d) {
        // Every tenth invoice, 70 of the 700, is in euros at a rate of 400; the others are in
        // forints at 1.
        const bool euro = d % 10 == 0;
        header.setParam("b", "B" + std::to_string(100000 + d));
        // Odd invoices fall on the 10th and even ones on the 20th, both inside the filter's March
        // period.
        header.setParam("d", std::string(d % 2 ? "2026.03.10" : "2026.03.20"));
        header.setParam("dn", std::string(euro ? "EUR" : "HUF"));
        header.setParam("ar", euro ? 400.0 : 1.0);
        header.execute();
        for (int l = 1; l <= kLines; ++l) {
            const double price = 10.0 + (d * l) % 90;
            // This must be the same expression as in the header, since the number joins the line
            // to its invoice.
            line.setParam("b", "B" + std::to_string(100000 + d));
            line.setParam("t", l);
            // Articles of the demo company: the breakdown joins the article tables.
            line.setParam("k", std::string(bench::kYearArticles[l - 1]));
            line.setParam("m", double(l));
            line.setParam("i", price);
            line.setParam("n", euro ? price * 400 : price);
            line.execute();
        }
    }
    tx.commit();
}

// Breakdown 2 gives a row for each invoice line, which statementAlone checks; the layout in
// printSummary has to be set to the same value.
reports::Bizossz2Statement statement() {
    reports::Bizossz2Filter f;
    f.Year = "2026";
    f.DateFrom = "2026.03.01";
    f.DateTo = "2026.03.31";
    f.TypeList = "EBN,";
    f.DocTypeCode = "EBN";
    f.CustomerTypesOffered = true;
    f.Breakdown = 2;
    return reports::BuildBizossz2Statement(reports::Bizossz2Normalized(f));
}

// Shared by both sides so that their sessions are set up alike; the connection has to be open
// before the working year is settled.
void connect(core::Td& td, const db::ConnectionSettings& s) {
    td.db1.setSettings(s);
    td.db1.connect();
    td.SettleWorkingYear();
    td.LoginUserName = "BENCH";
}

void printSummary(benchmark::State& state, const db::ConnectionSettings& s,
                  const test::TempDir& folder) {
    core::Td td;
    connect(td, s);
    reports::Tqrbizosszb2 layout(td);
    layout.Breakdown = 2;
    const reports::Bizossz2Statement built = statement();
    // Every iteration writes to this one path, inside the temporary folder that main owns.
    const auto pdf = folder.path() / "bizossz2.pdf";
    std::size_t pages = 0;
    for (auto _ : state) {
        // The statement is assigned anew in each iteration, as on the floor's side, so this cost
        // is in both times.
        reports::AssignBizossz2Statement(layout.q_bizossz, built);
        report::exportPdf(layout, pdf);
        // The pages are counted by preparing the layout once more; with the timer stopped, that
        // second pass stays out of the result.
        state.PauseTiming();
        pages = layout.prepare().pages.size();
        state.ResumeTiming();
    }
    if (pages < std::size_t(kLeastPages)) state.SkipWithError("fewer pages than asked for");
    // The layout's own total confirms that all 700 invoices were printed, which the page count
    // alone would not show.
    if (layout.Totals().documents() != kDocuments) state.SkipWithError("documents missing");
    // A rate counter is divided by the measured time, so it needs the pages of all iterations
    // together: 100 pages in 3 iterations taking 2 seconds give 150 per second.
    state.counters["pages/s"] =
        benchmark::Counter(double(pages) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// One query object serves all iterations, so it is closed at the end of each before the statement
// is assigned again.
void statementAlone(benchmark::State& state, const db::ConnectionSettings& s) {
    core::Td td;
    connect(td, s);
    db::Query q(td.db1, "q_bizossz");
    const reports::Bizossz2Statement built = statement();
    int rows = 0;
    for (auto _ : state) {
        reports::AssignBizossz2Statement(q, built);
        q.Open();
        rows = 0;
        for (q.First(); !q.Eof(); q.Next()) ++rows;
        q.Close();
    }
    // 700 invoices of five lines make 3500 rows; the value checked is that of the last iteration.
    if (rows != kDocuments * kLines) state.SkipWithError("not every line was read");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // The application object is created before any layout and lives until main returns, so it
    // outlasts every benchmark run.
    bench::OffscreenApplication app(argc, argv);
    test::TempDir folder;
    const auto targets = dbTargets(folder.path(), "bench-bizossz2-print");
    for (const auto& t : targets) prepareDatabase(t.settings);
    for (const auto& t : targets)
        for (int rep = 1; rep <= kRepetitions; ++rep) {
            // The folder is captured by reference like the target, so both must outlive the run
            // below.
            registerRepetition("SummaryPdf", t.name, rep, [&t, &folder](benchmark::State& s) {
                printSummary(s, t.settings, folder);
            });
            registerRepetition("Statement", t.name, rep,
                               [&t](benchmark::State& s) { statementAlone(s, t.settings); });
        }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The two names must match those registered above, with the target's name after the slash, for
    // the reporter to find their times.
    for (const auto& t : targets)
        reporter.printMedianRatio(
            "Document summary of 700 invoices (breakdown 2) to PDF / its statement alone " + t.name,
            "SummaryPdf/" + t.name, "Statement/" + t.name, kRepetitions);
    dropServerDatabases(targets);
    return 0;
}
