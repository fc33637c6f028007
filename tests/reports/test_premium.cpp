// The agent premium list and the agent turnover on the agents' documents stored through the
// program's routines (see test_agentfixture.h), every figure worked by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "core/customerlookups.h"
#include "core/sqlinparams.h"
#include "core/worktable.h"
#include "reports/premium.h"
#include "reports/ugynokforg.h"
#include "storedhistory.h"
#include "test_agentfixture.h"

namespace zerib::test {
namespace {

using Rows = std::vector<std::string>;

// The order of the rows is the collation's; the tests compare the sets.
Rows sorted(Rows rows) {
    std::sort(rows.begin(), rows.end());
    return rows;
}

class PremiumTest : public AgentDocuments {
  protected:
    PremiumTest() { documents(); }
    // "agent|agent name|customer code|customer name|gross|net|margin|open|overdue" per
    // customer, as the layout reads them.
    Rows run(const std::string& agents, bool detailed = true) {
        reports::PremiumFilter f{"2026.03.01", "2026.03.31", agents, detailed, "2026.03.20"};
        table.Prepare(reports::PremiumColumns(td));
        reports::ComputePremium(td, table, f);
        std::string select;
        for (const std::string& l : reports::PremiumResultLines(table, false)) select += l + " ";
        return sorted(column(
            "SELECT UGYNOK || '|' || UGYNOKNEV || '|' || UGYFELKOD || '|' || UGYFELNEV || '|' || "
            "CAST(BRUTTOERT AS INTEGER) || '|' || CAST(NETTOERT AS INTEGER) || '|' || "
            "CAST(ARRESTOMEG AS INTEGER) || '|' || CAST(PTARTOZAS AS INTEGER) || '|' || "
            "CAST(PTARTHTUL AS INTEGER) FROM (" +
            select + ")"));
    }
    // "open|overdue|paid" of one document's row in the work table.
    std::string document(const std::string& type, const std::string& number) {
        const Rows r = column(
            "SELECT CAST(PTARTOZAS AS INTEGER) || '|' || CAST(PTARTHTUL AS "
            "INTEGER) || '|' || CAST(PERTEK AS INTEGER) FROM " +
            table.Name() + " WHERE TIPUS = '" + type + "' AND BIZONYLAT = '" + number + "'");
        return r.size() == 1 ? r[0] : "rows: " + std::to_string(r.size());
    }
    struct DocumentCase {
        const char* what;
        std::string type, number, expected;  // "open|overdue|paid"
    };
    void expectDocuments(const std::vector<DocumentCase>& cases) {
        for (const DocumentCase& c : cases)
            EXPECT_EQ(document(c.type, c.number), c.expected) << c.what;
    }
    core::ReportWorkTable table{td};
};

TEST_F(PremiumTest, EveryAgentListedWithTheOthersSummedByPayment) {
    // Agent 1: gross 12 700 + 5 080 + 3 175 + 2 032 - 1 905 (the return); net 10 000 + 4 000 +
    // 2 500 + 1 600 - 1 500; margin 2 000 + 1 000 + 1 300 + 400 - 300; open 3 175 + 2 032 less
    // the 920 overpaid and the return's 1 905, both owed to the customer; overdue the 2 032 due
    // yesterday less the return's 1 905, due before the 20th too. The cash sale is paid by its voucher. The euro document, the
    // old version, the cancelled pair and the February invoice are left out.
    const Rows expected = {
        "-|_Többiek összesítve|_KP_SUM|_Készpénzzel fizetők|889|700|100|0|0",
        "-|_Többiek összesítve|_UT_SUM|_Utalással fizetők|889|700|100|889|0",
        "1|Első Ügynök|V1|Alfa Kft|21082|16600|4400|2382|127",
        "12|Tizenkettes|V12|Béta Bt|1270|1000|400|1270|0",
    };
    EXPECT_EQ(run(""), sorted(expected));
}

// An invoice of Alfa's agent left in entry: no row of its own, the agents' figures unchanged.
TEST_F(PremiumTest, ADocumentStillInEntryCountsNowhere) {
    const Rows stored = run("");
    EntryStore draft(td);
    OpenDraft(draft, "EBN", "V1", "2026.03.12", {{"B001", 3, 900}}, agent("1", "5", "2026.03.31"));
    EXPECT_EQ(run(""), stored);
    EXPECT_EQ(document("EBN", draft.doc.tempNumber), "rows: 0");
    draft.leave();
}

TEST_F(PremiumTest, OpenAndOverdueDebtOfEachDocument) {
    run("");
    expectDocuments({
        {"12 700 less 12 696 paid: 4 is no debt", "EBN", paidInFull, "0|0|12696"},
        {"overpaid: owed back to the customer", "EBN", overpaid, "-920|0|6000"},
        {"due today: not yet overdue", "EBN", dueToday, "3175|0|0"},
        {"due yesterday: overdue in whole", "EBN", overdue, "2032|2032|0"},
        {"a return is owed to the customer, overdue too", "VBN", credit, "-1905|-1905|0"},
        {"the active version only", "EBN", twoVersions, "1270|0|0"},
        {"paid at the desk", "EBN", cash, "0|0|890"},
        {"euros", "EBN", euro, "rows: 0"},
        {"cancelled", "EBN", cancelled, "rows: 0"},
        {"cancelling", "EBN", cancelling, "rows: 0"},
        {"fulfilled before the period", "EBN", returned, "rows: 0"},
    });
}

TEST_F(PremiumTest, HighlightedAgentsAreListItemsNotText) {
    // "12," does not take agent "1": its customer goes into the transfer payers.
    EXPECT_EQ(run("12,"), sorted(Rows{
                              "-|_Többiek összesítve|_KP_SUM|_Készpénzzel fizetők|889|700|100|0|0",
                              "-|_Többiek összesítve|_UT_SUM|_Utalással fizetők|21971|17300|4500|"
                              "3271|127",
                              "12|Tizenkettes|V12|Béta Bt|1270|1000|400|1270|0",
                          }));
    // Without the detailed list the two collective rows carry codes of their own.
    EXPECT_EQ(run(" 1 ,12", false),
              sorted(Rows{
                  "-KP|_Többiek összesítve|_KP_SUM|_Készpénzzel fizetők|889|700|100|0|0",
                  "-UT|_Többiek összesítve|_UT_SUM|_Utalással fizetők|889|700|100|889|0",
                  "1|Első Ügynök|V1|Alfa Kft|21082|16600|4400|2382|127",
                  "12|Tizenkettes|V12|Béta Bt|1270|1000|400|1270|0",
              }));
}

TEST_F(PremiumTest, PerDocumentResultAndAFreshRunEmptiesTheTable) {
    run("");
    run("");
    Rows numbers;
    std::string select;
    for (const std::string& l : reports::PremiumResultLines(table, true)) select += l + " ";
    EXPECT_EQ(
        column("SELECT TIPUS || ' ' || TRIM(BIZONYLAT) FROM (" + select + ") ORDER BY 1"),
        sorted(Rows{"EBN " + paidInFull, "EBN " + overpaid, "EBN " + dueToday, "EBN " + overdue,
                    "EBN " + twoVersions, "EBN " + cash, "EBN " + dash, "VBN " + credit}));
}

// The customer's debt is what finance states of his documents: a correction lowers the
// invoice it corrects, a whole return cancels its invoice's debt, a cancelled bank payment paid
// nothing, and the part a cash discount let go is owed no more (test_agentfixture.h).
TEST_F(PremiumTest, TheDebtIsWhatFinanceStates) {
    financeDocuments();
    const Rows rows = run("7");
    // Gross 63 500 - 25 400 + 5 080 - 5 080 + 12 700 + 6 350; net 50 000 - 20 000 + 4 000 -
    // 4 000 + 10 000 + 5 000; margin that less the cost at 600 a unit (6 000 - 2 400 + 1 200 -
    // 1 200 + 1 200 + 600); open 38 100 of the corrected invoice and 12 700 of the one whose
    // payment was cancelled, all of it overdue.
    EXPECT_NE(std::find(rows.begin(), rows.end(), "7|Hetes|V7|Hetes Kft|57150|45000|39600|50800|50800"),
              rows.end())
        << ::testing::PrintToString(rows);
    finance::RegisterOpenBalance(P);
    double daysA = 0, daysB = 0, owed = 0;
    core::CustomerOverdueSums(td, "V7", daysA, daysB, owed, true);
    EXPECT_DOUBLE_EQ(owed, 50800);
    expectDocuments({
        {"the corrected invoice", "EBN", corrected, "63500|63500|0"},
        {"its correction", "EBN", correction, "-25400|-25400|0"},
        {"the returned invoice", "EBN", returnedWhole, "5080|5080|0"},
        {"the return", "VBN", wholeReturn, "-5080|-5080|0"},
        {"a cancelled bank payment paid nothing", "EBN", bankCancelled, "12700|12700|0"},
        {"a cash discount settles the rest", "EBN", discounted, "0|0|6350"},
    });
}

// A forint invoice is one however its currency is written, in small letters or not at all (a
// partner's document read into the entry keeps the code its file gives): it is listed with its
// agent's other forint documents, in the group of the one forint code.
TEST_F(PremiumTest, AForintInvoiceCountsHoweverItsCurrencyIsWritten) {
    for (const char* currency : {"huf", "Huf", ""}) {
        auto columns = agent("12", "10", "2026.03.31");
        columns.emplace_back("DEVIZANEM", currency);
        stored.store({.customer = "V12", .date = "2026.03.05", .columns = columns},
                     {{"B001", 1, 1000}});
    }
    // Béta's 1 270 of the two versions' invoice, and three more alike.
    const Rows rows = run("");
    EXPECT_NE(
        std::find(rows.begin(), rows.end(), "12|Tizenkettes|V12|Béta Bt|5080|4000|1600|5080|0"),
        rows.end())
        << ::testing::PrintToString(rows);
    EXPECT_EQ(column("SELECT DISTINCT DEVIZANEM FROM " + table.Name()), Rows{"HUF"});
}

TEST(CommaListItems, TrimmedNonEmptyItems) {
    const std::vector<std::pair<std::string, Rows>> cases = {
        {"", {}}, {"12,", {"12"}}, {" 1 , 12,,", {"1", "12"}}, {"A", {"A"}}};
    for (const auto& [list, items] : cases) EXPECT_EQ(core::CommaListItems(list), items) << list;
}

class UgynokforgTest : public AgentDocuments {
  protected:
    UgynokforgTest() { documents(); }
    // "agent|customer|number|kp|net|gross|paid|rate|commission" in the result's order, from 1
    // March to today: the return is issued on the day it is made, the day the test runs.
    Rows run(const std::string& agents, bool all) {
        table.Prepare(reports::UgynokforgColumns(td));
        reports::ComputeUgynokforg(td, table, {agents, "2026.03.01", core::TodayText(), all});
        std::string select;
        for (const std::string& l : reports::UgynokforgResultLines(table)) select += l + " ";
        return column(
            "SELECT TRIM(UGYNOK) || '|' || UGYFELNEV || '|' || TRIM(BIZONYLAT) || '|' || KP || "
            "'|' || CAST(NETTOERT AS INTEGER) || '|' || CAST(BRUTTO AS INTEGER) || '|' || "
            "CAST(FIZETVE AS INTEGER) || '|' || CAST(UGYNOKSZ AS INTEGER) || '|' || "
            "CAST(JUTALEK AS INTEGER) FROM (" +
            select + ")");
    }
    core::ReportWorkTable table{td};
};

TEST_F(UgynokforgTest, CommissionAndPaidOncePerValidDocument) {
    // A cash voucher of 3 000 and a bank item of 2 000 on the invoice due today.
    desk("EBN", dueToday, 3000);
    bank("EBN", dueToday, 2000);
    const Rows rows = sorted(run("", true));
    // 5 % of the net, taken back on the return with its net and gross; paidInFull's refund lowers its paid amount to
    // 12 696. The cash sale to V0 has no agent on it; the euro document keeps its own
    // currency's figures (4 x 25 EUR).
    const Rows expected = {
        "12|Béta Bt|" + twoVersions + "|N|1000|1270|0|10|100",
        "1|Alfa Kft|" + paidInFull + "|N|10000|12700|12696|5|500",
        "1|Alfa Kft|" + overpaid + "|N|4000|5080|6000|5|200",
        "1|Alfa Kft|" + dueToday + "|N|2500|3175|5000|5|125",
        "1|Alfa Kft|" + overdue + "|N|1600|2032|0|5|80",
        "1|Alfa Kft|" + euro + "|N|100|127|0|5|5",
        "1|Alfa Kft|" + credit + "|N|-1500|-1905|0|5|-75",
        "1|Delta|" + dash + "|N|700|889|0|5|35",
    };
    EXPECT_EQ(rows, sorted(expected));
}

// A correction and a return take their turnover back with their commission, a cancelled bank
// payment paid nothing, and a cash discount settles what it let go (test_agentfixture.h): the
// agent's net turnover is 45 000 and his commission 5 % of it.
TEST_F(UgynokforgTest, AgentTurnoverIsSignedAndPaidAsFinanceStates) {
    financeDocuments();
    const Rows rows = sorted(run("7", false));
    const Rows expected = {
        "7|Hetes Kft|" + corrected + "|N|50000|63500|0|5|2500",
        "7|Hetes Kft|" + correction + "|N|-20000|-25400|0|5|-1000",
        "7|Hetes Kft|" + returnedWhole + "|N|4000|5080|0|5|200",
        "7|Hetes Kft|" + wholeReturn + "|N|-4000|-5080|0|5|-200",
        "7|Hetes Kft|" + bankCancelled + "|N|10000|12700|0|5|500",
        "7|Hetes Kft|" + discounted + "|N|5000|6350|6350|5|250",
    };
    EXPECT_EQ(rows, sorted(expected));
    EXPECT_EQ(column("SELECT CAST(SUM(NETTOERT) AS INTEGER) || ' ' || CAST(SUM(JUTALEK) AS "
                     "INTEGER) FROM " + table.Name()),
              Rows{"45000 2250"});
}

TEST_F(UgynokforgTest, ACashInvoiceIsPaidAtItsGross) {
    // Paid at the desk by its voucher; 500 of it paid back by bank counts nothing.
    const std::string sale =
        invoice("V0", "12", "3", {{"B001", 1, 1000}}, "2026.03.05", "2026.03.05", "1");
    bank("EBN", sale, 500, false);
    EXPECT_EQ(run("12", false), (Rows{"12|Béta Bt|" + twoVersions + "|N|1000|1270|0|10|100",
                                      "12|Gamma|" + sale + "|I|1000|1270|1270|3|30"}));
}

// An invoice of agent 1 left in entry is no turnover of his: his documents are the stored ones.
TEST_F(UgynokforgTest, ADocumentStillInEntryCountsNowhere) {
    const Rows stored = sorted(run("1,", false));
    ASSERT_EQ(stored.size(), 7u);
    EntryStore draft(td);
    OpenDraft(draft, "EBN", "V1", "2026.03.12", {{"B001", 3, 900}}, agent("1", "5", "2026.03.31"));
    EXPECT_EQ(sorted(run("1,", false)), stored);
    draft.leave();
}

TEST_F(UgynokforgTest, AgentListItemsAreBoundOneByOne) {
    const std::vector<std::pair<std::string, std::size_t>> cases = {
        {"12,", 1}, {"1,", 7}, {"1,12,", 8}, {"", 0}, {"2", 0}};
    for (const auto& [agents, count] : cases) EXPECT_EQ(run(agents, false).size(), count) << agents;
    // Every agent, also with nothing typed.
    EXPECT_EQ(run("", true).size(), 8u);
}

}  // namespace
}  // namespace zerib::test
