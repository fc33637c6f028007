// The stocktaking evaluation and posting as users wait for them, over a count of 5 000 articles
// of one warehouse (a third counted short, a third over, a third equal): the list run (zero
// lines, the recount of every counted article, the rows read) and the posting run (the same,
// then the surplus and shortage documents written, booked, and the count closed). Each against
// its floor: the same rows read and written by bare prepared statements of the client API in
// one transaction (the rows read, every stock row written once; for the posting also every
// document line, its stock row, the two headers and the count). Every run is rolled back, so
// each starts from the same count. Measured and floor take turns over several repetitions; the
// median ratio is printed for each target (the embedded engine, and the private server when
// its variables are set).

#include <benchmark/benchmark.h>
#include <firebird/Interface.h>
#include <ibase.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/apphooks.h"
#include "core/dat.h"
#include "core/stockservices.h"
#include "platform/db/connection.h"
#include "platform/db/creator.h"
#include "platform/db/statement.h"
#include "stock/lelkiert.h"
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

// Used both to register the runs and to tell the reporter how many results to take the median
// over, so the two loops in main stay in step.
constexpr int kRepetitions = 3;
constexpr int kArticles = 5000;
// prepareDatabase writes '1' directly into its SQL; a new value here has to go there too, or the
// queries find no rows.
constexpr const char* kWarehouse = "1";

// The number is padded to five digits, so text order equals number order: 7 gives L00007, which
// sorts before L00010. The ticket numbers are built from this code and sort the same way.
std::string articleCode(int i) {
    char code[16];
    std::snprintf(code, sizeof code, "L%05d", i);
    return code;
}
// Every article has 10 on the book; the count finds 9, 10 or 11.
double counted(int i) {
    // Article 3 gives 9, article 4 gives 10, article 5 gives 11. These are whole numbers that a
    // double holds exactly, so the floor may compare them with ==.
    return 9 + i % 3;
}

void prepareDatabase(const db::ConnectionSettings& s) {
    db::createReferenceDatabase(s, true);
    db::Connection c;
    c.setSettings(s);
    c.connect();
    const std::string year = bench::WorkingYearOf(c);
    db::Transaction tx(c);
    db::Statement article(c,
                          "INSERT INTO ARU (KOD, NEV, NEV2, CSOPORT1, JELLEG, AFAKULCS, M_EGYSEG, "
                          "AKTIV) VALUES (:kod, :nev, '', 'SZE', 'E', '27', 'DB', 'I')");
    // The opening and closing columns agree: 10 pieces at an average of 100 make the value 1000.
    // The floor's document lines and booked values are worked out from the same price of 100.
    db::Statement stock(
        c,
        "INSERT INTO KESZLET (ARUKOD, RAKTAR, NYITOMENNY, NYITOERT, NYATLAGAR, RAKTARON, "
        "BIZONYITO, FOGLALVA, SZ_RENDELT, V_RENDELT, IDEGEN, UTONLEVO, FOGYAS, ZAROMENNY, ZAROERT, "
        "ATLAGAR, ELABE, TULELAD, BESZMENNY, BESZERT, ELADMENNY, ELADERT, EGYEBMENNY, EGYEBERT) "
        "VALUES (:a, '1', 10, 1000, 100, 10, 0, 0, 0, 0, 0, 0, 0, 10, 1000, 100, 0, 0, 0, 0, 0, "
        "0, 0, 0)");
    // One parameter, :q, fills all three quantity columns, so the three counts of an article
    // agree. The floor's query reads the third of them.
    db::Statement ticket(c,
                         "INSERT INTO LELTAR (BIZONYLAT, RAKTAR, ARUKOD, MENNYISEG, ROGZITO, "
                         "MENNYISEG2, ROGZITO2, MENNYISEG3, ROGZITO3) VALUES (:b, '1', :a, :q, "
                         "'ADM', :q, 'ADM', :q, 'ADM')");
    for (int i = 1; i <= kArticles; ++i) {
        const std::string code = articleCode(i);
        article.setParam("kod", code);
        article.setParam("nev", "Leltári cikk " + code);
        article.execute();
        stock.setParam("a", code);
        stock.execute();
        ticket.setParam("b", "J" + code);
        ticket.setParam("a", code);
        ticket.setParam("q", counted(i));
        ticket.execute();
    }
    // The count's own record, without which there is nothing to evaluate or close. It starts in
    // state 'F', and the floor's last statement turns it to 'L'.
    db::Statement(
        c, "INSERT INTO LELVEZ (RAKTAR, FORDULONAP, TIPUS, ALLAPOT, SZAMOLAS) VALUES ('1', '" +
               year + ".12.31', 'L', 'F', 1)")
        .execute();
    // The benchmarks open connections of their own and would see none of these rows without the
    // commit.
    tx.commit();
}

void connect(core::Td& td, const db::ConnectionSettings& s) {
    td.db1.setSettings(s);
    td.db1.connect();
    td.SettleWorkingYear();
    td.LoginUserCode = "ADM";
}

