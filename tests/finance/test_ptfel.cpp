#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/cashdeskaccess.h"
#include "core/dat.h"
#include "finance/bankfel.h"
#include "finance/ptfel.h"
#include "finance/pzar.h"
#include "finance/szamlavalaszt.h"
#include "financefixture.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/text/floatformat.h"
#include "storedhistory.h"

using namespace zerib;
using finance::CashDirection;
using finance::CashEntry;

namespace {

// Cash vouchers of the demo's forint desk "1", which holds 50 000 before today.
class CashEntryTest : public test::FinanceFixture {
  protected:
    CashEntryTest() {
        setCashDesk("1", "2026.01.01", 50000);
        desk = finance::OfferedCashDesks(td).front();
        today = core::TodayText();
    }

    // An invoice of that gross stored by the entry store; its number.
    std::string invoice(double gross, const std::string& tipus = "EBN",
                        const std::string& customer = "V000001") {
        return storeDocument({.type = tipus, .customer = customer, .gross = gross});
    }
    // An entry for the stored document, its remark the invoice number's.
    CashEntry entry(CashDirection direction, const std::string& number, double amount,
                    const std::string& tipus = "EBN") {
        CashEntry e;
        e.Direction = direction;
        e.Ftipus = tipus;
        e.Fbizonylat = number;
        e.Szamlaszam = invoiceNumberOf(tipus, number);
        e.UgyfelKod = "V000001";
        e.UgyfelNev = "Alfa Építő Kft.";
        e.Teljkelt = today;
        e.Szoveg = e.Szamlaszam + " sz. Számla";
        e.Ertek = std::to_string(static_cast<long long>(amount));
        return e;
    }
    finance::CashLineKey store(const CashEntry& e, core::EditMode mode = core::EditMode::Insert,
                               const finance::CashLine* loaded = nullptr) {
        auto key = finance::StoreCashLine(P, desk, e, mode, loaded);
        EXPECT_TRUE(key.has_value());
        return key.value_or(finance::CashLineKey{});
    }
    finance::CashLine line(const finance::CashLineKey& key) {
        db::Query q(td.db1);
        q.SQL().Assign(
            {"SELECT * FROM PENZUGY WHERE PTIPUS = :p AND PBIZONYLAT = :n AND FTIPUS = "
             ":f AND FBIZONYLAT = :b AND SZEMETKE = :s"});
        core::Td::OpenQueryParams(
            q, {"p", "n", "f", "b", "s"}, false,
            {key.Ptipus, key.Pbizonylat, key.Ftipus, key.Fbizonylat, key.Szemetke});
        EXPECT_FALSE(q.Eof());
        return finance::ReadCashLine(q);
    }
    // Every cash row as "kind number doc mark ERTEK PERTEK SZOVEG", in key order.
    std::vector<std::string> rows(const std::string& where = "1 = 1") {
        return column(
            "SELECT TRIM(PTIPUS) || ' ' || TRIM(PBIZONYLAT) || ' ' || TRIM(FBIZONYLAT) || ' ' || "
            "STORNOJEL || ' ' || CAST(ERTEK AS INTEGER) || ' ' || CAST(PERTEK AS INTEGER) || ' ' "
            "|| SZOVEG FROM PENZUGY WHERE " +
            where + " ORDER BY PTIPUS, PBIZONYLAT, FBIZONYLAT, SZEMETKE");
    }
    std::string state(const std::string& number) {
        return column("SELECT SZAMLAJEL FROM FORGFEJ WHERE BIZONYLAT = '" + number + "'").at(0);
    }
    void companySwitches(const std::string& kellbeki, const std::string& kellpkod,
                         const std::string& brasolspec) {
        exec("UPDATE CEG SET KELLBEKI = '" + kellbeki + "', KELLPKOD = '" + kellpkod +
             "', BRASOLSPEC = '" + brasolspec + "'");
        core::Td::ReopenQuery(td.q_ceg);
    }

