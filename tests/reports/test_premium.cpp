// The agent premium list and the agent turnover on the agents' documents stored through the
// program's routines (see test_agentfixture.h), every figure worked by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "core/sqlinparams.h"
#include "core/worktable.h"
#include "reports/premium.h"
#include "reports/ugynokforg.h"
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
    core::ReportWorkTable table{td};
};

TEST_F(PremiumTest, EveryAgentListedWithTheOthersSummedByPayment) {
    // Agent 1: gross 12 700 + 5 080 + 3 175 + 2 032 - 1 905 (the return); net 10 000 + 4 000 +
    // 2 500 + 1 600 - 1 500; margin 2 000 + 1 000 + 1 300 + 400 - 300; open 3 175 + 2 032, the
    // one due yesterday overdue. The cash sale is paid by its voucher. The euro document, the
    // old version, the cancelled pair and the February invoice are left out.
    const Rows expected = {
        "-|_Többiek összesítve|_KP_SUM|_Készpénzzel fizetők|889|700|100|0|0",
        "-|_Többiek összesítve|_UT_SUM|_Utalással fizetők|889|700|100|889|0",
        "1|Első Ügynök|V1|Alfa Kft|21082|16600|4400|5207|2032",
        "12|Tizenkettes|V12|Béta Bt|1270|1000|400|1270|0",
    };
    EXPECT_EQ(run(""), sorted(expected));
}

TEST_F(PremiumTest, OpenAndOverdueDebtOfEachDocument) {
    run("");
    struct Case {
        const char* what;
        std::string type, number, expected;
    };
    const Case cases[] = {
        {"12 700 less 12 696 paid: 4 is no debt", "EBN", paidInFull, "0|0|12696"},
        {"overpaid: never negative", "EBN", overpaid, "0|0|6000"},
        {"due today: not yet overdue", "EBN", dueToday, "3175|0|0"},
        {"due yesterday: overdue in whole", "EBN", overdue, "2032|2032|0"},
        {"a return owes nothing", "VBN", credit, "0|0|0"},
        {"the active version only", "EBN", twoVersions, "1270|0|0"},
        {"paid at the desk", "EBN", cash, "0|0|890"},
        {"euros", "EBN", euro, "rows: 0"},
        {"cancelled", "EBN", cancelled, "rows: 0"},
        {"cancelling", "EBN", cancelling, "rows: 0"},
        {"fulfilled before the period", "EBN", returned, "rows: 0"},
    };
    for (const Case& c : cases) EXPECT_EQ(document(c.type, c.number), c.expected) << c.what;
}

TEST_F(PremiumTest, HighlightedAgentsAreListItemsNotText) {
    // "12," does not take agent "1": its customer goes into the transfer payers.
    EXPECT_EQ(run("12,"), sorted(Rows{
                              "-|_Többiek összesítve|_KP_SUM|_Készpénzzel fizetők|889|700|100|0|0",
                              "-|_Többiek összesítve|_UT_SUM|_Utalással fizetők|21971|17300|4500|"
                              "6096|2032",
                              "12|Tizenkettes|V12|Béta Bt|1270|1000|400|1270|0",
                          }));
    // Without the detailed list the two collective rows carry codes of their own.
    EXPECT_EQ(run(" 1 ,12", false),
              sorted(Rows{
                  "-KP|_Többiek összesítve|_KP_SUM|_Készpénzzel fizetők|889|700|100|0|0",
                  "-UT|_Többiek összesítve|_UT_SUM|_Utalással fizetők|889|700|100|889|0",
                  "1|Első Ügynök|V1|Alfa Kft|21082|16600|4400|5207|2032",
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
    // 5 % of the net, taken back on the return; paidInFull's refund lowers its paid amount to
    // 12 696. The cash sale to V0 has no agent on it; the euro document keeps its own
    // currency's figures (4 x 25 EUR).
    const Rows expected = {
        "12|Béta Bt|" + twoVersions + "|N|1000|1270|0|10|100",
        "1|Alfa Kft|" + paidInFull + "|N|10000|12700|12696|5|500",
        "1|Alfa Kft|" + overpaid + "|N|4000|5080|6000|5|200",
        "1|Alfa Kft|" + dueToday + "|N|2500|3175|5000|5|125",
        "1|Alfa Kft|" + overdue + "|N|1600|2032|0|5|80",
        "1|Alfa Kft|" + euro + "|N|100|127|0|5|5",
        "1|Alfa Kft|" + credit + "|N|1500|1905|0|5|-75",
        "1|Delta|" + dash + "|N|700|889|0|5|35",
    };
    EXPECT_EQ(rows, sorted(expected));
}

TEST_F(UgynokforgTest, ACashInvoiceIsPaidAtItsGross) {
    // Paid at the desk by its voucher; 500 of it paid back by bank counts nothing.
    const std::string sale =
        invoice("V0", "12", "3", {{"B001", 1, 1000}}, "2026.03.05", "2026.03.05", "1");
    bank("EBN", sale, 500, false);
    EXPECT_EQ(run("12", false), (Rows{"12|Béta Bt|" + twoVersions + "|N|1000|1270|0|10|100",
                                      "12|Gamma|" + sale + "|I|1000|1270|1270|3|30"}));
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
