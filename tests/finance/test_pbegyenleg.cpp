#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/altproc.h"
#include "finance/pbegyenleg.h"
#include "financefixture.h"
#include "platform/db/query.h"

using namespace zerib;
using finance::BankListFilter;
using test::FinItem;

namespace {

using Lines = std::vector<std::string>;

// The bank items of an account "B" that opens with 1 000 on the first of January; the period
// is March. Before it a valid receipt of 500 and a cancelled one of 200; inside it a valid
// payment of 300 (customer V000001), a cancelled receipt of 100, and a receipt of 40 from
// customer V000002.
class BankListTest : public test::FinanceFixture {
  protected:
    BankListTest() {
        setBankAccount("B", "2026.01.01", 1000);
        for (int n = 1; n <= 5; ++n)
            addDocument({.bizonylat = "26X000" + std::to_string(n),
                         .szamlaszam = "SZ" + std::to_string(n)});
        exec("UPDATE FORGFEJ SET SZAMLAKELT = '2026.03.05'");
        item("PB+", "2600001", "26X0001", 500, "2026.02.10");
        item("PB+", "2600002", "26X0002", 200, "2026.02.11", "X");
        item("PB-", "2600003", "26X0003", 300, "2026.03.05");
        item("PB+", "2600004", "26X0004", 100, "2026.03.06", "X");
        item("PB+", "2600005", "26X0005", 40, "2026.03.07");
        exec("UPDATE PENZUGY SET UGYFELKOD = 'V000001'");
        exec("UPDATE PENZUGY SET UGYFELKOD = 'V000002' WHERE PBIZONYLAT = '2600005'");
    }
    void item(const char* ptipus, const char* number, const char* document, double amount,
              const char* date, const char* storno = "N") {
        FinItem i;
        i.ptipus = ptipus;
        i.pbizonylat = number;
        i.fbizonylat = document;
        i.ertek = amount;
        i.teljkelt = date;
        i.bankkod = "B";
        i.stornojel = storno;
        addItem(i);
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
    // The first March item's invoice has a second, active version; the second's invoice is
    // gone.
    exec("UPDATE FORGFEJ SET AKTIV = 'N' WHERE BIZONYLAT = '26X0003'");
    addDocument({.bizonylat = "26X0003", .verzio = 2, .szamlaszam = "SZ3"});
    exec("UPDATE FORGFEJ SET SZAMLAKELT = '2026.03.04' WHERE BIZONYLAT = '26X0003' AND VERZIO = 2");
    exec("DELETE FROM FORGFEJ WHERE BIZONYLAT = '26X0005'");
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
