#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "finance/bankfel.h"
#include "financefixture.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"

namespace zerib::finance {
namespace {

TEST(NextBankItemNumberTest, CountsTheTrailingDigits) {
    const struct {
        const char* last;
        const char* next;
    } cases[] = {
        {"B-0099", "B-0100"}, {"0000019", "0000020"}, {"9", "10"},
        {"19", "20"},         {"B-12A", "B-12A"},     {"", "1"},
    };
    for (const auto& c : cases) EXPECT_EQ(NextBankItemNumber(c.last), c.next) << c.last;
}

class BankItemTest : public test::FinanceFixture {
  protected:
    BankItemTest() {
        // A forint account "1" (the demo's, opened with 1 500 000) and a euro account "E".
        exec(
            "INSERT INTO SZ_BANKSZ (KOD, BANKNEV, SZAMLASZAM, DEVIZANEM, NYITO, MIKORTOL, AKTIV) "
            "VALUES ('E', 'Euro Bank', '12345678-00000000', 'EUR', 1000, '2020.01.01', 'I')");
        exec(
            "INSERT INTO ARFOLYAM (DEVIZANEM, MIKORTOL, FTERTEK) VALUES ('EUR', '2026.03.01', "
            "410)");
    }

    // A new forint invoice entry against the stored document, paid in full from account "1".
    BankEntry entryFor(const std::string& bizonylat, const std::string& amount,
                       const std::string& gross = "10000") {
        BankEntry e;
        e.Receipt = true;
        e.PBizonylat = "1";
        e.FTipus = "EBN";
        e.FBizonylat = bizonylat;
        e.SzamlaSzam = invoiceNumberOf("EBN", bizonylat);
        e.BankKod = "1";
        e.BankDevizanem = "HUF";
        e.TeljKelt = "2026.03.10";
        e.Devizanem = "HUF";
        e.Ertek = amount;
        e.Brutto = gross;
        e.UgyfelKod = "V000001";
        e.UgyfelNev = "Alfa Építő Kft.";
        return e;
    }
    // A forint invoice stored by the entry store; its number.
    std::string invoice(double gross = 10000) { return storeDocument({.gross = gross}); }
    // A supplier's invoice stored by the entry store; its number.
    std::string supplierInvoice(const std::string& reference, double gross = 10000) {
        return storeDocument({.type = "BBK", .gross = gross, .supplierNumber = reference});
    }
    // The item stored by the bank entry, then cancelled by its storno.
    void cancelledItem(const std::string& type, const std::string& number, double amount,
                       const std::string& date, const std::string& statement) {
        const BankItemKey key = StoreBankItem(
            P, bankEntry(type, number, amount, date, statement), std::nullopt);
        SetBankItemStorno(P, key, PlanBankItemStorno(td, key).NewMark);
    }
    std::vector<std::string> keys() {
        return column(
            "SELECT PTIPUS || ' ' || TRIM(PBIZONYLAT) || ' ' || TRIM(FBIZONYLAT) || ' ' || "
            "SZEMETKE FROM PENZUGY WHERE PTIPUS LIKE 'PB%' ORDER BY 1");
    }
    std::string stored(const std::string& columns) {
        return column("SELECT " + columns + " FROM PENZUGY WHERE PTIPUS LIKE 'PB%'").at(0);
    }
    std::string mark(const std::string& bizonylat) {
        return column("SELECT SZAMLAJEL FROM FORGFEJ WHERE BIZONYLAT = '" + bizonylat + "'").at(0);
    }
};

TEST_F(BankItemTest, LastNumberIsTheGreatestByItsDigits) {
    EXPECT_FALSE(FindLastBankItem(td, "1", core::TodayText(), "2026"));
    const std::string number = invoice(100000);
    for (int n = 1; n <= 10; ++n)
        payBank("EBN", number, 100.0 * n, "2026.03.10", std::to_string(n));
    // Another account and another year keep their own sequences.
    payBank("EBN", number, 400, "2026.03.10", "99", 1, "E");
    td.WorkingYear = "2025";
    payBank("EBN", number, 100, "2026.03.10", "98");
    td.WorkingYear = "2026";
    const auto last = FindLastBankItem(td, "1", core::TodayText(), "2026");
    ASSERT_TRUE(last);
    EXPECT_EQ(last->PBizonylat, "10");
    EXPECT_EQ(last->Ertek, 1000);
    EXPECT_EQ(NextBankItemNumber(last->PBizonylat), "11");
}

TEST_F(BankItemTest, AmountsInTheAccountsCurrency) {
    // 41 000 forints at the value date's 410 forints a euro are 100 euros.
    const BankConversion eur = RecalcBankAmount(td, "HUF", "EUR", "2026.03.10", 41000);
    EXPECT_EQ(eur.Rate, 410);
    ASSERT_TRUE(eur.AccountAmount);
    EXPECT_DOUBLE_EQ(*eur.AccountAmount, 100);
    // Before the new rate the older one (400) holds; a euro invoice into a forint account
    // multiplies; no amount gives no account amount.
    EXPECT_EQ(RecalcBankAmount(td, "HUF", "EUR", "2026.02.15", std::nullopt).Rate, 400);
    EXPECT_FALSE(RecalcBankAmount(td, "HUF", "EUR", "2026.02.15", std::nullopt).AccountAmount);
    EXPECT_DOUBLE_EQ(*RecalcBankAmount(td, "EUR", "HUF", "2026.03.10", 10).AccountAmount, 4100);

    const std::string number = invoice(41000);
    BankEntry e = entryFor(number, "41000");
    e.BankKod = "E";
    e.BankDevizanem = "EUR";
    e.PErtek = "100";
    e.Arfolyam = "410";
    StoreBankItem(P, e, std::nullopt);
    EXPECT_EQ(stored("ERTEK || ' ' || PERTEK || ' ' || ARFOLYAM || ' ' || DEVIZANEM"),
              "41000.00000000000 100.0000000000000 410.0000000000000 HUF");
    EXPECT_EQ(mark(number), "T");
}

// A euro invoice paid into the forint account at a rate of four decimals: the account holds
// whole forints, the proposal shows them and the balance adds what the lists print.
TEST_F(BankItemTest, AForintAccountHoldsWholeForintsOfAEuroPayment) {
    exec(
        "INSERT INTO ARFOLYAM (DEVIZANEM, MIKORTOL, FTERTEK) VALUES ('EUR', '2026.03.20', "
        "400.1234)");
    // 100.01 euros are 40 016.34 forints.
    const BankConversion proposal = RecalcBankAmount(td, "EUR", "HUF", "2026.03.20", 100.01);
    ASSERT_TRUE(proposal.AccountAmount);
    EXPECT_EQ(*proposal.AccountAmount, 40016);
    // A euro account keeps three decimals.
    EXPECT_DOUBLE_EQ(*RecalcBankAmount(td, "HUF", "EUR", "2026.03.20", 10000).AccountAmount,
                     24.992);

    const double before = P.BankBalance("1", "2026.03.21");
    std::vector<std::string> invoices;
    for (const char* statement : {"1", "2"}) {
        const std::string number =
            storeDocument({.gross = 100.01, .currency = "EUR", .rate = 400.1234});
        invoices.push_back(number);
        BankEntry e = entryFor(number, "100.01", "100.01");
        e.PBizonylat = statement;
        e.TeljKelt = "2026.03.20";
        e.Devizanem = "EUR";
        // The forint amount typed with its fraction.
        e.PErtek = "40016.341";
        e.Arfolyam = "400.1234";
        StoreBankItem(P, e, std::nullopt);
    }
    EXPECT_EQ(column("SELECT CAST(PERTEK * 1000 AS INTEGER) FROM PENZUGY WHERE PTIPUS = 'PB+' "
                     "ORDER BY PBIZONYLAT"),
              (std::vector<std::string>{"40016000", "40016000"}));
    EXPECT_DOUBLE_EQ(P.BankBalance("1", "2026.03.21") - before, 2 * 40016);
    for (const std::string& number : invoices) EXPECT_EQ(mark(number), "T");
}

TEST_F(BankItemTest, SameCurrencyAndSconto) {
    const std::string number = invoice();
    BankEntry e = entryFor(number, "9800");
    e.PErtek = "1";  // ignored: the currencies agree
    e.Arfolyam = "7";
    e.Sconto = true;
    StoreBankItem(P, e, std::nullopt);
    EXPECT_EQ(stored("CAST(ERTEK AS INTEGER) || ' ' || CAST(PERTEK AS INTEGER) || ' ' || "
                     "CAST(ARFOLYAM AS INTEGER) || ' ' || CAST(SCONTO AS INTEGER) || ' ' || "
                     "STORNOJEL || BIZKELT || EV || JUZER || ATAD"),
              "9800 9800 0 200 N" + core::TodayText() + "2026ADM0");
    // The sconto settles the rest.
    EXPECT_EQ(mark(number), "T");
}

TEST_F(BankItemTest, DaySumsAddTheAccountsCurrency) {
    const std::string today = core::TodayText();
    const std::string sale = invoice();
    const std::string purchase = supplierInvoice("SZ-1");
    const std::string cancelled = supplierInvoice("SZ-2");
    payBank("EBN", sale, 2000, "2026.01.05", "1");
    payBank("BBK", purchase, 300, "2026.01.06", "2");
    cancelledItem("BBK", cancelled, 900, "2026.01.07", "3");
    // Recorded on the days they were paid: the bank entry records on today's date only.
    exec("UPDATE PENZUGY SET BIZKELT = TELJKELT WHERE PTIPUS LIKE 'PB%'");
    payBank("BBK", purchase, 500, today, "4");
    // A forint invoice paid into the euro account counts with its euros.
    payBank("EBN", invoice(41000), 41000, today, "1", 100, "E");

    const BankDaySums huf = ComputeBankDaySums(td, "1", today, true);
    EXPECT_EQ(huf.PreviousClosing, 1500000 + 2000 - 300);
    EXPECT_EQ(huf.Receipts, 0);
    EXPECT_EQ(huf.Payments, -500);
    EXPECT_EQ(huf.CurrentClosing(), 1501700 - 500);

    const BankDaySums eur = ComputeBankDaySums(td, "E", today, true);
    EXPECT_EQ(eur.PreviousClosing, 1000);
    EXPECT_EQ(eur.Receipts, 100);
    EXPECT_EQ(eur.CurrentClosing(), 1100);
    // Without the previous closing (the manual edition) only the day counts.
    EXPECT_EQ(ComputeBankDaySums(td, "1", today, false).CurrentClosing(), -500);
}

TEST_F(BankItemTest, CheckCollectsEveryFault) {
    const std::string number = invoice();
    const struct {
        const char* name;
        void (*change)(BankEntry&);
        std::vector<std::string> lines;
    } cases[] = {
        {"complete", [](BankEntry&) {}, {}},
        {"empty",
         [](BankEntry& e) { e = BankEntry{}; },
         {"Nincs jelölve, hogy bevétel, vagy kiadás", "Teljesítés kelte nincs megadva",
          "Teljesítés kelte hibás", "Számlaszám nincs megadva",
          "Számlaszám hibás, nincs a számlák között", "Átutalt összeg nincs megadva"}},
        {"bad date and unknown invoice",
         [](BankEntry& e) {
             e.TeljKelt = "2026.02.30";
             e.SzamlaSzam = "NINCS";
         },
         {"Teljesítés kelte hibás", "Számlaszám hibás, nincs a számlák között"}},
        {"other currency without its amount and rate",
         [](BankEntry& e) { e.BankDevizanem = "EUR"; },
         {"Átutalt összeg nincs megadva a bank devizanemében", "Az árfolyam nincs megadva"}},
    };
    for (const auto& c : cases) {
        BankEntry e = entryFor(number, "10000");
        c.change(e);
        EXPECT_EQ(CheckBankItem(P, e).lines(), c.lines) << c.name;
    }
}

TEST_F(BankItemTest, KeysCountersAndMoves) {
    const std::string one = invoice(20000);
    const std::string two = invoice();
    // The same invoice twice under one number and direction.
    const BankItemKey first = StoreBankItem(P, entryFor(one, "5000"), std::nullopt);
    const BankItemKey second = StoreBankItem(P, entryFor(one, "15000"), std::nullopt);
    EXPECT_EQ(first.Szemetke, 1);
    EXPECT_EQ(second.Szemetke, 2);
    EXPECT_EQ(mark(one), "T");

    auto loaded = [&](const BankItemKey& key) {
        LoadedBankItem l;
        l.Key = key;
        l.BizKelt = "2026.03.11";
        return std::optional<LoadedBankItem>(l);
    };
    // Only the number changes: the item moves, keeping its recording date.
    BankEntry e = entryFor(one, "5000");
    e.PBizonylat = "7";
    const BankItemKey renumbered = StoreBankItem(P, e, loaded(first));
    EXPECT_EQ(keys(), (std::vector<std::string>{"PB+ 1 " + one + " 2", "PB+ 7 " + one + " 1"}));
    // Only the direction changes.
    e.Receipt = false;
    e.Payment = true;
    const BankItemKey turned = StoreBankItem(P, e, loaded(renumbered));
    EXPECT_EQ(keys(), (std::vector<std::string>{"PB+ 1 " + one + " 2", "PB- 7 " + one + " 1"}));
    // Another invoice: one row left, and both documents' states follow.
    BankEntry other = entryFor(two, "10000");
    other.PBizonylat = "1";
    const BankItemKey moved = StoreBankItem(P, other, loaded(turned));
    EXPECT_EQ(moved.Szemetke, 1);
    EXPECT_EQ(keys(), (std::vector<std::string>{"PB+ 1 " + one + " 2", "PB+ 1 " + two + " 1"}));
    EXPECT_EQ(mark(one), "R");
    EXPECT_EQ(mark(two), "T");
    EXPECT_EQ(column("SELECT BIZKELT FROM PENZUGY WHERE FBIZONYLAT = '" + two + "'").at(0),
              "2026.03.11");
}

TEST_F(BankItemTest, StornoTogglesAndRefusesHandedOverItems) {
    const std::string one = invoice();
    const BankItemKey key = StoreBankItem(P, entryFor(one, "10000"), std::nullopt);
    EXPECT_EQ(mark(one), "T");

    StornoPlan plan = PlanBankItemStorno(td, key);
    EXPECT_EQ(plan.Question, kAskStorno);
    EXPECT_EQ(plan.NewMark, "X");
    SetBankItemStorno(P, key, plan.NewMark);
    EXPECT_EQ(stored("STORNOJEL"), "X");
    EXPECT_EQ(mark(one), "E");

    plan = PlanBankItemStorno(td, key);
    EXPECT_EQ(plan.Question, kAskRestore);
    SetBankItemStorno(P, key, plan.NewMark);
    EXPECT_EQ(stored("STORNOJEL"), "N");
    EXPECT_EQ(mark(one), "T");

    // Handed over to the bookkeeping, which no routine of the finance library does.
    exec("UPDATE PENZUGY SET ATAD = 1");
    plan = PlanBankItemStorno(td, key);
    EXPECT_EQ(plan.Refusal, kHandedOver);
    EXPECT_TRUE(plan.NewMark.empty());
}

TEST_F(BankItemTest, PayingAnInactiveDocumentBringsBackOnlyItsHighestVersion) {
    const struct {
        const char* name;
        int versions;  // stored by the entry store, each later one replacing the one before
        bool retired;  // then no version in force
        std::string after;
    } cases[] = {
        {"single inactive version", 1, true, "I"},
        {"version 2 active", 2, false, "NI"},
        {"both inactive", 2, true, "NI"},
    };
    for (const auto& c : cases) {
        const std::string number = invoice();
        for (int version = 2; version <= c.versions; ++version)
            storeNextVersion({.gross = 10000}, number, version);
        // No version in force, as the year's closing leaves a document: that closing is no
        // routine of the finance library, so the mark is set by hand.
        if (c.retired)
            exec("UPDATE FORGFEJ SET AKTIV = 'N' WHERE TIPUS = 'EBN' AND BIZONYLAT = '" + number +
                 "'");
        StoreBankItem(P, entryFor(number, "10000"), std::nullopt);
        std::string got;
        for (const std::string& row : column("SELECT AKTIV FROM FORGFEJ WHERE BIZONYLAT = '" +
                                             number + "' ORDER BY VERZIO"))
            got += row;
        EXPECT_EQ(got, c.after) << c.name;
    }
}

TEST_F(BankItemTest, SearchConditionsAreBound) {
    const std::string first = invoice();
    const std::string second = invoice();
    const std::string purchase = supplierInvoice("SZ-1");
    payBank("EBN", first, 100, "2026.03.01", "1");
    cancelledItem("EBN", second, 200, "2026.03.02", "2");
    payBank("BBK", purchase, 300, "2026.03.03", "3");
    db::Query q(td.db1, "q_penzugyker");
    const struct {
        const char* name;
        BankSearch search;
        int rows;
    } cases[] = {
        {"account only", {.BankKod = "1"}, 2},
        {"cancelled too", {.BankKod = "1", .HideCancelled = false}, 3},
        {"number range", {.BankKod = "1", .NumberFrom = "2", .NumberTo = "3"}, 1},
        {"value dates", {.BankKod = "1", .TeljKeltFrom = "2026.03.02", .HideCancelled = false}, 2},
        {"customer", {.BankKod = "1", .UgyfelKod = "V000001"}, 2},
        {"customer with an apostrophe", {.BankKod = "1", .UgyfelKod = "O'X"}, 0},
        {"group with an apostrophe", {.BankKod = "1", .Csoport = "O'B"}, 0},
        {"other account", {.BankKod = "E"}, 0},
    };
    for (const auto& c : cases) {
        SearchBankItems(q, c.search);
        EXPECT_EQ(q.RecordCount(), c.rows) << c.name;
    }
}

TEST_F(BankItemTest, DocumentNumberLengthsAgreeOnTheReferenceSchema) {
    EXPECT_FALSE(DocumentNumberLengthMismatch(td));
}

// The storno button's change is judged on the item as it stands when the answer comes, not when
// the question was asked: handed over to the bookkeeping meanwhile, it stays valid and the user
// is told why.
TEST_F(BankItemTest, AStornoIsRefusedForAnItemHandedOverSinceTheQuestion) {
    const std::string one = invoice();
    const BankItemKey key = StoreBankItem(P, entryFor(one, "10000"), std::nullopt);
    const StornoPlan plan = PlanBankItemStorno(td, key);
    ASSERT_EQ(plan.NewMark, "X");
    // Handed over on another workstation, by the bookkeeping, which no routine of the finance
    // library does.
    const std::unique_ptr<core::Td> other = anotherWorkstation();
    {
        db::Transaction handover(other->db1);
        db::Statement(other->db1, "UPDATE PENZUGY SET ATAD = 1").execute();
        handover.commit();
    }
    messages.clear();
    EXPECT_THROW(SetBankItemStorno(P, key, plan.NewMark), zerib::SilentAbort);
    EXPECT_EQ(messages, std::vector<std::string>{kHandedOver});
    EXPECT_EQ(stored("STORNOJEL"), "N");
    EXPECT_EQ(mark(one), "T");
}

// A restored item that let a cash discount go lets go only what it leaves open now: what paid
// the invoice while the item was cancelled is not let go a second time. 10 000 paid 9 800 from
// the account, the 200 left let go; the item cancelled, then restored after the desk took the
// amount given.
TEST_F(BankItemTest, ARestoredItemLetsGoOnlyWhatItLeavesOpenNow) {
    const struct {
        double paidMeanwhile;
        double discount;  // of the restored item
        double open;      // of the invoice after the restore
        const char* state;
    } cases[] = {
        {0, 200, 0, "T"},
        {100, 100, 0, "T"},
        // Overpaid: what came in beyond the invoice is owed back.
        {5000, 0, -4800, "R"},
        {10000, 0, -9800, "R"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paidMeanwhile);
        const std::string one = invoice();
        BankEntry e = entryFor(one, "9800");
        e.Sconto = true;
        const BankItemKey key = StoreBankItem(P, e, std::nullopt);
        const auto discount = [&] {
            return std::stod(column("SELECT SCONTO FROM PENZUGY WHERE FBIZONYLAT = '" + one +
                                    "' AND PTIPUS = 'PB+'")
                                 .at(0));
        };
        ASSERT_DOUBLE_EQ(discount(), 200);
        SetBankItemStorno(P, key, PlanBankItemStorno(td, key).NewMark);
        EXPECT_EQ(mark(one), "E");
        if (c.paidMeanwhile != 0) payCash("EBN", one, c.paidMeanwhile, "2026.03.12");
        const StornoPlan restore = PlanBankItemStorno(td, key);
        ASSERT_EQ(restore.Question, kAskRestore);
        SetBankItemStorno(P, key, restore.NewMark);
        EXPECT_DOUBLE_EQ(discount(), c.discount);
        EXPECT_DOUBLE_EQ(P.OpenBalance("EBN", one, false, false), c.open);
        EXPECT_EQ(mark(one), c.state);
    }
}

}  // namespace
}  // namespace zerib::finance
