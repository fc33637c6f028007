// The customers' account statement over 5 000 forint invoices, each settled by two cash
// payments: the statement reads the invoices, asks each one's finance items and writes an
// item row per payment and a total row per invoice into its work table. Its floor: one
// statement of the client API reading the same invoices joined to their items, fetched.
// Measured and floor take turns over several repetitions; the median ratio is printed for
// each target (the embedded engine, and the private server when its variables are set).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "core/dat.h"
#include "finance/egyenleg2.h"
#include "platform/db/connection.h"
#include "platform/db/creator.h"
#include "platform/db/statement.h"
#include "tempdir.h"
#include "testdb.h"

#include "bareclient.h"
#include "dbtargets.h"
#include "ratioreporter.h"

using namespace zerib;

namespace {

constexpr int kRepetitions = 3;
constexpr int kInvoices = 5000;
constexpr const char* kCustomer = "V000001";

constexpr const char* kFloorQuery =
    "SELECT F.UGYFELKOD, F.UGYFELNEV, F.TIPUS, F.BIZONYLAT, F.SZAMLASZAM, F.TELJKELT, "
    "F.FIZHATIDO, F.BRUTTO, F.BRUTTOERT, F.DEVIZANEM, T.TARTOZIK, P.PTIPUS, P.PBIZONYLAT, "
    "P.TELJKELT, P.ERTEK, P.SCONTO, B.TARTOZIK FROM FORGFEJ F JOIN SZ_BIZTIP T ON T.KOD = "
    "F.TIPUS JOIN SZ_FIZMOD M ON M.KOD = F.FIZMOD JOIN UGYFEL U ON U.KOD = F.UGYFELKOD LEFT "
    "JOIN PENZUGY P ON P.FTIPUS = F.TIPUS AND P.FBIZONYLAT = F.BIZONYLAT AND P.STORNOJEL = 'N' "
    "LEFT JOIN SZ_BIZTIP B ON B.KOD = P.PTIPUS WHERE T.VEVOI = 'I' AND F.STORNOJEL = 'N' AND "
    "F.AKTIV = 'I' AND M.PENZUGYI = 'I' ORDER BY F.BIZONYLAT";

std::string numbered(char prefix, int i) {
    char text[16];
    std::snprintf(text, sizeof text, "%c%06d", prefix, i);
    return text;
}

void prepareDatabase(const db::ConnectionSettings& s) {
    db::createReferenceDatabase(s, true);
    db::Connection c;
    c.setSettings(s);
    c.connect();
    db::Transaction tx(c);
    db::Statement header(
        c,
        "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, SZAMLASZAM, "
        "BIZKELT, TELJKELT, FIZHATIDO, FIZMOD, DEVIZANEM, BRUTTO, BRUTTOERT, ARFOLYAM, ELOLEG, "
        "SCONTO, UGYFELKOD, UGYFELNEV, SZAMLAJEL) VALUES ('EBN', :bizonylat, 1, 'I', 'N', "
        "'2026', :bizonylat, :kelt, :kelt, :hatido, '2', 'HUF', :brutto, :brutto, 1, 0, 0, "
        ":ugyfelkod, 'Bench Kft.', 'E')");
    db::Statement item(c,
                       "INSERT INTO PENZUGY (PTIPUS, PBIZONYLAT, FTIPUS, FBIZONYLAT, SZEMETKE, "
                       "SZAMLASZAM, BANKKOD, PENZTARKOD, TELJKELT, BIZKELT, DEVIZANEM, ERTEK, "
                       "PERTEK, SCONTO, STORNOJEL, PZAR, ATAD, EV) VALUES ('PP+', :pbizonylat, "
                       "'EBN', :bizonylat, 1, :bizonylat, '', '1', :kelt, :kelt, 'HUF', :ertek, "
                       ":ertek, 0, 'N', 0, 0, '2026')");
    for (int i = 1; i <= kInvoices; ++i) {
        const std::string number = numbered('B', i);
        char date[16], due[16];
        std::snprintf(date, sizeof date, "2026.%02d.%02d", 1 + i % 6, 1 + i % 28);
        std::snprintf(due, sizeof due, "2026.%02d.%02d", 2 + i % 6, 1 + i % 28);
        header.setParam("bizonylat", number);
        header.setParam("kelt", std::string(date));
        header.setParam("hatido", std::string(due));
        header.setParam("brutto", 2000.0 + 2 * (i % 500));
        header.setParam("ugyfelkod", std::string(kCustomer));
        header.execute();
        for (int part = 0; part < 2; ++part) {
            item.setParam("pbizonylat", numbered('P', 2 * i - part));
            item.setParam("bizonylat", number);
            item.setParam("kelt", std::string(date));
            item.setParam("ertek", 1000.0 + i % 500);
            item.execute();
        }
    }
    tx.commit();
}

void statement(benchmark::State& state, const db::ConnectionSettings& s) {
    core::Td td;
    td.db1.setSettings(s);
    td.db1.connect();
    td.LoginUserCode = "ADM";
    td.DocNumberWidth = 7;
    core::Td::OpenQueryParams(td.q_ceg, {"mikortol"}, false, {core::TodayText()});
    finance::StatementSelection all;
    all.StateChoice = 4;
    all.Today = "2026.12.31";
    finance::AccountStatement run(td);
    int written = 0;
    for (auto _ : state) written = run.Build(all).Written;
    if (written < kInvoices) state.SkipWithError("not every invoice was listed");
    state.SetItemsProcessed(state.iterations() * kInvoices);
    const std::string table = run.StatementWorkTable();
    td.q_ceg.Close();
    db::Statement(td.db1, "DROP TABLE " + table).execute();
}

void floor(benchmark::State& state, const db::ConnectionSettings& s) {
    BareClient c(s.database, {isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version},
                 s.password);
    auto& st = c.st;
    Firebird::IStatement* stmt =
        c.prepare(kFloorQuery, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    Firebird::IMessageMetadata* meta = stmt->getOutputMetadata(&st);
    std::vector<unsigned char> buf(meta->getMessageLength(&st));
    std::size_t count = 0;
    for (auto _ : state) {
        Firebird::ITransaction* tra = c.start();
        Firebird::IResultSet* rs = stmt->openCursor(&st, tra, nullptr, nullptr, meta, 0);
        while (rs->fetchNext(&st, buf.data()) == Firebird::IStatus::RESULT_OK) ++count;
        rs->close(&st);
        tra->commit(&st);
    }
    benchmark::DoNotOptimize(count);
    state.SetItemsProcessed(state.iterations() * kInvoices);
    meta->release();
    stmt->free(&st);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    test::TempDir folder;
    const auto targets = dbTargets(folder.path(), "bench-statement");
    for (const auto& t : targets) prepareDatabase(t.settings);
    for (const auto& t : targets)
        for (int rep = 1; rep <= kRepetitions; ++rep) {
            registerRepetition("AccountStatement", t.name, rep,
                               [&t](benchmark::State& s) { statement(s, t.settings); });
            registerRepetition("Floor", t.name, rep,
                               [&t](benchmark::State& s) { floor(s, t.settings); });
        }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& t : targets)
        reporter.printMedianRatio(
            "Account statement of 5000 invoices with two items each / one statement " + t.name,
            "AccountStatement/" + t.name, "Floor/" + t.name, kRepetitions);
    dropServerDatabases(targets);
    return 0;
}
