// The audit data export as users wait for it: a year of invoices (2000 invoices of 5 lines)
// selected by date and written into the authority's file. Its floor: the same header and line
// rows read by bare prepared statements of the client API. Measured and floor take turns over
// several repetitions; the median ratio is printed for each target (the embedded engine, and
// the private server when its variables are set).

#include <benchmark/benchmark.h>
#include <firebird/Interface.h>
#include <ibase.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/dat.h"
#include "core/usermessage.h"
#include "platform/db/connection.h"
#include "platform/db/creator.h"
#include "platform/db/statement.h"
#include "taxreporting/navinfo.h"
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
// With kLines this gives the 10,000 lines named in the printed label in main. The label is plain
// text and has to be changed by hand along with these constants.
constexpr int kInvoices = 2000;
constexpr int kLines = 5;

// The rows the export reads, as the floor reads them.
constexpr const char* kFloorInvoices =
    "SELECT F.SZAMLASZAM, F.STORNOJEL, F.TIPUS, F.HELYESBITO, F.SZAMLAKELT, F.TELJKELT,"
    " F.UGYFELADO, F.UGYFELNEV, F.UGYFELIRSZ, F.UGYFELVARO, F.UGYFELKER, F.UGYFELKOZTER,"
    " F.UGYFELUTCA, F.UGYFELKOZJEL, F.UGYFELHSZ, F.UGYFELEP, F.UGYFELLH, F.UGYFELEM,"
    " F.UGYFELAJTO, F.ALAPBIZSZ, F.AFAS, F.FIZHATIDO, F.FIZMOD, F.DEVIZANEM, F.NETTOFT,"
    " F.BRUTTOFT, F.BIZONYLAT, F.VERZIO, F.SORSZAM, F.UGYFELKOD, U.NEV2"
    " FROM FORGFEJ F JOIN SZ_BIZTIP B ON B.KOD = F.TIPUS"
    " LEFT OUTER JOIN UGYFEL U ON U.KOD = F.UGYFELKOD"
    " WHERE B.VEVOI = 'I' AND B.AFAS = 'I' AND F.EV = ? AND F.AKTIV = 'I'"
    " AND F.SZAMLAKELT BETWEEN ? AND ? ORDER BY F.SZAMLAKELT, F.SORSZAM";
// Takes the same three parameters in the same order as kFloorInvoices (year, first date, last
// date), so one binding loop serves both. It repeats the header conditions to fetch only lines of
// the selected invoices, and the outer join keeps a line whose article is not found.
constexpr const char* kFloorLines =
    "SELECT S.TIPUS, S.BIZONYLAT, S.VERZIO, S.TETELSOR, S.ARUNEV, S.ARUKOD, S.MENNYISEG,"
    " S.NETTO, S.NETTOAR, S.AFAKULCS, S.AFA, S.BRUTTO, S.ENGERT, A.KSHKOD, A.M_EGYSEG"
    " FROM FORGSOR S JOIN FORGFEJ F ON F.TIPUS = S.TIPUS AND F.BIZONYLAT = S.BIZONYLAT"
    " AND F.VERZIO = S.VERZIO JOIN SZ_BIZTIP B ON B.KOD = F.TIPUS"
    " LEFT OUTER JOIN ARU A ON A.KOD = S.ARUKOD"
    " WHERE B.VEVOI = 'I' AND B.AFAS = 'I' AND F.EV = ? AND F.AKTIV = 'I'"
    " AND F.SZAMLAKELT BETWEEN ? AND ? ORDER BY S.TIPUS, S.BIZONYLAT, S.VERZIO, S.TETELSOR";

// Used for the seeding and again in main, so the floor asks for the year the invoices were written
// in.
std::string workingYear(db::Connection& c) {
    const std::string year = bench::WorkingYearOf(c);
    return year;
}

