// The VAT listing as users wait for it: a year of sales invoices (2000 invoices of 5 lines at
// two VAT codes) computed into the session's work table. Its floor: the same header rows
// copied into a table of the same columns and the same line sums read, by bare statements of
// the client API in one transaction. Measured and floor take turns over several repetitions;
// the median ratio is printed for each target (the embedded engine, and the private server
// when its variables are set).

#include <benchmark/benchmark.h>
#include <firebird/Interface.h>
#include <ibase.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/dat.h"
#include "core/usermessage.h"
#include "platform/db/connection.h"
#include "platform/db/creator.h"
#include "platform/db/statement.h"
#include "taxreporting/afalista.h"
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
// With kLines this makes 10 000 lines; the title printed in main has both figures written out and
// must follow a change here.
constexpr int kInvoices = 2000;
constexpr int kLines = 5;

std::string workingYear(db::Connection& c) {
    const std::string year = bench::WorkingYearOf(c);
    return year;
}

// Used by both the header copy and the line sums, so that they cover the same invoices. The months
// are compared as text, which works because they have a fixed width: '2026.01' to '2026.12'. The
// caller's query must give FORGFEJ the alias F.
std::string floorCondition(const std::string& year) {
    return " WHERE F.AKTIV = 'I' AND F.AFAHONAP >= '" + year + ".01' AND F.AFAHONAP <= '" + year +
           ".12' AND F.TIPUS IN ('EBN')";
}

// A year of EBN invoices, four lines at 27 % and one at 5 %, and the floor's own table.
void prepareDatabase(const db::ConnectionSettings& s) {
    db::createReferenceDatabase(s, true);
    db::Connection c;
    c.setSettings(s);
    c.connect();
    const std::string year = workingYear(c);
    // The floor fills this table by an INSERT without a column list, so the order of the columns
    // here must match the SELECT in listYearFloor. It is created before the transaction of the
    // load begins.
    c.executeImmediate(
        "CREATE TABLE FLOOR_AFALISTA (TIPUS varchar(3) NOT NULL, BIZONYLAT T_BIZONYLAT not null,"
        " ALAPBIZSZ T_BIZONYLAT, SZAMLASZAM varchar(30), TELJKELT varchar(10),"
        " SZAMLAKELT varchar(10), AFAKELT varchar(10), UGYFELNEV varchar(60),"
        " UGYFELIRSZ varchar(10), UGYFELVARO varchar(50), UGYFELUTCA varchar(60),"
        " STORNOJEL varchar(1), ALAP TORT, AFAKULCS VARCHAR(2), AFA TORT, BRUTTO TORT,"
        " AFAS varchar(1), ARFOLYAM Tort, ELOLEG TORT, MOZGASKOD varchar(3),"
        " ELOLEGEK VARCHAR(248))");
    db::Transaction tx(c);
    // The named parameters repeat: one setParam of bizonylat fills document and invoice number,
    // and one of kelt fills all three dates.
    db::Statement header(
        c,
        "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, SZAMLASZAM,"
        " SZAMLAKELT, TELJKELT, AFAKELT, AFAHONAP, AFAS, FIZMOD, NETTOFT, BRUTTOFT, UGYFELNEV,"
        " UGYFELIRSZ, UGYFELVARO, UGYFELUTCA) VALUES ('EBN', :bizonylat, 1, 'I', 'N', :ev,"
        " :bizonylat, :kelt, :kelt, :kelt, :honap, 'I', '2', 5000, 6180, 'Alfa Kft.', '1051',"
        " 'Budapest', 'Nádor utca 12.')");
    // A line is 2 pieces at 500, 1000 net. The rate is stored twice, as a code ('27') and as a
    // factor (0.27), and the two must agree.
    db::Statement line(c,
                       "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, MENNYISEG,"
                       " NETTOAR, AFAKULCS, AFASZORZO) VALUES ('EBN', :bizonylat, 1, :tetelsor,"
                       " 2, 500, :afakulcs, :afaszorzo)");
    for (int i = 1; i <= kInvoices; ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "Q%06d", i);
        char date[16];
        // Spreads the invoices over all twelve months. Days stop at 28, so each date exists in any
        // month: invoice 1 falls on .02.02, invoice 12 on .01.13.
        std::snprintf(date, sizeof date, "%s.%02d.%02d", year.c_str(), 1 + i % 12, 1 + i % 28);
        header.setParam("bizonylat", std::string(number));
        header.setParam("ev", year);
        header.setParam("kelt", std::string(date));
        // The first seven characters are year and month, such as 2026.02, the form floorCondition
        // compares.
        header.setParam("honap", std::string(date).substr(0, 7));
        header.execute();
        for (int l = 1; l <= kLines; ++l) {
            line.setParam("bizonylat", std::string(number));
            line.setParam("tetelsor", l * 10);
            // The last line of each invoice takes the 5 % rate, which gives the listing two VAT
            // codes for one invoice.
            line.setParam("afakulcs", std::string(l == kLines ? "5" : "27"));
            line.setParam("afaszorzo", l == kLines ? 0.05 : 0.27);
            line.execute();
        }
    }
    tx.commit();
}

