// The document summary's selection in its document breakdown over 20,000 invoices with
// 200,000 lines, against the floor: the same built statement, its values written in, fetched
// through the bare client API. The median ratio is printed for each target.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "core/dat.h"
#include "platform/db/connection.h"
#include "platform/db/creator.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "reports/bizossz2.h"
#include "tempdir.h"
#include "testdb.h"

#include "bareclient.h"
#include "dbtargets.h"
#include "ratioreporter.h"

using namespace zerib;

namespace {

// Compares the layer's query with the bare client on one statement that both sides build from the
// same filter. Each target's database is filled once and only read afterwards, so the repetitions
// can share it. The measured side checks its row count after timing, and the reporter turns the
// paired times into one median ratio per target.
constexpr int kDocuments = 20000;
constexpr int kLinesPerDocument = 10;
constexpr int kRepetitions = 5;

// The demo company with 20,000 active invoices of March, ten lines each.
void prepareDatabase(const db::ConnectionSettings& s) {
    db::createReferenceDatabase(s, true);
    db::Connection c;
    c.setSettings(s);
    c.connect();
    db::Transaction store(c);
    db::Statement header(c,
                         "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, "
                         "TELJKELT, SZAMLAKELT, BIZKELT, UGYFELKOD, UGYFELNEV, DEVIZANEM, "
                         "ARFOLYAM, ENGEDSZAZ2) VALUES ('EBN', :b, 1, 'I', 'N', '2026', "
                         "'2026.03.10', '2026.03.10', '2026.03.10', 'V000001', 'Alfa', 'HUF', 1, "
                         "0)");
    db::Statement line(c,
                       "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
                       "ARUNEV, MENNYISEG, INPUTAR, ENGEDMENY, NETTOAR, AFASZORZO) VALUES "
                       "('EBN', :b, 1, :t, '1', 'A001', 'áru', 2, 100, 0, 100, 0.27)");
    char number[16];
    for (int i = 0; i < kDocuments; ++i) {
        // The number is what ties a header to its lines, so both take it from this buffer; it runs
        // from S000000 to S019999.
        std::snprintf(number, sizeof number, "S%06d", i);
        header.setParam("b", std::string(number));
        header.execute();
        for (int l = 1; l <= kLinesPerDocument; ++l) {
            line.setParam("b", std::string(number));
            line.setParam("t", l);
            line.execute();
        }
    }
    // The benchmarks read through other connections, which see these rows only once they are
    // committed.
    store.commit();
}

// The period has to contain 2026.03.10, the date all the invoices carry, and the type has to be
// theirs; otherwise the row check in summary fails.
reports::Bizossz2Filter documentBreakdown() {
    reports::Bizossz2Filter f;
    f.Year = "2026";
    f.DateFrom = "2026.03.01";
    f.DateTo = "2026.03.31";
    f.TypeList = "EBN,";
    f.DocTypeCode = "EBN";
    f.CustomerTypesOffered = true;
    f.Breakdown = 1;
    return reports::Bizossz2Normalized(f);
}

// Building the statement, assigning it and creating the query are repeated inside the timed loop,
// whereas the floor gets its finished text before its loop starts.
void summary(benchmark::State& state, const db::ConnectionSettings& s) {
    core::Td td;
    td.db1.setSettings(s);
    td.db1.connect();
    int rows = 0;
    for (auto _ : state) {
        db::Query q(td.db1);
        reports::AssignBizossz2Statement(q, reports::BuildBizossz2Statement(documentBreakdown()));
        q.Open();
        // The count restarts in each iteration but is declared outside the loop, so the check
        // below sees the last iteration's value.
        for (rows = 0; !q.Eof(); q.Next()) ++rows;
    }
    // This breakdown gives one row per document, so 20,000 rows are expected although 200,000
    // lines are summed; the items processed are counted in lines.
    if (rows != kDocuments) state.SkipWithError("the summary did not list every document");
    state.SetItemsProcessed(state.iterations() * kDocuments * kLinesPerDocument);
}

// The built statement with its parameters written in as literals (fixed, quote-free values).
std::string floorStatement() {
    const reports::Bizossz2Statement st = reports::BuildBizossz2Statement(documentBreakdown());
    std::string sql;
    // The line break keeps the last word of one line from running into the first word of the next.
    for (const std::string& l : st.Lines) sql += l + "\n";
    // Each search starts again from the beginning until no placeholder of that name is left, so a
    // parameter used several times is replaced everywhere. The length + 1 takes in the colon: with
    // the value 2026, :ev becomes '2026'. A value must not contain its own placeholder, or the
    // loop would not end.
    for (const auto& [name, value] : st.Params)
        for (std::size_t at; (at = sql.find(":" + name)) != std::string::npos;)
            sql.replace(at, name.size() + 1, "'" + value + "'");
    return sql;
}

// Items are counted as in summary, 200,000 per iteration, so the two rates can be compared
// directly.
void floor(benchmark::State& state, const db::ConnectionSettings& s) {
    bareFetchOneStatement(state, s.database, s.password, floorStatement(),
                          kDocuments * kLinesPerDocument);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    test::TempDir folder;
    const auto targets = dbTargets(folder.path(), "bench-bizossz2");
    for (const auto& t : targets) prepareDatabase(t.settings);
    // The lambdas keep references to the elements of targets, which therefore has to stay
    // unchanged until the benchmarks have run.
    for (const auto& t : targets)
        for (int rep = 1; rep <= kRepetitions; ++rep) {
            registerRepetition("Summary", t.name, rep,
                               [&t](benchmark::State& s) { summary(s, t.settings); });
            registerRepetition("Floor", t.name, rep,
                               [&t](benchmark::State& s) { floor(s, t.settings); });
        }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& t : targets)
        reporter.printMedianRatio(
            "Document summary by document over 200,000 lines, built statement / bare " + t.name,
            "Summary/" + t.name, "Floor/" + t.name, kRepetitions);
    dropServerDatabases(targets);
    return 0;
}