// A year of EBN invoices for a demo customer, every line an article with its unit.
void prepareDatabase(const db::ConnectionSettings& s) {
    db::createReferenceDatabase(s, true);
    db::Connection c;
    c.setSettings(s);
    c.connect();
    const std::string year = workingYear(c);
    db::Transaction tx(c);
    // Every invoice line refers to this one article, and the floor's line query takes KSHKOD and
    // M_EGYSEG from it through the join.
    db::Statement(
        c, "INSERT INTO ARU (KOD, NEV, KSHKOD, M_EGYSEG) VALUES ('QA1', 'Csavar', '7318', 'db')")
        .execute();
    // The totals are constants that fit kLines = 5: five lines of 1000 net and 1270 gross make
    // 5000 and 6350. Another line count needs other totals here. The number and the date are each
    // bound once and fill several columns.
    db::Statement header(
        c,
        "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, SZAMLASZAM,"
        " SORSZAM, SZAMLAKELT, TELJKELT, FIZHATIDO, AFAS, FIZMOD, DEVIZANEM, NETTOFT, BRUTTOFT,"
        " UGYFELNEV, UGYFELADO, UGYFELIRSZ, UGYFELVARO, UGYFELKOZTER, UGYFELKOZJEL, UGYFELHSZ)"
        " VALUES ('EBN', :bizonylat, 1, 'I', 'N', :ev, :bizonylat, :sorszam, :kelt, :kelt,"
        " :kelt, 'I', '3', 'HUF', 5000, 6350, 'Alfa Kft.', '11111111-2-41', '1051', 'Budapest',"
        " 'Nádor', 'utca', '12')");
    db::Statement line(c,
                       "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, ARUKOD, ARUNEV,"
                       " MENNYISEG, NETTOAR, NETTO, AFAKULCS, AFA, BRUTTO, ENGERT) VALUES ('EBN',"
                       " :bizonylat, 1, :tetelsor, 'QA1', 'Csavar', 2, 500, 1000, '27', 270, 1270,"
                       " 0)");
    for (int i = 1; i <= kInvoices; ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "Q%06d", i);
        char date[16];
        // The day stays between 1 and 28, so it is valid in every month, February included.
        // Invoice 30 gets month 1 + 30 % 12 = 7 and day 1 + 30 % 28 = 3. Dates therefore do not
        // rise with the invoice number, and the floor's ORDER BY on the date has rows to
        // rearrange.
        std::snprintf(date, sizeof date, "%s.%02d.%02d", year.c_str(), 1 + i % 12, 1 + i % 28);
        header.setParam("bizonylat", std::string(number));
        header.setParam("ev", year);
        header.setParam("sorszam", i);
        header.setParam("kelt", std::string(date));
        header.execute();
        for (int l = 1; l <= kLines; ++l) {
            line.setParam("bizonylat", std::string(number));
            line.setParam("tetelsor", l * 10);
            line.execute();
        }
    }
    tx.commit();
}

void exportYear(benchmark::State& state, const db::ConnectionSettings& s, const std::string& file) {
    // Swallows the messages shown during the export. It is a named object because the sink has to
    // stay installed for the whole loop.
    core::MessageSinkInstallation quiet([](const std::string&) {});
    core::Td td;
    td.db1.setSettings(s);
    td.db1.connect();
    // Has to come before the loop, where the date range of each request is built from WorkingYear.
    td.SettleWorkingYear();
    for (auto _ : state) {
        taxreporting::NavinfoRequest request;
        request.ByDate = true;
        request.DateFrom = td.WorkingYear + ".01.01";
        request.DateTo = td.WorkingYear + ".12.31";
        // Selecting and writing are both inside the timed loop, the result of the first being
        // handed to the second. Each iteration writes to the same path, and an outcome other than
        // Written marks the run as an error, so that it does not count as a plain timing.
        const taxreporting::NavinfoSearch search = taxreporting::keressClick(td, request);
        if (taxreporting::mentesgombClick(td, search, file) !=
            taxreporting::NavinfoOutcome::Written)
            state.SkipWithError("the export wrote no file");
    }
}

