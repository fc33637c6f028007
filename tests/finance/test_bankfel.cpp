#include <gtest/gtest.h>

#include "core/altproc.h"
#include "finance/bankfel.h"
#include "financefixture.h"
#include "platform/db/query.h"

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

    // A new forint invoice entry against the document, paid in full from account "1".
    BankEntry entryFor(const std::string& bizonylat, const std::string& amount) {
        BankEntry e;
        e.Receipt = true;
        e.PBizonylat = "1";
        e.FTipus = "EBN";
        e.FBizonylat = bizonylat;
        e.SzamlaSzam = "SZ" + bizonylat;
        e.BankKod = "1";
        e.BankDevizanem = "HUF";
        e.TeljKelt = "2026.03.10";
        e.Devizanem = "HUF";
        e.Ertek = amount;
        e.Brutto = "10000";
        e.UgyfelKod = "V000001";
        e.UgyfelNev = "Alfa Építő Kft.";
        return e;
    }
    void invoice(const std::string& bizonylat, double brutto = 10000) {
        addDocument({.bizonylat = bizonylat,
                     .brutto = brutto,
                     .bruttoert = brutto,
                     .szamlaszam = "SZ" + bizonylat});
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
    for (int n = 1; n <= 10; ++n)
        addItem({.ptipus = "PB+",
                 .pbizonylat = std::to_string(n),
                 .fbizonylat = "26E0001",
                 .ertek = 100.0 * n,
                 .bankkod = "1"});
    // Another account and another year keep their own sequences.
    addItem({.ptipus = "PB+", .pbizonylat = "99", .fbizonylat = "26E0001", .bankkod = "E"});
    exec("UPDATE PENZUGY SET EV = '2025' WHERE PBIZONYLAT = '99'");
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

    invoice("26E0001", 41000);
    BankEntry e = entryFor("26E0001", "41000");
    e.BankKod = "E";
    e.BankDevizanem = "EUR";
    e.PErtek = "100";
    e.Arfolyam = "410";
    StoreBankItem(P, e, std::nullopt);
    EXPECT_EQ(stored("ERTEK || ' ' || PERTEK || ' ' || ARFOLYAM || ' ' || DEVIZANEM"),
              "41000.00000000000 100.0000000000000 410.0000000000000 HUF");
    EXPECT_EQ(mark("26E0001"), "T");
}

TEST_F(BankItemTest, SameCurrencyAndSconto) {
    invoice("26E0001");
    BankEntry e = entryFor("26E0001", "9800");
    e.PErtek = "1";  // ignored: the currencies agree
    e.Arfolyam = "7";
    e.Sconto = true;
    StoreBankItem(P, e, std::nullopt);
    EXPECT_EQ(stored("CAST(ERTEK AS INTEGER) || ' ' || CAST(PERTEK AS INTEGER) || ' ' || "
                     "CAST(ARFOLYAM AS INTEGER) || ' ' || CAST(SCONTO AS INTEGER) || ' ' || "
                     "STORNOJEL || BIZKELT || EV || JUZER || ATAD"),
              "9800 9800 0 200 N" + core::TodayText() + "2026ADM0");
    // The sconto settles the rest.
    EXPECT_EQ(mark("26E0001"), "T");
}

TEST_F(BankItemTest, DaySumsAddTheAccountsCurrency) {
    const std::string today = core::TodayText();
    addItem({.ptipus = "PB+",
             .pbizonylat = "1",
             .fbizonylat = "26E0001",
             .ertek = 2000,
             .teljkelt = "2026.01.05",
             .bankkod = "1"});
    addItem({.ptipus = "PB-",
             .pbizonylat = "2",
             .fbizonylat = "26E0002",
             .ertek = 300,
             .teljkelt = "2026.01.06",
             .bankkod = "1"});
    addItem({.ptipus = "PB-",
             .pbizonylat = "3",
             .fbizonylat = "26E0003",
             .ertek = 900,
             .teljkelt = "2026.01.07",
             .stornojel = "X",
             .bankkod = "1"});
    addItem({.ptipus = "PB-",
             .pbizonylat = "4",
             .fbizonylat = "26E0001",
             .ertek = 500,
             .teljkelt = today,
             .bankkod = "1"});
    // A forint invoice paid into the euro account counts with its euros.
    addItem({.ptipus = "PB+",
             .pbizonylat = "1",
             .fbizonylat = "26E0004",
             .ertek = 41000,
             .pertek = 100,
             .teljkelt = today,
             .bankkod = "E"});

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
    invoice("26E0001");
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
        BankEntry e = entryFor("26E0001", "10000");
        c.change(e);
        EXPECT_EQ(CheckBankItem(P, e).lines(), c.lines) << c.name;
    }
}

