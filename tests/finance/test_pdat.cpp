#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "core/customerlookups.h"
#include "core/financeservices.h"
#include "financefixture.h"

using namespace zerib;
using test::FinDoc;
using test::FinItem;

namespace {

class OpenBalanceTest : public test::FinanceFixture {};

// One document and the items against it; the balance OpenBalance gives and the marks it leaves
// (SZAMLAJEL and PAROSKELT of every version).
struct BalanceCase {
    const char* name;
    std::vector<FinDoc> versions;
    std::vector<FinItem> items;
    double balance;
    const char* marks;
};

FinDoc doc(const char* tipus, double brutto, const char* devizanem = "HUF", double bruttoert = 0) {
    FinDoc d;
    d.tipus = tipus;
    d.bizonylat = "26X0001";
    d.brutto = brutto;
    d.devizanem = devizanem;
    d.bruttoert = bruttoert == 0 ? brutto : bruttoert;
    return d;
}

FinItem item(const char* ptipus, const char* ftipus, double ertek,
             const char* pbizonylat = "26P0001", const char* stornojel = "N") {
    FinItem i;
    i.ptipus = ptipus;
    i.pbizonylat = pbizonylat;
    i.ftipus = ftipus;
    i.fbizonylat = "26X0001";
    i.ertek = ertek;
    i.stornojel = stornojel;
    return i;
}

TEST_F(OpenBalanceTest, BalanceAndPaymentStateOfADocument) {
    FinDoc notFollowed = doc("EBN", 1000);
    notFollowed.fizmod = "0";
    FinDoc fromBase = doc("EBN", 1000);
    fromBase.alapbizsz = "26E0007";
    FinDoc request = doc("EBJ", 40000.4, "EUR", 100);
    request.arfolyam = 400.004;
    FinDoc oldVersion = doc("EBN", 1000);
    oldVersion.aktiv = "N";
    FinDoc activeVersion = doc("EBN", 1200);
    activeVersion.verzio = 2;

    const BalanceCase cases[] = {
        {"within the forint tolerance",
         {doc("EBN", 10000)},
         {item("PP+", "EBN", 9998)},
         2,
         "T 2026.03.10"},
        {"a euro cent open",
         {doc("EBN", 40004, "EUR", 100.01)},
         {item("PB+", "EBN", 100)},
         0.01,
         "R"},
        {"under a euro cent open",
         {doc("EBN", 40004, "EUR", 100.009)},
         {item("PB+", "EBN", 100)},
         0.009,
         "T 2026.03.10"},
        {"a payment request in euro counts in forints, unrounded",
         {request},
         {item("PB+", "EBJ", 10000)},
         30000.4,
         "R"},
        {"a receipt and a payment of the same amount",
         {doc("EBN", 1000)},
         {item("PP+", "EBN", 100), item("PP-", "EBN", 100, "26P0002")},
         1000,
         "E"},
        {"overpaid", {doc("EBN", 1000)}, {item("PB+", "EBN", 1050)}, -50, "R 2026.03.10"},
        {"payment mode not followed in finance", {notFollowed}, {}, 0, "T"},
        {"made from a base document: its own date",
         {fromBase},
         {item("PB+", "EBN", 1000)},
         0,
         "T 2026.03.05"},
        {"a cancelled voucher does not count",
         {doc("EBN", 1000)},
         {item("PP+", "EBN", 1000, "26P0001", "X"), item("PP+", "EBN", -1000, "26P0002", "S")},
         1000,
         "E"},
        {"a customer invoice paid in cash",
         {doc("EBN", 5000)},
         {item("PP+", "EBN", 5000)},
         0,
         "T 2026.03.10"},
        {"a supplier invoice paid in cash",
         {doc("BBK", 5000)},
         {item("PP-", "BBK", 5000)},
         0,
         "T 2026.03.10"},
        {"a customer return refunded in cash",
         {doc("VBN", 700)},
         {item("PP-", "VBN", 700)},
         0,
         "T 2026.03.10"},
        {"the active version counts",
         {oldVersion, activeVersion},
         {item("PB+", "EBN", 1000)},
         200,
         "R|R"},
    };
    for (const BalanceCase& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM PENZUGY");
        exec("DELETE FROM FORGFEJ WHERE BIZONYLAT = '26X0001'");
        for (const FinDoc& d : c.versions) addDocument(d);
        for (const FinItem& i : c.items) addItem(i);
        const std::string& tipus = c.versions.front().tipus;
        EXPECT_NEAR(P.OpenBalance(tipus, "26X0001", false, false), c.balance, 1e-9);
        EXPECT_EQ(marks(tipus, "26X0001"), c.versions.size() == 1 ? "E" : "E|E")
            << "nothing marked without SetMark";
        EXPECT_NEAR(P.OpenBalance(tipus, "26X0001", true, false), c.balance, 1e-9);
        EXPECT_EQ(marks(tipus, "26X0001"), c.marks);
    }
}

TEST_F(OpenBalanceTest, InForintsAForeignBalanceIsConvertedAtTheDocumentsRate) {
    FinDoc euro = doc("EBN", 40000, "EUR", 100);
    euro.arfolyam = 401.5;
    addDocument(euro);
    addItem(item("PB+", "EBN", 60.5));
    EXPECT_DOUBLE_EQ(P.OpenBalance("EBN", "26X0001", false, false), 39.5);
    EXPECT_DOUBLE_EQ(P.OpenBalance("EBN", "26X0001", false, true), 15859);  // 15 859.25
    EXPECT_DOUBLE_EQ(P.OpenBalance("EBN", "26X9999", true, false), 0) << "no such document";
}

class BalancesTest : public test::FinanceFixture {};

TEST_F(BalancesTest, CashDeskAndBankBalances) {
    // A forint desk receiving euros for a euro invoice holds the forints.
    setCashDesk("2", "2026.01.01", 10000);
    FinItem euros = item("PP+", "EBN", 100);
    euros.penztarkod = "2";
    euros.pertek = 40000;
    euros.devizanem = "EUR";
    // Before the desk's start date: not counted.
    FinItem early = item("PP+", "EBN", 300, "26P0002");
    early.penztarkod = "3";
    early.teljkelt = "2026.01.15";
    FinItem counted = item("PP+", "EBN", 200, "26P0003");
    counted.penztarkod = "3";
    counted.teljkelt = "2026.02.10";
    setCashDesk("3", "2026.02.01", 0);
    // A desk without a row: every item from 0; a cancelled voucher and its cancelling one
    // cancel out.
    FinItem in = item("PP+", "EBN", 70, "26P0004");
    in.penztarkod = "9";
    FinItem out = item("PP-", "EBN", 20, "26P0005");
    out.penztarkod = "9";
    FinItem cancelled = item("PP+", "EBN", 500, "26P0006", "X");
    cancelled.penztarkod = "9";
    FinItem cancelling = item("PP+", "EBN", -500, "26P0007", "S");
    cancelling.penztarkod = "9";
    // A bank item cancelled has no counter-item and does not count.
    setBankAccount("K", "2026.01.01", 0);
    FinItem valid = item("PB+", "EBN", 1000, "B000001");
    valid.bankkod = "K";
    FinItem cancelledBank = item("PB+", "EBN", 500, "B000002", "X");
    cancelledBank.bankkod = "K";
    FinItem bankPayment = item("PB-", "EBN", 300, "B000003");
    bankPayment.bankkod = "K";
    bankPayment.teljkelt = "2026.04.01";
    for (const FinItem& i :
         {euros, early, counted, in, out, cancelled, cancelling, valid, cancelledBank, bankPayment})
        addItem(i);

    struct Case {
        const char* name;
        double balance;
        double expected;
    };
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
    const struct {
        const char* ptipus;
        double ertek;
        int pzar;
    } rows[] = {{"PP+", 1000, 1}, {"PP-", 300, 1}, {"PP+", 400, 2}, {"PP+", 800, 0}};
    int n = 0;
    for (const auto& r : rows) {
        FinItem i = item(r.ptipus, "EBN", r.ertek, ("26Z000" + std::to_string(++n)).c_str());
        i.penztarkod = "4";
        i.pzar = r.pzar;
        addItem(i);
    }
    EXPECT_DOUBLE_EQ(P.CashDeskBalanceBeforeClosing("4", 1), 5000);
    EXPECT_DOUBLE_EQ(P.CashDeskBalanceBeforeClosing("4", 2), 5700);
    EXPECT_DOUBLE_EQ(P.CashDeskBalanceBeforeClosing("4", 3), 6100);
}

class InvoiceLookupTest : public test::FinanceFixture {};

TEST_F(InvoiceLookupTest, FindsInvoicesByTheirNumber) {
    for (const auto& [number, storno, customer] :
         {std::tuple{"26B0001", "N", "V000001"}, std::tuple{"26B0002", "N", "V000002"},
          std::tuple{"26B0003", "X", "V000003"}}) {
        FinDoc d = doc("BBK", 1000);
        d.bizonylat = number;
        d.stornojel = storno;
        d.ugyfelkod = customer;
        d.szamlaszam = "SZ-77";
        addDocument(d);
    }
    EXPECT_EQ(P.FindInvoicesByNumber("BBK", "   ", false), 0);
    ASSERT_EQ(P.FindInvoicesByNumber("BBK", "SZ-77", false), 2);
    std::vector<std::string> found;
    for (P.q_forgfejben.First(); !P.q_forgfejben.Eof(); P.q_forgfejben.Next())
        found.push_back(P.q_forgfejben.FieldByName("BIZONYLAT").AsString());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"26B0001", "26B0002"}));
    EXPECT_EQ(P.FindInvoicesByNumber("BBK", "SZ-77", true), 3);
    EXPECT_EQ(P.FindInvoicesByNumber("EBN", "SZ-77", false), 0);

    EXPECT_TRUE(P.InvoiceNumberExists("BBK", " SZ-77 ", "V000001"));
    EXPECT_FALSE(P.InvoiceNumberExists("BBK", "SZ-77", "V000003")) << "cancelled";
    EXPECT_FALSE(P.InvoiceNumberExists("BBK", "SZ-78", "V000001"));

    addItem(item("KO+", "BBK", 100, "26K0001"));
    EXPECT_TRUE(P.HasAccountTransfer("26K0001"));
    EXPECT_FALSE(P.HasAccountTransfer("26P0001"));
}

