// An order of 500 lines reserving its free stock by itself (the number drawn, the reservation
// header and its lines, the retired order version, the remainder version, the totals and the
// end-value item, in one transaction, the stock triggers following every line), against the
// floor: the same reads and writes as plain prepared statements in one transaction. After each
// run the reservation and the remainder are taken away and the order made active again outside
// the timing, so every run reserves the same order. Measured and floor take turns over several
// repetitions; the median ratio is printed for each target (the embedded engine, and the
// private server when its variables are set).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/dat.h"
#include "orders/vrendconv.h"
#include "platform/db/connection.h"
#include "platform/db/creator.h"
#include "platform/db/statement.h"
#include "testdb.h"

#include "dbtargets.h"
#include "ratioreporter.h"

using namespace zerib;

namespace {

constexpr int kLines = 500;
constexpr int kRepetitions = 5;
constexpr const char* kOrder = "R000500";
// K001 has no stock in warehouse 1: its lines stay on the order whole.
const char* const kArticles[] = {"A001", "A002", "B001", "B002", "K001"};

void run(db::Connection& c, const std::string& sql) {
    db::Statement(c, sql).execute();
}

// The order: 500 lines over five articles of warehouse 1, one to three pieces each, and one
// end-value item; 150 of each stocked article on hand, so that about half the lines are
// reserved whole, a few in part, and the rest stay on the order.
void prepareDatabase(const db::ConnectionSettings& s) {
    db::createReferenceDatabase(s, true);
    db::Connection c;
    c.setSettings(s);
    c.connect();
    db::Transaction store(c);
    run(c, "UPDATE KESZLET SET RAKTARON = 150 WHERE RAKTAR = '1'");
    run(c,
        "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, STORNOJEL, EV, BIZKELT, TELJKELT, "
        "UGYFELKOD, UGYFELNEV, RAKTAR, DEVIZANEM, ARFOLYAM) VALUES ('EBR', 'R000500', 1, 'I', "
        "'N', '2026', '2026.03.01', '2026.03.01', 'V001', 'Vevő Kft.', '1', 'HUF', 1)");
    db::Statement line(c,
                       "INSERT INTO FORGSOR (TIPUS, BIZONYLAT, VERZIO, TETELSOR, RAKTAR, ARUKOD, "
                       "ARUNEV, MENNYISEG, INPUTAR, NETTOAR, AFAKULCS, AFASZORZO, AKTIV) VALUES "
                       "('EBR', 'R000500', 1, :tetelsor, '1', :arukod, 'áru', :mennyiseg, "
                       ":inputar, :nettoar, '27', 0.27, 'I')");
    for (int i = 1; i <= kLines; ++i) {
        line.setParam("tetelsor", 10 * i);
        line.setParam("arukod", kArticles[i % 5]);
        line.setParam("mennyiseg", 1 + i % 3);
        line.setParam("inputar", 1200 + i);
        line.setParam("nettoar", 1000 + i);
        line.execute();
    }
    run(c,
        "INSERT INTO FORGVEG (TIPUS, BIZONYLAT, VERZIO, KOD, ERTEK, FTERTEK) VALUES ('EBR', "
        "'R000500', 1, 'KK', 500, 500)");
    store.commit();
}

// Takes the reservations and the remainder away and makes the order active again.
void undoReservation(db::Connection& c) {
    db::Transaction undo(c);
    for (const char* table : {"FORGVEG", "FORGSOR", "FORGFEJ"}) {
        run(c, std::string("DELETE FROM ") + table + " WHERE TIPUS = 'EBF'");
        run(c, std::string("DELETE FROM ") + table + " WHERE TIPUS = 'EBR' AND VERZIO > 1");
    }
    run(c, "UPDATE FORGFEJ SET AKTIV = 'I', SORS = NULL WHERE TIPUS = 'EBR'");
    run(c, "UPDATE FORGSOR SET AKTIV = 'I' WHERE TIPUS = 'EBR'");
    undo.commit();
}

void reservation(benchmark::State& state, const db::ConnectionSettings& s) {
    core::Td td;
    td.db1.setSettings(s);
    td.db1.connect();
    td.LoginUserCode = "ADM";
    td.WorkingYear = "2026";
    td.SiteCode = "01";
    for (auto _ : state) {
        const orders::AutoReservationResult result =
            orders::ReserveOrderStock(td, {"EBR", kOrder, 1, "EBF", true});
        state.PauseTiming();
        if (result.outcome != orders::AutoReservationOutcome::Done || result.reservedLines == 0 ||
            result.remainderLines == 0)
            state.SkipWithError("the order was not reserved in part");
        undoReservation(td.db1);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

// An INSERT of every column the statement's rows have, its parameters named after them.
std::string insertOf(const char* table, db::Statement& source) {
    std::string columns, params;
    for (const db::FieldInfo& f : source.fields()) {
        columns += (columns.empty() ? "" : ", ") + f.name;
        params += (params.empty() ? ":" : ", :") + f.name;
    }
    return std::string("INSERT INTO ") + table + " (" + columns + ") VALUES (" + params + ")";
}

// The same rows through plain prepared statements: the counter drawn, the order header read
// and written twice, every line read with its free stock and written once or twice, the order
// retired, both totals and both end-value items written.
void floor(benchmark::State& state, const db::ConnectionSettings& s) {
    db::Connection c;
    c.setSettings(s);
    c.connect();
    db::Statement draw(c,
                       "UPDATE SORSZAM SET UTOLSO = COALESCE(UTOLSO, 0) + 1 WHERE FAJTA = "
                       "'VFOGLALAS' AND EV = '2026' AND TELEPHELY = '01'");
    db::Statement last(c,
                       "SELECT UTOLSO FROM SORSZAM WHERE FAJTA = 'VFOGLALAS' AND EV = '2026' AND "
                       "TELEPHELY = '01'");
    db::Statement counterRow(c,
                             "UPDATE OR INSERT INTO SORSZAM (FAJTA, EV, TELEPHELY, ELSO, UTOLSO) "
                             "VALUES ('VFOGLALAS', '2026', '01', 1, 0) MATCHING (FAJTA, EV, "
                             "TELEPHELY)");
    counterRow.execute();
    db::Statement header(c,
                         "Select * From FORGFEJ Where TIPUS = 'EBR' and BIZONYLAT = "
                         "'R000500' and VERZIO = 1");
    db::Statement lines(c,
                        "Select * From FORGSOR Where TIPUS = 'EBR' and BIZONYLAT = "
                        "'R000500' and VERZIO = 1 Order by TETELSOR");
    db::Statement writeHeader(c, insertOf("FORGFEJ", header));
    db::Statement writeLine(c, insertOf("FORGSOR", lines));
    db::Statement free(c,
                       "select raktaron-foglalva szabad from keszlet where keszlet.raktar = "
                       ":raktar and keszlet.arukod = :arukod");
    db::Statement retireLines(c,
                              "Update Forgsor Set AKTIV = 'N' Where TIPUS = 'EBR' and "
                              "BIZONYLAT = 'R000500' and VERZIO = 1");
    db::Statement retireHeader(c,
                               "Update FORGFEJ Set AKTIV = 'N', SORS = :sors Where TIPUS = "
                               "'EBR' and BIZONYLAT = 'R000500' and VERZIO = 1");
    db::Statement totals(c,
                         "update forgfej set nettoert = :n, nettoft = :n, engedmeny = :e, brutto "
                         "= :b, bruttoert = :b, bruttoft = :b where tipus = :t and bizonylat = "
                         ":z and verzio = :v");
    db::Statement endItem(c,
                          "insert into FORGVEG (TIPUS, BIZONYLAT, VERZIO, KOD, ERTEK, FTERTEK) "
                          "select :t, :z, :v, KOD, ERTEK, FTERTEK from FORGVEG where TIPUS = "
                          "'EBR' and BIZONYLAT = 'R000500' and VERZIO = 1 and KOD = 'KK'");
    for (auto _ : state) {
        {
            db::Transaction t(c);
            draw.execute();
            last.open();
            last.fetch();
            const std::string number = "26F" + std::to_string(last.value(0).asInteger());
            last.close();
            header.open();
            header.fetch();
            std::vector<db::Value> head;
            for (std::size_t i = 0; i < header.fieldCount(); ++i) head.push_back(header.value(i));
            header.close();
            const int bizonylat = header.fieldIndex("BIZONYLAT");
            const int verzio = header.fieldIndex("VERZIO");
            auto writeHead = [&](const std::string& type, const std::string& key, int version) {
                for (std::size_t i = 0; i < head.size(); ++i) writeHeader.setParam(i, head[i]);
                writeHeader.setParam(header.fieldIndex("TIPUS"), type);
                writeHeader.setParam(bizonylat, key);
                writeHeader.setParam(verzio, version);
                writeHeader.execute();
            };
            writeHead("EBF", number, 1);
            double sums[2][3] = {};
            int counts[2] = {0, 0};
            lines.open();
            const int q = lines.fieldIndex("MENNYISEG"), price = lines.fieldIndex("NETTOAR");
            while (lines.fetch()) {
                free.setParam("raktar", lines.value("RAKTAR"));
                free.setParam("arukod", lines.value("ARUKOD"));
                free.open();
                const double f = free.fetch() ? free.value(0).asDouble() : 0;
                free.close();
                const double ordered = lines.value(q).asDouble();
                const double r = f <= 0 ? 0 : (f >= ordered ? ordered : f);
                auto writeOne = [&](int which, const std::string& type, const std::string& key,
                                    int version, double quantity) {
                    if (which == 1 && counts[1] == 0) writeHead(type, key, version);
                    for (std::size_t i = 0; i < lines.fieldCount(); ++i)
                        writeLine.setParam(i, lines.value(i));
                    const double net = quantity * lines.value(price).asDouble();
                    writeLine.setParam(lines.fieldIndex("TIPUS"), type);
                    writeLine.setParam(lines.fieldIndex("BIZONYLAT"), key);
                    writeLine.setParam(lines.fieldIndex("VERZIO"), version);
                    writeLine.setParam(lines.fieldIndex("TETELSOR"), 10 * ++counts[which]);
                    writeLine.setParam(q, quantity);
                    writeLine.setParam(lines.fieldIndex("NETTO"), net);
                    writeLine.setParam(lines.fieldIndex("AFA"), net * 0.27);
                    writeLine.setParam(lines.fieldIndex("BRUTTO"), net * 1.27);
                    writeLine.execute();
                    sums[which][0] += net;
                    sums[which][1] += 200 * quantity;
                    sums[which][2] += net * 1.27;
                };
                if (r > 0) writeOne(0, "EBF", number, 1, r);
                if (ordered > r) writeOne(1, "EBR", kOrder, 2, ordered - r);
            }
            lines.close();
            retireLines.execute();
            retireHeader.setParam("sors", "->EBF " + number);
            retireHeader.execute();
            const std::string keys[2] = {number, kOrder};
            for (int which = 0; which < 2; ++which) {
                totals.setParam("n", sums[which][0]);
                totals.setParam("e", sums[which][1]);
                totals.setParam("b", sums[which][2]);
                totals.setParam("t", which == 0 ? "EBF" : "EBR");
                totals.setParam("z", keys[which]);
                totals.setParam("v", which == 0 ? 1 : 2);
                totals.execute();
                endItem.setParam("t", which == 0 ? "EBF" : "EBR");
                endItem.setParam("z", keys[which]);
                endItem.setParam("v", which == 0 ? 1 : 2);
                endItem.execute();
            }
            t.commit();
        }
        state.PauseTiming();
        undoReservation(c);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    test::TempDir folder;
    const auto targets = dbTargets(folder.path(), "bench-order-reservation");
    for (const auto& t : targets) prepareDatabase(t.settings);
    for (const auto& t : targets)
        for (int rep = 1; rep <= kRepetitions; ++rep) {
            registerRepetition("ReserveOrderStock", t.name, rep,
                               [&t](benchmark::State& s) { reservation(s, t.settings); });
            registerRepetition("Floor", t.name, rep,
                               [&t](benchmark::State& s) { floor(s, t.settings); });
        }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& t : targets)
        reporter.printMedianRatio("ReserveOrderStock of 500 lines / floor " + t.name,
                                  "ReserveOrderStock/" + t.name, "Floor/" + t.name, kRepetitions);
    dropServerDatabases(targets);
    benchmark::Shutdown();
    return 0;
}