// Connecting and checking the warehouse stay outside the loop, so the time covers only the
// transaction, the evaluation and its rollback. With post false the same path stops short of the
// posting.
void measured(benchmark::State& state, const db::ConnectionSettings& s, bool post) {
    core::StockServicesInstallation none{core::StockServices{}};
    stock::RegisterStockServices();
    // Answers each question with 0 at once, so the timed loop never waits for a person. It must be
    // a named local: a temporary would be gone before the loop starts.
    core::ChoiceAskerInstallation yes{
        [](const std::string&, int, const core::TmsgButtons&) { return 0; }};
    core::Td td;
    connect(td, s);
    // Looked up once and reused by each iteration. It relies on the count record from
    // prepareDatabase, and stays valid because the rollback leaves that record as it was.
    const stock::WarehouseCheck check = stock::CheckEvaluationWarehouse(td, kWarehouse);
    for (auto _ : state) {
        // Opened on the same connection before the evaluation starts, so that the rollback below
        // can take back what the evaluation wrote.
        db::Transaction run(td.db1);
        const stock::EvaluationResult result =
            stock::RunEvaluation(td, {*check.count, stock::PriceChoice::Average, post});
        benchmark::DoNotOptimize(result.rows.size());
        run.rollback();
    }
    // Counted per article, also when posting writes more rows than that; the floor counts alike,
    // so the two rates can be compared.
    state.SetItemsProcessed(state.iterations() * kArticles);
}

// A bare statement whose parameters are doubles ('d'), integers ('i') or texts ('s').
struct BareStatement {
    // The kinds string has one letter for each question mark, in order: "dss" makes parameter 0 a
    // double and parameters 1 and 2 texts. The message is described in these types instead of the
    // column types, so set() can copy plain C++ values and the engine does the converting.
    BareStatement(BareClient& c, const char* sql, const std::string& kinds)
        : st(c.st), stmt(c.prepare(sql)) {
        IMessageMetadata* in = stmt->getInputMetadata(&st);
        IMetadataBuilder* b = in->getBuilder(&st);
        for (unsigned i = 0; i < kinds.size(); ++i) {
            const bool text = kinds[i] == 's';
            b->setType(&st, i, text ? SQL_VARYING : kinds[i] == 'd' ? SQL_DOUBLE : SQL_INT64);
            if (text) b->setCharSet(&st, i, 4);
            // A text may hold at most 60 bytes, its two-byte length not included. set() copies
            // without measuring, so callers keep to short codes such as L00007.
            b->setLength(&st, i, text ? 60 : 8);
        }
        meta = b->getMetadata(&st);
        b->release();
        in->release();
        buffer.resize(meta->getMessageLength(&st));
        // Null flags are cleared once here. set() writes only values, so no parameter is ever sent
        // as null.
        for (unsigned k = 0; k < kinds.size(); ++k)
            *reinterpret_cast<short*>(buffer.data() + meta->getNullOffset(&st, k)) = 0;
    }
    // Freeing the statement still needs the client's status object, so the client must outlive it.
    // The floor declares the client first, and locals are destroyed in reverse order.
    ~BareStatement() {
        meta->release();
        stmt->free(&st);
    }
    // A copy would release the same metadata and free the same statement a second time.
    BareStatement(const BareStatement&) = delete;
    BareStatement& operator=(const BareStatement&) = delete;

