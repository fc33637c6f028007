// The sales plan analyses on Firebird: the base list, the plan list and the plan against the
// actual sales of the plan year, worked by hand, in every grouping, with the reuse of the line
// table and the refused extra columns.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/db/query.h"
#include "reports/prmfile.h"
#include "reports/tervelemzes.h"
#include "storedhistory.h"
#include "tempdir.h"
#include "test_tervfixture.h"

namespace zerib::test {
namespace {

using reports::TervAnalysisSettings;
using reports::TervKind;
using Texts = std::vector<std::string>;

// The plan year is the stored quarter's (storedhistory), its base year the one before; the base
// and the plan rows are written as the generation and the plan entry leave them:
//   V000001 A001 (BAR, SZE): base January 1000 / cost 600, February 500 / 300; plan +10 % sales,
//     -5 % margin every month: January 1100 and 380, February 550 and 190;
//   V000002 K001 (EGY, KON): base January 200 / 150, plan 0 %: 200 and 50;
//   V000002 B001 (BAR, VEG): base March 400 / 400, plan +50 % and +20 %: 600 and margin 0;
//   V000003 S001: a plan row without base row, in no list.
// Since then K001 moved into SZE (BAR). The actual sales, net / margin, worked out by hand from
// storedhistory.cpp (a return and a credit note lower their month, a cancelled invoice and its
// storno do not count):
//   V000001: January 34 500 / 7 000, February 95 400 / 40 200, March -7 800 / -1 600 (A001
//     back), in all 122 100; its articles A001, A002 (SZE) and B001 (VEG);
//   V000002: January 26 000 / 5 000, March -5 000 / -1 000 (B002's credit note), in all
//     21 000; B002 (VEG) and K001;
//   V000003: January 5 000 / 1 000 (B002), March 11 000 / 3 500 (K001, S001), in all 16 000.
class TervElemzesTest : public StoredHistoryTest {
  protected:
    TervElemzesTest() {
        addPlanTables(td.db1);
        base("V000001", "A001", "BAR", "SZE", {{1, 1000, 600}, {2, 500, 300}});
        base("V000002", "K001", "EGY", "KON", {{1, 200, 150}});
        base("V000002", "B001", "BAR", "VEG", {{3, 400, 400}});
        plan("V000001", "A001", "BAR", "SZE", 10, -5);
        plan("V000002", "K001", "EGY", "KON", 0, 0);
        plan("V000002", "B001", "BAR", "VEG", 50, 20);
        plan("V000003", "S001", "EGY", "SZO", 10, 10);
        exec("UPDATE ARU SET CSOPORT1 = 'SZE' WHERE KOD = 'K001'");
        settings.BaseYear = baseYear;
        settings.PlanYear = history.year;
        settings.Types = reports::EveseladasSalesTypes(td);
    }
    struct Month {
        int month;
        double sales, cost;
    };
    void base(const char* customer, const char* article, const char* main, const char* group,
              const std::vector<Month>& months) {
        std::string columns, values;
        for (const Month& m : months) {
            const std::string mm = (m.month < 10 ? "0" : "") + std::to_string(m.month);
            columns += ", ARBEV" + mm + ", ELABE" + mm;
            values += ", " + std::to_string(m.sales) + ", " + std::to_string(m.cost);
        }
        exec("INSERT INTO TERV_BAZIS (EV, UGYFEL, ARUKOD, ARUFOCSOP, ARUCSOPORT" + columns +
             ") VALUES ('" + baseYear + "', '" + customer + "', '" + article + "', '" + main + "', '" + group +
             "'" + values + ")");
    }
    void plan(const char* customer, const char* article, const char* main, const char* group,
              double sales, double margin) {
        std::string columns, values;
        for (int m = 1; m <= 12; ++m) {
            const std::string mm = (m < 10 ? "0" : "") + std::to_string(m);
            columns += ", BEV" + mm + ", ART" + mm;
            values += ", " + std::to_string(sales) + ", " + std::to_string(margin);
        }
        exec("INSERT INTO TERV (EV, UGYFEL, ARUKOD, ARUFOCSOP, ARUCSOPORT" + columns +
             ") VALUES ('" + history.year + "', '" + customer + "', '" + article + "', '" + main + "', '" + group +
             "'" + values + ")");
    }
    // The statement's rows: the named fields joined by "|", numbers rounded to whole.
    Texts run(const reports::TervStatement& s, const Texts& fields) {
        db::Query q(td.db1);
        reports::OpenTervStatement(q, s);
        Texts out;
        for (q.First(); !q.Eof(); q.Next()) {
            std::string row;
            for (const std::string& f : fields) {
                const db::Field& field = q.FieldByName(f);
                std::string text = field.AsString();
                if (field.DataType() == db::FieldType::Float)
                    text = std::to_string(std::llround(field.AsFloat()));
                row += (row.empty() ? "" : "|") + text;
            }
            out.push_back(row);
        }
        return out;
    }
    Texts fieldNames(const reports::TervStatement& s) {
        db::Query q(td.db1);
        reports::OpenTervStatement(q, s);
        Texts out;
        for (int i = 0; i < q.FieldCount(); ++i) out.push_back(q.Fields(i).FieldName());
        return out;
    }
    TervAnalysisSettings with(TervKind kind, int order, int detail) const {
        TervAnalysisSettings s = settings;
        s.Kind = kind;
        s.Order = order;
        s.Detail = detail;
        return s;
    }

