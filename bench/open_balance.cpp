// The open balance as the customer-debt check asks it: a customer with 10 000 invoices, half
// of them partly paid by a bank item, summed by due-date bands through the finance data
// module's OpenBalance, one document at a time. Its floor: the same balances computed by one
// aggregate statement of the client API and fetched. Measured and floor take turns over
// several repetitions; the median ratio is printed for each target (the embedded engine, and
// the private server when its variables are set).

#include <benchmark/benchmark.h>
#include <firebird/Interface.h>
#include <ibase.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/customerlookups.h"
#include "core/dat.h"
#include "core/usermessage.h"
#include "finance/pdat.h"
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

constexpr int kRepetitions = 3;
// An even count, so exactly 5000 invoices get a bank item. The number is written out again in the
// label main prints, so the two must change together.
constexpr int kDocuments = 10000;
constexpr const char* kCustomer = "VBENCH1";

void prepareDatabase(const db::ConnectionSettings& s) {
    db::createReferenceDatabase(s, true);
    db::Connection c;
    c.setSettings(s);
    c.connect();
    db::Transaction tx(c);
    // :kelt fills the document, delivery and due dates alike. AKTIV 'I' and STORNOJEL 'N' are what
    // the floor's WHERE asks for, so its filter on them drops none of these rows.
    db::Statement header(
        c,
        "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, SZAMLASZAM, "
        "BIZKELT, TELJKELT, FIZHATIDO, FIZMOD, DEVIZANEM, BRUTTO, BRUTTOERT, ARFOLYAM, ELOLEG, "
        "SCONTO, UGYFELKOD, UGYFELNEV, SZAMLAJEL) VALUES ('EBN', :bizonylat, 1, 'I', 'N', '2020', "
        ":bizonylat, :kelt, :kelt, :kelt, '2', 'HUF', :brutto, :brutto, 1, 0, 0, :ugyfelkod, "
        "'Bench Kft.', 'E')");
    // FTIPUS and FBIZONYLAT tie the item to its invoice; the floor's subquery sums by that pair.
    db::Statement item(c,
                       "INSERT INTO PENZUGY (PTIPUS, PBIZONYLAT, FTIPUS, FBIZONYLAT, SZEMETKE, "
                       "SZAMLASZAM, BANKKOD, PENZTARKOD, TELJKELT, BIZKELT, DEVIZANEM, ERTEK, "
                       "PERTEK, SCONTO, STORNOJEL, PZAR, ATAD, EV) VALUES ('PB+', :bizonylat, "
                       "'EBN', :bizonylat, 1, :bizonylat, '1', '', :kelt, :kelt, 'HUF', :ertek, "
                       ":ertek, 0, 'N', 0, 0, '2020')");
    for (int i = 1; i <= kDocuments; ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "B%06d", i);
        char date[16];
        // Days stop at 28, so the date exists in every month: invoice 1 falls due on 2020.02.02,
        // invoice 28 on 2020.05.01.
        std::snprintf(date, sizeof date, "2020.%02d.%02d", 1 + i % 12, 1 + i % 28);
        header.setParam("bizonylat", std::string(number));
        header.setParam("kelt", std::string(date));
        header.setParam("brutto", 1000.0 + i % 500);
        header.setParam("ugyfelkod", std::string(kCustomer));
        header.execute();
        // Odd invoices stay wholly unpaid. Even ones get 400 against a gross of 1000 to 1499, so
        // none is settled in full.
        if (i % 2) continue;
        item.setParam("bizonylat", std::string(number));
        item.setParam("kelt", std::string(date));
        item.setParam("ertek", 400.0);
        item.execute();
    }
    // The benchmarks read through connections of their own, which see these rows only once they
    // are committed.
    tx.commit();
}

