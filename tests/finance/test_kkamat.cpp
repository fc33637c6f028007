// Late-payment interest: the rule over dates, gross and a rate look-up as a table, then the
// work table built on the demo database from late-paid invoices and read back from Firebird.
// Rates: 10 % from 2020.01.01, 20 % from 2020.07.01, 5 % from 2024.01.01; none before 2020.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/dat.h"
#include "finance/kkamat.h"
#include "financefixture.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::finance {
namespace {

using Rows = std::vector<std::string>;

double rateOf(const std::string& first) {
    static const std::map<std::string, double> rates{
        {"2020.01.01", 10}, {"2020.07.01", 20}, {"2021.01.01", 10}, {"2024.01.01", 10}};
    const auto it = rates.find(first);
    return it == rates.end() ? 0.0 : it->second;
}

TEST(KkamatRule, InterestOfOneInvoice) {
    struct Case {
        const char* paid;
        const char* due;
        double gross;
        std::int64_t interest;
        int days;
    } const cases[] = {
        // 10 days in the first half of 2020 at 10 %: 365 000 * 0.10 * 10 / 365.
        {"2020.03.20", "2020.03.10", 365000, 1000, 10},
        // 10 days at 10 % (06.21-06.30) and 10 at 20 % (07.01-07.10).
        {"2020.07.10", "2020.06.20", 365000, 1000 + 2000, 20},
        // 36 days at 10 %: 9 863.01 rounds to 9 863.
        {"2021.04.06", "2021.03.01", 1000000, 9863, 36},
        // 9 days of the second half of 2019 have no rate, 10 days of 2020 at 10 %.
        {"2020.01.10", "2019.12.22", 365000, 1000, 19},
        // A leap-year February: 02.20-03.01 are 11 days, still divided by 365.
        {"2024.03.01", "2024.02.19", 365000, 1100, 11},
        // Half a unit rounds away from zero: 365 * 0.10 * 5 / 365 = 0.5.
        {"2020.03.15", "2020.03.10", 365, 1, 5},
        // Paid on or before the due date: nothing.
        {"2020.03.10", "2020.03.10", 365000, 0, 0},
        {"2020.03.01", "2020.03.10", 365000, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.due) + " -> " + c.paid);
        EXPECT_EQ(KesedelmiKamatSzamitas(c.paid, c.due, c.gross, rateOf), c.interest);
        EXPECT_EQ(KkamatLateDays(c.paid, c.due), c.days);
    }
}

TEST(KkamatRule, HalfYearsAndThreshold) {
    EXPECT_EQ(FelevHatarai("2020.06.30").First, "2020.01.01");
    EXPECT_EQ(FelevHatarai("2020.06.30").Last, "2020.06.30");
    EXPECT_EQ(FelevHatarai("2020.07.01").First, "2020.07.01");
    EXPECT_EQ(FelevHatarai("2020.07.01").Last, "2020.12.31");
    const std::pair<const char*, int> thresholds[] = {{"10", 10}, {" 7 ", 7}, {"-5", 0},
                                                      {"abc", 0}, {"", 0},    {"1.5", 0}};
    for (const auto& [text, value] : thresholds) EXPECT_EQ(KkamatThreshold(text), value) << text;
    KkamatParams p;
    p.InvoiceFrom = "2020.01.01";
    p.Customer = "V000001";
    EXPECT_EQ(KkamatParamsText(p),
              " Értékhatár: 10     Telj. kelte: 2020.01.01 -     .  .       Fiz.határidő:     .  "
              ".   -     .  .      Ügyfél: V000001");
}

class LateInterestTest : public test::FinanceFixture {
  protected:
    LateInterestTest() {
        exec("INSERT INTO SZ_KAMAT (TOL, ALAPKAMAT) VALUES ('2026.01.01', 10)");
        exec("INSERT INTO SZ_KAMAT (TOL, ALAPKAMAT) VALUES ('2026.07.01', 20)");
        // 3 000: 10 days at 10 % and 10 at 20 %; V000003 pays it.
        n1 = invoice("V000001", 365000, "2026.06.20", "2026.07.10", 365000, "V000003");
        // 3 285 * 0.10 * 10 / 365 = 9.
        n2 = invoice("V000001", 3285, "2026.03.10", "2026.03.20");
        n3 = invoice("V000003", 3285, "2026.03.10", "2026.03.20");
        // Paid on time, and not paid in full: not listed.
        invoice("V000001", 365000, "2026.03.10", "2026.03.10");
        invoice("V000001", 365000, "2026.03.10", "2026.04.10", 100000);
    }
    // An invoice stored by the entry store on 2026.03.01, paid at the desk (in full unless an
    // amount is given) on the day given; its number.
    std::string invoice(const char* customer, double gross, const char* due, const char* paid,
                        double amount = 0, const std::string& payer = "") {
        StoredDoc doc{.customer = customer, .gross = gross, .issued = "2026.03.01", .due = due};
        if (!payer.empty()) doc.columns = {{"UGYFELKOD2", payer}};
        const std::string number = storeDocument(doc);
        payCash("EBN", number, amount == 0 ? gross : amount, paid);
        return number;
    }
    Rows rows() {
        db::Statement q(td.db1, list.ReportLines()[0] + " " + list.ReportLines()[1]);
        q.open();
        Rows out;
        while (q.fetch())
            out.push_back(q.value("UGYFELKOD").asString() + "|" + q.value("BIZONYLAT").asString() +
                          "|" + std::to_string(q.value("KAMAT").asInteger()) + "|" +
                          std::to_string(q.value("KNAP").asInteger()));
        return out;
    }
    LateInterestList list{td};
    std::string n1, n2, n3;
};

