// The year-end closing as users wait for it: a year of 20 000 documents (invoices paid and
// unpaid, delivery notes, orders, advance invoices, other stock movements, one line each)
// closed through the closing's own steps, against its floor: the same statements with their
// values written in, run through the bare client API in the same transactions, the same
// trigger switches and the same file copy. The stock repair before the closing is left out of
// both (the user may skip it); the recount after it, which the floor has no statement for,
// stays in the measured run. Every run starts from a fresh copy of the prepared year (the
// copying is not timed); measured and floor take turns over several repetitions and the median
// ratio is printed. The closing copies the database file, so only the embedded engine is
// measured.

#include <benchmark/benchmark.h>
#include <firebird/Interface.h>
#include <ibase.h>

#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "core/apphooks.h"
#include "core/dat.h"
#include "core/evzaras.h"
#include "platform/db/connection.h"
#include "platform/db/creator.h"
#include "platform/db/statement.h"
#include "stock/stockregistration.h"
#include "tempdir.h"
#include "testdb.h"

#include "bareclient.h"
#include "ratioreporter.h"
#include "yearlines.h"

using namespace zerib;
namespace fs = std::filesystem;

namespace {

constexpr int kRepetitions = 3;
// Divided among the eight kinds this makes 2500 documents of each. As 8 and 5 have no common
// divisor, each kind meets all five articles, 500 times each.
constexpr int kDocuments = 20000;

// The values in which the documents differ: paid goes to SZAMLAJEL, gross to BRUTTO and
// advanceUsed to ELOLEGBESZ.
struct Kind {
    const char* type;
    const char* paid;
    double gross, advanceUsed;
};
// The mix gives the status updates documents to close and documents to carry over. The EBE kind
// has 5000 of its 10000 used, so 5000 + 2 < 10000 holds and it goes on into the next year.
const Kind kKinds[] = {
    {"EBN", "T", 12700, 0}, {"EBN", "N", 12700, 0}, {"EBK", "T", 2540, 0},
    {"EBS", "", 0, 0},      {"EBR", "", 0, 0},      {"EBE", "N", 10000, 5000},
    {"ME+", "", 0, 0},      {"BBK", "T", 50800, 0},
};
const char* const kArticles[] = {"A001", "A002", "B001", "B002", "K001"};

std::string workingYear(db::Connection& c) {
    const std::string year = bench::WorkingYearOf(c);
    return year;
}

void prepareDatabase(const db::ConnectionSettings& s) {
    db::createReferenceDatabase(s, true);
    db::Connection c;
    c.setSettings(s);
    c.connect();
    const std::string year = workingYear(c);
    db::Transaction tx(c);
    db::Statement header(c,
                         "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, "
                         "SZAMLAJEL, BRUTTO, ELOLEGBESZ, DEVIZANEM, TELJKELT) VALUES (:t, :b, 1, "
                         "'I', 'N', :ev, :p, :br, :e, 'HUF', :d)");
    db::Statement line(c,
                       "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
                       "MENNYISEG, NETTOAR, AKTIV) VALUES (:t, :b, 1, 1, '1', :a, :m, 1000, 'I')");
    for (int d = 0; d < kDocuments; ++d) {
        const Kind& k = kKinds[d % std::size(kKinds)];
        // The number runs over all kinds, so it is unique even without the type.
        const std::string number = "Y" + std::to_string(d);
        header.setParam("t", std::string(k.type));
        header.setParam("b", number);
        header.setParam("ev", year);
        header.setParam("p", std::string(k.paid));
        header.setParam("br", k.gross);
        header.setParam("e", k.advanceUsed);
        header.setParam("d", year + ".06.01");
        header.execute();
        line.setParam("t", std::string(k.type));
        line.setParam("b", number);
        line.setParam("a", std::string(kArticles[d % std::size(kArticles)]));
        // Quantities go round 1, 2 and 3, so that the stock figures are not all alike.
        line.setParam("m", 1 + d % 3);
        line.execute();
    }
    tx.commit();
}

// A fresh copy of the prepared year, and no copy of a closed year beside it.
void freshCopy(const fs::path& prepared, const fs::path& work) {
    fs::remove_all(work.parent_path() / "year");
    fs::create_directories(work.parent_path() / "year");
    fs::copy_file(prepared, work, fs::copy_options::overwrite_existing);
}

void closeYear(benchmark::State& state, const fs::path& prepared, const fs::path& work) {
    stock::RegisterStockServices();
    // Declared before the hook whose lambda refers to it, so it is destroyed after the hook is
    // gone.
    std::vector<std::exception_ptr> errors;
    core::ExceptionReporterInstallation reporter(
        [&errors](const db::Dataset*, std::exception_ptr e) { errors.push_back(e); });
    for (auto _ : state) {
        state.PauseTiming();
        freshCopy(prepared, work);
        // A new Td for each iteration, because the database file beneath it has just been
        // replaced; connecting and settling the year stay outside the timing.
        core::Td td;
        td.db1.setSettings(test::embeddedSettings(work));
        td.db1.connect();
        td.SettleWorkingYear();
        core::YearEndOptions options;
        // The same folder beside the work file that freshCopy empties and the floor copies into.
        options.ClosedYearFolder = (work.parent_path() / "year").string();
        options.SkipStockRepair = true;
        state.ResumeTiming();
        const core::YearEndResult result =
            core::RunYearEndClosing(td, options, {[](const std::string&) {}, [](int, int) {}});
        state.PauseTiming();
        // A closing that broke off has done only part of the work, so its time must not count.
        if (result.outcome != core::YearEndOutcome::Finished)
            state.SkipWithError("the closing did not finish");
        // The connection has to be gone before the next iteration overwrites the file. The timer
        // is started again last, since the next PauseTiming expects it running.
        td.db1.disconnect();
        state.ResumeTiming();
    }
}

// "('A','B')" of the codes.
std::string literalList(const std::vector<std::string>& codes) {
    std::string out = "(";
    for (const std::string& code : codes) out += (out.size() > 1 ? ",'" : "'") + code + "'";
    return out + ")";
}

struct FloorClient {
    explicit FloorClient(const fs::path& file)
        : c(file.string(),
            {isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait}) {}
    // Runs the statements in the order given and commits them together, so later ones see the
    // changes of earlier ones. Each goes as plain text and is prepared anew; the length 0 tells
    // the client that the text ends at its null character.
    void inOne(const std::vector<std::string>& statements) {
        Firebird::ITransaction* tra = c.start();
        for (const std::string& sql : statements)
            c.att->execute(&c.st, tra, 0, sql.c_str(), 1, nullptr, nullptr, nullptr, nullptr);
        tra->commit(&c.st);
    }
    BareClient c;
};

// The type lists and the year come in ready from main, so the floor spends no timed work on
// reading them.
void closeYearFloor(benchmark::State& state, const fs::path& prepared, const fs::path& work,
                    const core::YearEndTypeLists& types, const std::string& year) {
    const std::string next = std::to_string(std::stoi(year) + 1);
    const std::string payable = literalList(types.PayableTypes);
    const std::string booked = literalList(types.BookedTypes);
    // Switched off before the document updates and on again after them, so that they do not fire
    // row by row during the mass changes.
    const char* const triggers[] = {"RKESZLET", "RKESZLETMOD", "RKESZLETTOR", "KESZLETIRANY",
                                    "KESZLETIRANYMOD"};
    for (auto _ : state) {
        state.PauseTiming();
        freshCopy(prepared, work);
        state.ResumeTiming();
        {
            // The inner block closes this connection before the file is copied. The mark on the
            // number ranges is committed by then, so the copy of the closed year carries it.
            FloorClient f(work);
            f.inOne({"UPDATE SORSZAM SET FOGLALT='ÉV LEZÁRVA' WHERE EV = '" + year + "'"});
        }
        // Taken before the stock and the documents are changed, so the copy keeps the year as it
        // stood.
        fs::copy_file(work, work.parent_path() / "year" / "ZERIB.GDB",
                      fs::copy_options::overwrite_existing);
        // A new connection for the remaining steps; it closes at the end of the iteration, before
        // freshCopy replaces the file.
        FloorClient f(work);
        // The order matters: closing figures first become opening ones, and only then are rows
        // with nothing left deleted. A row with FOGYAS 3 gets FOGYASEEV 3 and so stays, even with
        // no stock.
        f.inOne(
            {"Update KESZLET Set NYITOMENNY = ZAROMENNY ,NYITOERT = ZAROERT ,BESZMENNY=0 "
             ",BESZERT=0 ,ELADMENNY=0 ,ELADERT=0 ,ELABE=0 ,EGYEBMENNY=0 ,EGYEBERT=0 "
             ",TULELAD=0 ,BIZONYITO=0 ,FOGYASEEV=FOGYAS ,FOGYAS=0 ,NYATLAGAR=ATLAGAR",
             "Delete From KESZLET Where NYITOMENNY=0 and NYITOERT=0 and TULELAD=0 and "
             "RAKTARON=0 and FOGLALVA=0 and SZ_RENDELT=0 and V_RENDELT=0 and BIZONYITO=0 "
             "and IDEGEN=0 and UTONLEVO=0 AND FOGYASEEV=0"});
        for (const char* t : triggers) f.inOne({std::string("ALTER TRIGGER ") + t + " INACTIVE"});
        // The order carries the result. Finished documents become 'N'; payable ones still open are
        // parked as 'X', so that the change of year passes them by, and then return to 'I' in
        // their old year. Advance invoices not yet used up are next made active in the new year.
        // The lines come last, as they copy the final status of their header.
        f.inOne({"UPDATE FORGFEJ SET AKTIV='N' WHERE AKTIV<>'N' and ((TIPUS IN " + payable +
                     " And (SZAMLAJEL='T' or STORNOJEL<>'N')) or (not TIPUS IN " + payable +
                     " and TIPUS IN " + booked + ") or (TIPUS IN ('BBB','SBB')))",
                 "UPDATE FORGFEJ SET AKTIV='X' WHERE TIPUS IN " + payable + " And AKTIV='I'",
                 "UPDATE FORGFEJ SET EV = '" + next + "' WHERE AKTIV='I'",
                 "UPDATE FORGFEJ SET AKTIV='I' WHERE TIPUS IN " + payable + " And AKTIV='X'",
                 "UPDATE FORGFEJ SET AKTIV='I', EV='" + next + "' WHERE EV='" + year +
                     "' And STORNOJEL='N' And ((TIPUS IN ('EBE','EBG') And ELOLEGBESZ+2<BRUTTO "
                     "and DEVIZANEM='HUF') or (TIPUS IN ('EBE','EBG') And "
                     "ELOLEGBESZ+0.02<BRUTTO and DEVIZANEM<>'HUF') or (TIPUS IN ('EBJ','EBI') "
                     "And (ELOLEGSZLA IS NULL OR ELOLEGSZLA='')))",
                 "UPDATE FORGSOR S Set S.AKTIV=(SELECT AKTIV FROM FORGFEJ F WHERE F.TIPUS = "
                 "S.TIPUS AND F.BIZONYLAT = S.BIZONYLAT AND F.VERZIO = S.VERZIO) WHERE "
                 "S.AKTIV<>'N'"});
        // Each switch is a transaction of its own, as when they were turned off, and the triggers
        // work again before the tables below are emptied.
        for (const char* t : triggers) f.inOne({std::string("ALTER TRIGGER ") + t + " ACTIVE"});
        f.inOne({"DELETE from texport"});
        f.inOne({"DELETE from LELTAR", "DELETE from LELVEZ"});
        // The current year moves on last, after all other changes have been committed.
        f.inOne({"Update ceg set aktualisev = '" + next + "'"});
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    test::TempDir folder;
    const fs::path prepared = folder.path() / "bench-yearend.fdb";
    // Lies in a folder of its own, with "year" created beside it, so clearing that folder never
    // touches the prepared database.
    const fs::path work = folder.path() / "work" / "ZERIB.FDB";
    fs::create_directories(work.parent_path());
    prepareDatabase(test::embeddedSettings(prepared));
    core::YearEndTypeLists types;
    // Type lists and year are read once from the prepared database. The connection is closed here,
    // so that nobody holds the file when the runs copy it.
    std::string year;
    {
        core::Td td;
        td.db1.setSettings(test::embeddedSettings(prepared));
        td.db1.connect();
        types = core::ReadYearEndTypeLists(td);
        year = workingYear(td.db1);
        td.db1.disconnect();
    }
    for (int rep = 1; rep <= kRepetitions; ++rep) {
        registerRepetition("CloseYear", "embedded", rep,
                           [&](benchmark::State& s) { closeYear(s, prepared, work); });
        // Both benchmarks use the same work file, which is possible because they run one after the
        // other and each iteration begins with a fresh copy. The captured locals of main must
        // outlive the run.
        registerRepetition("CloseYearFloor", "embedded", rep, [&](benchmark::State& s) {
            closeYearFloor(s, prepared, work, types, year);
        });
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printMedianRatio("Year-end closing of 20000 documents / floor embedded",
                              "CloseYear/embedded", "CloseYearFloor/embedded", kRepetitions);
    benchmark::Shutdown();
    return 0;
}
