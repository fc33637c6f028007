#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "finance/egyenlegkozlo.h"
#include "financefixture.h"

using namespace zerib;
using namespace zerib::finance;
using zerib::test::StoredDocuments;

namespace {

constexpr const char* kDate = "2026.04.30";

class NoticeTest : public test::FinanceFixture {
  protected:
    LetterSelection selection(std::string group = {}, bool check = true) {
        LetterSelection s;
        s.Date = kDate;
        s.Group = std::move(group);
        s.Check = check;
        s.Today = kDate;
        return s;
    }
    // Number, state, asked, counted as paid, open balance; amounts in whole units.
    std::vector<std::string> rows() {
        return column(
            "select trim(bizonylat) || ' ' || szamlajel2 || ' ' || cast(bevetel as "
            "integer) || ' ' || cast(pbevetel as integer) || ' ' || cast(kiadas as "
            "integer) from " +
            notices.NoticeWorkTable() + " order by bizonylat");
    }
    BalanceNotices notices{td};
};

}  // namespace

// Two advance invoices of 100, each paid at the desk on 03.02; the final invoice of 10 000
// deducts all of the first and 30 of the second, 9 870 left to pay.
TEST_F(NoticeTest, AdvanceInvoicesNettedAndItemsUpToTheDate) {
    StoredDocuments docs{td};
    const auto advance = [&] {
        const std::string number =
            docs.store({.type = "EBE", .date = "2026.03.01", .columns = {{"ELOLEG", "100"}}}, {});
        payCash("EBE", number, 100, "2026.03.02");
        return number;
    };
    const std::string usedUp = advance();
    const std::string usedInPart = advance();
    const std::string final = storeDocument({.gross = 10000,
                                             .columns = {{"ELOLEG", "130"},
                                                         {"MOZGASKOD", "EBE"},
                                                         {"ELOLEGEK", usedUp + "," + usedInPart + ","}}});
    payCash("EBN", final, 4000, "2026.03.10");
    payCash("EBN", final, 5000, "2026.05.05");  // after the balance date
    storeDocument({.gross = 500, .issued = "2026.05.01"});  // performed after the balance date

    EXPECT_TRUE(notices.Build(selection()));
    // Both advances are paid: settled, whatever later invoices used of them (the 70 of the
    // second not yet used waits for a later invoice and is no credit). The final invoice:
    // 10 000 less the 130 deducted, 4 000 of it paid by the balance date.
    EXPECT_EQ(rows(), std::vector<std::string>{final + " R 9870 4000 5870"});
}

TEST_F(NoticeTest, SameInputsPrintTheLastTableAgain) {
    storeDocument({.gross = 10000});
    EXPECT_TRUE(notices.Build(selection()));
    const std::string table = notices.NoticeWorkTable();
    storeDocument({.gross = 20000});
    EXPECT_FALSE(notices.Build(selection()));
    EXPECT_EQ(notices.NoticeWorkTable(), table);
    EXPECT_EQ(rows().size(), 1u);
    LetterSelection other = selection();
    other.Date = "2026.04.29";
    EXPECT_TRUE(notices.Build(other));
    EXPECT_EQ(rows().size(), 2u);
    notices.Forget();
    EXPECT_FALSE(notices.NoticeLastRun());
    EXPECT_TRUE(notices.Build(other));
    EXPECT_NE(notices.NoticeWorkTable(), table);
}

// A group with an apostrophe in its code runs; its balance counts the small balances the
// letters leave out.
TEST_F(NoticeTest, GroupBalanceCountsSmallBalances) {
    exec("insert into sz_ugycsop (kod, nev) values ('O''NEIL', 'O''Neil és társa')");
    exec("update ugyfel set csoport = 'O''NEIL' where kod = 'V000002'");
    const std::string unpaid = storeDocument({.customer = "V000002", .gross = 1000});
    const std::string owesTwo = storeDocument({.customer = "V000002", .gross = 5000});
    payCash("EBN", owesTwo, 4998, "2026.03.10");
    // The payment marks it settled; no routine leaves a balance of 2 marked open, so by hand.
    exec("update forgfej set szamlajel = 'R' where tipus = 'EBN' and bizonylat = '" + owesTwo +
         "'");
    storeDocument({.gross = 7000});  // V000001, another group

    EXPECT_TRUE(notices.Build(selection("O'NEIL", false)));
    EXPECT_EQ(rows(), (std::vector<std::string>{unpaid + " E 1000 0 1000",
                                                owesTwo + " T 5000 4998 2"}));
    EXPECT_EQ(notices.GroupBalances(),
              (std::vector<std::pair<std::string, double>>{{"HUF", 1002}}));
    EXPECT_EQ(column("select count(*) from " + notices.NoticeWorkTable() + " " +
                     notices.ReportLines()[1]),
              (std::vector<std::string>{"1"}));
    EXPECT_EQ(LetterBalancesText({{"EUR", 12.5}, {"HUF", 1500}}, kNoticeBalanceMask),
              "12.5 EUR\n1 500 HUF");
}

// The small balances the letter leaves out are forint ones, within the forints a payment may
// round away: a euro invoice owing 1.50 EUR is owed and printed beside a forint one owing 4;
// one owing half a cent and one owing 2 forints are settled. Euro invoices at a rate of four
// decimals paid from the bank.
TEST_F(NoticeTest, OnlyForintBalancesOfTwoAreLeftOut) {
    constexpr double rate = 401.2345;
    const auto euroInvoice = [&](double paid, const std::string& statement) {
        const std::string n =
            storeDocument({.gross = 100.75, .currency = "EUR", .rate = rate});
        payBank("EBN", n, paid, "2026.03.10", statement,
                static_cast<double>(core::RoundHalfAway(paid * rate)));
        return n;
    };
    const std::string owesOneAndAHalf = euroInvoice(99.25, "B-1");
    euroInvoice(100.745, "B-2");  // owes half a cent
    const std::string forintTwo = storeDocument({.gross = 5000});
    payCash("EBN", forintTwo, 4998, "2026.03.10");
    const std::string forintFour = storeDocument({.gross = 5000});
    payCash("EBN", forintFour, 4996, "2026.03.10");

    EXPECT_TRUE(notices.Build(selection({}, false)));
    EXPECT_EQ(column("select trim(bizonylat) || ' ' || devizanem || ' ' || cast(kiadas * 1000 as "
                     "integer) from " +
                     notices.NoticeWorkTable() + " " + notices.ReportLines()[1] +
                     " order by bizonylat"),
              (std::vector<std::string>{owesOneAndAHalf + " EUR 1500",
                                        forintFour + " HUF 4000"}));
}

TEST(NoticeTexts, SentenceAndLetterText) {
    EXPECT_EQ(NoticeRem1("2026.04.30"),
              "Közöljük Önökkel, hogy a nálunk vezetett folyószámlájukon 2026.04.30. -n az "
              "alábbi egyenleg mutatkozik:");
    const std::vector<std::string> text = NoticeText("Budapest", "2026.04.30");
    ASSERT_EQ(text.size(), 27u);
    EXPECT_EQ(text[6], "Budapest, 2026.04.30");
    EXPECT_EQ(text[7], std::string(88, ' ') + "Ph.");
    EXPECT_EQ(text.back(), std::string(86, ' ') + "Aláírás");
}
