// Series invoicing of 200 contract invoices of five lines: the drafts prepared (numbers drawn,
// headers and lines copied, each draft in its own transaction) and finalised (final numbers,
// the re-key, the series row, each invoice in its own transaction), printing off. Against the
// floor: through the bare client API, each statement prepared once, the same 400 transactions
// with the same rows: per draft the number drawn from its counter, the header and its five
// lines written, committed; per invoice the number drawn, the draft re-keyed (its lines follow
// it), committed. A run that commits every invoice waits for the engine once per commit, so a
// floor committing once would not be the same work. Not in the floor: reading the prototypes
// and the customers, the VAT code and payment-rounding look-ups and the series row's check,
// which the run does per invoice. After each run the invoices and counters are put back
// outside the timing. Measured and floor take turns; the median ratio is printed for each
// target.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bareclient.h"
#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "dbtargets.h"
#include "documents/sorozat.h"
#include "platform/db/creator.h"
#include "platform/db/statement.h"
#include "ratioreporter.h"

using namespace zerib;
using namespace Firebird;

namespace {

constexpr int kInvoices = 200;
constexpr int kLines = 5;
constexpr int kRepetitions = 5;
const char* const kCustomers[] = {"V000001", "V000002", "V000003", "S000002"};

void prepareDatabase(const db::ConnectionSettings& s) {
    db::createReferenceDatabase(s, true);
    db::Connection c;
    c.setSettings(s);
    c.connect();
    db::Transaction store(c);
    db::Statement(c, "update UGYFEL set SZERZTOL = '2026.01.01', SZPELDANY = 1").execute();
    db::Statement(c, "insert into SOROZAT (KOD, NEV, AKTIV) values (7, '2026 május', 'I')")
        .execute();
    db::Statement header(c,
                         "insert into FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, "
                         "RAKTAR, EV, TELJKELT, BIZKELT, AFAKELT, SZAMLAKELT, FIZHATIDO, FIZMOD, "
                         "DEVIZANEM, UGYFELKOD, UGYFELNEV, NETTOFT, NETTOERT, BRUTTO, BRUTTOFT, "
                         "BRUTTOERT, PROJECT) values ('EBN', :bizonylat, 1, 'I', 'N', '1', "
                         "'2026', '2026.05.31', '2026.05.31', '2026.05.31', '2026.05.31', "
                         "'2026.06.08', '2', 'HUF', :ugyfel, 'Ügyfél', 5000, 5000, 6350, 6350, "
                         "6350, 7)");
    db::Statement line(c,
                       "insert into FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
                       "MENNYISEG, NETTOAR, AFAKULCS, AFASZORZO, NETTO, AFA, BRUTTO, AKTIV, "
                       "ATAD) values ('EBN', :bizonylat, 1, :tetelsor, '1', 'S001', 1, 1000, "
                       "'27', 0.27, 1000, 270, 1270, 'I', 1)");
    for (int i = 0; i < kInvoices; ++i) {
        const std::string number = "P" + std::to_string(1000 + i);
        header.setParam("bizonylat", number);
        header.setParam("ugyfel", kCustomers[i % 4]);
        header.execute();
        for (int l = 1; l <= kLines; ++l) {
            line.setParam("bizonylat", number);
            line.setParam("tetelsor", l);
            line.execute();
        }
    }
    store.commit();
}

// Takes the run's invoices and series row away and the counters back.
void undoRun(db::Connection& c) {
    db::Transaction t(c);
    for (const char* sql :
         {"delete from FORGSOR where BIZONYLAT in (select BIZONYLAT from FORGFEJ where PROJECT "
          "= 8) or TIPUS = 'EB0' or BIZONYLAT starting with 'F'",
          "delete from FORGFEJ where PROJECT = 8 or TIPUS = 'EB0' or BIZONYLAT starting with 'F'",
          "delete from SOROZAT where KOD = 8", "update SORSZAM set UTOLSO = 0"})
        db::Statement(c, sql).execute();
    t.commit();
}

void series(benchmark::State& state, const db::ConnectionSettings& s) {
    core::Td td;
    td.db1.setSettings(s);
    td.db1.connect();
    td.LoginUserCode = "ADM";
    td.WorkingYear = "2026";
    td.SiteCode = "01";
    td.DocNumberWidth = 7;
    core::Td::OpenQueryParams(td.q_ceg, {"mikortol"}, false, {core::TodayText()});
    core::Td::ReopenQuery(td.q_sz_thely);
    td.q_sz_thely.Locate("KOD", std::string("01"));
    const core::ChoiceAskerInstallation yes(
        [](const std::string&, int, const core::TmsgButtons&) { return 0; });
    documents::SeriesRun run;
    run.baseSeries = 7;
    run.newSeriesCode = 8;
    run.seriesName = "2026 június";
    run.periodStart = "2026.06.01";
    run.periodEnd = "2026.06.30";
    run.performanceDate = "2026.06.30";
    run.invoiceDate = "2026.07.01";
    run.addNewCustomers = false;
    db::Query drafts(td.db1, "q_proto");
    for (auto _ : state) {
        const auto list = documents::LoadSeriesPrototypes(td, 7, run.periodStart, run.periodEnd);
        const auto prepared = documents::PrepareSeriesDrafts(td, run, list);
        const auto done = documents::FinalizeSeriesDrafts(td, run, drafts, false);
        state.PauseTiming();
        if (prepared.drafts != kInvoices || static_cast<int>(done.invoices.size()) != kInvoices)
            state.SkipWithError("the run did not finalise every draft");
        drafts.Close();
        undoRun(td.db1);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kInvoices);
}

// Every parameter as text, which the engine converts to the column's type.
struct TextMessage {
    TextMessage(BareClient& c, IStatement* stmt) : st(c.st) {
        IMessageMetadata* in = stmt->getInputMetadata(&st);
        IMetadataBuilder* b = in->getBuilder(&st);
        for (unsigned i = 0; i < in->getCount(&st); ++i) {
            b->setType(&st, i, SQL_VARYING);
            b->setCharSet(&st, i, 4);
            b->setLength(&st, i, 64);
        }
        meta = b->getMetadata(&st);
        buf.assign(meta->getMessageLength(&st), 0);
        b->release();
        in->release();
    }
    ~TextMessage() { meta->release(); }
    void set(unsigned index, const std::string& text) {
        const auto len = static_cast<unsigned short>(text.size());
        std::memcpy(buf.data() + meta->getOffset(&st, index), &len, 2);
        std::memcpy(buf.data() + meta->getOffset(&st, index) + 2, text.data(), text.size());
        *reinterpret_cast<short*>(buf.data() + meta->getNullOffset(&st, index)) = 0;
    }
    void run(IStatement* stmt, ITransaction* t, const std::vector<std::string>& values) {
        for (unsigned i = 0; i < values.size(); ++i) set(i, values[i]);
        stmt->execute(&st, t, meta, buf.data(), nullptr, nullptr);
    }
    ThrowStatusWrapper& st;
    IMessageMetadata* meta = nullptr;
    std::vector<unsigned char> buf;
};

// The counter of a document type, as the run draws its numbers from it.
std::string counterOf(db::Connection& c, const char* type) {
    db::Statement s(c, "select SORSZAM from SZ_BIZTIP where KOD = :kod");
    s.setParam("kod", std::string(type));
    s.open();
    return s.fetch() ? s.value(0).asString() : std::string();
}

void floor(benchmark::State& state, const db::ConnectionSettings& s) {
    db::Connection undo;
    undo.setSettings(s);
    undo.connect();
    const std::string draftCounter = counterOf(undo, "EB0");
    const std::string finalCounter = counterOf(undo, "EBN");
    BareClient c(s.database,
                 {isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait},
                 s.password);
    IStatement* counter = c.prepare(
        "update SORSZAM set UTOLSO = UTOLSO + 1 where FAJTA = ? and EV = '2026' and "
        "TELEPHELY = '01'");
    IStatement* header = c.prepare(
        "insert into FORGFEJ (TIPUS, BIZONYLAT, SZAMLASZAM, VERZIO, AKTIV, STORNOJEL, RAKTAR, "
        "EV, TELJKELT, AFAKELT, SZAMLAKELT, FIZHATIDO, FIZMOD, DEVIZANEM, UGYFELKOD, UGYFELNEV, "
        "NETTOFT, NETTOERT, BRUTTO, BRUTTOFT, BRUTTOERT, PROJECT, JUZER, ELSZTOL, ELSZIG) values "
        "('EB0', ?, ?, 1, 'I', 'N', 'EBN', '2026', ?, ?, ?, ?, '2', 'HUF', ?, 'Ügyfél', ?, ?, ?, "
        "?, ?, 8, 'ADM', ?, ?)");
    IStatement* line = c.prepare(
        "insert into FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, MENNYISEG, "
        "NETTOAR, AFAKULCS, AFASZORZO, NETTO, AFA, BRUTTO, AKTIV, ATAD) values ('EB0', ?, 1, ?, "
        "'1', 'S001', ?, 1000, '27', 0.27, 1000, 270, 1270, 'I', 0)");
    IStatement* rekey = c.prepare(
        "update FORGFEJ set TIPUS = 'EBN', BIZONYLAT = ?, SZAMLASZAM = ?, VERZIO = 1, SORSZAM = "
        "? where TIPUS = 'EB0' and BIZONYLAT = ? and VERZIO = 1");
    TextMessage draw(c, counter), h(c, header), l(c, line), r(c, rekey);
    for (auto _ : state) {
        for (int i = 0; i < kInvoices; ++i) {
            ITransaction* t = c.start();
            draw.run(counter, t, {draftCounter});
            const std::string draft = "D" + std::to_string(100000 + i);
            h.run(header, t,
                  {draft, draft, "2026.06.30", "2026.06.30", "2026.07.01", "2026.07.09",
                   kCustomers[i % 4], "5000", "5000", "6350", "6350", "6350", "2026.06.01",
                   "2026.06.30"});
            for (int n = 1; n <= kLines; ++n) l.run(line, t, {draft, std::to_string(n), "1"});
            t->commit(&c.st);
        }
        for (int i = 0; i < kInvoices; ++i) {
            ITransaction* t = c.start();
            draw.run(counter, t, {finalCounter});
            const std::string invoice = "F" + std::to_string(100000 + i);
            r.run(rekey, t,
                  {invoice, invoice, std::to_string(i + 1), "D" + std::to_string(100000 + i)});
            t->commit(&c.st);
        }
        state.PauseTiming();
        undoRun(undo);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kInvoices);
    for (IStatement* stmt : {counter, header, line, rekey}) stmt->free(&c.st);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    test::TempDir folder;
    const auto targets = dbTargets(folder.path(), "bench-series");
    for (const auto& t : targets) prepareDatabase(t.settings);
    for (const auto& t : targets)
        for (int rep = 1; rep <= kRepetitions; ++rep) {
            registerRepetition("SeriesInvoicing", t.name, rep,
                               [&t](benchmark::State& s) { series(s, t.settings); });
            registerRepetition("Floor", t.name, rep,
                               [&t](benchmark::State& s) { floor(s, t.settings); });
        }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& t : targets)
        reporter.printMedianRatio("Series invoicing of 200 five-line invoices / floor " + t.name,
                                  "SeriesInvoicing/" + t.name, "Floor/" + t.name, kRepetitions);
    dropServerDatabases(targets);
    benchmark::Shutdown();
    return 0;
}
