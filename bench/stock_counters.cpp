// Posting a stored 1000-line purchase invoice into the book stock, as the document store does
// after writing it (inside the store's transaction), against the floor: the same writes it
// ends with (the average and cost price of every line, the book figures of each of the five
// stock rows) as bare prepared statements of the client API in one transaction. Each run is
// rolled back, so every run starts from the same figures. Measured and floor take turns over
// several repetitions; the median ratio is printed for each target (the embedded engine, and
// the private server when its variables are set).

#include <benchmark/benchmark.h>
#include <firebird/Interface.h>
#include <ibase.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/dat.h"
#include "documents/dat2.h"
#include "platform/db/connection.h"
#include "platform/db/creator.h"
#include "platform/db/statement.h"
#include "tempdir.h"
#include "testdb.h"

#include "bareclient.h"
#include "dbtargets.h"
#include "ratioreporter.h"

using namespace zerib;
using namespace Firebird;

namespace {

constexpr int kLines = 1000;
constexpr int kRepetitions = 5;
constexpr const char* kType = "BBK";
constexpr const char* kNumber = "B001000";
const char* const kArticles[] = {"A001", "A002", "B001", "B002", "K001"};

// The invoice: 1000 lines over five articles of warehouse 1, one to three pieces each.
void prepareDatabase(const db::ConnectionSettings& s) {
    db::createReferenceDatabase(s, true);
    db::Connection c;
    c.setSettings(s);
    c.connect();
    db::Transaction store(c);
    db::Statement(c,
                  "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, BIZKELT, "
                  "TELJKELT) VALUES ('BBK', 'B001000', 1, 'I', 'N', '2026', '2026.03.01', "
                  "'2026.03.01')")
        .execute();
    db::Statement line(c,
                       "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
                       "MENNYISEG, NETTOAR, AKTIV) VALUES ('BBK', 'B001000', 1, :tetelsor, '1', "
                       ":arukod, :mennyiseg, :nettoar, 'I')");
    for (int i = 1; i <= kLines; ++i) {
        line.setParam("tetelsor", i);
        line.setParam("arukod", kArticles[i % 5]);
        line.setParam("mennyiseg", 1 + i % 3);
        line.setParam("nettoar", 1000 + i);
        line.execute();
    }
    store.commit();
}

void posting(benchmark::State& state, const db::ConnectionSettings& s) {
    core::Td td;
    td.db1.setSettings(s);
    td.db1.connect();
    documents::Td2 d2(td);
    for (auto _ : state) {
        db::Transaction store(td.db1);
        d2.PostStoredDocumentToStock(kType, kNumber, 1);
        store.rollback();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

// A statement of the bare client whose parameters are doubles, then one integer or text.
struct BareStatement {
    BareStatement(BareClient& c, const char* sql, unsigned doubles, bool textLast)
        : st(c.st), stmt(c.prepare(sql)) {
        IMessageMetadata* in = stmt->getInputMetadata(&st);
        IMetadataBuilder* b = in->getBuilder(&st);
        for (unsigned i = 0; i < doubles; ++i) {
            b->setType(&st, i, SQL_DOUBLE);
            b->setLength(&st, i, 8);
        }
        if (textLast) {
            b->setType(&st, doubles, SQL_VARYING);
            b->setCharSet(&st, doubles, 4);
            b->setLength(&st, doubles, 60);
        } else {
            b->setType(&st, doubles, SQL_INT64);
            b->setLength(&st, doubles, 8);
        }
        meta = b->getMetadata(&st);
        b->release();
        in->release();
        buffer.resize(meta->getMessageLength(&st));
        for (unsigned k = 0; k <= doubles; ++k)
            *reinterpret_cast<short*>(buffer.data() + meta->getNullOffset(&st, k)) = 0;
    }
    ~BareStatement() {
        meta->release();
        stmt->free(&st);
    }
    void setDouble(unsigned i, double v) {
        std::memcpy(buffer.data() + meta->getOffset(&st, i), &v, 8);
    }
    void setInteger(unsigned i, std::int64_t v) {
        std::memcpy(buffer.data() + meta->getOffset(&st, i), &v, 8);
    }
    void setText(unsigned i, const std::string& v) {
        const auto len = static_cast<unsigned short>(v.size());
        std::memcpy(buffer.data() + meta->getOffset(&st, i), &len, 2);
        std::memcpy(buffer.data() + meta->getOffset(&st, i) + 2, v.data(), v.size());
    }
    void execute(ITransaction* t) { stmt->execute(&st, t, meta, buffer.data(), nullptr, nullptr); }

    ThrowStatusWrapper& st;
    IStatement* stmt;
    IMessageMetadata* meta = nullptr;
    std::vector<unsigned char> buffer;
};

void floor(benchmark::State& state, const db::ConnectionSettings& s) {
    BareClient c(s.database,
                 {isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait},
                 s.password);
    BareStatement line(c,
                       "UPDATE FORGSOR SET ATLAGAR = ?, NETTOAR2 = ? WHERE TIPUS = 'BBK' AND "
                       "BIZONYLAT = 'B001000' AND VERZIO = 1 AND TETELSOR = ?",
                       2, false);
    BareStatement row(c,
                      "UPDATE KESZLET SET ZAROMENNY = ?, ZAROERT = ?, ATLAGAR = ?, ELABE = ?, "
                      "TULELAD = ?, BESZMENNY = ?, BESZERT = ?, ELADMENNY = ?, ELADERT = ?, "
                      "EGYEBMENNY = ?, EGYEBERT = ? WHERE RAKTAR = '1' AND ARUKOD = ?",
                      11, true);
    for (auto _ : state) {
        ITransaction* t = c.start();
        for (int i = 1; i <= kLines; ++i) {
            line.setDouble(0, 1000 + i);
            line.setDouble(1, 1000 + i);
            line.setInteger(2, i);
            line.execute(t);
        }
        for (const char* article : kArticles) {
            for (unsigned k = 0; k < 11; ++k) row.setDouble(k, 100 + k);
            row.setText(11, article);
            row.execute(t);
        }
        t->rollback(&c.st);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    test::TempDir folder;
    const auto targets = dbTargets(folder.path(), "bench-stockcounters");
    for (const auto& t : targets) prepareDatabase(t.settings);
    for (const auto& t : targets)
        for (int rep = 1; rep <= kRepetitions; ++rep) {
            registerRepetition("PostStoredDocumentToStock", t.name, rep,
                               [&t](benchmark::State& s) { posting(s, t.settings); });
            registerRepetition("Floor", t.name, rep,
                               [&t](benchmark::State& s) { floor(s, t.settings); });
        }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& t : targets)
        reporter.printMedianRatio("PostStoredDocumentToStock of 1000 lines / floor " + t.name,
                                  "PostStoredDocumentToStock/" + t.name, "Floor/" + t.name,
                                  kRepetitions);
    dropServerDatabases(targets);
    benchmark::Shutdown();
    return 0;
}
