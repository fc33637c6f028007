// The book-stock rebuild as users wait for it: rebuilding a year of lines for every article,
// and posting a 100-line document through the registered rebuild (the posting rebuilds each
// article and warehouse of its lines once, each replaying that pair's year). Each against its
// floor: the same lines read and the same rows written (every replayed line's average, every
// rebuilt stock row) by bare prepared statements of the client API in one transaction. Every run is
// rolled back, so each starts from the same figures. Measured and floor take turns over several
// repetitions; the median ratio is printed for each target (the embedded engine, and the
// private server when its variables are set).

#include <benchmark/benchmark.h>
#include <firebird/Interface.h>
#include <ibase.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/dat.h"
#include "core/stockposting.h"
#include "core/stockservices.h"
#include "platform/db/connection.h"
#include "platform/db/creator.h"
#include "platform/db/statement.h"
#include "stock/rkeszgen.h"
#include "stock/stockregistration.h"
#include "tempdir.h"
#include "testdb.h"

#include "bareclient.h"
#include "dbtargets.h"
#include "ratioreporter.h"
#include "yearlines.h"

using namespace zerib;
using namespace Firebird;

namespace {

// The number of rounds registered for each target, and the count handed to the median at the end,
// so both sides are always asked for the same number of repetitions.
constexpr int kRepetitions = 3;
constexpr int kYearDocuments = 200;  // 20 lines each: 4000 lines of the year
// The report titles in main spell out 4000 and 100 lines as text, and the 20 lines of a year
// document are a literal in prepareDatabase, so a change to these counts has to be carried through
// by hand.
constexpr int kDocumentLines = 100;
// Five articles and two warehouses have no common factor, so stepping both indexes together walks
// through all ten pairs before one repeats.
const char* const kArticles[] = {"A001", "A002", "B001", "B002", "K001"};
const char* const kWarehouses[] = {"1", "2"};

// The lines the rebuild replays, as the floor reads them.
constexpr const char* kReplayedLines =
    "SELECT F.TIPUS, F.BIZONYLAT, F.VERZIO, F.TELJKELT, F.BIZKELT, F.BIZTIME, S.TETELSOR, "
    "S.ARUKOD, S.RAKTAR, S.MENNYISEG, S.NETTOAR, S.ATLAGAR, B.VEVOI, B.SZALLITOI, B.EGYEB, "
    "B.KKESZLET, J.KESZLETES FROM FORGFEJ F JOIN FORGSOR S ON S.TIPUS = F.TIPUS AND "
    "S.BIZONYLAT = F.BIZONYLAT AND S.VERZIO = F.VERZIO JOIN SZ_BIZTIP B ON B.KOD = F.TIPUS JOIN "
    "ARU A ON A.KOD = S.ARUKOD JOIN SZ_JELLEG J ON J.KOD = A.JELLEG WHERE F.AKTIV = 'I' AND "
    "F.STORNOJEL = 'N' AND B.KONYVELNI = 'I'";

// Identifies a replayed line for the floor's update. The version is left out because that update
// fixes it at 1, the version of every document inserted by prepareDatabase.
struct LineKey {
    std::string type, number;
    int lineNo;
};
using Pair = std::pair<std::string, std::string>;  // article, warehouse

// A purchase type and a sale type; a working year of alternating purchases and sales over ten stock
// rows, and one purchase of 100 lines to post.
void prepareDatabase(const db::ConnectionSettings& s) {
    db::createReferenceDatabase(s, true);
    db::Connection c;
    c.setSettings(s);
    c.connect();
    // The demo company's working year.
    const std::string year = bench::WorkingYearOf(c);
    db::Transaction tx(c);
    // Both types carry KONYVELNI = 'I', as kReplayedLines demands; with another value the floor
    // would find none of their lines. The purchase type has the stock signs 1 and the sale type
    // -1.
    db::Statement(c,
                  "INSERT INTO SZ_BIZTIP (KOD, NEV, VEVOI, SZALLITOI, EGYEB, KONYVELNI, KKESZLET, "
                  "RKESZLET) VALUES ('QB+', 'QB+', 'N', 'I', 'N', 'I', 1, 1)")
        .execute();
    db::Statement(c,
                  "INSERT INTO SZ_BIZTIP (KOD, NEV, VEVOI, SZALLITOI, EGYEB, KONYVELNI, KKESZLET, "
                  "RKESZLET) VALUES ('QS-', 'QS-', 'I', 'N', 'N', 'I', -1, -1)")
        .execute();
    // The document date is one named parameter used for both BIZKELT and TELJKELT, and the fixed
    // time leaves documents of the same day equal in BIZTIME.
    db::Statement header(c,
                         "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, "
                         "BIZKELT, TELJKELT, BIZTIME) VALUES (:tipus, :bizonylat, 1, 'I', 'N', "
                         ":ev, :datum, :datum, '08:00:00')");
    db::Statement line(c,
                       "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
                       "MENNYISEG, NETTOAR, AKTIV) VALUES (:tipus, :bizonylat, 1, :tetelsor, "
                       ":raktar, :arukod, :mennyiseg, :nettoar, 'I')");
    const auto document = [&](const std::string& type, const std::string& number,
                              const std::string& date, int lines, int seed) {
        header.setParam("tipus", type);
        header.setParam("bizonylat", number);
        header.setParam("ev", year);
        header.setParam("datum", date);
        header.execute();
        for (int i = 1; i <= lines; ++i) {
            line.setParam("tipus", type);
            line.setParam("bizonylat", number);
            line.setParam("tetelsor", i);
            line.setParam("raktar", kWarehouses[(i + seed) % 2]);
            line.setParam("arukod", kArticles[(i + seed) % 5]);
            line.setParam("mennyiseg", 1 + (i + seed) % 3);
            line.setParam("nettoar", 1000 + (i * 7 + seed) % 500);
            line.execute();
        }
    };
    for (int d = 0; d < kYearDocuments; ++d) {
        char date[16];
        // The day stays within 1 to 28, so the date exists in every month. Document 13, for
        // example, is a sale dated 02.14. Because 12 is even, the purchases (even d) fall in odd
        // months and the sales in even ones.
        std::snprintf(date, sizeof date, "%s.%02d.%02d", year.c_str(), 1 + d % 12, 1 + d % 28);
        document(d % 2 ? "QS-" : "QB+", "Y" + std::to_string(d), date, 20, d);
    }
    // Dated after every year document, whose days end at 28, so these lines come last in each
    // stock row's date order. The document passes the filter of kReplayedLines too, so its lines
    // are part of the replayed set.
    document("QB+", "P100", year + ".12.31", kDocumentLines, 0);
    tx.commit();
}

void rebuildYear(benchmark::State& state, const db::ConnectionSettings& s) {
    core::Td td;
    td.db1.setSettings(s);
    td.db1.connect();
    // Done once before the loop, like the connection, so neither counts in the measured time.
    td.SettleWorkingYear();
    for (auto _ : state) {
        // The transaction begins and is rolled back inside the timed loop, and the floor does the
        // same, so this cost is present on both sides of the ratio.
        db::Transaction run(td.db1);
        stock::RebuildBookStock(td, "", "", "", "", "KESZLET", "", "");
        run.rollback();
    }
}

void postDocument(benchmark::State& state, const db::ConnectionSettings& s) {
    // The empty set of services is put in place before the registration on the next line. As the
    // first local it is also destroyed last, after td and its connection.
    core::StockServicesInstallation none{core::StockServices{}};
    stock::RegisterStockServices();
    core::Td td;
    td.db1.setSettings(s);
    td.db1.connect();
    td.SettleWorkingYear();
    for (auto _ : state) {
        db::Transaction store(td.db1);
        core::PostDocumentToStock(td, "QB+", "P100", 1);
        store.rollback();
    }
}

// A bare statement whose parameters are doubles ('d'), integers ('i') or texts ('s').
struct BareStatement {
    // Takes the parameter layout the engine describes and overrides the types with fixed ones, so
    // the setters can copy raw values and the engine converts them to the column types. The
    // letters of kinds must follow the order of the question marks in the SQL; an empty string
    // leaves a statement without parameters.
    BareStatement(BareClient& c, const char* sql, const std::string& kinds)
        : st(c.st), stmt(c.prepare(sql)) {
        IMessageMetadata* in = stmt->getInputMetadata(&st);
        IMetadataBuilder* b = in->getBuilder(&st);
        for (unsigned i = 0; i < kinds.size(); ++i) {
            const bool text = kinds[i] == 's';
            b->setType(&st, i, text ? SQL_VARYING : kinds[i] == 'd' ? SQL_DOUBLE : SQL_INT64);
            if (text) b->setCharSet(&st, i, 4);
            // For a text this is the room for its bytes, without the two-byte length that stands
            // before them in the buffer.
            b->setLength(&st, i, text ? 60 : 8);
        }
        meta = b->getMetadata(&st);
        b->release();
        in->release();
        buffer.resize(meta->getMessageLength(&st));
        // The null flags are cleared once here, since the setters write only values; every
        // parameter therefore counts as present in each execution.
        for (unsigned k = 0; k < kinds.size(); ++k)
            *reinterpret_cast<short*>(buffer.data() + meta->getNullOffset(&st, k)) = 0;
    }
    ~BareStatement() {
        meta->release();
        stmt->free(&st);
    }
    // The overload has to match the parameter's letter: the eight bytes are copied as they are, so
    // an integer put into a 'd' slot would be read as an unrelated double. A plain int fits the
    // double and the 64-bit overload equally well and does not compile, which is why callers
    // convert first.
    void set(unsigned i, double v) { std::memcpy(buffer.data() + meta->getOffset(&st, i), &v, 8); }
    void set(unsigned i, std::int64_t v) {
        std::memcpy(buffer.data() + meta->getOffset(&st, i), &v, 8);
    }
    // Writes the length and then the bytes, without a terminator. The text must fit in the 60
    // bytes declared in the constructor, as the length is not checked here.
    void set(unsigned i, const std::string& v) {
        const auto len = static_cast<unsigned short>(v.size());
        std::memcpy(buffer.data() + meta->getOffset(&st, i), &len, 2);
        std::memcpy(buffer.data() + meta->getOffset(&st, i) + 2, v.data(), v.size());
    }
    void execute(ITransaction* t) { stmt->execute(&st, t, meta, buffer.data(), nullptr, nullptr); }
    // Runs the query and fetches every row; the number of rows.
    int fetchAll(ITransaction* t) {
        IMessageMetadata* out = stmt->getOutputMetadata(&st);
        std::vector<unsigned char> row(out->getMessageLength(&st));
        // The rows arrive in the engine's own output layout and overwrite one buffer. They are
        // counted but not decoded, so the floor pays for the fetch alone.
        IResultSet* rs = stmt->openCursor(&st, t, meta, buffer.data(), out, 0);
        int n = 0;
        while (rs->fetchNext(&st, row.data()) == IStatus::RESULT_OK) ++n;
        rs->close(&st);
        out->release();
        return n;
    }

