// Receiving a change script of 100 000 master-data lines from another site: every line parsed,
// its columns checked, run with bound values and committed by itself, as a receipt does.
// Against the floor: the same statement prepared once through the bare client and executed
// 100 000 times with the values bound, each in a transaction of its own. Measured and floor
// take turns over several repetitions; the median ratio is printed for each target (the
// embedded engine, and the private server when its variables are set).

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "exchange/torzsimport.h"
#include "platform/db/connection.h"
#include "platform/db/creator.h"
#include "platform/text/codepage.h"
#include "tempdir.h"
#include "testdb.h"

#include "bareclient.h"
#include "dbtargets.h"
#include "ratioreporter.h"

using namespace zerib;
using namespace Firebird;

namespace {

constexpr int kLines = 100000;
// The 100 000 lines go round 1000 codes, so each customer is written 100 times and nearly all
// lines are updates of an existing row.
constexpr int kCustomers = 1000;
constexpr int kRepetitions = 3;

std::string code(int i) {
    return "V" + std::to_string(1000000 + i % kCustomers).substr(1);
}
std::string name(int i) {
    return "Ügyfél " + std::to_string(i);
}
std::string limit(int i) {
    return std::to_string(i % 997) + ".50";
}

// The uneven spacing, mixed case and trailing blanks give the parser something to work on. The
// text is built in UTF-8 and converted once as a whole.
void writeScript(const std::string& path) {
    std::string text;
    for (int i = 0; i < kLines; ++i)
        text += "update or insert into UGYFEL (KOD,NEV , HITELKERET ) Values ( '" + code(i) +
                "','" + name(i) + "'," + limit(i) + " ); \r\n";
    // Binary mode keeps the CR LF pairs as written on any platform. The stream is a temporary, so
    // the file is flushed and closed when this statement ends, before a receipt opens it.
    std::ofstream(path, std::ios::binary) << text::fromUtf8(text, text::CodePage::Windows1250);
}

void receive(benchmark::State& state, const db::ConnectionSettings& s, const std::string& path) {
    core::Td td;
    td.db1.setSettings(s);
    td.db1.connect();
    td.WorkingYear = "2026";
    core::Td::OpenQueryParams(td.q_ceg, {"mikortol"}, false, {core::TodayText()});
    // Answers any question with choice 0 at once, so that a run cannot stop to wait for a user. It
    // stays installed for the whole loop.
    core::ChoiceAskerInstallation yes(
        [](const std::string&, int, const core::TmsgButtons&) { return 0; });
    for (auto _ : state) {
        const exchange::TorzsimportResult r = exchange::ImportChangeScript(td, path, text::now());
        // A receipt that misses or refuses lines does less work than the floor, so its time must
        // not enter the ratio.
        if (r.lines != kLines || r.rejected != 0) state.SkipWithError("lines were rejected");
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void floor(benchmark::State& state, const db::ConnectionSettings& s) {
    BareClient c(s.database,
                 {isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait},
                 s.password);
    auto& st = c.st;
    IStatement* stmt =
        c.prepare("UPDATE OR INSERT INTO UGYFEL (KOD, NEV, HITELKERET) VALUES (?, ?, ?)");
    IMessageMetadata* in = stmt->getInputMetadata(&st);
    IMetadataBuilder* b = in->getBuilder(&st);
    // Describes all three inputs as VARCHAR, the credit limit too, so the engine turns its text
    // into a number on execution.
    for (unsigned k = 0; k < 3; ++k) {
        b->setType(&st, k, SQL_VARYING);
        b->setCharSet(&st, k, 4);
        b->setLength(&st, k, 256);
    }
    IMessageMetadata* meta = b->getMetadata(&st);
    // One message buffer serves all executions; its size and the offsets below come from the same
    // metadata.
    std::vector<unsigned char> buf(meta->getMessageLength(&st));
    for (auto _ : state) {
        for (int i = 0; i < kLines; ++i) {
            const std::string values[] = {code(i), name(i), limit(i)};
            for (unsigned k = 0; k < 3; ++k) {
                auto len = static_cast<unsigned short>(values[k].size());
                // A VARYING field is a two-byte length followed by the characters, with no
                // terminator. The longest value here is a name of 14 bytes, well within the 256
                // declared. A null flag of 0 means that a value is present.
                std::memcpy(buf.data() + meta->getOffset(&st, k), &len, 2);
                std::memcpy(buf.data() + meta->getOffset(&st, k) + 2, values[k].data(), len);
                *reinterpret_cast<short*>(buf.data() + meta->getNullOffset(&st, k)) = 0;
            }
            // A transaction for each line matches the receipt, which commits line by line; one
            // commit for all would make the floor far cheaper. A successful commit also frees the
            // transaction object.
            ITransaction* t = c.start();
            stmt->execute(&st, t, meta, buf.data(), nullptr, nullptr);
            t->commit(&st);
        }
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    meta->release();
    b->release();
    in->release();
    stmt->free(&st);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    test::TempDir folder;
    // Written once and read by the receipts of all targets. The lambdas refer to this string, so
    // it has to live until the benchmarks have run.
    const std::string script = (folder / "EXPORT.SQL").string();
    writeScript(script);
    const auto targets = dbTargets(folder.path(), "bench-torzsimport");
    for (const auto& t : targets) db::createReferenceDatabase(t.settings, true);
    for (const auto& t : targets)
        for (int rep = 1; rep <= kRepetitions; ++rep) {
            registerRepetition("Torzsimport", t.name, rep, [&t, &script](benchmark::State& s) {
                receive(s, t.settings, script);
            });
            registerRepetition("Floor", t.name, rep,
                               [&t](benchmark::State& s) { floor(s, t.settings); });
        }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& t : targets)
        reporter.printMedianRatio("Receipt of a 100 000-line change script / floor " + t.name,
                                  "Torzsimport/" + t.name, "Floor/" + t.name, kRepetitions);
    dropServerDatabases(targets);
    benchmark::Shutdown();
    return 0;
}
