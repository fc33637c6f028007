// The margin analysis: the cost fallback and the type correction as plain functions, and the
// build on documents stored through the program's routines (test_arresfixture.h): an invoice of
// two versions, a return and lines without a cost, the corrected rows and the stored levels
// worked out by hand.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/arres.h"
#include "storedhistory.h"
#include "test_arresfixture.h"

namespace zerib::test {
namespace {

using Texts = std::vector<std::string>;
using reports::ArresFilter;

// Exercises the margin report's calculation without its form. The plain-function tests pass values
// straight in, while the ArresTest cases run on sales that the fixture's constructor stores first.
// Those cases call Build with a filter to fill the work table, then read that table back through
// SQL. The level test also runs the SELECT that StoreSql returns, so a Build with the same extra
// columns has to come before it.
TEST(ArresRules, CostFallsBackInOrderAndStopsAtTheFirstFound) {
    struct Case {
        const char* what;
        double line;
        std::vector<double> found;
        double cost;
        int asked;
    };
    const Case cases[] = {
        {"the line's own cost", 100, {7, 8, 9}, 100, 0},
        {"the stock row's average cost", 0, {7, 8, 9}, 7, 1},
        {"the latest purchase price", 0, {0, 8, 9}, 8, 2},
        {"the average input price", 0, {0, 0, 9}, 9, 3},
        {"nothing anywhere", 0, {0, 0, 0}, 0, 3},
    };
    for (const Case& c : cases) {
        int asked = 0;
        std::vector<std::function<double()>> lookups;
        // Each lookup counts its own call, so the count shows that later lookups are not run once
        // a cost is found: {0, 8, 9} gives 8 after two calls. A 0 means no cost here, not a free
        // article.
        for (double v : c.found) lookups.push_back([v, &asked] { return ++asked, v; });
        EXPECT_EQ(reports::ArresLineCost(c.line, lookups), c.cost) << c.what;
        EXPECT_EQ(asked, c.asked) << c.what;
    }
}

TEST(ArresRules, TypesTitlesAndOrders) {
    const std::vector<reports::ArresSalesType> types = {{"EBN", "I"}, {"VBN", "N"}};
    EXPECT_EQ(reports::ArresTypeList(types), "EBN,VBN,");
    // The factor carries the sign of the quantity: 1 for a sale, -1 for a credit. A type missing
    // from the list gets "?" and 0.
    const auto sale = reports::ArresCorrectionOf("EBN", types);
    const auto credit = reports::ArresCorrectionOf("VBN", types);
    const auto unknown = reports::ArresCorrectionOf("XYZ", types);
    EXPECT_EQ(sale.Tartozik + std::to_string(sale.Factor), "I1");
    EXPECT_EQ(credit.Tartozik + std::to_string(credit.Factor), "N-1");
    EXPECT_EQ(unknown.Tartozik + std::to_string(unknown.Factor), "?0");

    EXPECT_EQ(reports::ArresTitle(0), "Árrés elemzés ügyfelenként");
    EXPECT_EQ(reports::ArresTitle(1), "Árrés elemzés Bizonylatonként");
    EXPECT_EQ(reports::ArresTitle(2), "Árrés elemzés cikkenként");
    // The parts are joined as they come, so an empty warehouse list reads "mind", while "1,3,"
    // keeps its own comma before the closing ", ".
    EXPECT_EQ(reports::ArresConditionText("V1,", "nincs feltétel", ""),
              "Ügyfél:V1,Cikk:nincs feltételraktár:mind, ");
    EXPECT_EQ(reports::ArresConditionText("", "", "1,3,"), "Ügyfél:Cikk:raktár:1,3,, ");
    struct Case {
        int order1, order2, detail;
        const char* order;
    };
    // Detail 0 sorts by the first order alone and ignores the second. When both orders are the
    // same, as in 2 and 2, the key appears once.
    const Case orders[] = {{0, 1, 0, "UGYFELNEV"},
                           {0, 2, 1, "UGYFELNEV, ARUKOD"},
                           {2, 2, 2, "ARUKOD"},
                           {1, 0, 2, "BIZONYLAT, TIPUS, UGYFELNEV"}};
    for (const Case& c : orders) {
        ArresFilter f;
        f.Order1 = c.order1;
        f.Order2 = c.order2;
        f.Detail = c.detail;
        EXPECT_EQ(reports::ArresOrder(f), c.order);
    }
}

class ArresTest : public ArresFixture {
  protected:
    ArresTest() { sales(); }
    // The work table's rows after a build, by document and line.
    Texts rows(const ArresFilter& f) {
        // Builds before reading, so the rows belong to the filter passed in; the query's sort
        // keeps the expected lists stable.
        run.Build(f);
        return resultOf(
            "select TIPUS, BIZONYLAT, TETELSOR, ARUKOD, TARTOZIK, MENNYISEG, NETTOAR,"
            " ATLAGAR from " +
            run.WorkTable() + " order by TIPUS, BIZONYLAT, TETELSOR");
    }
    reports::ArresRun run{td};
};

TEST_F(ArresTest, EachActiveDocumentOnceWithItsSignAndCost) {
    Texts log;
    run.Log = [&log](const std::string& sql) { log.push_back(sql); };
    EXPECT_EQ(
        rows({}),
        (Texts{"TIPUS BIZONYLAT TETELSOR ARUKOD TARTOZIK MENNYISEG NETTOAR ATLAGAR",
               "EBN " + s1 + " 10 A001 I 2 3600 3000", "EBN " + s0 + " 10 A001 I 1 3600 3000",
               "EBN " + s2 + " 10 A002 I 1 25000 19000", "EBN " + s2 + " 20 B002 I 2 5000 4200",
               "EBN " + s2 + " 30 B001 I 3 1000 400", "EBN " + s3 + " 10 S001 I 1 2000 0",
               "VBN " + r1 + " 10 A001 N -1 3600 3000"}));
    bool filled = false;
    for (const std::string& sql : log) filled = filled || sql.starts_with("Insert Into TMP_");
    EXPECT_TRUE(filled);

    // Built again on the same table: the return is still negative once.
    EXPECT_EQ(rows({}).back(), "VBN " + r1 + " 10 A001 N -1 3600 3000");
}

// A sale and a supplier delivery note left in entry: the sale lists no line, and the note's input
// price is no fallback cost of B001 (still the average 400 of the stored notes).
TEST_F(ArresTest, DocumentsStillInEntryCountNowhere) {
    EntryStore sale(td);
    OpenDraft(sale, "EBN", "V000003", "2026.03.12", {{"A001", 4, 3600}});
    EntryStore note(td);
    // Counted in, these 10 pieces at 100 would pull B001's average from 400 down to 325.
    OpenDraft(note, "BBS", "S000001", "2026.03.12", {{"B001", 10, 100}});
    EXPECT_EQ(
        rows({}),
        (Texts{"TIPUS BIZONYLAT TETELSOR ARUKOD TARTOZIK MENNYISEG NETTOAR ATLAGAR",
               "EBN " + s1 + " 10 A001 I 2 3600 3000", "EBN " + s0 + " 10 A001 I 1 3600 3000",
               "EBN " + s2 + " 10 A002 I 1 25000 19000", "EBN " + s2 + " 20 B002 I 2 5000 4200",
               "EBN " + s2 + " 30 B001 I 3 1000 400", "EBN " + s3 + " 10 S001 I 1 2000 0",
               "VBN " + r1 + " 10 A001 N -1 3600 3000"}));
    // The drafts are left only after the rows are read, since they must still be in entry during
    // the build.
    note.leave();
    sale.leave();
}

TEST_F(ArresTest, FiltersSelectTheirLines) {
    struct Case {
        const char* what;
        ArresFilter f;
        Texts articles;
    };
    ArresFilter nobody;
    // The flag separates a condition that matched nobody from no condition at all: with it unset,
    // an empty code list selects every customer.
    nobody.CustomerFiltered = true;
    ArresFilter customer;
    customer.CustomerCodes = "V000002,V000003,";
    customer.CustomerFiltered = true;
    ArresFilter dates;
    // Starts a day after s1 and ends before s3, so only s2 and the return of 5 March remain.
    dates.DateFrom = "2026.03.02";
    dates.DateTo = "2026.03.31";
    ArresFilter warehouse;
    warehouse.Warehouses = "3,2,";
    ArresFilter groups;
    groups.Groups = "VEG,";
    ArresFilter kept;
    // Two conditions apply together: the first drops the service S001, the second A002.
    kept.StockKeptOnly = true;
    kept.ArticleWhere = "ARU.KOD <> 'A002'";
    const Case cases[] = {
        {"a customer condition matching nobody", nobody, {}},
        {"the customers of a condition", customer, {"A002", "B002", "B001", "S001"}},
        {"the fulfilment dates", dates, {"A002", "B002", "B001", "A001"}},
        {"the warehouses", warehouse, {"A002", "B002", "B001"}},
        {"the article groups", groups, {"B002", "B001"}},
        {"stock-kept articles of a condition", kept, {"A001", "A001", "B002", "B001", "A001"}},
    };
    for (const Case& c : cases) {
        // The same run serves every case, so each build must replace the rows of the one before.
        run.Build(c.f);
        EXPECT_EQ(column("select ARUKOD from " + run.WorkTable() +
                         " order by TIPUS, BIZONYLAT, TETELSOR"),
                  c.articles)
            << c.what;
    }
}

TEST_F(ArresTest, TheStoredLevelsHoldTheKeysAndTheFourSums) {
    ArresFilter f;
    f.CustomerColumns = "VAROS";
    f.ArticleColumns = "NEV2,KOD";
    run.Build(f);
    EXPECT_EQ(resultOf("select UGYFELKOD, VAROS, ARUKOD, NEV2, KOD from " + run.WorkTable() +
                       " where TIPUS = 'EBN' and BIZONYLAT = '" + s1 + "'"),
              (Texts{"UGYFELKOD VAROS ARUKOD NEV2 KOD", "V000001 Budapest A001 6 részes A001"}));

    // The return is netted within its customer: for V000001 the quantity is 2 + 1 - 1 = 2 and the
    // value 7200 + 3600 - 3600 = 7200. Of the extra columns only VAROS appears, as the article's
    // columns do not belong to a customer level.
    EXPECT_EQ(resultOf(run.StoreSql(f)),
              (Texts{"UGYFELKOD UGYFELNEV VAROS MENNYISEG NETTOERTEK ELABE ARRESTOMEG",
                     "V000001 Alfa Építő Kft. Budapest 2 7200 6000 1200",
                     "V000002 Béta Barkács Bt. Győr 6 38000 28600 9400",
                     "V000003 Kovács János Szeged 1 2000 0 2000"}));
    // No new build is needed here: the work table holds single lines, and the grouping happens in
    // the returned SELECT.
    f.Order1 = 2;
    f.Order2 = 0;
    f.Detail = 1;
    const Texts both = resultOf(run.StoreSql(f));
    EXPECT_EQ(both.front(),
              "ARUKOD NEV2 KOD UGYFELKOD UGYFELNEV ARUNEV MENNYISEG NETTOERTEK ELABE ARRESTOMEG");
    EXPECT_EQ(both[1],
              "A001 6 részes A001 V000001 Alfa Építő Kft. Csavarhúzó készlet 2 7200 6000 1200");
    // The header and five article and customer pairs; A001's two invoices and its return fall into
    // one row.
    EXPECT_EQ(both.size(), 6u);
    // At line level nothing is summed, and the extra columns follow the fixed ones, the customer's
    // before the article's.
    f.Detail = 2;
    EXPECT_EQ(resultOf(run.StoreSql(f)).front(),
              "UGYFELKOD UGYFELNEV TIPUS BIZONYLAT TARTOZIK TETELSOR ARUNEV ARUKOD NETTOAR "
              "MENNYISEG ATLAGAR RAKTAR VAROS NEV2 KOD");
}

}  // namespace
}  // namespace zerib::test
