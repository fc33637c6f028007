// The preparation of the matching of delivery notes with their returns over 5 000 note lines
// (1 000 notes of five lines, every second one returned whole), against the floor: one
// aggregate query through the client API that gives every note line's article total beside
// what the returns took back of it. The preparation asks the returned quantity once per
// article of a note, so the ratio shows what those round trips cost. Measured and floor take
// turns over several repetitions; the median ratio is printed for each target.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/dat.h"
#include "documents/osszevezet.h"
#include "platform/db/connection.h"
#include "platform/db/creator.h"
#include "platform/db/statement.h"
#include "testdb.h"

#include "bareclient.h"
#include "dbtargets.h"
#include "ratioreporter.h"

using namespace zerib;

namespace {

// Notes are numbered 1 to 1000 and the even ones get a return, so the seeding writes 1500 headers
// and 7500 lines. The item counts of both benchmarks take only the 5000 delivery lines.
constexpr int kNotes = 1000;
constexpr int kLinesPerNote = 5;
constexpr int kRepetitions = 5;
// Line l of a document takes article l, so this needs at least kLinesPerNote entries. They differ
// from each other, which makes every seeded line its own group in the floor query.
const char* const kArticles[] = {"A001", "A002", "B001", "B002", "K001"};

// D totals what each note delivered per warehouse and article, and R totals the returns under the
// number of the note they refer to (ALAPBIZSZ). The left join keeps lines without a return: of the
// 5000 rows, the 2500 of odd notes have a null R.Q.
constexpr const char* kFloorQuery =
    "SELECT D.BIZONYLAT, D.RAKTAR, D.ARUKOD, D.Q, R.Q FROM (SELECT S.BIZONYLAT, S.RAKTAR, "
    "S.ARUKOD, SUM(S.MENNYISEG) Q FROM FORGSOR S JOIN FORGFEJ H ON H.TIPUS = S.TIPUS AND "
    "H.BIZONYLAT = S.BIZONYLAT AND H.VERZIO = S.VERZIO WHERE S.TIPUS = 'EBS' AND S.AKTIV = 'I' "
    "AND H.STORNOJEL = 'N' GROUP BY 1, 2, 3) D LEFT JOIN (SELECT H.ALAPBIZSZ, S.RAKTAR, "
    "S.ARUKOD, SUM(S.MENNYISEG) Q FROM FORGSOR S JOIN FORGFEJ H ON H.TIPUS = S.TIPUS AND "
    "H.BIZONYLAT = S.BIZONYLAT AND H.VERZIO = S.VERZIO WHERE S.TIPUS = 'VBS' AND H.AKTIV = 'I' "
    "AND H.STORNOJEL = 'N' GROUP BY 1, 2, 3) R ON R.ALAPBIZSZ = D.BIZONYLAT AND R.RAKTAR = "
    "D.RAKTAR AND R.ARUKOD = D.ARUKOD ORDER BY D.BIZONYLAT";

// Pads to six digits: "N" and 42 give "N000042". The number may have at most six digits, because 6
// - digits.size() is unsigned and would wrap around.
std::string numbered(const char* prefix, int i) {
    const std::string digits = std::to_string(i);
    return prefix + std::string(6 - digits.size(), '0') + digits;
}

// Fills one target with the notes and returns that both benchmarks read; one transaction holds all
// 9000 inserts.
void prepareDatabase(const db::ConnectionSettings& s) {
    db::createReferenceDatabase(s, true);
    db::Connection c;
    c.setSettings(s);
    c.connect();
    db::Transaction store(c);
    db::Statement header(c,
                         "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, "
                         "ALAPBIZSZ, EV, TELJKELT, NETTOFT, UGYFELNEV, RAKTAR) VALUES (:tipus, "
                         ":bizonylat, 1, 'I', 'N', :alapbizsz, '2026', '2026.03.01', 100, 'Vevő', "
                         "'1')");
    db::Statement line(c,
                       "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
                       "MENNYISEG, NETTOAR, AFAKULCS, AFASZORZO, NETTO, AKTIV) VALUES (:tipus, "
                       ":bizonylat, 1, :tetelsor, '1', :arukod, :mennyiseg, 100, '27', 0.27, "
                       "100, 'I')");
    // Writes a header and its five lines, numbered 10 to 50. The quantities depend only on the
    // line index (1, 2, 3, 1, 2), so a return takes back exactly what its note delivered.
    auto document = [&](const char* type, const std::string& number, const std::string& base) {
        header.setParam("tipus", type);
        header.setParam("bizonylat", number);
        header.setParam("alapbizsz", base);
        header.execute();
        for (int l = 0; l < kLinesPerNote; ++l) {
            line.setParam("tipus", type);
            line.setParam("bizonylat", number);
            line.setParam("tetelsor", 10 * (l + 1));
            line.setParam("arukod", kArticles[l]);
            line.setParam("mennyiseg", 1 + l % 3);
            line.execute();
        }
    };
    for (int i = 1; i <= kNotes; ++i) {
        const std::string note = numbered("N", i);
        document("EBS", note, "");
        // Note 2 is returned by R000002, whose base number is N000002; note 3 has no return.
        if (i % 2 == 0) document("VBS", numbered("R", i), note);
    }
    store.commit();
}

// Connection and session are set up before the loop, so only the PrepareMatching calls are timed.
void prepare(benchmark::State& state, const db::ConnectionSettings& s) {
    core::Td td;
    td.db1.setSettings(s);
    td.db1.connect();
    td.LoginUserCode = "ADM";
    const documents::MatchingMode mode{"EBS", "VBS", "N", false};
    std::string workTable;
    int rows = 0;
    for (auto _ : state) rows = documents::PrepareMatching(td, mode, workTable, {});
    // The count must reach all 1000 notes, not just the 500 with a return. It is the count of the
    // last iteration.
    if (rows != kNotes) state.SkipWithError("not every returned note was listed");
    state.SetItemsProcessed(state.iterations() * kNotes * kLinesPerNote);
    // PrepareMatching hands back the name of its table in workTable; the table is dropped after
    // the loop, outside the timing.
    db::Statement(td.db1, "DROP TABLE " + workTable).execute();
}

void floor(benchmark::State& state, const db::ConnectionSettings& s) {
    BareClient c(s.database, {isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version},
                 s.password);
    auto& st = c.st;
    // Prepared once before the loop, so an iteration pays for execution and fetching but not for
    // parsing the query.
    Firebird::IStatement* stmt =
        c.prepare(kFloorQuery, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    Firebird::IMessageMetadata* meta = stmt->getOutputMetadata(&st);
    // Room for one row in the layout of the output metadata; each fetch overwrites the one before.
    std::vector<unsigned char> buf(meta->getMessageLength(&st));
    std::size_t count = 0;
    for (auto _ : state) {
        Firebird::ITransaction* tra = c.start();
        // The query has no parameters, hence the null input metadata and buffer.
        Firebird::IResultSet* rs = stmt->openCursor(&st, tra, nullptr, nullptr, meta, 0);
        while (rs->fetchNext(&st, buf.data()) == Firebird::IStatus::RESULT_OK) ++count;
        rs->close(&st);
        tra->commit(&st);
    }
    benchmark::DoNotOptimize(count);
    state.SetItemsProcessed(state.iterations() * kNotes * kLinesPerNote);
    meta->release();
    stmt->free(&st);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    test::TempDir folder;
    const auto targets = dbTargets(folder.path(), "bench-osszevezet");
    for (const auto& t : targets) prepareDatabase(t.settings);
    // Benchmarks run in the order of registration, so registering the pair inside the repetition
    // loop makes them alternate. The lambdas hold references into targets, which must stay
    // unchanged until the run ends.
    for (const auto& t : targets)
        for (int rep = 1; rep <= kRepetitions; ++rep) {
            registerRepetition("PrepareMatching", t.name, rep,
                               [&t](benchmark::State& s) { prepare(s, t.settings); });
            registerRepetition("Floor", t.name, rep,
                               [&t](benchmark::State& s) { floor(s, t.settings); });
        }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // These names must equal the registered ones up to "/rep:", which printMedianRatio appends
    // itself.
    for (const auto& t : targets)
        reporter.printMedianRatio("PrepareMatching of 5000 note lines / floor " + t.name,
                                  "PrepareMatching/" + t.name, "Floor/" + t.name, kRepetitions);
    dropServerDatabases(targets);
    benchmark::Shutdown();
    return 0;
}