    // The argument's type picks the overload and must match the letter in kinds, as only raw bytes
    // are copied. A plain int does not compile, being equally close to both number types; hence
    // 10.0 and std::int64_t in the floor.
    void set(unsigned i, double v) { std::memcpy(buffer.data() + meta->getOffset(&st, i), &v, 8); }
    void set(unsigned i, std::int64_t v) {
        std::memcpy(buffer.data() + meta->getOffset(&st, i), &v, 8);
    }
    // A varying text is a two-byte length followed by its bytes: "ML+" stores 3 and then three
    // characters. Bytes left from a longer earlier text lie beyond the length and are ignored.
    void set(unsigned i, const std::string& v) {
        const auto len = static_cast<unsigned short>(v.size());
        std::memcpy(buffer.data() + meta->getOffset(&st, i), &len, 2);
        std::memcpy(buffer.data() + meta->getOffset(&st, i) + 2, v.data(), v.size());
    }
    // The buffer keeps its values between calls, so a caller sets again only the parameters that
    // change.
    void execute(ITransaction* t) { stmt->execute(&st, t, meta, buffer.data(), nullptr, nullptr); }
    // Rows land one after another in a single buffer and are only counted, never decoded, which
    // keeps the floor low. The loop ends at the first result that is not a row; errors come as
    // exceptions from the status wrapper.
    int fetchAll(ITransaction* t) {
        IMessageMetadata* out = stmt->getOutputMetadata(&st);
        std::vector<unsigned char> row(out->getMessageLength(&st));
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

void floor(benchmark::State& state, const db::ConnectionSettings& s, bool post) {
    BareClient c(s.database,
                 {isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait},
                 s.password);
    BareStatement rows(c,
                       "Select L.BIZONYLAT, L.ARUKOD, L.MENNYISEG3 MENNYISEG, K.RAKTARON, "
                       "K.ATLAGAR, ARU.NEV, ARU.NEV2, ARU.M_EGYSEG From LELTAR L left outer join "
                       "KESZLET K on L.ARUKOD = K.ARUKOD AND L.RAKTAR=K.RAKTAR, ARU Where "
                       "L.ARUKOD = ARU.KOD and L.RAKTAR = ? order by BIZONYLAT",
                       "s");
    BareStatement recount(c, "Update KESZLET Set RAKTARON = ? Where ARUKOD = ? and RAKTAR = ?",
                          "dss");
    BareStatement header(c,
                         "Insert Into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, TELJKELT, EV, STORNOJEL, "
                         "AKTIV, NETTOERT) Values (?, ?, 1, '2026.12.31', '2026', 'N', 'I', 0)",
                         "ss");
    BareStatement line(c,
                       "Insert Into FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
                       "MENNYISEG, INPUTAR, NETTOAR, ATLAGAR, NETTO, BRUTTO, AKTIV) Values (?, ?, "
                       "1, ?, ?, ?, ?, 100, 100, 100, ?, ?, 'I')",
                       "ssissddd");
    BareStatement book(c,
                       "Update KESZLET Set ZAROMENNY = ?, ZAROERT = ? Where ARUKOD = ? and "
                       "RAKTAR = ?",
                       "ddss");
    BareStatement close(c, "Update LELVEZ Set ALLAPOT = 'L' Where RAKTAR = ?", "s");
    const std::string warehouse = kWarehouse;
    for (auto _ : state) {
        ITransaction* t = c.start();
        rows.set(0, warehouse);
        benchmark::DoNotOptimize(rows.fetchAll(t));
        // Set once before the loop, since the buffer keeps it for all the articles.
        recount.set(2, warehouse);
        for (int i = 1; i <= kArticles; ++i) {
            // Equal to the quantity already stored; the point is the cost of writing the row, not
            // a change in it.
            recount.set(0, 10.0);
            recount.set(1, articleCode(i));
            recount.execute(t);
        }
        if (post) {
            for (const char* type : {"ML+", "ML-"}) {
                header.set(0, std::string(type));
                header.set(1, std::string("F") + type);
                header.execute(t);
            }
            line.set(3, warehouse);
            book.set(3, warehouse);
            std::int64_t lineNo = 0;
            for (int i = 1; i <= kArticles; ++i) {
                const double q = counted(i);
                // Articles 1, 4, 7 and so on match the book and get no line, which leaves 3333 of
                // the 5000.
                if (q == 10) continue;
                const std::string type = q > 10 ? "ML+" : "ML-";
                line.set(0, type);
                line.set(1, "F" + type);
                line.set(2, lineNo += 10);
                line.set(4, articleCode(i));
                // The difference is one piece either way, so quantity, net and gross are constant;
                // the document type carries the sign.
                line.set(5, 1.0);
                line.set(6, 100.0);
                line.set(7, 100.0);
                line.execute(t);
                // Stock ends at the counted quantity, valued at 100 each: 9 gives 900 and 11 gives
                // 1100.
                book.set(0, q);
                book.set(1, q * 100);
                book.set(2, articleCode(i));
                book.execute(t);
            }
            close.set(0, warehouse);
            close.execute(t);
        }
        t->rollback(&c.st);
    }
    state.SetItemsProcessed(state.iterations() * kArticles);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    test::TempDir folder;
    const auto targets = dbTargets(folder.path(), "bench-stocktaking");
    for (const auto& t : targets) prepareDatabase(t.settings);
    // Run and floor of one kind are registered side by side within each repetition, so a slow
    // spell of the machine tends to touch both. The lambdas keep references to the targets, which
    // must live until the benchmarks have run.
    for (const auto& t : targets)
        for (int rep = 1; rep <= kRepetitions; ++rep)
            for (const bool post : {false, true}) {
                const std::string kind = post ? "Posting/" : "Evaluation/";
                registerRepetition(kind + "Run", t.name, rep, [&t, post](benchmark::State& s) {
                    measured(s, t.settings, post);
                });
                registerRepetition(kind + "Floor", t.name, rep,
                                   [&t, post](benchmark::State& s) { floor(s, t.settings, post); });
            }
    // The reporter gathers results while the benchmarks run, so ratios can be asked for only
    // afterwards, under the very names used at registration.
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& t : targets)
        for (const std::string kind : {"Evaluation/", "Posting/"})
            reporter.printMedianRatio(kind + "run / floor " + t.name, kind + "Run/" + t.name,
                                      kind + "Floor/" + t.name, kRepetitions);
    dropServerDatabases(targets);
    benchmark::Shutdown();
    return 0;
}
