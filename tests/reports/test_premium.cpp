// The agent premium list and the agent turnover on the agents' documents of the demo database
// (see test_agentfixture.h), every figure worked by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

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
    std::string document(const std::string& number) {
        const Rows r = column(
            "SELECT CAST(PTARTOZAS AS INTEGER) || '|' || CAST(PTARTHTUL AS "
            "INTEGER) || '|' || CAST(PERTEK AS INTEGER) FROM " +
            table.Name() + " WHERE BIZONYLAT = '" + number + "'");
        return r.size() == 1 ? r[0] : "rows: " + std::to_string(r.size());
    }
    core::ReportWorkTable table{td};
};

TEST_F(PremiumTest, EveryAgentListedWithTheOthersSummedByPayment) {
    // Agent 1: gross 10 004 + 5 000 + 3 000 + 2 000 - 500 (credit note); net 10 000 + 4 000 +
    // 2 500 + 1 600 - 400; margin 4 000 + 4 000 + 2 500 + 1 600 - 400; open 3 000 + 2 000.
    // The euro document, the old version and the cancelled pair are left out.
    const Rows expected = {
        "-|_Többiek összesítve|_KP_SUM|_Készpénzzel fizetők|800|630|630|800|0",
        "-|_Többiek összesítve|_UT_SUM|_Utalással fizetők|900|700|700|900|0",
        "1|Első Ügynök|V1|Alfa Kft|19504|17700|11700|5000|2000",
        "12|Tizenkettes|V12|Béta Bt|1270|1000|400|1270|0",
    };
    EXPECT_EQ(run(""), sorted(expected));
}

TEST_F(PremiumTest, OpenAndOverdueDebtOfEachDocument) {
    run("");
    const std::map<std::string, std::string> cases = {
        {"2600001", "0|0|10000"},    // 10 004 less 10 000 paid: 4 is no debt
        {"2600002", "0|0|6000"},     // overpaid: never negative
        {"2600003", "3000|0|0"},     // due today: not yet overdue
        {"2600004", "2000|2000|0"},  // due yesterday: overdue in whole
        {"2600011", "0|0|0"},        // a credit note owes nothing
        {"2600005", "1270|0|0"},     // the active version only
        {"2600006", "rows: 0"},      // euros
        {"2600009", "rows: 0"},      // cancelled
        {"2600010", "rows: 0"},      // cancelling
    };
    for (const auto& [number, expected] : cases) EXPECT_EQ(document(number), expected) << number;
}

TEST_F(PremiumTest, HighlightedAgentsAreListItemsNotText) {
    // "12," does not take agent "1": its customer goes into the transfer payers.
    EXPECT_EQ(run("12,"),
              sorted(Rows{
                  "-|_Többiek összesítve|_KP_SUM|_Készpénzzel fizetők|800|630|630|800|0",
                  "-|_Többiek összesítve|_UT_SUM|_Utalással fizetők|20404|18400|12400|"
                  "5900|2000",
                  "12|Tizenkettes|V12|Béta Bt|1270|1000|400|1270|0",
              }));
    // Without the detailed list the two collective rows carry codes of their own.
    EXPECT_EQ(run(" 1 ,12", false),
              sorted(Rows{
                  "-KP|_Többiek összesítve|_KP_SUM|_Készpénzzel fizetők|800|630|630|800|0",
                  "-UT|_Többiek összesítve|_UT_SUM|_Utalással fizetők|900|700|700|900|0",
                  "1|Első Ügynök|V1|Alfa Kft|19504|17700|11700|5000|2000",
                  "12|Tizenkettes|V12|Béta Bt|1270|1000|400|1270|0",
              }));
}

TEST_F(PremiumTest, PerDocumentResultAndAFreshRunEmptiesTheTable) {
    run("");
    run("");
    Rows numbers;
    std::string select;
    for (const std::string& l : reports::PremiumResultLines(table, true)) select += l + " ";
    EXPECT_EQ(column("SELECT TRIM(BIZONYLAT) FROM (" + select + ") ORDER BY 1"),
              (Rows{"2600001", "2600002", "2600003", "2600004", "2600005", "2600007", "2600008",
                    "2600011"}));
}

TEST(CommaListItems, TrimmedNonEmptyItems) {
    const std::vector<std::pair<std::string, Rows>> cases = {
        {"", {}}, {"12,", {"12"}}, {" 1 , 12,,", {"1", "12"}}, {"A", {"A"}}};
    for (const auto& [list, items] : cases) EXPECT_EQ(core::CommaListItems(list), items) << list;
}

class UgynokforgTest : public AgentDocuments {
  protected:
    UgynokforgTest() { documents(); }
    // "agent|customer|number|kp|net|gross|paid|rate|commission" in the result's order.
    Rows run(const std::string& agents, bool all) {
        table.Prepare(reports::UgynokforgColumns(td));
        reports::ComputeUgynokforg(td, table, {agents, "2026.03.01", "2026.03.31", all});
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
    pay("PP+", "P9", "EBN", "2600003", 3000);
    pay("PB+", "B9", "EBN", "2600003", 2000);
    const Rows rows = sorted(run("", true));
    // 5 % of the net, taken back on the credit note; 2600001's refund lowers its paid amount
    // to 10 000. The cash sale to V0 has no agent on it; the euro document keeps its own
    // currency's figures.
    const Rows expected = {
        "12|Béta Bt|2600005|N|1000|1270|0|10|100",   "1|Alfa Kft|2600001|N|10000|10004|10000|5|500",
        "1|Alfa Kft|2600002|N|4000|5000|6000|5|200", "1|Alfa Kft|2600003|N|2500|3000|5000|5|125",
        "1|Alfa Kft|2600004|N|1600|2000|0|5|80",     "1|Alfa Kft|2600006|N|80|100|0|5|4",
        "1|Alfa Kft|2600011|N|400|500|0|5|-20",      "1|Delta|2600008|N|700|900|0|5|35",
    };
    EXPECT_EQ(rows, sorted(expected));
}

TEST_F(UgynokforgTest, ACashInvoiceIsPaidAtItsGross) {
    doc({.type = "EBK",
         .number = "2600020",
         .customer = "V0",
         .payment = "1",
         .gross = 1270,
         .net = 1000,
         .agent = "12",
         .rate = 3});
    pay("PB-", "B8", "EBK", "2600020", 500);
    EXPECT_EQ(run("12", false), (Rows{"12|Béta Bt|2600005|N|1000|1270|0|10|100",
                                      "12|Gamma|2600020|I|1000|1270|1270|3|30"}));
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