void overdueSums(benchmark::State& state, const db::ConnectionSettings& s) {
    core::MessageSinkInstallation quiet([](const std::string&) {});
    core::Td td;
    td.db1.setSettings(s);
    td.db1.connect();
    finance::TP P(td);
    // CustomerOverdueSums is handed only td, not P, so the balance function has to be registered
    // before the first pass.
    finance::RegisterOpenBalance(P);
    for (auto _ : state) {
        // Set anew in each pass, so nothing the call leaves in them reaches the next one.
        double a = 30, b = 60, total = 0;
        core::CustomerOverdueSums(td, kCustomer, a, b, total);
        benchmark::DoNotOptimize(total);
    }
}

void overdueSumsFloor(benchmark::State& state, const db::ConnectionSettings& s) {
    BareClient c(s.database,
                 {isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait},
                 s.password);
    // COALESCE matters for the unpaid half: SUM over no rows is null and would make the whole
    // balance null. With both signs 1, invoice 2 gives 1002 - 400 = 602 and invoice 1 stays at
    // 1001.
    const std::string balances =
        std::string(
            "SELECT F.TIPUS, F.BIZONYLAT, F.FIZHATIDO, (F.BRUTTO - F.SCONTO - F.ELOLEG) - "
            "COALESCE((SELECT SUM(B.ELOJEL * P.ERTEK) + SUM(B.ELOJEL * P.SCONTO) FROM "
            "PENZUGY P JOIN SZ_BIZTIP B ON B.KOD = P.PTIPUS WHERE P.FTIPUS = F.TIPUS AND "
            "P.FBIZONYLAT = F.BIZONYLAT AND P.STORNOJEL = 'N'), 0) * T.ELOJEL FROM "
            "FORGFEJ F JOIN SZ_BIZTIP T ON T.KOD = F.TIPUS JOIN SZ_FIZMOD M ON M.KOD = "
            "F.FIZMOD AND M.PENZUGYI = 'I' WHERE F.UGYFELKOD = '") +
        kCustomer + "' AND F.AKTIV = 'I' AND F.STORNOJEL = 'N'";
    // Prepared once outside the timing; each pass pays for the transaction, the cursor and the
    // fetches.
    IStatement* stmt = c.prepare(balances.c_str());
    IMessageMetadata* out = stmt->getOutputMetadata(&c.st);
    // One buffer of the output message's size; every fetch overwrites the row before it.
    std::vector<unsigned char> row(out->getMessageLength(&c.st));
    for (auto _ : state) {
        ITransaction* t = c.start();
        // The customer code is in the text as a literal, so there are no input parameters to pass.
        IResultSet* rs = stmt->openCursor(&c.st, t, nullptr, nullptr, out, 0);
        int n = 0;
        while (rs->fetchNext(&c.st, row.data()) == IStatus::RESULT_OK) ++n;
        rs->close(&c.st);
        benchmark::DoNotOptimize(n);
        t->commit(&c.st);
    }
    // A successful close, commit or free also releases its interface; the metadata has no such
    // call and needs its own release.
    out->release();
    stmt->free(&c.st);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    test::TempDir folder;
    const auto targets = dbTargets(folder.path(), "bench-openbalance");
    for (const auto& t : targets) prepareDatabase(t.settings);
    for (const auto& t : targets) {
        // Registering the pair inside the repetition loop is what makes measured and floor
        // alternate.
        for (int rep = 1; rep <= kRepetitions; ++rep) {
            // The body runs only in RunSpecifiedBenchmarks, after this loop has ended; the
            // captured t stays valid because it refers to an element of targets, which lives until
            // main returns.
            registerRepetition("OverdueSums", t.name, rep,
                               [&t](benchmark::State& s) { overdueSums(s, t.settings); });
            registerRepetition("OverdueSumsFloor", t.name, rep,
                               [&t](benchmark::State& s) { overdueSumsFloor(s, t.settings); });
        }
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The two name prefixes must match those registered above.
    for (const auto& t : targets)
        reporter.printMedianRatio(
            "Open balances of a customer's 10000 invoices, one by one / one statement " + t.name,
            "OverdueSums/" + t.name, "OverdueSumsFloor/" + t.name, kRepetitions);
    // Comes after all runs, whose connections were local to the benchmark functions.
    dropServerDatabases(targets);
    return 0;
}