    finance::CashDesk desk;
    std::string today;
};

// The worked example of a forint desk paying a euro invoice: the day counts in forints, and a
// payment is limited by what the desk holds, a changed payment by its growth only.
TEST_F(CashEntryTest, PaymentsCountInTheDesksCurrencyAgainstTodaysClosing) {
    const auto euroInvoice = [this](double gross, const std::string& reference) {
        return storeDocument({.type = "BBD",
                              .gross = gross,
                              .currency = "EUR",
                              .rate = 400,
                              .supplierNumber = reference});
    };
    const std::string first = euroInvoice(100, "SZ-1");
    const std::string second = euroInvoice(120, "SZ-2");
    CashEntry pay = entry(CashDirection::Payment, first, 100, "BBD");
    pay.Conversion = true;
    pay.DocCurrency = "EUR";
    const finance::Conversion c = finance::ConvertCashAmount(td, "EUR", desk, "100", today);
    EXPECT_EQ(c.Rate, "400");
    EXPECT_EQ(c.DeskAmount, "40000");
    pay.DeskAmount = c.DeskAmount;
    pay.Rate = c.Rate;
    const finance::CashDay before = finance::ReadCashDay(td, desk, today);
    EXPECT_TRUE(CheckCashEntry(
                    P, pay, {.Mode = core::EditMode::Insert, .TodaysClosing = before.TodaysClosing})
                    .empty());
    const finance::CashLineKey key = store(pay);
    EXPECT_EQ(state(first), "T");

    const finance::CashDay day = finance::ReadCashDay(td, desk, today);
    EXPECT_DOUBLE_EQ(day.PreviousClosing, 50000);
    EXPECT_DOUBLE_EQ(day.Receipts, 0);
    EXPECT_DOUBLE_EQ(day.Payments, -40000);
    EXPECT_DOUBLE_EQ(day.TodaysClosing, 10000);
    EXPECT_EQ(day.Count, 1);
    EXPECT_EQ(day.LastPayment, key.Pbizonylat);
    EXPECT_EQ(finance::CashSummaryAmount(day.Payments), "-40 000");

    CashEntry more = entry(CashDirection::Payment, second, 120, "BBD");
    more.Conversion = true;
    more.DeskAmount = "48000";
    more.Rate = "400";
    const core::CollectedErrors refused =
        CheckCashEntry(P, more, {.Mode = core::EditMode::Insert, .TodaysClosing = 10000});
    ASSERT_EQ(refused.lines().size(), 1u);
    EXPECT_EQ(refused.lines()[0], "Az összeg meghaladja a zárót\rNövekedés: 48000,  záró: 10000");
    EXPECT_EQ(refused.message(),
              "Az adatokban az alábbi hibák vannak:\r" + refused.lines()[0] + "\r");

    // Changing the stored payment counts only what it grows by.
    const finance::CashLine stored = line(key);
    for (auto [deskAmount, allowed] : {std::pair{"50000", true}, std::pair{"50400", false}}) {
        CashEntry changed = pay;
        changed.DeskAmount = deskAmount;
        EXPECT_EQ(CheckCashEntry(
                      P, changed,
                      {.Mode = core::EditMode::Modify, .TodaysClosing = 10000, .Loaded = &stored})
                      .empty(),
                  allowed)
            << deskAmount;
    }
}

// Another workstation pays from the desk after this one read its day: the store counts what the
// desk holds again under its lock and writes nothing, number included. Both pay supplier
// invoices stored by the entry store.
// A euro invoice paid at the forint desk at a rate of four decimals: the desk holds whole
// forints, the proposal shows them and the day adds what the lists print.
TEST_F(CashEntryTest, AForintDeskHoldsWholeForintsOfAEuroPayment) {
    exec("INSERT INTO ARFOLYAM (DEVIZANEM, MIKORTOL, FTERTEK) VALUES ('EUR', '" + today +
         "', 400.1234)");
    // 100.01 euros are 40 016.34 forints.
    const finance::Conversion c = finance::ConvertCashAmount(td, "EUR", desk, "100.01", today);
    EXPECT_EQ(c.DeskAmount, "40016");
    // The rate proposed is the one the amount was converted at, and the line stores it.
    EXPECT_EQ(c.Rate, "400.1234");
    const finance::CashDay before = finance::ReadCashDay(td, desk, today);
    const std::string euros =
        storeDocument({.gross = 100.01, .currency = "EUR", .rate = 400.1234});
    CashEntry pay = entry(CashDirection::Receipt, euros, 0);
    pay.Ertek = "100.01";
    pay.Conversion = true;
    pay.DocCurrency = "EUR";
    // The forint amount typed with its fraction.
    pay.DeskAmount = "40016.341";
    pay.Rate = c.Rate;
    const finance::CashLineKey key = store(pay);
    EXPECT_EQ(column("SELECT CAST(PERTEK * 1000 AS INTEGER) || ' ' || CAST(ARFOLYAM * 10000 AS "
                     "INTEGER) FROM PENZUGY WHERE PBIZONYLAT = '" +
                     key.Pbizonylat + "'"),
              std::vector<std::string>{"40016000 4001234"});
    EXPECT_DOUBLE_EQ(finance::ReadCashDay(td, desk, today).Receipts - before.Receipts, 40016);
    EXPECT_EQ(state(euros), "T");
}

// A dollar invoice taken at a euro desk goes through the forint, as the bank entry takes it
// into an account: 100 dollars at 360.5 forints are 90.097 euros at 400.1234.
TEST_F(CashEntryTest, ADocumentOfAnotherForeignCurrencyGoesThroughTheForint) {
    setCashDesk("E", "2026.01.01", 0, "EUR");
    finance::CashDesk euroDesk;
    for (const finance::CashDesk& d : finance::OfferedCashDesks(td))
        if (d.Kod == "E") euroDesk = d;
    ASSERT_EQ(euroDesk.Kod, "E");
    for (const auto& [currency, rate] : {std::pair{"EUR", "400.1234"}, {"USD", "360.5"}})
        exec(std::string("INSERT INTO ARFOLYAM (DEVIZANEM, MIKORTOL, FTERTEK) VALUES ('") +
             currency + "', '" + today + "', " + rate + ")");
    const finance::Conversion c = finance::ConvertCashAmount(td, "USD", euroDesk, "100", today);
    EXPECT_EQ(c.Rate, "0.901");
    EXPECT_EQ(c.DeskAmount, "90.097");
    EXPECT_EQ(finance::RecalcBankAmount(td, "USD", "EUR", today, 100).AccountAmount, 90.097);
    // A forint document at the euro desk and a euro one at the forint desk keep their rates.
    EXPECT_EQ(finance::ConvertCashAmount(td, "HUF", euroDesk, "40012.34", today).DeskAmount,
              "100");
    EXPECT_EQ(finance::ConvertCashAmount(td, "EUR", desk, "100", today).DeskAmount, "40012");
}

TEST_F(CashEntryTest, APaymentIsCheckedAgainWhenItIsStored) {
    const auto supplierInvoice = [this](const std::string& reference, double net) {
        test::EntryStore entry(td);
        entry.begin("BBK");
        entry.set("DEVIZANEM", "HUF");
        entry.set("SZAMLASZAM", reference);
        entry.line("B001", 1, net);
        return entry.store().key.bizonylat;
    };
    const std::string ours = supplierInvoice("SZ-1", 40000);    // 50 800 gross
    const std::string theirs = supplierInvoice("SZ-2", 30000);  // 38 100 gross
    const std::string stateAsStored = state(ours);
    const finance::CashDay day = finance::ReadCashDay(td, desk, today);
    ASSERT_DOUBLE_EQ(day.TodaysClosing, 50000);
    CashEntry pay = entry(CashDirection::Payment, ours, 40000, "BBK");
    pay.Szamlaszam = "SZ-1";
    EXPECT_TRUE(
        CheckCashEntry(P, pay, {.Mode = core::EditMode::Insert, .TodaysClosing = day.TodaysClosing})
            .empty());
    std::string elsewhereNumber;
    {
        const std::unique_ptr<core::Td> other = anotherWorkstation();
        finance::TP elsewhere{*other};
        CashEntry theirPayment = entry(CashDirection::Payment, theirs, 30000, "BBK");
        theirPayment.Szamlaszam = "SZ-2";
        const auto stored = finance::StoreCashLine(elsewhere, finance::OfferedCashDesks(*other).front(),
                                                   theirPayment, core::EditMode::Insert, nullptr);
        ASSERT_TRUE(stored);
        elsewhereNumber = stored->Pbizonylat;
    }
    std::string refusal;
    EXPECT_FALSE(finance::StoreCashLine(P, desk, pay, core::EditMode::Insert, nullptr, &refusal));
    EXPECT_EQ(refusal, "Az összeg meghaladja a zárót\rNövekedés: 40000,  záró: 20000");
    EXPECT_EQ(column("SELECT COUNT(*) FROM PENZUGY WHERE FBIZONYLAT = '" + ours + "'").at(0), "0");
    EXPECT_EQ(state(ours), stateAsStored);
    // No number was drawn: the next payment takes the one after the other workstation's.
    EXPECT_EQ(elsewhereNumber, "2600001");
    CashEntry smaller = entry(CashDirection::Payment, ours, 20000, "BBK");
    smaller.Szamlaszam = "SZ-1";
    EXPECT_EQ(store(smaller).Pbizonylat, "2600002");
}

TEST_F(CashEntryTest, EveryFaultOfAnEntryIsListedInOrder) {
    const std::string number = invoice(10000);
    CashEntry e;
    e.Ftipus = "EBN";
    e.Teljkelt = "2026.13.45";
    e.Szamlaszam = "NINCS";
    e.Conversion = true;
    EXPECT_EQ(CheckCashEntry(P, e, {}).lines(),
              (std::vector<std::string>{
                  "Nincs jelölve, hogy bevétel, vagy kiadás", "Teljesítés kelte hibás",
                  "Számlaszám hibás, nincs a számlák között", "Az összeg nincs megadva",
                  "Az összeg nincs megadva a pénztár devizanemében", "Az árfolyam nincs megadva"}));
    e = {};
    EXPECT_EQ(CheckCashEntry(P, e, {}).lines().at(1), "Teljesítés kelte nincs megadva");
    EXPECT_EQ(CheckCashEntry(P, e, {}).lines().at(2), "Számlaszám nincs megadva");

    // A changed line keeps its direction; a new line stays with the voucher's customer.
    const finance::CashLineKey key = store(entry(CashDirection::Receipt, number, 1000));
    const finance::CashLine stored = line(key);
    CashEntry turned = entry(CashDirection::Payment, number, 1000);
    EXPECT_EQ(
        CheckCashEntry(P, turned,
                       {.Mode = core::EditMode::Update, .TodaysClosing = 1e9, .Loaded = &stored})
            .lines(),
        std::vector<std::string>{"Bevétel/kiadás jellege nem módosító"});
    CashEntry other = entry(CashDirection::Receipt, invoice(2000, "EBN", "V000002"), 2000);
    other.UgyfelKod = "V000002";
    EXPECT_EQ(CheckCashEntry(P, other, {.Mode = core::EditMode::New, .VoucherCustomer = "V000001"})
                  .lines(),
              std::vector<std::string>{
                  "Erre a bizonylatra már más ügyfél (V000001) számláját rögzítette"});
}

// The voucher number: the desk's counter of the kind, then the company's letters.
TEST_F(CashEntryTest, VoucherNumbersFollowTheCompanysLetters) {
    const std::string number = invoice(100000);
    struct Case {
        const char* kellbeki;
        const char* kellpkod;
        const char* year;
        CashDirection direction;
        const char* expected;
    } cases[] = {
        {"N", "N", "2026", CashDirection::Receipt, "2600001"},
        {"I", "N", "2026", CashDirection::Receipt, "26B0002"},
        {"I", "N", "2026", CashDirection::Payment, "26K0001"},
        {"N", "I", "2026", CashDirection::Receipt, "2610003"},
        {"I", "I", "2024", CashDirection::Receipt, "2410001"},
    };
    for (const Case& c : cases) {
        companySwitches(c.kellbeki, c.kellpkod, "N");
        td.WorkingYear = c.year;
        CashEntry e = entry(c.direction, number, 10);
        const finance::CashLineKey key = store(e);
        EXPECT_EQ(key.Pbizonylat, c.expected) << c.kellbeki << c.kellpkod << c.year;
        EXPECT_EQ(key.Szemetke, 1);
    }
}

// Cancelling a two-line receipt: one cancelling voucher, both lines marked, the invoices
// open again; with BRASOLSPEC the cancelling voucher is a payment of positive amounts.
TEST_F(CashEntryTest, StornoCancelsEveryLineUnderOneNewNumber) {
    const struct {
        const char* brasolspec;
        const char* voucher;  // the desk's receipts counter goes on from case to case
        const char* storno;
    } cases[] = {{"N", "2600001", "2600002"}, {"I", "2600003", "2600001"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.brasolspec);
        companySwitches("N", "N", c.brasolspec);
        const std::string one = invoice(3000);
        const std::string two = invoice(2000);
        CashEntry firstEntry = entry(CashDirection::Receipt, one, 3000);
        firstEntry.Teljkelt = "2026.02.28";
        const finance::CashLineKey first = store(firstEntry);
        EXPECT_EQ(first.Pbizonylat, c.voucher);
        CashEntry second = entry(CashDirection::Receipt, two, 2000);
        second.Teljkelt = "2026.02.28";
        second.Pbizonylat = first.Pbizonylat;
        store(second, core::EditMode::New);
        EXPECT_EQ(state(one), "T");
        // Recorded on an earlier day, which the cash entry (recording today) cannot write: the
        // cancellation keeps the recording and payment dates.
        const std::string these = "FBIZONYLAT IN ('" + one + "', '" + two + "')";
        exec("UPDATE PENZUGY SET BIZKELT = '2026.03.01' WHERE " + these);

        const finance::CashLine selected = line(first);
        EXPECT_EQ(finance::StornoRefusal(selected), "");
        const auto number = finance::StornoCashVoucher(P, desk, selected);
        ASSERT_TRUE(number.has_value());
        EXPECT_EQ(*number, c.storno);
        const bool opposite = std::string(c.brasolspec) == "I";
        const std::string kind = opposite ? "PP-" : "PP+";
        const std::string sign = opposite ? "" : "-";
        const std::string voucher = c.voucher;
        const std::string text1 = invoiceNumberOf("EBN", one) + " sz. Számla / STORNÓZVA";
        const std::string text2 = invoiceNumberOf("EBN", two) + " sz. Számla / STORNÓZVA";
        const std::string stornoText = " " + voucher + " sz. pénztárbizonylat STORNÓJA";
        std::vector<std::string> expected{
            "PP+ " + voucher + " " + one + " X 3000 3000 " + text1,
            "PP+ " + voucher + " " + two + " X 2000 2000 " + text2,
            kind + " " + *number + " " + one + " S " + sign + "3000 " + sign + "3000" + stornoText,
            kind + " " + *number + " " + two + " S " + sign + "2000 " + sign + "2000" +
                stornoText};
        EXPECT_EQ(rows(these), expected);
        EXPECT_EQ(column("SELECT DISTINCT BIZKELT || ' ' || TELJKELT FROM PENZUGY WHERE " + these),
                  std::vector<std::string>{"2026.03.01 2026.02.28"});
        EXPECT_EQ(state(one), "E");
        EXPECT_EQ(state(two), "E");
        // Neither line can be cancelled again.
        EXPECT_EQ(finance::StornoRefusal(line(first)),
                  "Ez a pénztár tétel már le van stornózva, nem stornózható.");
        EXPECT_EQ(finance::StornoRefusal(line({kind, *number, "EBN", one, 1})),
                  "Ez a pénztár tétel egy stornó bizonylat, nem stornózható.");
    }
}

// A cancellation that fails half-way leaves nothing behind: no marks, no rows, the number
// given back.
TEST_F(CashEntryTest, AFailedStornoWritesNothing) {
    const std::string one = invoice(3000);
    const std::string two = invoice(2000);
    const finance::CashLineKey first = store(entry(CashDirection::Receipt, one, 3000));
    CashEntry second = entry(CashDirection::Receipt, two, 2000);
    second.Pbizonylat = first.Pbizonylat;
    store(second, core::EditMode::New);
    const std::vector<std::string> before = rows();
    ddl("CREATE EXCEPTION E_TEST_STORNO 'second row refused'");
    ddl("CREATE TRIGGER T_TEST_STORNO FOR PENZUGY BEFORE INSERT AS BEGIN IF (NEW.STORNOJEL = 'S' "
        "AND NEW.FBIZONYLAT = '" +
        two + "') THEN EXCEPTION E_TEST_STORNO; END");
    EXPECT_THROW(finance::StornoCashVoucher(P, desk, line(first)), db::DatabaseError);
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(state(one), "T");
    ddl("DROP TRIGGER T_TEST_STORNO");
    EXPECT_EQ(finance::StornoCashVoucher(P, desk, line(first)), "2600002");
}

// Changing a line: another document re-keys the same row; a converted line keeps its
// conversion; a closed or handed-over line cannot be changed, a closed one still cancelled.
TEST_F(CashEntryTest, ChangedLinesKeepTheirRowAndConversion) {
    const std::string one = invoice(5000);
    const std::string two = invoice(8000);
    const finance::CashLineKey key = store(entry(CashDirection::Receipt, one, 5000));
    EXPECT_EQ(state(one), "T");
    finance::CashLine loaded = line(key);
    CashEntry moved = finance::LoadCashEntry(td, loaded, desk);
    EXPECT_FALSE(moved.Conversion);
    moved.Fbizonylat = two;
    moved.Szamlaszam = invoiceNumberOf("EBN", two);
    const finance::CashLineKey movedKey = store(moved, core::EditMode::Modify, &loaded);
    EXPECT_EQ(rows(), std::vector<std::string>{"PP+ 2600001 " + two + " N 5000 5000 " +
                                               invoiceNumberOf("EBN", one) + " sz. Számla"});
    EXPECT_EQ(movedKey.Fbizonylat, two);
    EXPECT_EQ(state(one), "E");
    EXPECT_EQ(state(two), "R");

    // 10 euros of a euro invoice taken at the forint desk as 4 000 forints.
    const std::string euros =
        storeDocument({.gross = 100, .currency = "EUR", .rate = 400, .payMode = "2"});
    const std::string voucher = payCash("EBN", euros, 10, today, "1", 4000);
    const finance::CashLineKey convertedKey{"PP+", voucher, "EBN", euros, 1};
    loaded = line(convertedKey);
    CashEntry converted = finance::LoadCashEntry(td, loaded, desk);
    EXPECT_TRUE(converted.Conversion);
    EXPECT_EQ(converted.DeskAmount, "4000");
    EXPECT_EQ(converted.Rate, "400");
    converted.Szoveg = "javítva";
    store(converted, core::EditMode::Update, &loaded);
    EXPECT_EQ(column("SELECT CAST(ERTEK AS INTEGER) || ' ' || CAST(PERTEK AS INTEGER) || ' ' || "
                     "CAST(ARFOLYAM AS INTEGER) || ' ' || SZOVEG FROM PENZUGY WHERE PBIZONYLAT = '" +
                     voucher + "'"),
              std::vector<std::string>{"10 4000 400 javítva"});

    ASSERT_TRUE(finance::CloseCashDesk(
        P, desk, today, finance::ReadClosingDeskState(P, desk, today), std::nullopt));
    EXPECT_EQ(finance::ChangeRefusal(line(convertedKey)),
              "Ez a pénztári tétel már le van zárva, nem módosítható.");
    EXPECT_EQ(finance::StornoRefusal(line(convertedKey)), "");
    // Handed over to the bookkeeping, which no routine of the finance library does.
    exec("UPDATE PENZUGY SET ATAD = 1 WHERE PBIZONYLAT = '" + voucher + "'");
    EXPECT_EQ(finance::ChangeRefusal(line(convertedKey)),
              "Ez a pénztári tétel már átadásra került, nem módosítható.");
}

// A fixed account is paid without touching its state; a cash discount is what the gross
// leaves, and its cancellation carries the discount back.
TEST_F(CashEntryTest, FixedAccountsAndCashDiscounts) {
    exec("UPDATE SZ_BIZTIP SET FIX = 'I' WHERE KOD = 'EBT'");
    const std::string account = invoice(7000, "EBT");
    const std::string accountNumber = invoiceNumberOf("EBT", account);
    const finance::CashDocType fixed{"EBT", "Technikai számla", "I", true, "Tech."};
    const finance::DocumentProposal p = finance::ProposeForDocument(
        P, fixed, {accountNumber, account, "V000001", "Alfa Építő Kft.", "HUF", "", 7000}, desk);
    EXPECT_EQ(p.Szoveg, accountNumber + " / Alfa Építő Kft.");
    EXPECT_EQ(p.Ertek, "7000");
    const std::string accountState = state(account);
    CashEntry e = entry(CashDirection::Receipt, account, 7000, "EBT");
    e.Fix = true;
    store(e);
    EXPECT_EQ(state(account), accountState);

    const std::string number = invoice(10000);
    const std::string invoiceNumber = invoiceNumberOf("EBN", number);
    const finance::CashDocType invoiceType{"EBN", "Számla", "I", false, "Számla"};
    const finance::DocumentProposal q = finance::ProposeForDocument(
        P, invoiceType, {invoiceNumber, number, "V000001", "Alfa Építő Kft.", "HUF", "", 10000},
        desk);
    EXPECT_EQ(q.Szoveg, invoiceNumber + " sz. Számla");
    EXPECT_EQ(q.PaidSoFar, "0");
    CashEntry discounted = entry(CashDirection::Receipt, number, 9800);
    discounted.Sconto = true;
    discounted.Brutto = q.Brutto;
    const finance::CashLineKey key = store(discounted);
    EXPECT_DOUBLE_EQ(line(key).Sconto, 200);
    EXPECT_EQ(state(number), "T");
    const auto voucher = finance::StornoCashVoucher(P, desk, line(key));
    ASSERT_TRUE(voucher);
    EXPECT_DOUBLE_EQ(line({"PP+", *voucher, "EBN", number, 1}).Sconto, -200);
    EXPECT_EQ(state(number), "E");
}

TEST_F(CashEntryTest, SearchBindsEveryCondition) {
    const std::string number = invoice(10000);
    CashEntry a = entry(CashDirection::Receipt, number, 1000);
    a.Cimzett = "O'Brien Kft.";
    const finance::CashLineKey first = store(a);
    CashEntry b = entry(CashDirection::Receipt, number, 2000);
    b.Cimzett = "Ödön Bt.";
    b.Teljkelt = "2026.02.01";
    store(b);
    const auto found = [&](const finance::CashSearch& s) {
        db::Query q(td.db1, "q_penzugyker");
        finance::OpenCashSearch(q, desk, s);
        std::vector<std::string> numbers;
        for (; !q.Eof(); q.Next()) numbers.push_back(q.FieldByName("PBIZONYLAT").AsString());
        return numbers;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(found({}), (V{"2600002", "2600001"}));
    EXPECT_EQ(found({.Cimzett = "o'bri"}), V{"2600001"});
    EXPECT_EQ(found({.Cimzett = "ÖDÖN"}), V{"2600002"});
    EXPECT_EQ(found({.TeljkeltFrom = "2026.03.01"}), V{"2600001"});
    EXPECT_EQ(found({.PbizonylatFrom = "2600002", .PbizonylatTo = "26000029"}), V{"2600002"});
    EXPECT_EQ(found({.UgyfelKod = "V000002"}), V{});
    finance::StornoCashVoucher(P, desk, line(first));
    EXPECT_EQ(found({.HideStorno = true}), V{"2600002"});
    // Handed over to the bookkeeping, which no routine of the finance library does.
    exec("UPDATE PENZUGY SET ATAD = 1 WHERE PBIZONYLAT = '2600002'");
    EXPECT_EQ(found({.HideHandedOver = true, .HideStorno = true}), V{});
}

// The store and the storno of a line check the user's desk restriction themselves, not only the
// form's offer of desks: a user who may not work with desk "1" writes nothing on it and is told
// why, as the cash book tells a user without the right.
TEST_F(CashEntryTest, OnlyAUserWhoMayWorkWithTheDeskStoresAndCancelsItsLines) {
    setCashDesk("2", "2026.01.01", 0);
    const std::string refused = std::string(core::kCashDeskNoRightText) + "\nPénztár: 1";
    const struct {
        const char* name;
        bool perUser;
        const char* userDesk;
        bool allowed;
    } cases[] = {
        {"no desks per user", false, "", true}, {"per user, every desk", true, "*", true},
        {"per user, desk 1", true, "1", true},  {"per user, desk 2", true, "2", false},
        {"per user, no desk", true, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Stored by a user of every desk: a document to pay and a line to cancel.
        td.CashDeskPerUser = false;
        const std::string paid = invoice(1000);
        const std::string cancelled = invoice(2000);
        const finance::CashLineKey stored = store(entry(CashDirection::Receipt, cancelled, 2000));
        const std::vector<std::string> before = rows();

        td.CashDeskPerUser = c.perUser;
        td.UserCashDesk = c.userDesk;
        std::string refusal;
        const std::optional<finance::CashLineKey> key =
            finance::StoreCashLine(P, desk, entry(CashDirection::Receipt, paid, 1000),
                                   core::EditMode::Insert, nullptr, &refusal);
        std::string stornoRefusal;
        const std::optional<std::string> storno =
            finance::StornoCashVoucher(P, desk, line(stored), &stornoRefusal);
        EXPECT_EQ(key.has_value(), c.allowed);
        EXPECT_EQ(storno.has_value(), c.allowed);
        if (c.allowed) {
            EXPECT_EQ(refusal, "");
            EXPECT_EQ(stornoRefusal, "");
            EXPECT_EQ(state(paid), "T");
            EXPECT_EQ(state(cancelled), "E");
        } else {
            EXPECT_EQ(refusal, refused);
            EXPECT_EQ(stornoRefusal, refused);
            EXPECT_EQ(rows(), before) << "nothing written";
            EXPECT_EQ(state(cancelled), "T");
        }
    }
    td.CashDeskPerUser = false;
}

// Which desks a user is offered: only their own where users have desks of their own.
TEST_F(CashEntryTest, DesksFollowTheUsersOwnDesk) {
    setCashDesk("2", "2026.01.01", 0);
    setCashDesk("E", "2026.01.01", 0, "EUR");
    const auto offered = [&] {
        std::string codes;
        for (const finance::CashDesk& d : finance::OfferedCashDesks(td)) codes += d.Kod;
        return codes;
    };
    struct Case {
        bool perUser;
        const char* userDesk;
        const char* expected;
    } cases[] = {
        {false, "", "12E"}, {true, "2", "2"}, {true, "*", "12E"}, {true, "", ""}, {true, "  ", ""}};
    for (const Case& c : cases) {
        td.CashDeskPerUser = c.perUser;
        td.UserCashDesk = c.userDesk;
        EXPECT_EQ(offered(), c.expected) << c.perUser << "'" << c.userDesk << "'";
    }
    EXPECT_EQ(finance::OfferedCashDesks(td).size(), 0u);
    // The restriction is in force as soon as one active user has a desk.
    exec("UPDATE SZ_JUZER SET PENZTAR = NULL");
    td.SettleCashDeskPerUser();
    EXPECT_FALSE(td.CashDeskPerUser);
    exec("UPDATE SZ_JUZER SET PENZTAR = '2' WHERE KOD = 'ADM'");
    td.SettleCashDeskPerUser();
    EXPECT_TRUE(td.CashDeskPerUser);
    EXPECT_EQ(finance::DeskAmountMask("EUR"), core::NumberFormatMask(12, 3, true, true));
}

// What the cash entry shows of a taken invoice ("Számla érték:", the amount proposed, "Eddig
// kifizetve:") is one figure whichever way the invoice was taken, the number typed or the
// picker, and the bank entry shows the same: a part-paid invoice, and a cancelled one on which
// 3 000 was paid, which is worth nothing and owes the 3 000 back.
TEST_F(CashEntryTest, ATakenInvoiceShowsTheBankEntrysFiguresWhicheverWayItWasTaken) {
    const std::string partPaid = invoice(10000);
    payCash("EBN", partPaid, 4000, today);
    const std::string cancelled = invoice(8000);
    payCash("EBN", cancelled, 3000, today);
    stornoDocument("EBN", cancelled);
    const finance::CashDocType type{"EBN", "Számla", "I", false, "Számla"};
    const auto shown = [](double value, const char* mask) {
        return text::formatFloat(mask, value);
    };
    for (const std::string& number : {partPaid, cancelled}) {
        SCOPED_TRACE(number);
        const finance::BankDocumentFigures bank = finance::BankDocumentFiguresOf(P, "EBN", number);
        const std::vector<std::string> expected{shown(bank.Gross, "##########.###"),
                                                shown(bank.Open, "##########.###"),
                                                shown(bank.PaidSoFar, "#########0.###")};
        // The number typed: the look-up's only row.
        ASSERT_EQ(P.FindInvoicesByNumber("EBN", invoiceNumberOf("EBN", number), false), 1);
        const finance::DocumentProposal typed = finance::ProposeForDocument(
            P, type, finance::ReadSettledDocument(P.q_forgfejben), desk);
        P.q_forgfejben.Close();
        EXPECT_EQ((std::vector<std::string>{typed.Brutto, typed.Ertek, typed.PaidSoFar}), expected);
        // The picker's row.
        db::Query picker(td.db1);
        finance::SearchOpenInvoices(picker, {.Tipus = "EBN", .HideSettled = false});
        ASSERT_TRUE(picker.Locate("BIZONYLAT", number));
        const finance::DocumentProposal picked =
            finance::ProposeForDocument(P, type, finance::ReadSettledDocument(picker), desk);
        EXPECT_EQ((std::vector<std::string>{picked.Brutto, picked.Ertek, picked.PaidSoFar}),
                  expected);
    }
}

}  // namespace