// A bare select with three text parameters, fetched to the end.
struct BareSelect {
    // Prepares the statement, then replaces the described type of each of its three parameters
    // with text of at most 40 bytes. That lets set() pass the year and the dates as strings and
    // leaves the conversion to the engine. The statement must have at least three parameters.
    BareSelect(BareClient& c, const char* sql) : st(c.st), stmt(c.prepare(sql)) {
        IMessageMetadata* in = stmt->getInputMetadata(&st);
        IMetadataBuilder* b = in->getBuilder(&st);
        for (unsigned i = 0; i < 3; ++i) {
            b->setType(&st, i, SQL_VARYING);
            b->setCharSet(&st, i, 4);
            b->setLength(&st, i, 40);
        }
        meta = b->getMetadata(&st);
        b->release();
        in->release();
        // The buffer can be sized only now, since the message length and the offsets follow from
        // the overridden types and not from the ones the statement described.
        buffer.resize(meta->getMessageLength(&st));
        // A zero indicator means the parameter is not null. It is written once here because set()
        // touches only the value.
        for (unsigned k = 0; k < 3; ++k)
            *reinterpret_cast<short*>(buffer.data() + meta->getNullOffset(&st, k)) = 0;
    }
    // Uses the client's status object, so a BareSelect has to be destroyed before its BareClient.
    // Declaring it after the client, as exportYearFloor does, gives that order.
    ~BareSelect() {
        meta->release();
        stmt->free(&st);
    }
    // Writes a varying text as the engine lays it out: a two-byte length, then the bytes without a
    // terminator. The length is not checked here, so the caller must keep v within the 40 bytes
    // declared in the constructor; the values used are a year and dates such as year + ".12.31".
    void set(unsigned i, const std::string& v) {
        const auto len = static_cast<unsigned short>(v.size());
        std::memcpy(buffer.data() + meta->getOffset(&st, i), &len, 2);
        std::memcpy(buffer.data() + meta->getOffset(&st, i) + 2, v.data(), v.size());
    }
    // Reads every row into the same buffer in the statement's own output format and only counts
    // them; no column is decoded. The transaction belongs to the caller, and the cursor is closed
    // before returning so that the caller can commit.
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
    // Holds the bound values between executions, so they are set once and reused by every
    // fetchAll().
    std::vector<unsigned char> buffer;
};

void exportYearFloor(benchmark::State& state, const db::ConnectionSettings& s,
                     const std::string& year) {
    BareClient c(s.database, {isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version},
                 s.password);
    BareSelect invoices(c, kFloorInvoices);
    BareSelect lines(c, kFloorLines);
    // Pointers, so that set() fills the two objects themselves and not copies sharing their
    // handles. Binding, like preparing, happens before the timed loop.
    for (BareSelect* q : {&invoices, &lines}) {
        q->set(0, year);
        q->set(1, year + ".01.01");
        q->set(2, year + ".12.31");
    }
    for (auto _ : state) {
        // Both selects run in one read-only transaction per iteration, so its start and commit are
        // part of the floor's time.
        ITransaction* t = c.start();
        benchmark::DoNotOptimize(invoices.fetchAll(t));
        benchmark::DoNotOptimize(lines.fetchAll(t));
        t->commit(&c.st);
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    test::TempDir folder;
    const auto targets = dbTargets(folder.path(), "bench-auditexport");
    // Filled in the order of targets, so years[i] belongs to targets[i]. It is complete before the
    // lambdas below take references into it; a later push_back could move the strings.
    std::vector<std::string> years;
    for (const auto& t : targets) {
        prepareDatabase(t.settings);
        db::Connection c;
        c.setSettings(t.settings);
        c.connect();
        years.push_back(workingYear(c));
    }
    // One path serves all targets and repetitions. The string, like years and targets, is captured
    // by reference and has to outlive RunSpecifiedBenchmarks.
    const std::string file = (folder.path() / "export.xml").string();
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const auto& t = targets[i];
        const std::string& year = years[i];
        for (int rep = 1; rep <= kRepetitions; ++rep) {
            registerRepetition("AuditExportYear", t.name, rep, [&t, &file](benchmark::State& s) {
                exportYear(s, t.settings, file);
            });
            registerRepetition(
                "AuditExportYearFloor", t.name, rep,
                [&t, &year](benchmark::State& s) { exportYearFloor(s, t.settings, year); });
        }
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The two names repeat those given to registerRepetition, joined to the target's name by a
    // slash; renaming a benchmark means changing both places.
    for (const auto& t : targets)
        reporter.printMedianRatio(
            "Audit export of a year (2000 invoices, 10000 lines) / floor " + t.name,
            "AuditExportYear/" + t.name, "AuditExportYearFloor/" + t.name, kRepetitions);
    // Comes last, when the connections opened by the benchmark functions and by the preparation
    // loop have gone out of scope.
    dropServerDatabases(targets);
    return 0;
}
