#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "finance/egyenlegkozlo.h"
#include "financefixture.h"

using namespace zerib;
using namespace zerib::finance;
using zerib::test::FinDoc;
using zerib::test::FinItem;

namespace {

constexpr const char* kDate = "2026.04.30";

FinDoc invoice(std::string number, double gross, std::string tipus = "EBN") {
    FinDoc d;
    d.tipus = std::move(tipus);
    d.bizonylat = std::move(number);
    d.szamlaszam = "SZ" + d.bizonylat;
    d.brutto = d.bruttoert = gross;
    return d;
}

FinItem paid(std::string number, double amount, std::string date = "2026.03.10") {
    FinItem i;
    i.fbizonylat = std::move(number);
    i.pbizonylat = "P" + i.fbizonylat.substr(1);
    i.ertek = amount;
    i.penztarkod = "1";
    i.teljkelt = std::move(date);
    return i;
}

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

TEST_F(NoticeTest, AdvanceInvoicesNettedAndItemsUpToTheDate) {
    // Unpaid advances: what later invoices used of them is still owed.
    addDocument(invoice("0000001", 100, "EBE"));  // fully used: 100
    addDocument(invoice("0000002", 100, "EBE"));  // 30 used: 30
    addDocument(invoice("0000003", 10000));
    addItem(paid("0000003", 4000));
    FinItem after = paid("0000003", 5000, "2026.05.05");  // after the balance date
    after.pbizonylat = "P000013";
    addItem(after);
    exec("update forgfej set elolegbesz = 100 where bizonylat = '0000001'");
    exec("update forgfej set elolegbesz = 30 where bizonylat = '0000002'");
    FinDoc later = invoice("0000004", 500);
    later.teljkelt = "2026.05.01";
    addDocument(later);

    EXPECT_TRUE(notices.Build(selection()));
    EXPECT_EQ(rows(), (std::vector<std::string>{"0000001 E 100 0 100", "0000002 E 30 0 30",
                                                "0000003 R 10000 4000 6000"}));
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