class RegisteredBalanceTest : public test::FinanceFixture {};

TEST_F(RegisteredBalanceTest, TheCoreReachesTheOpenBalance) {
    FinDoc overdue = doc("EBN", 10000);
    overdue.ugyfelkod = "VFIN001";
    overdue.fizhatido = "2020.01.01";
    addDocument(overdue);
    addItem(item("PB+", "EBN", 4000));
    double a = 30, b = 60, total = 0;
    core::CustomerOverdueSums(td, "VFIN001", a, b, total);
    EXPECT_EQ((std::vector<double>{a, b, total}), (std::vector<double>{0, 6000, 6000}));
    EXPECT_DOUBLE_EQ(core::OpenBalance(td, "EBN", "26X0001", true, false), 6000);
    EXPECT_EQ(marks("EBN", "26X0001"), "R");

    core::OpenBalanceService() = nullptr;
    a = 30, b = 60;
    core::CustomerOverdueSums(td, "VFIN001", a, b, total);
    EXPECT_EQ((std::vector<double>{a, b, total}), (std::vector<double>{0, 0, 0}));
}

TEST_F(RegisteredBalanceTest, EveryCommercialTypeKeepsItsLinePanel) {
    const std::string financeKinds =
        "('PP+', 'PP-', 'PB+', 'PB-', 'KO+', 'KO-', 'PR+', 'PR-', 'PL+', 'PL-', 'KE+', 'KE-')";
    EXPECT_EQ(column("SELECT COUNT(*) FROM SZ_BIZTIP B WHERE KOD NOT IN " + financeKinds +
                     " AND NOT EXISTS (SELECT 1 FROM SORVEZERLO S WHERE S.TIPUS = B.KOD)"),
              std::vector<std::string>{"0"});
    EXPECT_EQ(column("SELECT COUNT(*) FROM SORVEZERLO WHERE TIPUS IN " + financeKinds),
              std::vector<std::string>{"0"});
    EXPECT_EQ(column("SELECT COUNT(*) FROM SZ_BIZTIP WHERE ELOJEL IS NULL"),
              std::vector<std::string>{"0"});
}

}  // namespace