    const std::string baseYear = std::to_string(std::stoi(history.year) - 1);
    reports::TervAnalysis analysis{td};
    TervAnalysisSettings settings;
    TempDir folder;
};

TEST_F(TervElemzesTest, TheGroupingTableFollowsOrderAndDetail) {
    EXPECT_EQ(reports::TervGrouping(0, 0), Texts{"UGYFEL"});
    EXPECT_EQ(reports::TervGrouping(1, 2), (Texts{"ARUFOCSOP", "UGYFEL", "ARUCSOPORT"}));
    EXPECT_EQ(reports::TervGrouping(2, 3), (Texts{"ARUFOCSOP", "ARUCSOPORT", "UGYFEL", "ARUKOD"}));
    EXPECT_EQ(reports::TervGrouping(3, 0), (Texts{"ARUFOCSOP", "ARUCSOPORT", "ARUKOD", "UGYFEL"}));
    EXPECT_EQ(reports::TervGrouping(3, 1), Texts{"ARUFOCSOP"});
    EXPECT_EQ(reports::TervGrouping(4, 1), (Texts{"ARUKOD", "ARUFOCSOP"}));
    EXPECT_EQ(reports::TervGrouping(4, 3), Texts{"ARUKOD"});
}

// The base and plan lists group by the groups stored in the rows: K001 stays under EGY, KON.
TEST_F(TervElemzesTest, BaseAndPlanListsWorkedByHand) {
    EXPECT_EQ(run(analysis.BaseSql(with(TervKind::Base, 1, 2)),
                  {"ARUFOCSOP", "UGYFEL", "ARUCSOPORT", "ARBEV1", "ARRES1", "ARBEV2", "ARRES3"}),
              (Texts{"BAR|V000001|SZE|1000|400|500|0", "BAR|V000002|VEG|0|0|0|0",
                     "EGY|V000002|KON|200|50|0|0"}));

    TervAnalysisSettings s = with(TervKind::Plan, 0, 3);
    s.WithBase = true;
    EXPECT_EQ(
        run(analysis.PlanSql(s), {"UGYFEL", "ARUKOD", "T_ARBEV01", "B_ARBEV01", "T_ARRES01",
                                  "B_ARRES01", "T_ARBEV02", "T_ARRES02", "T_ARBEV03", "T_ARRES03"}),
        (Texts{"V000001|A001|1100|1000|380|400|550|190|0|0", "V000002|B001|0|0|0|0|0|0|600|0",
               "V000002|K001|200|200|50|50|0|0|0|0"}));
    s.WithBase = false;
    s.Filter.Groups = "KON,SZE,";
    EXPECT_EQ(run(analysis.PlanSql(s), {"ARUKOD", "T_ARBEV01"}), (Texts{"A001|1100", "K001|200"}));
    EXPECT_EQ(fieldNames(analysis.PlanSql(s)).size(), 4u + 24u);

    s.Filter = {"V000009", "", "", ""};
    EXPECT_TRUE(run(analysis.BaseSql(s), {"UGYFEL"}).empty());
}

// Plan against actual by customer: the return and the credit note lower March, a customer
// without a plan has plan 0 and a difference equal to the actual with 0 %, a month with planned
// margin 0 keeps 0 %; the percentages are the differences against the plan.
TEST_F(TervElemzesTest, PlanAgainstActualWorkedByHand) {
    TervAnalysisSettings s = with(TervKind::PlanActual, 0, 0);
    s.Columns.fill(true);
    const auto result = analysis.PlanActual(s);
    EXPECT_EQ(analysis.PlanRows(), 3);
    // The invoices' ten lines, the return's one, and the credit note's two (its 4 B002 taken
    // back, 3 stated anew); + 3 April: its three invoices' lines (the cancelled return and
    // credit note leave with their stornos); + 5 May to July: the final invoices' lines (Alfa
    // one each in June and July, Béta two) and the cash invoice's (the advance invoices sell
    // nothing).
    EXPECT_EQ(analysis.ActualLines(), 21);
    // The year's sums + April's services: Alfa 7 800 (sold, returned, the return cancelled),
    // Béta 8 000 (the article lines; its end-value items are no article), Kovács 6 000 (the
    // credit note cancelled); May to July: Alfa 497 784, Béta 600 000, Kovács 1 000.
    EXPECT_EQ(run(result, {"UGYFEL", "TERV_ERT01", "TENY_ERT01", "ELT_ERT01", "ESZ_ERT01",
                           "TERV_ARR01", "TENY_ARR01", "ELT_ARR01", "ESZ_ARR01", "TERV_ERT02",
                           "TENY_ERT02", "TENY_ARR02", "TERV_SUM", "TENY_SUM"}),
              (Texts{"V000001|1100|34500|33400|3036|380|7000|6620|1742|550|95400|40200|1650|627684",
                     "V000002|200|26000|25800|12900|50|5000|4950|9900|0|0|0|800|629000",
                     "V000003|0|5000|5000|0|0|1000|1000|0|0|0|0|0|23000"}));
    EXPECT_EQ(run(result, {"UGYFEL", "TERV_ERT03", "TENY_ERT03", "ELT_ERT03", "ESZ_ERT03",
                           "TERV_ARR03", "TENY_ARR03", "ELT_ARR03", "ESZ_ARR03"}),
              (Texts{"V000001|0|-7800|-7800|0|0|-1600|-1600|0",
                     "V000002|600|-5000|-5600|-933|0|-1000|-1000|0",
                     "V000003|0|11000|11000|0|0|3500|3500|0"}));
}

// The kept customer condition names the customer's own columns, though the actual sales' lines
// join documents holding a column of the same name: Béta marked inactive, "AKTIV = 'N'" keeps
// Béta with its January sales.
TEST_F(TervElemzesTest, TheKeptConditionSelectsByTheCustomersOwnColumns) {
    exec("UPDATE UGYFEL SET AKTIV = 'N' WHERE KOD = 'V000002'");
    TervAnalysisSettings s = with(TervKind::PlanActual, 0, 0);
    s.Columns.fill(true);
    s.KeptCondition = "AKTIV = 'N'";
    ASSERT_TRUE(analysis.Check(s));
    EXPECT_EQ(run(analysis.PlanActual(s), {"UGYFEL", "TERV_ERT01", "TENY_ERT01", "TENY_ARR01"}),
              Texts{"V000002|200|26000|5000"});
}

// A January sale left in entry is no actual sale: the lines and January's figures are the
// stored documents'.
TEST_F(TervElemzesTest, ASaleStillInEntryIsNoActualSale) {
    EntryStore draft(td);
    OpenDraft(draft, "EBN", "V000002", day("01.20"), {{"A001", 3, 3900}, {"K001", 1, 3000, "3"}});
    TervAnalysisSettings s = with(TervKind::PlanActual, 0, 0);
    s.Columns.fill(true);
    const auto result = analysis.PlanActual(s);
    EXPECT_EQ(analysis.ActualLines(), 21);
    EXPECT_EQ(run(result, {"UGYFEL", "TENY_ERT01", "TENY_ARR01"}),
              (Texts{"V000001|34500|7000", "V000002|26000|5000", "V000003|5000|1000"}));
    draft.leave();
}

// Plan against actual groups and filters by the articles' current groups: K001 is under SZE.
TEST_F(TervElemzesTest, PlanAgainstActualUsesTheCurrentGroups) {
    TervAnalysisSettings s = with(TervKind::PlanActual, 1, 2);
    EXPECT_EQ(run(analysis.PlanActual(s), {"ARUFOCSOP", "UGYFEL", "ARUCSOPORT", "TERV_ERT01",
                                           "TENY_ERT01"}),
              (Texts{"BAR|V000001|SZE|1100|19500", "BAR|V000001|VEG|0|15000",
                     "BAR|V000002|SZE|200|6000", "BAR|V000002|VEG|0|20000",
                     "BAR|V000003|SZE|0|0", "BAR|V000003|VEG|0|5000",
                     // Alfa's and Béta's SZO: April's services.
                     "EGY|V000001|SZO|0|0", "EGY|V000002|SZO|0|0", "EGY|V000003|SZO|0|0"}));
    s.Filter.Groups = "SZE,";
    s.Filter.Customer = "V000002";
    EXPECT_EQ(run(analysis.PlanActual(s), {"ARUFOCSOP", "UGYFEL", "ARUCSOPORT", "TERV_ERT01"}),
              Texts{"BAR|V000002|SZE|200"});
}

TEST_F(TervElemzesTest, TheLineTableIsReusedWhileNothingChanged) {
    TervAnalysisSettings s = with(TervKind::PlanActual, 0, 0);
    analysis.PlanActual(s);
    EXPECT_FALSE(analysis.LineTableReused());
    const std::string table = analysis.LineTable();
    EXPECT_EQ(table.rfind("TMP_", 0), 0u);
    // The reused table is read as it is: a row changed behind it shows.
    exec("UPDATE " + table + " SET TERV_ERT01 = 7 WHERE UGYFEL = 'V000003'");
    s.Columns[2] = true;
    const auto again = analysis.PlanActual(s);
    EXPECT_TRUE(analysis.LineTableReused());
    // Kovács's three articles, 7 each.
    EXPECT_EQ(run(again, {"UGYFEL", "TERV_ERT01"}).back(), "V000003|21");

    s.PlanYear = std::to_string(std::stoi(history.year) + 1);
    EXPECT_TRUE(run(analysis.PlanActual(s), {"UGYFEL"}).empty());
    EXPECT_FALSE(analysis.LineTableReused());
    EXPECT_EQ(analysis.LineTable(), table);
}

// The three analyses in all twenty groupings prepare and run on Firebird, each output row
// keyed by its grouping columns.
TEST_F(TervElemzesTest, EveryGroupingRuns) {
    for (TervKind kind : {TervKind::Base, TervKind::Plan, TervKind::PlanActual})
        for (int order = 0; order < 5; ++order)
            for (int detail = 0; detail < 4; ++detail) {
                TervAnalysisSettings s = with(kind, order, detail);
                s.ExtraColumns = {"VAROS"};
                const Texts& grouping = reports::TervGrouping(order, detail);
                bool customer = false;
                for (const auto& c : grouping) customer = customer || c == "UGYFEL";
                if (!customer) s.ExtraColumns.clear();
                const reports::TervStatement statement =
                    kind == TervKind::Base   ? analysis.BaseSql(s)
                    : kind == TervKind::Plan ? analysis.PlanSql(s)
                                             : analysis.PlanActual(s);
                Texts fields = grouping;
                fields.insert(fields.end(), s.ExtraColumns.begin(), s.ExtraColumns.end());
                const Texts rows = run(statement, fields);
                EXPECT_FALSE(rows.empty()) << int(kind) << " " << order << " " << detail;
                EXPECT_EQ(fieldNames(statement).front(), grouping.front());
            }
}

TEST_F(TervElemzesTest, PlanAgainstActualColumnsFollowTheBoxes) {
    TervAnalysisSettings s = with(TervKind::PlanActual, 4, 3);
    const Texts names = fieldNames(analysis.PlanActual(s));
    EXPECT_EQ(names.size(), 1u + 12 * 3 + 2);
    EXPECT_EQ((Texts{names[0], names[1], names[2], names[3], names.end()[-2], names.back()}),
              (Texts{"ARUKOD", "TERV_ERT01", "TENY_ERT01", "ESZ_ERT01", "TERV_SUM", "TENY_SUM"}));
}

// An extra column UGYFEL lacks, as a parameter file may bring it, and extra columns with a
// grouping without the customer, are refused before anything is built.
TEST_F(TervElemzesTest, ExtraColumnsAreCheckedBeforeAnyStatement) {
    const std::filesystem::path file = folder / "terv.TXT";
    reports::PlanParams p;
    p.ExtraColumns = ",UGYFEL.VAROS,UGYFEL.NINCS_ILYEN";
    reports::WritePrmFile(file, reports::kPrmPlanForm, "ADMIN", reports::PrmEntriesOf(p));
    const auto loaded = reports::LoadPlanParams(td, file);
    ASSERT_TRUE(loaded);
    TervAnalysisSettings s = with(TervKind::PlanActual, 0, 0);
    s.ExtraColumns = reports::TervExtraColumnsOf(loaded->ExtraColumns);
    EXPECT_EQ(s.ExtraColumns, (Texts{"VAROS", "NINCS_ILYEN"}));
    EXPECT_FALSE(analysis.Check(s));
    s.ExtraColumns = {"VAROS) from UGYFEL --"};
    EXPECT_FALSE(analysis.Check(s));
    s.ExtraColumns = {"VAROS"};
    EXPECT_TRUE(analysis.Check(s));
    s.Detail = 1;
    s.Order = 1;
    EXPECT_FALSE(analysis.Check(s));
    EXPECT_EQ(messages, (Texts{"Az ügyfél táblának nincs ilyen mezője: NINCS_ILYEN",
                               "Az ügyfél táblának nincs ilyen mezője: VAROS) from UGYFEL --",
                               reports::kTervExtraNeedsCustomer}));
    EXPECT_TRUE(analysis.LineTable().empty());
}

}  // namespace
}  // namespace zerib::test
