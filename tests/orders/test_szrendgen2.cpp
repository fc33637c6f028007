#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "core/bizonylatszam.h"
#include "core/zeribmain.h"
#include "orders/szrendgen2.h"
#include "storedhistory.h"
#include "szrendfixture.h"

using namespace zerib;
using namespace zerib::orders;
using Lines = std::vector<std::string>;

namespace {

TEST(StockAnalysisWeeks, CaptionAndDivisor) {
    const WeekFigures w = WeekFiguresOf("2026.07.01");
    // 1 January 2026 is a Thursday: (181 + 3) / 7 = 26.29 weeks, week 27.
    EXPECT_EQ(w.Week, 27);
    EXPECT_EQ(w.YearStart, "2026.01.01");
    EXPECT_EQ(WeekCaption(w), "Aktuális hét: 27 (26.29)");
    EXPECT_EQ(ConsumptionWeeks(0), 1);
    EXPECT_EQ(ConsumptionWeeks(0.43), 1);
    EXPECT_EQ(ConsumptionWeeks(26), 26);
    EXPECT_EQ(WithListItems("SZE,", {"SZE", "VEG"}), "SZE,VEG,");
}

// Articles of the demo with a year of sales stored through the entry store: A001 (group SZE, 4
// weeks of optimal stock) sold 30 + 25 and got 3 back since 1 January, B002 (group VEG, 10
// weeks, decimals) sold 10.5 in the second version of a document whose first version sold 100
// A001.
class StockAnalysisTest : public test::SupplierOrdersFixture {
  protected:
    StockAnalysisTest() {
        td.UserWarehouse = "1";
        exec("update SZ_ACSOP1 set MINKESZ7 = 1, OPTKESZ7 = 4 where KOD = 'SZE'");
        exec("update SZ_ACSOP1 set MINKESZ7 = 1, OPTKESZ7 = 10 where KOD = 'VEG'");
        exec("update ARU set MINKESZLET = 5 where KOD = 'A001'");
        exec("update ARU set MINKESZLET = 27.3456 where KOD = 'B002'");
        {
            test::StoredDocuments docs(td);
            const auto sale = [&docs](const char* type, const char* date, const char* article,
                                      const char* warehouse, double quantity) {
                return docs.store({.type = type, .date = date},
                                  {{article, quantity, 1000, warehouse}});
            };
            sale("EBK", "2026.02.01", "A001", "1", 30);
            sale("EBN", "2026.03.01", "A001", "3", 25);
            sale("VBK", "2026.03.02", "A001", "1", 3);
            // Not counted: a cancelled invoice and its storno, a sale performed last year,
            // another warehouse, a first version replaced by its second.
            docs.storno("EBK", sale("EBK", "2026.04.01", "A001", "1", 100));
            sale("EBK", "2025.12.31", "A001", "1", 100);
            sale("EBK", "2026.04.01", "A001", "2", 100);
            const std::string replaced = sale("EBK", "2026.04.01", "A001", "1", 100);
            test::EntryStore entry(td);
            entry.beginNextVersion("EBK", replaced, 2);
            for (const char* column : {"TELJKELT", "SZAMLAKELT", "AFAKELT", "FIZHATIDO"})
                entry.set(column, "2026.05.01");
            entry.line("B002", 10.5, 1000);
            EXPECT_EQ(entry.store().key.bizonylat, replaced);
        }
        // A001: free 3 + 0, customer orders 2, supplier orders 4.
        exec(
            "update KESZLET set RAKTARON = 3, FOGLALVA = 0, V_RENDELT = 2, SZ_RENDELT = 4 "
            "where ARUKOD = 'A001' and RAKTAR = '1'");
        exec(
            "update KESZLET set RAKTARON = 1, FOGLALVA = 1, V_RENDELT = 0, SZ_RENDELT = 0 "
            "where ARUKOD = 'A001' and RAKTAR = '3'");
        exec(
            "update KESZLET set RAKTARON = 25, FOGLALVA = 0, V_RENDELT = 0, SZ_RENDELT = 0 "
            "where ARUKOD = 'B002'");
    }
    static AnalysisFilters filters(AnalysisOptions options = {}) {
        AnalysisFilters f;
        f.Groups = {"SZE", "VEG"};
        f.Warehouses = {"1", "3"};
        f.Options = options;
        return f;
    }
    static WeekFigures weeks(double elapsed) { return {27, elapsed, "2026.01.01"}; }
    // "ARUKOD FOGYAS HETENTE OPTKESZLET RENDELNI CS_EGYSEG" of the article, amounts with three
    // decimals.
    std::string row(const StockAnalysis& a, const std::string& article) {
        const Lines rows = column(
            "select trim(ARUKOD) || ' ' || FOGYAS || ' ' || HETENTE || ' ' || "
            "OPTKESZLET || ' ' || RENDELNI || ' ' || CS_EGYSEG from " +
            a.TableName() + " where ARUKOD = '" + article + "'");
        if (rows.empty()) return "-";
        std::istringstream in(rows.front());
        std::string out, code;
        in >> code >> std::ws;
        out = code;
        double amount = 0;
        for (int i = 0; i < 4 && in >> amount; ++i) {
            char buffer[40];
            std::snprintf(buffer, sizeof buffer, " %.3f", amount);
            out += buffer;
        }
        std::string pack;
        in >> pack;
        return out + " " + pack;
    }
};

TEST_F(StockAnalysisTest, FiguresPerArticle) {
    const StockTarget opt = StockTarget::Optimal, min = StockTarget::Minimum;
    struct Case {
        const char* name;
        int packA001;
        AnalysisOptions options;
        double elapsed;
        const char *a001, *b002;
    };
    const Case cases[] = {
        // 52 / 26 = 2 a week, 4 weeks = 8; 8 - 3 + 2 - 4 = 3, at least half a pack of 6.
        {"packs of 6",
         6,
         {opt, true, false},
         26,
         "A001 52.000 2.000 8.000 6.000 6",
         "B002 10.500 0.404 4.038 -20.962 1"},
        {"packs of 10", 10, {opt, true, false}, 26, "A001 52.000 2.000 8.000 0.000 10", nullptr},
        {"packs of 10, one pack for less",
         10,
         {opt, true, true},
         26,
         "A001 52.000 2.000 8.000 10.000 10",
         "B002 10.500 0.404 4.038 -20.962 1"},
        {"no pack counts as 1",
         0,
         {opt, true, false},
         26,
         "A001 52.000 2.000 8.000 3.000 1",
         nullptr},
        {"not rounded", 10, {opt, false, false}, 26, "A001 52.000 2.000 8.000 3.000 10", nullptr},
        // Minimum 5 - 3 + 2 - 4 = 0: nothing, whatever the round-up box; B002's 2.3456 keeps
        // three decimals until it is rounded to (packs of) whole units.
        {"at the minimum",
         10,
         {min, true, true},
         26,
         "A001 52.000 2.000 8.000 0.000 10",
         "B002 10.500 0.404 4.038 2.000 1"},
        {"minimum, not rounded",
         10,
         {min, false, false},
         26,
         "A001 52.000 2.000 8.000 0.000 10",
         "B002 10.500 0.404 4.038 2.346 1"},
        // The first days of the year count as one week: 52 a week, 208 - 3 + 2 - 4 = 203,
        // 33 packs and 5 of 6 more: 34 packs.
        {"less than a week",
         6,
         {opt, true, false},
         0.43,
         "A001 52.000 52.000 208.000 204.000 6",
         "B002 10.500 10.500 105.000 80.000 1"},
    };
    for (const Case& c : cases) {
        exec("update ARU set CS_EGYSEG = " + std::to_string(c.packA001) + " where KOD = 'A001'");
        StockAnalysis analysis(td);
        EXPECT_EQ(analysis.Run(filters(c.options), weeks(c.elapsed)), 4) << c.name;
        EXPECT_EQ(row(analysis, "A001"), c.a001) << c.name;
        if (c.b002) EXPECT_EQ(row(analysis, "B002"), c.b002) << c.name;
    }
}

// A sale still in entry at another desk (its header and line written) has sold nothing yet: the
// consumption is the stored documents' alone.
TEST_F(StockAnalysisTest, ASaleStillInEntryIsNoConsumption) {
    test::EntryStore entry(td);
    test::OpenDraft(entry, "EBK", "V000001", "2026.06.01",
                    {{"A001", 40, 1000}, {"B002", 2.5, 1000, "3"}});
    StockAnalysis analysis(td);
    EXPECT_EQ(analysis.Run(filters(), weeks(26)), 4);
    EXPECT_EQ(column("select trim(ARUKOD) || ' ' || cast(FOGYAS * 1000 as integer) from " +
                     analysis.TableName() + " where ARUKOD in ('A001', 'B002') order by ARUKOD"),
              (Lines{"A001 52000", "B002 10500"}));
    entry.leave();
}

TEST_F(StockAnalysisTest, SameFiltersOnlyListAgain) {
    exec("update ARU set CS_EGYSEG = 6 where KOD = 'A001'");
    StockAnalysis analysis(td);
    const AnalysisFilters f = filters();
    ASSERT_EQ(analysis.Run(f, weeks(26)), 4);
    EXPECT_EQ(analysis.ListedCount(AnalysisView::BelowMinimum), 1);
    // Over the optimal stock: A002, B001 and B002 (A001's 8 is above its 3 - 2 + 4).
    EXPECT_EQ(analysis.ListedCount(AnalysisView::AboveOptimal), 3);
    EXPECT_EQ(
        column("select trim(ARUKOD) " + analysis.ListSql(AnalysisView::AboveOptimal).substr(9)),
        (Lines{"A002", "B001", "B002"}));

    exec("update KESZLET set RAKTARON = 100 where ARUKOD = 'A001' and RAKTAR = '1'");
    EXPECT_FALSE(analysis.NeedsRun(f));
    EXPECT_EQ(analysis.Run(f, weeks(26)), -1);
    EXPECT_EQ(row(analysis, "A001"), "A001 52.000 2.000 8.000 6.000 6");
    // Another option computes again and sees the stock.
    EXPECT_EQ(analysis.Run(filters({StockTarget::Optimal, true, true}), weeks(26)), 4);
    EXPECT_EQ(row(analysis, "A001"), "A001 52.000 2.000 8.000 -94.000 6");
    // A new show of the form computes again.
    analysis.Forget();
    EXPECT_TRUE(analysis.NeedsRun(filters({StockTarget::Optimal, true, true})));

    EXPECT_EQ(AnalysisDocumentRefusal(AnalysisView::BelowMinimum, 0), "Nincs tételsor");
    EXPECT_EQ(AnalysisDocumentRefusal(AnalysisView::AboveOptimal, 3),
              "Optimális készlet felettiből nem kéne rendelni.");
    EXPECT_EQ(AnalysisDocumentRefusal(AnalysisView::BelowMinimum, 1), "");
}

TEST_F(StockAnalysisTest, DocumentUnderTemporaryNumberAndItsRemoval) {
    exec("update ARU set CS_EGYSEG = 6 where KOD = 'A001'");
    td.UserWarehouse = "3";
    exec("update KESZLET set ATLAGAR = 2900 where ARUKOD = 'A001' and RAKTAR = '3'");
    StockAnalysis analysis(td);
    analysis.Run(filters(), weeks(0.43));
    for (const AnalysisDocKind kind :
         {AnalysisDocKind::SupplierOrder, AnalysisDocKind::StockRequest}) {
        const AnalysisDocument doc = analysis.WriteDocument(kind);
        ASSERT_EQ(doc.Number.size(), 7u) << doc.Number;
        EXPECT_EQ(doc.Number.substr(0, 2), "TR");
        const std::string key =
            " where TIPUS = '" + doc.DocType + "' and BIZONYLAT = '" + doc.Number + "'";
        EXPECT_EQ(column("select VERZIO || ' ' || AKTIV || STORNOJEL || ' ' || EV || ' ' || "
                         "JUZER || ' ' || TELEPHELY || ' ' || coalesce(UGYFELKOD, '-') from "
                         "FORGFEJ" +
                         key),
                  Lines{"1 IN 2026 ADM 01 -"});
        // Neither type names a price column: the order takes the purchase price, the stock
        // request the average cost in the user's warehouse, as the entry form prices them.
        const bool order = kind == AnalysisDocKind::SupplierOrder;
        EXPECT_EQ(doc.DocType, order ? "BBR" : "MRI");
        EXPECT_EQ(doc.Module, order ? "SZREND" : "RKOZIGENY");
        EXPECT_EQ(column("select TETELSOR || ' ' || trim(RAKTAR) || ' ' || trim(ARUKOD) || ' ' || "
                         "cast(MENNYISEG as integer) || ' ' || cast(INPUTAR as integer) "
                         "|| '/' || cast(NETTOAR as integer) || ' ' || AFAKULCS || ' ' || "
                         "ARUNEV from FORGSOR" +
                         key + " order by TETELSOR"),
                  (Lines{order ? "10 3 A001 204 3000/3000 27 Csavarhúzó készlet"
                               : "10 3 A001 204 2900/2900 27 Csavarhúzó készlet",
                         "20 3 B002 80 4000/4000 27 Falfesték fehér"}));
        DeleteTemporaryDocument(td, doc.DocType, doc.Number);
        EXPECT_EQ(column("select count(*) from FORGFEJ" + key), Lines{"0"});
        EXPECT_EQ(column("select count(*) from FORGSOR" + key), Lines{"0"});
    }
}

TEST_F(StockAnalysisTest, SavedAnalysisSurvivesTheLogout) {
    StockAnalysis analysis(td);
    analysis.Run(filters(), weeks(26));
    const std::string saved = analysis.TableName();
    EXPECT_EQ(saved.rfind("TMP_ADM_", 0), 0u) << saved;
    EXPECT_LE(saved.size(), 31u);
    // Unsaved, the table goes with the session.
    EXPECT_EQ(std::count(td.SessionTempTables.begin(), td.SessionTempTables.end(), saved), 1);
    EXPECT_EQ(analysis.Save("MINOPT"), SaveOutcome::Saved);
    EXPECT_EQ(analysis.Save("MINOPT"), SaveOutcome::NameInUse);
    EXPECT_EQ(std::count(td.SessionTempTables.begin(), td.SessionTempTables.end(), saved), 0);

    StockAnalysis other(td);
    other.Run(filters({StockTarget::Minimum, true, false}), weeks(26));
    const std::string dropped = other.TableName();
    ASSERT_NE(dropped, saved);
    core::EndSession(td);
    td.SessionTempTables.clear();
    td.db1.connect();
    EXPECT_EQ(
        column("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = '" + dropped + "'"),
        Lines{"0"});

    StockAnalysis reopened(td);
    EXPECT_EQ(reopened.Open("NINCS ILYEN"), OpenOutcome::NotFound);
    ASSERT_EQ(reopened.Open("MINOPT"), OpenOutcome::Opened);
    EXPECT_EQ(reopened.TableName(), saved);
    EXPECT_EQ(reopened.ListedCount(AnalysisView::BelowMinimum), 1);

    // A saved name that is no work table of the program is refused before any statement on it.
    exec("insert into TMP_TABLAK (TMPNAME, NEV) values ('ARU; drop table X', 'ROSSZ')");
    StockAnalysis refused(td);
    EXPECT_EQ(refused.Open("ROSSZ"), OpenOutcome::Missing);
    EXPECT_TRUE(refused.TableName().empty());
}

}  // namespace
