/*
 * Checks the balances and lookups of the finance data object P against documents, vouchers and
 * bank items stored through the entry routines. The open balance tests store a document, pay it in
 * one or more ways, then compare the remaining amount and the marks written on the document.
 * Further tests cover cash desk and bank account balances, the opening balance of a cash closing,
 * finding invoices by number, and the way the core reaches the open balance through a registered
 * service. The last one checks the master data itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "core/customerlookups.h"
#include "core/financeservices.h"
#include "finance/bankfel.h"
#include "finance/financeitems.h"
#include "finance/komp.h"
#include "finance/pzar.h"
#include "financefixture.h"

using namespace zerib;
using Doc = test::FinanceFixture::StoredDoc;

namespace {

// How a document is paid: through the cash entry (a receipt for what the partner owes, a
// payment for what the company owes), the cash paid back, a cash voucher cancelled by the cash
// storno, or through the bank entry.
enum class Paid { Cash, CashBack, CashCancelled, Bank };
// An aggregate, so that a case can write {Paid::Bank, 100, 40000}: 100 euros settled on the
// document, 40 000 forints moved on the account.
struct Payment {
    Paid how;
    double amount;                      // in the document's currency
    std::optional<double> inForints{};  // what the forint desk or account moved, when it differs
};

// A test calls store, then pay with the number it got, then asks P for the balance. The helpers go
// through the entry routines, so the rows read are those the program itself would write.
class OpenBalanceTest : public test::FinanceFixture {
  protected:
    // The document stored by the entry store, with its second version when one is given.
    std::string store(const Doc& doc, std::optional<double> nextVersionGross = {}) {
        const std::string number = storeDocument(doc);
        // The second version differs from the first in its gross amount only and is stored under
        // the same number, so the number returned stands for both.
        if (nextVersionGross) {
            Doc next = doc;
            next.gross = *nextVersionGross;
            storeNextVersion(next, number);
        }
        return number;
    }
    // The payments stored by the cash and bank entries on 2026.03.10.
    void pay(const std::string& type, const std::string& number,
             const std::vector<Payment>& payments) {
        for (const Payment& p : payments) {
            // The counter rises for cash payments too, so statement numbers may have gaps but do
            // not repeat within a test: a cash payment followed by a bank one uses "26B2" for the
            // bank item. GoogleTest builds a new fixture for each test, so counting restarts at 1.
            const std::string date = "2026.03.10", statement = "26B" + std::to_string(++statements);
            switch (p.how) {
                case Paid::Cash:
                    payCash(type, number, p.amount, date, "1", p.inForints);
                    break;
                case Paid::CashBack:
                    // The refund takes the document's amount only; inForints is not passed on for
                    // this kind.
                    refundCash(type, number, p.amount, date);
                    break;
                case Paid::CashCancelled:
                    // The voucher to cancel has to be named by the kind payCash made: a receipt
                    // "PP+" when the document is something the partner owes, otherwise a payment
                    // "PP-". The voucher's number is what payCash returns.
                    cancelCash(finance::OffsettingKindFor(td, type, 1) == finance::kOffsetReceivable
                                   ? "PP+"
                                   : "PP-",
                               payCash(type, number, p.amount, date, "1", p.inForints));
                    break;
                case Paid::Bank:
                    payBank(type, number, p.amount, date, statement, p.inForints);
                    break;
            }
        }
    }
    int statements = 0;
};

// One document and the payments on it; the balance OpenBalance gives and the marks it leaves
// (SZAMLAJEL and PAROSKELT of every version).
struct BalanceCase {
    const char* name;
    Doc doc;
    std::vector<Payment> payments;
    double balance;
    // A letter, then the date if there is one, with versions parted by "|": "T 2026.03.10" for one
    // version, "R|R" for two undated ones. In the cases below E goes with a balance still whole, R
    // with one partly paid or overpaid, and T with one settled or not followed.
    const char* marks;
    std::optional<double> nextVersionGross{};
};

TEST_F(OpenBalanceTest, BalanceAndPaymentStateOfADocument) {
    // Stored ahead of the table because one case needs its number as base document.
    const std::string deliveryNote = storeDocument({.type = "EBS", .gross = 1000});
    // The limits show in pairs. 10 000 - 9 998 leaves 2 forints and still counts as settled;
    // 100.01 - 100 leaves a whole cent and does not, while 100.01 - 100.001 leaves 0.009 and does.
    // The tolerance affects the mark only: the balance returned keeps the remainder. In the last
    // case the payment is measured against the second version, 1 200 - 1 000 = 200, and both
    // versions are marked.
    const BalanceCase cases[] = {
        {"within the forint tolerance", {.gross = 10000}, {{Paid::Cash, 9998}}, 2, "T 2026.03.10"},
        {"a euro cent open",
         {.gross = 100.01, .currency = "EUR", .rate = 400},
         {{Paid::Bank, 100, 40000}},
         0.01,
         "R"},
        {"under a euro cent open",
         {.gross = 100.01, .currency = "EUR", .rate = 400},
         {{Paid::Bank, 100.001, 40000.4}},
         0.009,
         "T 2026.03.10"},
        // The request's amount is its BRUTTO, in its currency as the bank item's amount.
        {"a payment request in euro counts its requested amount, unrounded",
         {.type = "EBJ",
          .gross = 100,
          .currency = "EUR",
          .rate = 400.004,
          .columns = {{"ELOLEG", "100"}}},
         {{Paid::Bank, 24.9995, 10000}},
         75.0005,
         "R"},
        {"a receipt and a payment of the same amount",
         {.gross = 1000},
         {{Paid::Cash, 100}, {Paid::CashBack, 100}},
         1000,
         "E"},
        {"overpaid", {.gross = 1000}, {{Paid::Bank, 1050}}, -50, "R 2026.03.10"},
        {"payment mode not followed in finance", {.gross = 1000, .payMode = "0"}, {}, 0, "T"},
        {"made from a base document: its own date",
         {.gross = 1000, .columns = {{"ALAPBIZSZ", deliveryNote}}},
         {{Paid::Bank, 1000}},
         0,
         "T 2026.03.05"},
        {"a cancelled voucher does not count",
         {.gross = 1000},
         {{Paid::CashCancelled, 1000}},
         1000,
         "E"},
        {"a customer invoice paid in cash",
         {.gross = 5000},
         {{Paid::Cash, 5000}},
         0,
         "T 2026.03.10"},
        {"a supplier invoice paid in cash",
         {.type = "BBK", .gross = 5000, .supplierNumber = "SZ-5000"},
         {{Paid::Cash, 5000}},
         0,
         "T 2026.03.10"},
        {"a customer return refunded in cash",
         {.type = "VBN", .gross = 700},
         {{Paid::Cash, 700}},
         0,
         "T 2026.03.10"},
        {"the active version counts", {.gross = 1000}, {{Paid::Bank, 1000}}, 200, "R|R", 1200},
    };
    // All the cases share one database; each stores a document of its own, so payments of one case
    // do not touch the next.
    for (const BalanceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string& type = c.doc.type;
        const std::string number = store(c.doc, c.nextVersionGross);
        pay(type, number, c.payments);
        // The entries mark the document as they store: the marks are cleared, so that those
        // seen below are the ones the open balance writes.
        exec("UPDATE FORGFEJ SET SZAMLAJEL = NULL, PAROSKELT = NULL WHERE TIPUS = '" + type +
             "' AND BIZONYLAT = '" + number + "'");
        // The third argument is SetMark: the first call must leave the cleared marks alone, the
        // second must write them, and both must give the same balance. EXPECT_NEAR is used because
        // a difference such as 100.01 - 100.001 is not exact in a double.
        EXPECT_NEAR(P.OpenBalance(type, number, false, false), c.balance, 1e-9);
        EXPECT_EQ(marks(type, number), "") << "nothing marked without SetMark";
        EXPECT_NEAR(P.OpenBalance(type, number, true, false), c.balance, 1e-9);
        EXPECT_EQ(marks(type, number), c.marks);
    }
}

TEST_F(OpenBalanceTest, InForintsAForeignBalanceIsConvertedAtTheDocumentsRate) {
    const std::string euro = storeDocument({.gross = 100, .currency = "EUR", .rate = 401.5});
    payBank("EBN", euro, 60.5, "2026.03.10", "26B1", 24290.75);
    EXPECT_DOUBLE_EQ(P.OpenBalance("EBN", euro, false, false), 39.5);
    // The open 39.5 euros are converted at the document's 401.5 and given in whole forints.
    EXPECT_DOUBLE_EQ(P.OpenBalance("EBN", euro, false, true), 15859);  // 15 859.25
    // An unknown number gives 0 even when marking is asked for.
    EXPECT_DOUBLE_EQ(P.OpenBalance("EBN", "26X9999", true, false), 0) << "no such document";
}

class BalancesTest : public OpenBalanceTest {};

TEST_F(BalancesTest, CashDeskAndBankBalances) {
    // A forint desk receiving euros for a euro invoice holds the forints.
    setCashDesk("2", "2026.01.01", 10000);
    payNewDocument(
        {.amount = 100, .date = "2026.03.10", .desk = "2", .currency = "EUR", .deskAmount = 40000});
    // Before the desk's start date: not counted.
    setCashDesk("3", "2026.02.01", 0);
    payNewDocument({.amount = 300, .date = "2026.01.15", .desk = "3"});
    payNewDocument({.amount = 200, .date = "2026.02.10", .desk = "3"});
    // A desk whose row was deleted afterwards: every item from 0; a cancelled voucher and its
    // cancelling one cancel out.
    setCashDesk("9", "2026.01.01", 1000);
    payNewDocument({.amount = 70, .date = "2026.03.10", .desk = "9"});
    payNewDocument({.kind = "PP-", .amount = 20, .date = "2026.03.10", .desk = "9"});
    cancelCash("PP+", payNewDocument({.amount = 500, .date = "2026.03.10", .desk = "9"}), "9");
    // The desk's starting 1 000 goes with its row, so only the items remain: 70 - 20 + 500 - 500 =
    // 50.
    exec("DELETE FROM SZ_PENZTAR WHERE KOD = '9'");
    // A bank item cancelled has no counter-item and does not count.
    setBankAccount("K", "2026.01.01", 0);
    const std::string sale = storeDocument({.gross = 1500});
    const std::string purchase =
        storeDocument({.type = "BBK", .gross = 300, .supplierNumber = "SZ-300"});
    payBank("EBN", sale, 1000, "2026.03.10", "B000001", {}, "K");
    // Stored directly rather than through payBank, because the key is needed to cancel the item.
    const finance::BankItemKey cancelled = finance::StoreBankItem(
        P, bankEntry("EBN", sale, 500, "2026.03.10", "B000002", {}, "K"), std::nullopt);
    finance::SetBankItemStorno(P, cancelled, finance::PlanBankItemStorno(td, cancelled).NewMark);
    payBank("BBK", purchase, 300, "2026.04.01", "B000003", {}, "K");

    struct Case {
        const char* name;
        double balance;
        double expected;
    };
    // The balances are computed while this array is filled, so the setup above must be complete.
    // "Through" includes the day's items and "before" leaves them out: desk 2 has 10 000 before
    // the 10th and 10 000 + 40 000 through it. BankBalance leaves out the day as well, so the 300
    // paid on 2026.04.01 shows only from the 2nd: 1 000, then 700.
    const Case cases[] = {
        {"desk through the day", P.CashDeskBalanceThrough("2", "2026.03.10"), 50000},
        {"desk before the day", P.CashDeskBalanceBefore("2", "2026.03.10"), 10000},
        {"desk after the day", P.CashDeskBalanceBefore("2", "2026.03.11"), 50000},
        {"item before the start date", P.CashDeskBalanceThrough("3", "2026.12.31"), 200},
        {"desk without a row", P.CashDeskBalanceThrough("9", "2026.12.31"), 50},
        {"bank before a payment", P.BankBalance("K", "2026.04.01"), 1000},
        {"bank after a payment", P.BankBalance("K", "2026.04.02"), 700},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.balance, c.expected) << c.name;
}

TEST_F(BalancesTest, TheOpeningOfACashClosingCountsTheEarlierClosings) {
    setCashDesk("4", "2026.01.01", 5000);
    const std::string today = core::TodayText();
    // Closes desk 4 as of today and returns the closing's number. The state is read anew for each
    // closing, so it takes in the vouchers stored since the last one. ASSERT macros need a
    // function returning void, so EXPECT is used and value_or supplies an empty result in place of
    // a missing one.
    const auto close = [&] {
        const std::optional<finance::CashDesk> desk = finance::ClosableDesk(td, "4");
        EXPECT_TRUE(desk.has_value());
        const finance::CashDesk four = desk.value_or(finance::CashDesk{});
        const auto closing = finance::CloseCashDesk(
            P, four, today, finance::ReadClosingDeskState(P, four, today), std::nullopt);
        EXPECT_TRUE(closing.has_value());
        return closing.value_or(finance::ClosingResult{}).Number;
    };
    payNewDocument({.amount = 1000, .date = "2026.03.10", .desk = "4"});
    payNewDocument({.kind = "PP-", .amount = 300, .date = "2026.03.10", .desk = "4"});
    const int first = close();
    payNewDocument({.amount = 400, .date = "2026.03.11", .desk = "4"});
    const int second = close();
    payNewDocument({.amount = 800, .date = "2026.03.12", .desk = "4"});  // not closed yet
    // The opening before a closing is the desk's 5 000 plus what earlier closings took in: none
    // for the first, 1 000 - 300 for the second, and 400 more for the one that would come next.
    // The unclosed 800 appears nowhere.
    EXPECT_DOUBLE_EQ(P.CashDeskBalanceBeforeClosing("4", first), 5000);
    EXPECT_DOUBLE_EQ(P.CashDeskBalanceBeforeClosing("4", second), 5700);
    EXPECT_DOUBLE_EQ(P.CashDeskBalanceBeforeClosing("4", second + 1), 6100);
}

class InvoiceLookupTest : public test::FinanceFixture {};

TEST_F(InvoiceLookupTest, FindsInvoicesByTheirNumber) {
    std::vector<std::string> numbers;
    for (const char* customer : {"V000001", "V000002", "V000003"})
        numbers.push_back(storeDocument(
            {.type = "BBK", .customer = customer, .gross = 1000, .supplierNumber = "SZ-77"}));
    // The third cancelled: it and its storno are both left out unless asked for.
    const std::string storno = stornoDocument("BBK", numbers[2]);
    // A number of blanks finds nothing, rather than matching invoices that have no number.
    EXPECT_EQ(P.FindInvoicesByNumber("BBK", "   ", false), 0);
    ASSERT_EQ(P.FindInvoicesByNumber("BBK", "SZ-77", false), 2);
    std::vector<std::string> found;
    // The search leaves its rows in P.q_forgfejben, so they are read before the next search.
    for (P.q_forgfejben.First(); !P.q_forgfejben.Eof(); P.q_forgfejben.Next())
        found.push_back(P.q_forgfejben.FieldByName("BIZONYLAT").AsString());
    // Sorted because the test does not rely on the order of the rows.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{numbers[0], numbers[1]}));
    // With cancelled ones asked for, the three invoices and the storno make four.
    EXPECT_EQ(P.FindInvoicesByNumber("BBK", "SZ-77", true), 4);
    EXPECT_EQ(P.FindInvoicesByNumber("EBN", "SZ-77", false), 0);

    // Blanks around the number are ignored, and the customer has to match too.
    EXPECT_TRUE(P.InvoiceNumberExists("BBK", " SZ-77 ", "V000001"));
    EXPECT_FALSE(P.InvoiceNumberExists("BBK", "SZ-77", "V000003")) << "cancelled";
    EXPECT_FALSE(P.InvoiceNumberExists("BBK", "SZ-78", "V000001"));

    // The partner's sale offset against its supplier invoice by the offsetting store.
    storeDocument({.gross = 1000});
    // Keeps only the document part of each offered line, which is what StoreOffsetting takes for
    // either side.
    const auto offered = [&](finance::OffsetSide side) {
        std::vector<finance::Aszamla> docs;
        for (const auto& line : finance::OfferedDocuments(P, side, "V000001", ""))
            docs.push_back(line.Doc);
        return docs;
    };
    const auto offsetting = finance::StoreOffsetting(
        P, {"", "2026.04.01", "V000001", "2026.05.01", "HUF"}, offered(finance::OffsetSide::Debit),
        offered(finance::OffsetSide::Credit), {});
    // Stops the test before the empty result could be dereferenced.
    ASSERT_TRUE(offsetting.has_value());
    EXPECT_TRUE(P.HasAccountTransfer(offsetting->Number));
    EXPECT_FALSE(P.HasAccountTransfer(storno));
}

class RegisteredBalanceTest : public test::FinanceFixture {};

TEST_F(RegisteredBalanceTest, TheCoreReachesTheOpenBalance) {
    // Master data: a customer of its own, its invoice long overdue.
    exec(
        "INSERT INTO UGYFEL (KOD, NEV, NEMFIXNEV, VEVO, SZALLITO, AKTIV, CSOPORT, TAGALLAM, "
        "ADOALANY, FIZMOD, FIZHATIDO) VALUES ('VFIN001', 'Pénzügy Teszt Bt.', 'N', 'I', 'N', "
        "'I', 'AKÁRKI', 'HU', 'P', '2', 0)");
    const std::string overdue =
        storeDocument({.customer = "VFIN001", .gross = 10000, .due = "2020.01.01"});
    payBank("EBN", overdue, 4000, "2026.03.10", "26B1");
    // The first two variables go in as 30 and 60 and come back holding sums, so they are set again
    // before the second call. The open amount is 10 000 - 4 000 = 6 000.
    double a = 30, b = 60, total = 0;
    core::CustomerOverdueSums(td, "VFIN001", a, b, total);
    EXPECT_EQ((std::vector<double>{a, b, total}), (std::vector<double>{0, 6000, 6000}));
    EXPECT_DOUBLE_EQ(core::OpenBalance(td, "EBN", overdue, true, false), 6000);
    EXPECT_EQ(marks("EBN", overdue), "R");

    // With no service registered the core still answers, but the sums are zero.
    core::OpenBalanceService() = nullptr;
    a = 30, b = 60;
    core::CustomerOverdueSums(td, "VFIN001", a, b, total);
    EXPECT_EQ((std::vector<double>{a, b, total}), (std::vector<double>{0, 0, 0}));
}

TEST_F(RegisteredBalanceTest, EveryCommercialTypeKeepsItsLinePanel) {
    // The same list serves both ways: types outside it must have a row in SORVEZERLO, types in it
    // must have none.
    const std::string financeKinds =
        "('PP+', 'PP-', 'PB+', 'PB-', 'KO+', 'KO-', 'PR+', 'PR-', 'PL+', 'PL-', 'KE+', 'KE-')";
    EXPECT_EQ(column("SELECT COUNT(*) FROM SZ_BIZTIP B WHERE KOD NOT IN " + financeKinds +
                     " AND NOT EXISTS (SELECT 1 FROM SORVEZERLO S WHERE S.TIPUS = B.KOD)"),
              std::vector<std::string>{"0"});
    EXPECT_EQ(column("SELECT COUNT(*) FROM SORVEZERLO WHERE TIPUS IN " + financeKinds),
              std::vector<std::string>{"0"});
    // Every type needs a value in ELOJEL. COUNT(*) always returns one row, so a clean result is a
    // single "0".
    EXPECT_EQ(column("SELECT COUNT(*) FROM SZ_BIZTIP WHERE ELOJEL IS NULL"),
              std::vector<std::string>{"0"});
}

}  // namespace
