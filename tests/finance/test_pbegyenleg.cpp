#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "finance/bankfel.h"
#include "finance/pbegyenleg.h"
#include "financefixture.h"
#include "platform/db/query.h"

using namespace zerib;
using finance::BankListFilter;

namespace {

using Lines = std::vector<std::string>;

// The bank items of an account "B" that opens with 1 000 on the first of January; the period
// is March. Each item settles an invoice of its own stored by the entry store, those of the
// March items issued on 2026.03.05. Before March a valid receipt of 500 and a cancelled one of
// 200; inside it a valid payment of 300 on a supplier invoice (customer V000001), a cancelled
// receipt of 100, and a receipt of 40 from customer V000002.
class BankListTest : public test::FinanceFixture {
  protected:
    BankListTest() {
        setBankAccount("B", "2026.01.01", 1000);
        item("2600001", {.issued = "2026.02.01"}, 500, "2026.02.10");
        item("2600002", {.issued = "2026.02.01"}, 200, "2026.02.11", true);
        item("2600003", {.type = "BBK", .supplierNumber = "SZ3"}, 300, "2026.03.05");
        item("2600004", {}, 100, "2026.03.06", true);
        item("2600005", {.customer = "V000002"}, 40, "2026.03.07");
    }
    // The invoice stored (issued on 2026.03.05 unless given), then the bank entry's item of
    // account B settling it under the statement number given, cancelled by the storno button
    // when asked.
    void item(const char* statement, StoredDoc doc, double amount, const char* date,
              bool cancelled = false) {
        if (doc.issued == StoredDoc{}.issued) doc.issued = "2026.03.05";
        doc.gross = 1000;
        const std::string number = storeDocument(doc);
        documents.push_back(number);
        const finance::BankItemKey key = finance::StoreBankItem(
            P, bankEntry(doc.type, number, amount, date, statement, {}, "B"), std::nullopt);
        if (!cancelled) return;
        const finance::StornoPlan plan = finance::PlanBankItemStorno(td, key);
        ASSERT_TRUE(plan.Refusal.empty()) << plan.Refusal;
        finance::SetBankItemStorno(P, key, plan.NewMark);
    }
    finance::BankAccount account() {
        const std::vector<finance::BankAccount> accounts = finance::BankAccounts(td);
        const auto index = finance::AccountIndexOfCode(accounts, "B");
        EXPECT_TRUE(index.has_value());
        return index ? accounts[*index] : finance::BankAccount{};
    }
    // The rows as "PBIZONYLAT PERTEK SZAMLAKELT".
    Lines run(const BankListFilter& filter, finance::BankListRun* result = nullptr) {
        db::Query q(td.db1, "q_penzugy");
        const finance::BankListRun r = finance::OpenBankList(q, filter, account());
        if (result) *result = r;
        Lines rows;
        for (; !q.Eof(); q.Next())
            rows.push_back(q.FieldByName("PBIZONYLAT").AsString() + " " +
                           std::to_string(static_cast<int>(q.FieldByName("PERTEK").AsFloat())) +
                           " " + q.FieldByName("SZAMLAKELT").AsString());
        return rows;
    }
    std::vector<std::string> documents;  // the invoices' numbers, in the items' order
    static BankListFilter march() {
        BankListFilter f;
        f.From = "2026.03.01";
        f.To = "2026.03.31";
        return f;
    }
};

TEST_F(BankListTest, CancelledItemsStayOutOfTheListAsOutOfTheBalance) {
    finance::BankListRun r;
    EXPECT_EQ(run(march(), &r), (Lines{"2600003 -300 2026.03.05", "2600005 40 2026.03.05"}));
    EXPECT_TRUE(r.ShowBalance);
    EXPECT_EQ(r.Heading, "Időszak: 2026.03.01 -> 2026.03.31;  bank: Bank  HUF");
    EXPECT_DOUBLE_EQ(P.BankBalance("B", r.From), 1500);
}

TEST_F(BankListTest, ANarrowedListHidesTheBalances) {
    exec("UPDATE UGYFEL SET CSOPORT = 'G2' WHERE KOD = 'V000002'");
    const struct {
        const char* name;
        BankListFilter filter;
        Lines rows;
        const char* description;
    } cases[] = {
        {"customer",
         {.From = "2026.03.01", .To = "2026.03.31", .Customer = "V000001", .CustomerName = "Alfa"},
         {"2600003 -300 2026.03.05"},
         "; ügyfél: Alfa"},
        {"customer group",
         {.From = "2026.03.01", .To = "2026.03.31", .Group = "G2"},
         {"2600005 40 2026.03.05"},
         "; ügyfél csoport: G2"},
        {"number range",
         {.From = "2026.01.01", .To = "2026.03.31", .NumberFrom = "2600002", .NumberTo = "2600004"},
         {"2600003 -300 2026.03.05"},
         "; sorszámtól: 2600002; sorszámig: 2600004"},
        {"a customer code with an apostrophe",
         {.From = "2026.03.01", .To = "2026.03.31", .Customer = "V'1", .CustomerName = "O'Neil"},
         {},
         "; ügyfél: O'Neil"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        finance::BankListRun r;
        EXPECT_EQ(run(c.filter, &r), c.rows);
        EXPECT_FALSE(r.ShowBalance);
        EXPECT_EQ(r.Description, c.description);
    }
}

TEST_F(BankListTest, InvoiceDatesComeFromTheActiveVersionOnly) {
    // The first March item's invoice has a second, active version issued a day earlier; the
    // second's invoice is gone.
    storeNextVersion({.type = "BBK", .gross = 1000, .issued = "2026.03.04", .supplierNumber = "SZ3"},
                     documents[2]);
    // Old data: an invoice deleted under its items, which no routine does.
    for (const char* table : {"FORGSOR", "FORGFEJ"})
        exec(std::string("DELETE FROM ") + table + " WHERE TIPUS = 'EBN' AND BIZONYLAT = '" +
             documents[4] + "'");
    EXPECT_EQ(run(march()), Lines{"2600003 -300 2026.03.04"});
    BankListFilter without = march();
    without.InvoiceDates = false;
    EXPECT_EQ(run(without), (Lines{"2600003 -300 ", "2600005 40 "}));
}

TEST_F(BankListTest, AnOpenPeriodRunsFromTheAccountsFirstDayToToday) {
    finance::BankListRun r;
    EXPECT_EQ(run({}, &r).size(), 3u);
    EXPECT_EQ(r.From, "2026.01.01");
    EXPECT_EQ(r.To, core::TodayText());
    EXPECT_DOUBLE_EQ(P.BankBalance("B", r.From), 1000);
}

TEST_F(BankListTest, AccountsAreFoundWhateverTheLetterCaseAndMaskedByCurrency) {
    const std::vector<finance::BankAccount> accounts = finance::BankAccounts(td);
    const auto index = finance::AccountIndexOfCode(accounts, " b ");
    ASSERT_TRUE(index.has_value());
    EXPECT_EQ(accounts[*index].Kod, "B");
    EXPECT_FALSE(finance::AccountIndexOfCode(accounts, "nincs").has_value());
    const struct {
        const char* currency;
        const char* mask;
    } masks[] = {
        {"HUF", "###,###,###,##0"}, {"", "###,###,###,##0"}, {"EUR", "###,###,###,##0.000"}};
    for (const auto& m : masks)
        EXPECT_EQ(finance::BankAmountMask(m.currency), m.mask) << m.currency;
}

}  // namespace