TEST_F(BankItemTest, KeysCountersAndMoves) {
    invoice("26E0001", 20000);
    invoice("26E0002");
    // The same invoice twice under one number and direction.
    const BankItemKey first = StoreBankItem(P, entryFor("26E0001", "5000"), std::nullopt);
    const BankItemKey second = StoreBankItem(P, entryFor("26E0001", "15000"), std::nullopt);
    EXPECT_EQ(first.Szemetke, 1);
    EXPECT_EQ(second.Szemetke, 2);
    EXPECT_EQ(mark("26E0001"), "T");

    auto loaded = [&](const BankItemKey& key) {
        LoadedBankItem l;
        l.Key = key;
        l.BizKelt = "2026.03.11";
        return std::optional<LoadedBankItem>(l);
    };
    // Only the number changes: the item moves, keeping its recording date.
    BankEntry e = entryFor("26E0001", "5000");
    e.PBizonylat = "7";
    const BankItemKey renumbered = StoreBankItem(P, e, loaded(first));
    EXPECT_EQ(keys(), (std::vector<std::string>{"PB+ 1 26E0001 2", "PB+ 7 26E0001 1"}));
    // Only the direction changes.
    e.Receipt = false;
    e.Payment = true;
    const BankItemKey turned = StoreBankItem(P, e, loaded(renumbered));
    EXPECT_EQ(keys(), (std::vector<std::string>{"PB+ 1 26E0001 2", "PB- 7 26E0001 1"}));
    // Another invoice: one row left, and both documents' states follow.
    BankEntry other = entryFor("26E0002", "10000");
    other.PBizonylat = "1";
    const BankItemKey moved = StoreBankItem(P, other, loaded(turned));
    EXPECT_EQ(moved.Szemetke, 1);
    EXPECT_EQ(keys(), (std::vector<std::string>{"PB+ 1 26E0001 2", "PB+ 1 26E0002 1"}));
    EXPECT_EQ(mark("26E0001"), "R");
    EXPECT_EQ(mark("26E0002"), "T");
    EXPECT_EQ(column("SELECT BIZKELT FROM PENZUGY WHERE FBIZONYLAT = '26E0002'").at(0),
              "2026.03.11");
}

TEST_F(BankItemTest, StornoTogglesAndRefusesHandedOverItems) {
    invoice("26E0001");
    const BankItemKey key = StoreBankItem(P, entryFor("26E0001", "10000"), std::nullopt);
    EXPECT_EQ(mark("26E0001"), "T");

    StornoPlan plan = PlanBankItemStorno(td, key);
    EXPECT_EQ(plan.Question, kAskStorno);
    EXPECT_EQ(plan.NewMark, "X");
    SetBankItemStorno(P, key, plan.NewMark);
    EXPECT_EQ(stored("STORNOJEL"), "X");
    EXPECT_EQ(mark("26E0001"), "E");

    plan = PlanBankItemStorno(td, key);
    EXPECT_EQ(plan.Question, kAskRestore);
    SetBankItemStorno(P, key, plan.NewMark);
    EXPECT_EQ(stored("STORNOJEL"), "N");
    EXPECT_EQ(mark("26E0001"), "T");

    exec("UPDATE PENZUGY SET ATAD = 1");
    plan = PlanBankItemStorno(td, key);
    EXPECT_EQ(plan.Refusal, kHandedOver);
    EXPECT_TRUE(plan.NewMark.empty());
}

TEST_F(BankItemTest, PayingAnInactiveDocumentBringsBackOnlyItsHighestVersion) {
    const struct {
        const char* name;
        std::vector<std::string> before;  // AKTIV of versions 1, 2, ...
        std::string after;
    } cases[] = {
        {"single inactive version", {"N"}, "I"},
        {"version 2 active", {"N", "I"}, "NI"},
        {"both inactive", {"N", "N"}, "NI"},
    };
    for (const auto& c : cases) {
        exec("DELETE FROM PENZUGY");
        exec("DELETE FROM FORGFEJ WHERE BIZONYLAT = '26E0009'");
        for (std::size_t v = 0; v < c.before.size(); ++v)
            addDocument({.bizonylat = "26E0009",
                         .verzio = static_cast<int>(v + 1),
                         .aktiv = c.before[v],
                         .brutto = 10000,
                         .bruttoert = 10000,
                         .szamlaszam = "SZ26E0009"});
        StoreBankItem(P, entryFor("26E0009", "10000"), std::nullopt);
        std::string got;
        for (const std::string& row :
             column("SELECT AKTIV FROM FORGFEJ WHERE BIZONYLAT = '26E0009' ORDER BY VERZIO"))
            got += row;
        EXPECT_EQ(got, c.after) << c.name;
    }
}

TEST_F(BankItemTest, SearchConditionsAreBound) {
    addItem({.ptipus = "PB+",
             .pbizonylat = "1",
             .fbizonylat = "26E0001",
             .ertek = 100,
             .teljkelt = "2026.03.01",
             .bankkod = "1"});
    addItem({.ptipus = "PB+",
             .pbizonylat = "2",
             .fbizonylat = "26E0002",
             .ertek = 200,
             .teljkelt = "2026.03.02",
             .stornojel = "X",
             .bankkod = "1"});
    addItem({.ptipus = "PB-",
             .pbizonylat = "3",
             .fbizonylat = "26E0003",
             .ertek = 300,
             .teljkelt = "2026.03.03",
             .bankkod = "1"});
    exec("UPDATE PENZUGY SET UGYFELKOD = 'V000001'");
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

}  // namespace
}  // namespace zerib::finance