    ThrowStatusWrapper& st;
    IStatement* stmt;
    IMessageMetadata* meta = nullptr;
    std::vector<unsigned char> buffer;
};

// The floor's statements: the lines of one stock row (or of all), the average of a line, the
// book figures of a row.
struct Floor {
    // Each statement is prepared once per benchmark run, outside the timed loop. kReplayedLines
    // ends inside its WHERE clause, so a further AND or an ORDER BY can be appended directly. In
    // the kinds, "dssi" stands for average, type, number and line number, and the row update takes
    // eleven doubles before its two texts.
    explicit Floor(const db::ConnectionSettings& s)
        : c(s.database, {isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait},
            s.password),
          all(c, (std::string(kReplayedLines) + " ORDER BY S.ARUKOD, S.RAKTAR, F.TELJKELT").c_str(),
              ""),
          ofPair(c,
                 (std::string(kReplayedLines) +
                  " AND S.ARUKOD = ? AND S.RAKTAR = ? ORDER BY F.TELJKELT, F.BIZKELT, S.TETELSOR")
                     .c_str(),
                 "ss"),
          line(c,
               "UPDATE FORGSOR SET ATLAGAR = ?, NETTOAR = NETTOAR WHERE TIPUS = ? AND "
               "BIZONYLAT = ? AND VERZIO = 1 AND TETELSOR = ?",
               "dssi"),
          row(c,
              "UPDATE KESZLET SET ZAROMENNY = ?, ZAROERT = ?, ATLAGAR = ?, ELABE = ?, TULELAD = ?, "
              "BESZMENNY = ?, BESZERT = ?, ELADMENNY = ?, ELADERT = ?, EGYEBMENNY = ?, "
              "EGYEBERT = ? WHERE ARUKOD = ? AND RAKTAR = ?",
              "dddddddddddss") {}