TEST_F(LateInterestTest, LatePaidInvoicesWithTheirInterestAndThreshold) {
    KkamatParams p;
    p.InvoiceFrom = "";
    const KkamatOutcome first = list.Build(p);
    EXPECT_TRUE(first.Rebuilt);
    EXPECT_EQ(first.Rows, 3);
    // The 9 under the threshold of 10 is stored as 0; the days stay.
    EXPECT_EQ(rows(), (Rows{"V000001|" + n1 + "|3000|20", "V000001|" + n2 + "|0|10",
                            "V000003|" + n3 + "|0|10"}));
    p.Threshold = "0";
    EXPECT_TRUE(list.Build(p).Rebuilt);
    EXPECT_EQ(rows(), (Rows{"V000001|" + n1 + "|3000|20", "V000001|" + n2 + "|9|10",
                            "V000003|" + n3 + "|9|10"}));
    // The customer as the invoice's customer or payer; a quote in it is only a value.
    p.Customer = " V000003 ";
    EXPECT_EQ(rows().size(), 3u);
    EXPECT_EQ(list.Build(p).Rows, 2);
    p.Customer = "V000001";
    EXPECT_EQ(list.Build(p).Rows, 2);
    p.Customer = "V'0001";
    EXPECT_EQ(list.Build(p).Rows, 0);
}

TEST_F(LateInterestTest, SameParametersDoNotRebuild) {
    KkamatParams p;
    const std::string table = (list.Build(p), list.WorkTable());
    invoice("V000001", 365000, "2026.03.10", "2026.03.20");
    p.DueFrom = " ";
    const KkamatOutcome again = list.Build(p);
    EXPECT_FALSE(again.Rebuilt);
    EXPECT_EQ(again.Rows, 3);
    p.DueFrom = "2026.01.01";
    const KkamatOutcome changed = list.Build(p);
    EXPECT_TRUE(changed.Rebuilt);
    EXPECT_EQ(changed.Rows, 4);
    // The same table, emptied and filled again, and dropped at logout.
    EXPECT_EQ(list.WorkTable(), table);
    EXPECT_EQ(std::count(td.SessionTempTables.begin(), td.SessionTempTables.end(), table), 1);
}

TEST_F(LateInterestTest, AFailingBuildKeepsTheLastList) {
    KkamatParams p;
    p.Threshold = "0";
    list.Build(p);
    const Rows before = rows();
    // A second version of a late-paid invoice without AKTIV counts as active too: its number
    // comes twice and the work table's key refuses it.
    storeNextVersion({.gross = 365000, .issued = "2026.03.01", .due = "2026.06.20"}, n1);
    // Old data: the first version left active beside a second with AKTIV empty, which no store
    // writes.
    exec("UPDATE FORGFEJ SET AKTIV = IIF(VERZIO = 1, 'I', ''), SZAMLAJEL = 'T', "
         "PAROSKELT = '2026.07.10' WHERE BIZONYLAT = '" + n1 + "'");
    p.Threshold = "10";
    EXPECT_ANY_THROW(list.Build(p));
    EXPECT_EQ(rows(), before);
    // Not taken for the last run: the same parameters try again.
    EXPECT_ANY_THROW(list.Build(p));
}

TEST_F(LateInterestTest, ALongLoginNameBuildsItsTable) {
    td.LoginUserName = "KOVACSJANOS1";
    td.LoginUserCode = "KJ1";
    EXPECT_EQ(list.Build({}).Rows, 3);
    EXPECT_LE(list.WorkTable().size(), 31u);
    EXPECT_EQ(list.WorkTable().rfind("TMP_KJ1", 0), 0u) << list.WorkTable();
    db::Statement key(td.db1,
                      "select rdb$constraint_name from rdb$relation_constraints where "
                      "rdb$relation_name = :t and rdb$constraint_type = 'PRIMARY KEY'");
    key.setParam("t", list.WorkTable());
    key.open();
    ASSERT_TRUE(key.fetch());
    EXPECT_LE(text::trim(key.value(0).asString()).size(), 31u);
}

}  // namespace
}  // namespace zerib::finance
