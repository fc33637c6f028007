// Cancelling a stored 500-line sales invoice by its storno (the header, line and end-value
// copies, the 'X' marks and the posting of every storno line back into the book stock, in one
// transaction), against the floor: the same reads and writes as plain prepared statements in
// one transaction. Silent, under a given number, so that neither draws from a counter. After
// each run the storno is taken away again outside the timing, so every run cancels the same
// document. Measured and floor take turns over several repetitions; the median ratio is
// printed for each target (the embedded engine, and the private server when its variables are
// set).

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/dat.h"
#include "core/doclock.h"
#include "core/storno.h"
#include "platform/db/connection.h"
#include "platform/db/creator.h"
#include "platform/db/statement.h"
#include "testdb.h"

#include "dbtargets.h"
#include "ratioreporter.h"

using namespace zerib;

namespace {

// Sets the size of the invoice and the item count of both benchmarks.
constexpr int kLines = 500;
constexpr int kRepetitions = 5;
// prepareDatabase and undoStorno spell this type and the number below out in their SQL, so a
// change here must be made there as well.
constexpr const char* kType = "EBN";
constexpr const char* kNumber = "B000500";
// The same number serves each run, which works only because undoStorno removes the document before
// the next one.
constexpr const char* kStornoNumber = "S000500";
const char* const kArticles[] = {"A001", "A002", "B001", "B002", "K001"};

// The floor's line query and line insert both use this list, and values are copied between them by
// position. Columns must be parted by exactly one comma and one space, also where two literals
// join, because paramsOf turns each space into the start of a parameter.
constexpr const char* kLineColumns =
    "TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, MENNYISEG, INPUTAR, ENGEDMENY, ENGERT, "
    "NETTOAR, ATLAGAR, AFAKULCS, AFASZORZO, NETTO, AFA, BRUTTO, KTSGKOD, KTSGHELY, ARUNEV, AKTIV, "
    "ARUNEV2, EAN, PARUKOD, HELYESBITO, ATAD, EREDET_TIP, EREDET_BIZ, EREDET_VER";

// The invoice: 500 lines over five articles of warehouse 1, one to three pieces each, and one
// end-value item.
void prepareDatabase(const db::ConnectionSettings& s) {
    db::createReferenceDatabase(s, true);
    db::Connection c;
    c.setSettings(s);
    c.connect();
    db::Transaction store(c);
    db::Statement(c,
                  "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, BIZKELT, "
                  "TELJKELT, AFAKELT, SZAMLAKELT, FIZMOD, UGYFELKOD, UGYFELNEV, BRUTTO) VALUES "
                  "('EBN', 'B000500', 1, 'I', 'N', '2026', '2026.03.01', '2026.03.01', "
                  "'2026.03.01', '2026.03.01', '2', 'V001', 'Vevő Kft.', 1000000)")
        .execute();
    db::Statement line(c,
                       "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
                       "ARUNEV, MENNYISEG, NETTOAR, AFAKULCS, AFASZORZO, NETTO, AFA, BRUTTO, "
                       "AKTIV) VALUES ('EBN', 'B000500', 1, :tetelsor, '1', :arukod, 'áru', "
                       ":mennyiseg, :nettoar, '27', 0.27, :netto, :afa, :brutto, 'I')");
    for (int i = 1; i <= kLines; ++i) {
        const double quantity = 1 + i % 3, price = 1000 + i;
        line.setParam("tetelsor", i);
        line.setParam("arukod", kArticles[i % 5]);
        line.setParam("mennyiseg", quantity);
        line.setParam("nettoar", price);
        line.setParam("netto", quantity * price);
        line.setParam("afa", quantity * price * 0.27);
        line.setParam("brutto", quantity * price * 1.27);
        line.execute();
    }
    // Gives the copying of end-value items a row to work on in both benchmarks.
    db::Statement(c,
                  "INSERT INTO FORGVEG (TIPUS, BIZONYLAT, VERZIO, KOD, ERTEK, FTERTEK) VALUES "
                  "('EBN', 'B000500', 1, 'KK', 500, 500)")
        .execute();
    // The benchmarks read the invoice through other connections, which see it only once it is
    // committed.
    store.commit();
}

// ":A, :B" for "A, B".
std::string paramsOf(std::string_view columns) {
    // The leading colon serves the first name; after that each space becomes " :" and any other
    // character is copied. So "TIPUS, VERZIO" gives ":TIPUS, :VERZIO", while a doubled space would
    // leave a stray colon.
    std::string params = ":";
    for (char c : columns) params += c == ' ' ? std::string(" :") : std::string(1, c);
    return params;
}

// Takes the storno away and the cancelled document back to unmarked.
void undoStorno(core::Td& td) {
    core::DeleteDocumentVersion(td, kType, kStornoNumber, 1);
    // Clears both marks that cancelling leaves on the invoice, the 'X' and the storno's number, so
    // that the next run finds it uncancelled.
    db::Statement(td.db1,
                  "UPDATE FORGFEJ SET STORNOJEL = 'N', STORNOBIZ = NULL WHERE TIPUS = 'EBN' AND "
                  "BIZONYLAT = 'B000500'")
        .execute();
}

void storno(benchmark::State& state, const db::ConnectionSettings& s) {
    core::Td td;
    td.db1.setSettings(s);
    td.db1.connect();
    td.LoginUserCode = "ADM";
    // The same year as the invoice's EV and dates.
    td.WorkingYear = "2026";
    for (auto _ : state) {
        // Fresh in each iteration, so a number left from the run before cannot pass the check
        // below.
        std::string number;
        core::StornoDocument(td, kType, kNumber, nullptr, core::StornoQuestion::Silent,
                             kStornoNumber, core::StornoPeriodCheck::Skip, 1, number);
        // The clock stops before the check and the undo, so neither counts towards the storno's
        // time.
        state.PauseTiming();
        // SkipWithError marks the benchmark as failed but does not leave the loop body, so the
        // undo and the resumed clock still follow.
        if (number != kStornoNumber) state.SkipWithError("the storno was not made");
        undoStorno(td);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

// The same rows through plain prepared statements: the header read and copied, every line
// read and copied, the end-value item copied, the marks, and each storno line posted as a
// sale's opposite (the line, the locked stock row, the article's kind read; the row and the
// line's cost written).
void floor(benchmark::State& state, const db::ConnectionSettings& s) {
    // The clean-up needs a Td, which the floor's plain connection does not have. Working over a
    // second connection, it can see the storno only after the floor has committed it.
    core::Td undo;
    undo.db1.setSettings(s);
    undo.db1.connect();
    db::Connection c;
    c.setSettings(s);
    c.connect();
    db::Statement readHeader(c,
                             "Select * From FORGFEJ Where TIPUS = :tipus and BIZONYLAT = "
                             ":bizonylat and VERZIO = 1");
    db::Statement writeHeader(
        c,
        "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, ALAPBIZSZ, EV, BIZKELT, "
        "TELJKELT, AFAKELT, SZAMLAKELT, FIZMOD, UGYFELKOD, UGYFELNEV, BRUTTO, NYOMTPELD, JUZER) "
        "VALUES (:tipus, :bizonylat, 1, 'I', 'S', :alapbizsz, :ev, :bizkelt, :teljkelt, "
        ":afakelt, :szamlakelt, :fizmod, :ugyfelkod, :ugyfelnev, :brutto, 1, 'ADM')");
    db::Statement readLines(c, std::string("Select ") + kLineColumns +
                                   " From FORGSOR Where TIPUS = :tipus and BIZONYLAT = "
                                   ":bizonylat and VERZIO = 1 Order By TETELSOR");
    // Built from the same list as the query above, so parameter i here is column i there.
    db::Statement writeLine(c, std::string("INSERT INTO FORGSOR (") + kLineColumns + ") VALUES (" +
                                   paramsOf(kLineColumns) + ")");
    // The server copies the items itself in one statement; no row passes through the client.
    db::Statement copyItems(c,
                            "INSERT INTO FORGVEG (TIPUS, BIZONYLAT, VERZIO, KOD, ERTEK, FTERTEK) "
                            "SELECT TIPUS, :storno, 1, KOD, ERTEK, FTERTEK FROM FORGVEG WHERE "
                            "TIPUS = :tipus AND BIZONYLAT = :bizonylat AND VERZIO = 1");
    db::Statement mark(c,
                       "Update Forgfej Set stornobiz = :stornobiz, stornojel = 'X' Where tipus "
                       "= :tipus and bizonylat = :bizonylat");
    db::Statement postedLine(c,
                             "Select * From FORGSOR Where TIPUS = :tipus and BIZONYLAT = "
                             ":bizonylat and VERZIO = 1 and TETELSOR = :tetelsor");
    // The lock holds the stock row from this read to the end of the transaction, so no other
    // transaction can change it between the reading and the writing back of the new amounts.
    db::Statement row(c,
                      "Select * From KESZLET Where Arukod = :arukod and raktar = :raktar With "
                      "Lock");
    db::Statement kind(c,
                       "Select SZ_JELLEG.* From ARU, SZ_JELLEG Where ARU.KOD = :arukod and "
                       "SZ_JELLEG.KOD = ARU.JELLEG");
    db::Statement writeRow(c,
                           "Update KESZLET Set ZAROMENNY = :zaromenny, ZAROERT = :zaroert, "
                           "ATLAGAR = :atlagar, ELADMENNY = :eladmenny, ELADERT = :eladert Where "
                           "RAKTAR = :raktar and ARUKOD = :arukod");
    db::Statement writeCost(c,
                            "Update FORGSOR Set ATLAGAR = :atlagar, NETTOAR = :nettoar Where "
                            "TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO = 1 and "
                            "TETELSOR = :tetelsor");
    for (auto _ : state) {
        {
            // The inner block ends the transaction object before the undo starts on the other
            // connection.
            db::Transaction t(c);
            readHeader.setParam("tipus", kType);
            readHeader.setParam("bizonylat", kNumber);
            readHeader.open();
            readHeader.fetch();
            // Each name serves twice, as the column to read and as the parameter to fill, so the
            // insert's parameters have to be named after their columns. The values are taken while
            // the query is still open.
            for (const char* column : {"EV", "TELJKELT", "AFAKELT", "SZAMLAKELT", "FIZMOD",
                                       "UGYFELKOD", "UGYFELNEV", "BRUTTO"})
                writeHeader.setParam(column, readHeader.value(column));
            readHeader.close();
            writeHeader.setParam("tipus", kType);
            writeHeader.setParam("bizonylat", kStornoNumber);
            writeHeader.setParam("alapbizsz", kNumber);
            // The storno carries its own date, a day after the invoice's 2026.03.01; the other
            // dates are taken over from the invoice.
            writeHeader.setParam("bizkelt", "2026.03.02");
            writeHeader.execute();

            readLines.setParam("tipus", kType);
            readLines.setParam("bizonylat", kNumber);
            readLines.open();
            // Collected while copying, so that posting can begin as a second pass once all the
            // lines, the items and the marks are written.
            std::vector<int> lineNumbers;
            while (readLines.fetch()) {
                for (std::size_t i = 0; i < readLines.row().size(); ++i)
                    writeLine.setParam(i, readLines.value(i));
                // Must come after the positional copy, which has just filled in the invoice's own
                // number. Without it the line would be written under the invoice again instead of
                // the storno.
                writeLine.setParam("BIZONYLAT", kStornoNumber);
                writeLine.setParam("ATAD", 0);
                writeLine.execute();
                lineNumbers.push_back(static_cast<int>(readLines.value("TETELSOR").asInteger()));
            }
            copyItems.setParam("storno", kStornoNumber);
            copyItems.setParam("tipus", kType);
            copyItems.setParam("bizonylat", kNumber);
            copyItems.execute();
            mark.setParam("stornobiz", kStornoNumber);
            mark.setParam("tipus", kType);
            mark.setParam("bizonylat", kNumber);
            mark.execute();

            // Each line is read back from the storno rather than kept from the copying, so the
            // floor pays for that read too.
            for (int lineNo : lineNumbers) {
                postedLine.setParam("tipus", kType);
                postedLine.setParam("bizonylat", kStornoNumber);
                postedLine.setParam("tetelsor", lineNo);
                postedLine.open();
                postedLine.fetch();
                const std::string article = postedLine.value("ARUKOD").asString();
                const std::string warehouse = postedLine.value("RAKTAR").asString();
                const double q = postedLine.value("MENNYISEG").asDouble();
                const double n = postedLine.value("NETTOAR").asDouble();
                postedLine.close();
                // Read anew for each line and not kept by article: the same article returns five
                // lines later and has to start from the amounts this pass has just written.
                row.setParam("arukod", article);
                row.setParam("raktar", warehouse);
                row.open();
                row.fetch();
                const double a = row.value("ATLAGAR").asDouble();
                const double z = row.value("ZAROMENNY").asDouble();
                const double v = row.value("ZAROERT").asDouble();
                const double eladmenny = row.value("ELADMENNY").asDouble();
                const double eladert = row.value("ELADERT").asDouble();
                row.close();
                // Fetched for its cost alone; nothing below uses the result.
                kind.setParam("arukod", article);
                kind.open();
                kind.fetch();
                kind.close();
                // The goods come back at the current average, which therefore stays as it is: 10
                // pieces worth 1000 at 100 each, plus 2 returned, make 12 worth 1200. The sold
                // quantity and value go down instead, the value at the line's net price: 2 pieces
                // at 1001 take off 2002.
                writeRow.setParam("zaromenny", z + q);
                writeRow.setParam("zaroert", v + a * q);
                writeRow.setParam("atlagar", a);
                writeRow.setParam("eladmenny", eladmenny - q);
                writeRow.setParam("eladert", eladert - n * q);
                writeRow.setParam("raktar", warehouse);
                writeRow.setParam("arukod", article);
                writeRow.execute();
                // The storno line gets the average it was posted at. Its net price is written back
                // unchanged, so that the update touches both columns.
                writeCost.setParam("atlagar", a);
                writeCost.setParam("nettoar", n);
                writeCost.setParam("tipus", kType);
                writeCost.setParam("bizonylat", kStornoNumber);
                writeCost.setParam("tetelsor", lineNo);
                writeCost.execute();
            }
            // Inside the timed part, so the floor bears the cost of making the storno lasting.
            t.commit();
        }
        state.PauseTiming();
        undoStorno(undo);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    test::TempDir folder;
    const auto targets = dbTargets(folder.path(), "bench-storno");
    // All the databases are filled before any benchmark is registered, so this work never falls
    // into a measurement.
    for (const auto& t : targets) prepareDatabase(t.settings);
    // Storno and floor alternate within each repetition, so drift in the machine's speed spreads
    // over both. The lambdas refer to elements of targets, which therefore has to outlive the run.
    for (const auto& t : targets)
        for (int rep = 1; rep <= kRepetitions; ++rep) {
            registerRepetition("StornoDocument", t.name, rep,
                               [&t](benchmark::State& s) { storno(s, t.settings); });
            registerRepetition("Floor", t.name, rep,
                               [&t](benchmark::State& s) { floor(s, t.settings); });
        }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The names must match the registered ones with the target's name added after a slash, or the
    // reporter has no results to pair.
    for (const auto& t : targets)
        reporter.printMedianRatio("StornoDocument of 500 lines / floor " + t.name,
                                  "StornoDocument/" + t.name, "Floor/" + t.name, kRepetitions);
    // Comes last, when the benchmark functions have returned and the connections they owned are
    // gone.
    dropServerDatabases(targets);
    benchmark::Shutdown();
    return 0;
}