    void writeLines(ITransaction* t, const std::vector<LineKey>& keys) {
        for (const LineKey& k : keys) {
            line.set(0, 100.0 + k.lineNo);
            line.set(1, k.type);
            line.set(2, k.number);
            line.set(3, std::int64_t{k.lineNo});
            line.execute(t);
        }
    }
    // Fills the eleven figures with 100 to 110, then the article and warehouse that select the
    // row. If KESZLET has no such row, the update changes nothing and raises no error.
    void writeRow(ITransaction* t, const Pair& pair) {
        for (unsigned k = 0; k < 11; ++k) row.set(k, 100.0 + k);
        row.set(11, pair.first);
        row.set(12, pair.second);
        row.execute(t);
    }

    // Declared before the statements because members are built in this order and destroyed in
    // reverse: the statements are prepared on this client and must be freed while it still exists.
    BareClient c;
    BareStatement all, ofPair, line, row;
};

// The keys of the replayed lines of every stock row, and the stock rows of the 100 lines in
// the order the posting rebuilds them (each once).
struct Workload {
    std::map<Pair, std::vector<LineKey>> linesOf;
    std::vector<Pair> documentRows;
};

// Must run after prepareDatabase has committed, since it reads through a connection of its own. It
// gathers the keys beforehand, so the timed floors need not decode them from the fetched rows.
Workload readWorkload(const db::ConnectionSettings& s) {
    db::Connection c;
    c.setSettings(s);
    c.connect();
    Workload w;
    db::Statement q(c, std::string(kReplayedLines));
    q.open();
    while (q.fetch())
        w.linesOf[{q.value("ARUKOD").asString(), q.value("RAKTAR").asString()}].push_back(
            {q.value("TIPUS").asString(), q.value("BIZONYLAT").asString(),
             static_cast<int>(q.value("TETELSOR").asInteger())});
    db::Statement d(c,
                    "SELECT ARUKOD, RAKTAR FROM FORGSOR WHERE TIPUS = 'QB+' AND "
                    "BIZONYLAT = 'P100' ORDER BY TETELSOR");
    d.open();
    while (d.fetch()) {
        Pair pair{d.value(0).asString(), d.value(1).asString()};
        // Keeps the first appearance of each pair and so the line order. The 100 lines of P100
        // shrink to ten entries, few enough for a linear search.
        if (std::find(w.documentRows.begin(), w.documentRows.end(), pair) == w.documentRows.end())
            w.documentRows.push_back(std::move(pair));
    }
    return w;
}

void rebuildYearFloor(benchmark::State& state, const db::ConnectionSettings& s, const Workload& w) {
    Floor f(s);
    for (auto _ : state) {
        ITransaction* t = f.c.start();
        // Using the row count keeps the compiler from treating the fetch as having no result.
        benchmark::DoNotOptimize(f.all.fetchAll(t));
        for (const auto& [pair, keys] : w.linesOf) {
            f.writeLines(t, keys);
            f.writeRow(t, pair);
        }
        // Rolling back also releases the transaction object, so a fresh one is started in every
        // iteration.
        t->rollback(&f.c.st);
    }
}

void postDocumentFloor(benchmark::State& state, const db::ConnectionSettings& s,
                       const Workload& w) {
    Floor f(s);
    for (auto _ : state) {
        ITransaction* t = f.c.start();
        for (const Pair& pair : w.documentRows) {
            f.ofPair.set(0, pair.first);
            f.ofPair.set(1, pair.second);
            benchmark::DoNotOptimize(f.ofPair.fetchAll(t));
            // Each pair was taken from lines of P100 that are replayed themselves, so at() finds
            // it. From the documents prepared here a pair has 410 lines: two from each of the 200
            // year documents and ten from P100.
            f.writeLines(t, w.linesOf.at(pair));
            f.writeRow(t, pair);
        }
        t->rollback(&f.c.st);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    test::TempDir folder;
    const auto targets = dbTargets(folder.path(), "bench-stockrebuild");
    // Filled completely before anything is registered: the benchmark lambdas keep references to
    // its elements, and a later push_back could move them.
    std::vector<Workload> workloads;
    for (const auto& t : targets) {
        prepareDatabase(t.settings);
        workloads.push_back(readWorkload(t.settings));
    }
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const auto& t = targets[i];
        const Workload& w = workloads[i];
        // The registrations of one repetition stand together, so each measured benchmark is
        // followed by its own floor and a slow drift of the machine affects both alike.
        for (int rep = 1; rep <= kRepetitions; ++rep) {
            registerRepetition("RebuildYear", t.name, rep,
                               [&t](benchmark::State& s) { rebuildYear(s, t.settings); });
            registerRepetition("RebuildYearFloor", t.name, rep, [&t, &w](benchmark::State& s) {
                rebuildYearFloor(s, t.settings, w);
            });
            registerRepetition("Post100Lines", t.name, rep,
                               [&t](benchmark::State& s) { postDocument(s, t.settings); });
            registerRepetition("Post100LinesFloor", t.name, rep, [&t, &w](benchmark::State& s) {
                postDocumentFloor(s, t.settings, w);
            });
        }
    }
    RatioReporter reporter;
    // The registered lambdas run here, so targets, workloads and the folder must still be alive.
    // The reporter collects the times from which the medians below are taken, found by the names
    // used at registration.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& t : targets) {
        reporter.printMedianRatio("RebuildBookStock of a year (4000 lines) / floor " + t.name,
                                  "RebuildYear/" + t.name, "RebuildYearFloor/" + t.name,
                                  kRepetitions);
        reporter.printMedianRatio("Posting 100 lines, a rebuild per stock row / floor " + t.name,
                                  "Post100Lines/" + t.name, "Post100LinesFloor/" + t.name,
                                  kRepetitions);
    }
    // Comes after the last run, because every benchmark opens its own connection to these
    // databases.
    dropServerDatabases(targets);
    benchmark::Shutdown();
    return 0;
}