void listYear(benchmark::State& state, const db::ConnectionSettings& s) {
    // Swallows the messages of the computation, so that showing them neither holds up nor adds to
    // the timed run.
    core::MessageSinkInstallation quiet([](const std::string&) {});
    core::Td td;
    td.db1.setSettings(s);
    td.db1.connect();
    // Has to come before the choices are filled, since their first and last month are made from
    // WorkingYear.
    td.SettleWorkingYear();
    td.LoginUserName = "BENCH";
    taxreporting::AfalistaWorkTable work(td);
    taxreporting::AfalistaChoices choices;
    choices.From = td.WorkingYear + ".01";
    choices.To = td.WorkingYear + ".12";
    choices.Types = {"EBN"};
    for (auto _ : state) {
        // Called before each Compute, so that an iteration starts the work table over and does not
        // lean on the one before.
        work.Forget();
        if (!work.Compute(choices)) state.SkipWithError("the listing was not computed");
    }
    db::Statement(td.db1, "DROP TABLE " + work.Name()).execute();
}

void listYearFloor(benchmark::State& state, const db::ConnectionSettings& s,
                   const std::string& year) {
    BareClient c(s.database,
                 {isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait},
                 s.password);
    // Emptying comes first in each iteration; without it the table would grow by 2000 rows a time
    // and later iterations would not be comparable.
    const std::string empty = "DELETE FROM FLOOR_AFALISTA";
    const std::string fill =
        "INSERT INTO FLOOR_AFALISTA SELECT F.TIPUS, F.BIZONYLAT, F.ALAPBIZSZ, F.SZAMLASZAM,"
        " F.TELJKELT, F.SZAMLAKELT, F.AFAKELT, F.UGYFELNEV, F.UGYFELIRSZ, F.UGYFELVARO,"
        " F.UGYFELUTCA, F.STORNOJEL, F.NETTOFT, '27', F.BRUTTOFT - F.NETTOFT, F.BRUTTOFT, F.AFAS,"
        " F.ARFOLYAM, F.ELOLEG, F.MOZGASKOD, F.ELOLEGEK FROM FORGFEJ F" +
        floorCondition(year);
    // One invoice gives two rows: 4000 net with 1080 VAT at 27 %, and 1000 net with 50 VAT at 5 %,
    // so 4000 rows are read in all. VERZIO belongs to the join, as lines belong to one version of
    // a document.
    const std::string sums =
        "SELECT S.TIPUS, S.BIZONYLAT, S.AFAKULCS, SUM(S.MENNYISEG * S.NETTOAR),"
        " SUM(S.MENNYISEG * S.NETTOAR * S.AFASZORZO), S.AFASZORZO FROM FORGSOR S JOIN FORGFEJ F"
        " ON F.TIPUS = S.TIPUS AND F.BIZONYLAT = S.BIZONYLAT AND F.VERZIO = S.VERZIO" +
        floorCondition(year) + " GROUP BY S.TIPUS, S.BIZONYLAT, S.AFAKULCS, S.AFASZORZO";
    // Prepared once before the loop, so the floor times only execution and fetching.
    IStatement* emptyStmt = c.prepare(empty.c_str());
    IStatement* fillStmt = c.prepare(fill.c_str());
    IStatement* sumsStmt = c.prepare(sums.c_str());
    // The same metadata sizes the row buffer and is given to openCursor, so the fetched rows fit
    // the buffer.
    IMessageMetadata* out = sumsStmt->getOutputMetadata(&c.st);
    std::vector<unsigned char> row(out->getMessageLength(&c.st));
    for (auto _ : state) {
        // Delete, fill and sums share one transaction. The cursor lives within it and is therefore
        // closed before the commit.
        ITransaction* t = c.start();
        emptyStmt->execute(&c.st, t, nullptr, nullptr, nullptr, nullptr);
        fillStmt->execute(&c.st, t, nullptr, nullptr, nullptr, nullptr);
        IResultSet* rs = sumsStmt->openCursor(&c.st, t, nullptr, nullptr, out, 0);
        int n = 0;
        while (rs->fetchNext(&c.st, row.data()) == IStatus::RESULT_OK) ++n;
        rs->close(&c.st);
        // Keeps the row count in use, so the compiler cannot discard the counting.
        benchmark::DoNotOptimize(n);
        t->commit(&c.st);
    }
    out->release();
    for (IStatement* stmt : {emptyStmt, fillStmt, sumsStmt}) stmt->free(&c.st);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    test::TempDir folder;
    const auto targets = dbTargets(folder.path(), "bench-vatlisting");
    // Holds the year of each target at the same index as in targets, for the floor, which has no
    // Td to ask.
    std::vector<std::string> years;
    for (const auto& t : targets) {
        prepareDatabase(t.settings);
        db::Connection c;
        c.setSettings(t.settings);
        c.connect();
        years.push_back(workingYear(c));
    }
    // A second loop, because the lambdas keep references into years: adding to the vector after
    // taking them could move its strings and leave the references dangling.
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const auto& t = targets[i];
        const std::string& year = years[i];
        for (int rep = 1; rep <= kRepetitions; ++rep) {
            registerRepetition("VatListingYear", t.name, rep,
                               [&t](benchmark::State& s) { listYear(s, t.settings); });
            registerRepetition(
                "VatListingYearFloor", t.name, rep,
                [&t, &year](benchmark::State& s) { listYearFloor(s, t.settings, year); });
        }
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& t : targets)
        reporter.printMedianRatio(
            "VAT listing of a year (2000 invoices, 10000 lines) / floor " + t.name,
            "VatListingYear/" + t.name, "VatListingYearFloor/" + t.name, kRepetitions);
    // Comes after the last run and the printing, when the benchmarks no longer need the databases.
    dropServerDatabases(targets);
    return 0;
}
