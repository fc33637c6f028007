#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/altproc.h"
#include "core/altprocamount.h"
#include "core/amounts.h"
#include "core/bizonylatszam.h"
#include "core/financeservices.h"
#include "core/storno.h"
#include "documents/bizfelcustomer.h"
#include "documents/bizfelprice.h"
#include "documents/szbrkorr.h"
#include "finance/bankfel.h"
#include "finance/cashdesks.h"
#include "finance/egyenleg2.h"
#include "finance/egyenlegkozlo.h"
#include "finance/hitelkeret.h"
#include "finance/kkamat.h"
#include "finance/komp.h"
#include "finance/letters.h"
#include "finance/pegyenleg.h"
#include "finance/pleir.h"
#include "finance/ptfel.h"
#include "finance/szamlanaplo.h"
#include "finance/szamlavalaszt.h"
#include "finance/szrendez.h"
#include "financefixture.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/text/floatformat.h"
#include "platform/text/numberformat.h"
#include "platform/text/numparse.h"
#include "platform/text/utf8.h"
#include "storedcash.h"
#include "storedhistory.h"
#include "taxreporting/navmonitortestpanel.h"

using namespace zerib;
using finance::OffsetSide;
using Lines = std::vector<std::string>;

namespace {

// Invoices of the demo partner V000001 stored by the entry store (one line at 27 % VAT, paid by
// transfer), paid at the demo's forint desk "1" and from its forint account "1", and offset.
// Every figure is read back three ways: the open-balance routine, the stored payment state and
// the account statement.
class OpenAmountTest : public test::FinanceFixture, public test::EntryStore {
  protected:
    OpenAmountTest() : EntryStore(td) {
        setCashDesk("1", "2026.01.01", 50000);
        desk = finance::OfferedCashDesks(td).front();
        today = core::TodayText();
    }

    // A stored invoice of one article at the net price; its number.
    std::string invoice(const std::string& type, double net) {
        begin(type);
        // The entry form applies the type's default currency before the header's defaults.
        set("DEVIZANEM", documents::DefaultCurrency(doc.type, false));
        if (type == "BBK") set("SZAMLASZAM", "SZ" + std::to_string(++supplierInvoices));
        line(type == "BBK" ? "B001" : "A001", 1, net);
        return store().key.bizonylat;
    }
    finance::BankEntry bankEntry(const std::string& type, const std::string& number,
                                 const std::string& amount) {
        finance::BankEntry e;
        e.Receipt = type == "EBN";
        e.Payment = !e.Receipt;
        e.PBizonylat = std::to_string(++bankNumbers);
        e.FTipus = type;
        e.FBizonylat = number;
        e.SzamlaSzam = invoiceNumber(type, number);
        e.BankKod = "1";
        e.BankDevizanem = "HUF";
        e.TeljKelt = today;
        e.Devizanem = "HUF";
        e.Ertek = amount;
        e.UgyfelKod = "V000001";
        e.UgyfelNev = "Alfa Építő Kft.";
        return e;
    }
    finance::CashEntry cashEntry(const std::string& number, const std::string& amount) {
        finance::CashEntry e;
        e.Direction = finance::CashDirection::Receipt;
        e.Ftipus = "EBN";
        e.Fbizonylat = number;
        e.Szamlaszam = invoiceNumber("EBN", number);
        e.UgyfelKod = "V000001";
        e.UgyfelNev = "Alfa Építő Kft.";
        e.Teljkelt = today;
        e.Ertek = amount;
        return e;
    }
    std::string invoiceNumber(const std::string& type, const std::string& number) {
        return column("SELECT SZAMLASZAM FROM FORGFEJ WHERE TIPUS = '" + type +
                      "' AND BIZONYLAT = '" + number + "'")
            .at(0);
    }
    // A stored finance row as the lists give it.
    template <typename Read>
    auto financeRow(const std::string& where, Read read) {
        db::Query q(td.db1);
        q.SQL().Assign({"SELECT * FROM PENZUGY WHERE " + where});
        q.Open();
        EXPECT_FALSE(q.Eof()) << where;
        return read(q);
    }
    // "open mark": the open-balance routine and the stored payment state.
    std::string state(const std::string& type, const std::string& number) {
        const double open = P.OpenBalance(type, number, false, false);
        return std::to_string(static_cast<long long>(open)) + " " +
               column("SELECT SZAMLAJEL FROM FORGFEJ WHERE TIPUS = '" + type +
                      "' AND BIZONYLAT = '" + number + "'")
                   .at(0);
    }
    // The statement's summary row of each listed invoice ("A" with one item at most, else
    // "C"): "number state owed".
    Lines statement(int side, bool repair = false) {
        finance::StatementSelection s;
        s.Side = side;
        s.CustomerCode = "V000001";
        s.StateChoice = 4;
        s.Repair = repair;
        s.Today = today;
        run.Build(s);
        return column(
            "select trim(bizonylat) || ' ' || szamlajel2 || ' ' || cast(ptartozas as "
            "integer) from " +
            run.StatementWorkTable() + " where sorrend <> 'B' order by 1");
    }
    Lines offered(OffsetSide side) {
        Lines out;
        for (const auto& l : finance::OfferedDocuments(P, side, "V000001", "HUF"))
            out.push_back(l.Doc.Tipus + " " + l.Doc.Bizonylat + " " +
                          std::to_string(static_cast<long long>(l.Doc.Brutto)));
        return out;
    }

    // An advance invoice of 100 000 paid by bank, and an invoice of 50 000 gross that uses
    // 30 000 of it: the advance's number and the invoice's.
    std::pair<std::string, std::string> invoiceUsingAnAdvance() {
        begin("EBE");
        set("ELOLEG", "100000");
        const std::string advance = store().key.bizonylat;
        finance::BankEntry paid = bankEntry("EBE", advance, "100000");
        paid.Receipt = true;
        paid.Payment = false;
        finance::StoreBankItem(P, paid, std::nullopt);
        begin("EBN");
        set("MOZGASKOD", "EBE");
        set("ELOLEGEK", advance + ",");
        set("ELOLEG", "30000");
        line("A001", 1, 39370.08);  // 50 000 gross
        return {advance, store().key.bizonylat};
    }

    finance::CashDesk desk;
    std::string today;
    finance::AccountStatement run{td};
    int supplierInvoices = 0;
    int bankNumbers = 0;
};

// An overpaid customer invoice is owed to the partner and an overpaid supplier invoice is owed
// by him: each is offered on the side its open amount belongs to and settled to 0; what is
// left is the balance document, which stays open for what it states.
// Whether an amount is in forints is one rule for every reader: the open balance takes what a
// forint document asks (BRUTTO) where a desk or an account rounds it to whole forints, so a
// currency one reader took for forints and another for a foreign one (a code typed in small
// letters, blanks around it) would leave a document owing a different amount on each list.
struct ForintSpelling {
    const char* currency;
    bool forint;
};
constexpr ForintSpelling kForintSpellings[] = {
    {"", true},     {"   ", true},  {"HUF", true},  {" HUF ", true}, {"huf", true},
    {"Huf ", true}, {"EUR", false}, {"eur", false}, {"FT", false},   {"HUFF", false}};

TEST(ForintRule, EveryReaderTakesTheSameCurrenciesForForints) {
    for (const auto& c : kForintSpellings) {
        SCOPED_TRACE(std::string("currency '") + c.currency + "'");
        EXPECT_EQ(core::IsForintCurrency(c.currency), c.forint);
        // The open balance's asked amount: BRUTTO of a forint document, else BRUTTOERT.
        EXPECT_EQ(core::AskedGross("VSZ", c.currency, 1005, 1003.4), c.forint ? 1005 : 1003.4);
        EXPECT_EQ(finance::DeskDecimals(c.currency), c.forint ? 0 : 3);
        EXPECT_EQ(finance::BankDecimals(c.currency), c.forint ? 0 : 3);
        EXPECT_EQ((finance::CashDesk{.Devizanem = c.currency}.IsForint()), c.forint);
        // The entry's price conversion: a list price in forints stays as it is.
        EXPECT_EQ(core::SameCurrency(c.currency, "HUF"), c.forint);
        EXPECT_EQ(documents::ConvertListPrice(100, c.currency, "HUF", 400), c.forint ? 100 : 40000);
    }
}

// A forint invoice stored with its currency spelled otherwise (small letters, blanks, none)
// states and owes what one stored as "HUF" does: the store took the spelling for a foreign
// currency and wrote its amounts at the currency's decimals, which the open balance then read
// as forints.
TEST_F(OpenAmountTest, AForintInvoiceOwesOneAmountWhateverItsCurrencysSpelling) {
    const auto stored = [&](const std::string& currency) {
        begin("EBN");
        set("DEVIZANEM", currency);
        line("A001", 1.5, 10000.37);
        line("K001", 2, 3302.29);  // at 5 %
        const std::string number = store().key.bizonylat;
        return column(
                   "SELECT DEVIZANEM || ' ' || cast(NETTOFT as numeric(12, 2)) || ' ' || "
                   "cast(BRUTTOFT as numeric(12, 2)) || ' ' || cast(BRUTTO as numeric(12, 2)) "
                   "|| ' ' || cast(BRUTTOERT as numeric(12, 2)) || ' ' || KEREKINPUT FROM "
                   "FORGFEJ WHERE TIPUS = 'EBN' AND BIZONYLAT = '" +
                   number + "'")
                   .at(0) +
               " owes " + text::formatFloat("0.00", P.OpenBalance("EBN", number, false, false));
    };
    const std::string asHuf = stored("HUF");
    for (const char* currency : {"huf", " HUF ", ""}) {
        SCOPED_TRACE(std::string("currency '") + currency + "'");
        EXPECT_EQ(stored(currency), asHuf);
    }
}

// A statement judges a currency column by the same rule (core::ForintCurrencySql), and a
// column left NULL is no currency; its name reaches the statement only as a plain name, or an
// alias and a plain name.
TEST_F(OpenAmountTest, TheStatementsTakeTheSameCurrenciesForForints) {
    const auto judged = [this](const db::Value& currency) {
        db::Statement s(td.db1, "select iif(" + core::ForintCurrencySql("X.DEVIZANEM") +
                                    ", 'I', 'N') from (select cast(:c as varchar(10)) DEVIZANEM "
                                    "from RDB$DATABASE) X");
        s.setParam("c", currency);
        s.open();
        const bool forint = s.fetch() && s.value(0).asString() == "I";
        s.close();
        return forint;
    };
    for (const auto& c : kForintSpellings)
        EXPECT_EQ(judged(db::Value(std::string(c.currency))), c.forint) << "'" << c.currency << "'";
    EXPECT_TRUE(judged(db::Value()));
    EXPECT_EQ(core::ForintCurrencySql("DEVIZANEM"),
              "upper(coalesce(trim(DEVIZANEM), '')) in ('', 'HUF')");
    for (const char* column : {"F.X.DEVIZANEM", "DEVIZANEM) or (1=1", "F.", ".DEVIZANEM", ""})
        EXPECT_THROW(core::ForintCurrencySql(column), db::DatabaseError) << column;
}

// Whether a document is settled is one rule for every reader: the open balance's mark, the
// statement, the reminder and the balance notice, and the store's own mark of a document that
// asks next to nothing. A customer overpaid by exactly 3 forints was settled on the open balance
// and reminded of -3 in the letters.
TEST(SettledRule, EveryReaderJudgesWhatStaysOpenAlike) {
    const struct {
        const char* currency;
        double open;
        bool settled;
    } cases[] = {{"HUF", 2, true},     {"HUF", 3, true},      {"HUF", -3, true},
                 {"HUF", 4, false},    {"HUF", -4, false},    {"", 3, true},
                 {"", 4, false},       {"EUR", 0.009, true},  {"EUR", -0.009, true},
                 {"EUR", 0.01, false}, {"EUR", -0.01, false}, {"EUR", 2.5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.currency + "' " + std::to_string(c.open));
        const bool forint = core::IsForintCurrency(c.currency);
        EXPECT_EQ(finance::PaymentMark(forint, c.open, true) == finance::kSettled, c.settled);
        EXPECT_EQ(finance::LetterAmountOpen(c.currency, c.open), !c.settled);
        const std::string letter =
            finance::LetterSettlementState(c.currency, "2026.03.20", "", c.open, 0, 0, 0);
        EXPECT_EQ(letter == "T", c.settled) << letter;
        const std::string statement =
            finance::StatementSettlementState("2026.03.20", "", c.currency, c.open, 0, 0, 0);
        EXPECT_EQ(statement == "T", c.settled) << statement;
        EXPECT_EQ(core::SettledAtStore("EBN", c.currency, c.open, c.open, 0, 0), c.settled);
    }
}

TEST_F(OpenAmountTest, OffsettingSettlesEachDocumentOnItsOpenAmountsSide) {
    const std::string overpaid = invoice("EBN", 10000);  // 12 700 gross
    const std::string unpaid = invoice("EBN", 10000);    // 12 700
    const std::string supplier = invoice("BBK", 8000);   // 10 160
    finance::StoreBankItem(P, bankEntry("EBN", overpaid, "20000"), std::nullopt);
    finance::StoreBankItem(P, bankEntry("BBK", supplier, "12000"), std::nullopt);
    EXPECT_EQ(state("EBN", overpaid), "-7300 R");
    EXPECT_EQ(state("BBK", supplier), "-1840 R");

    const Lines debit = offered(OffsetSide::Debit);
    const Lines credit = offered(OffsetSide::Credit);
    EXPECT_EQ(debit, (Lines{"BBK " + supplier + " 1840", "EBN " + unpaid + " 12700"}));
    EXPECT_EQ(credit, (Lines{"EBN " + overpaid + " 7300"}));

    std::vector<finance::Aszamla> debitDocs, creditDocs;
    for (const auto& l : finance::OfferedDocuments(P, OffsetSide::Debit, "V000001", "HUF"))
        debitDocs.push_back(l.Doc);
    for (const auto& l : finance::OfferedDocuments(P, OffsetSide::Credit, "V000001", "HUF"))
        creditDocs.push_back(l.Doc);
    const auto result = finance::StoreOffsetting(P, {"", today, "V000001", "2026.12.31", "HUF"},
                                                 debitDocs, creditDocs, {});
    ASSERT_TRUE(result.has_value());
    // 1 840 + 12 700 owed by the partner against 7 300 owed to him: 7 240 stays owed.
    EXPECT_EQ(result->BalanceType, "KE+");
    EXPECT_DOUBLE_EQ(result->Difference, 7240);
    EXPECT_EQ(column("SELECT PTIPUS || ' ' || TRIM(FBIZONYLAT) || ' ' || CAST(ERTEK AS INTEGER) "
                     "FROM PENZUGY WHERE PTIPUS LIKE 'KO%' ORDER BY FTIPUS, FBIZONYLAT"),
              (Lines{"KO+ " + supplier + " 1840", "KO- " + overpaid + " 7300",
                     "KO+ " + unpaid + " 12700"}));
    struct Expected {
        std::string type, number, state;
    };
    const Expected expected[] = {{"EBN", overpaid, "0 T"},
                                 {"EBN", unpaid, "0 T"},
                                 {"BBK", supplier, "0 T"},
                                 {"KE+", result->BalanceBizonylat, "7240 E"}};
    for (const Expected& e : expected) EXPECT_EQ(state(e.type, e.number), e.state) << e.number;
    // The balance document is on the partner's account beside his invoices.
    EXPECT_EQ(statement(0),
              (Lines{result->BalanceBizonylat + " E 7240", overpaid + " T 0", unpaid + " T 0"}));
    EXPECT_EQ(statement(1), (Lines{supplier + " T 0"}));
    // The statement's repair of the stored states leaves the balance document open.
    statement(0, true);
    EXPECT_EQ(state("KE+", result->BalanceBizonylat), "7240 E");
    // Nothing is left to offset but the balance document itself.
    EXPECT_EQ(offered(OffsetSide::Credit), Lines{});
}

// Supplier invoice 50 000 and customer invoice 10 160 of the same partner offset: the 39 840
// left is what remains of the supplier invoice, owed to the supplier. His supplier statement
// states it, the customer side (statement, balance notice, credit-limit list, the entry's debt
// panel and credit check) has nothing; the two statements together owe him 39 840 as before.
TEST_F(OpenAmountTest, WhatRemainsOfASupplierInvoiceAfterAnOffsettingIsOwedToTheSupplier) {
    const std::string sale = invoice("EBN", 8000);          // 10 160 gross
    const std::string purchase = invoice("BBK", 39370.08);  // 50 000
    EXPECT_EQ(statement(1), Lines{purchase + " E -50000"});
    const finance::OffsetResult result =
        test::OffsetDocuments(P, "V000001", "HUF", {sale}, {purchase}, today);
    EXPECT_EQ(result.BalanceType, "KE-");
    EXPECT_DOUBLE_EQ(result.Difference, -39840);
    const std::string& balance = result.BalanceBizonylat;
    EXPECT_EQ(statement(1), (Lines{balance + " E -39840", purchase + " T 0"}));
    EXPECT_EQ(statement(0), Lines{sale + " T 0"});

    finance::LetterSelection letter;
    letter.Date = letter.Today = today;
    letter.CustomerCode = "V000001";
    finance::BalanceNotices notices(td);
    ASSERT_TRUE(notices.Build(letter));
    EXPECT_EQ(column("select cast(coalesce(sum(KIADAS), 0) as integer) from " +
                     notices.NoticeWorkTable()),
              Lines{"0"})
        << "the balance notice";
    finance::CreditLimitList limits(td);
    limits.Build();
    EXPECT_EQ(column("select cast(EGYENLEG as integer) from " + limits.WorkTable() +
                     " where KOD = 'V000001'"),
              Lines{"0"})
        << "the credit-limit list";
    EXPECT_DOUBLE_EQ(documents::CustomerDebtsOf(td, "V000001", {}).total, 0) << "the debt panel";
    // The desk and the bank still pay it out, and a later offsetting offers it to the company's
    // side.
    EXPECT_EQ(offered(OffsetSide::Credit), Lines{"KE- " + balance + " 39840"});
}

// A cancelled cash line and its cancelling line stand together: neither is changed back into
// a valid payment, so the invoice stays open and the desk holds nothing for it.
TEST_F(OpenAmountTest, ACancelledCashVoucherIsNeverChangedBack) {
    const std::string number = invoice("EBN", 10000);
    const auto key = finance::StoreCashLine(P, desk, cashEntry(number, "12700"),
                                            core::EditMode::Insert, nullptr);
    ASSERT_TRUE(key.has_value());
    EXPECT_EQ(state("EBN", number), "0 T");
    const finance::CashLine paid =
        financeRow("PBIZONYLAT = '" + key->Pbizonylat + "'",
                   [](db::Query& q) { return finance::ReadCashLine(q); });
    ASSERT_TRUE(finance::StornoCashVoucher(P, desk, paid).has_value());
    EXPECT_EQ(state("EBN", number), "12700 E");

    for (const char* mark : {"X", "S"}) {
        SCOPED_TRACE(mark);
        const finance::CashLine line =
            financeRow(std::string("PTIPUS LIKE 'PP%' AND STORNOJEL = '") + mark + "'",
                       [](db::Query& q) { return finance::ReadCashLine(q); });
        EXPECT_EQ(finance::ChangeRefusal(line), finance::kCancelledLineMessage);
        finance::CashEntry change = finance::LoadCashEntry(td, line, desk);
        change.Direction = finance::CashDirection::Receipt;
        change.Ertek = "12700";
        std::string refusal;
        EXPECT_FALSE(
            finance::StoreCashLine(P, desk, change, core::EditMode::Modify, &line, &refusal));
        EXPECT_EQ(refusal, finance::kCancelledLineMessage);
        EXPECT_EQ(state("EBN", number), "12700 E");
    }
    EXPECT_EQ(column("SELECT STORNOJEL || ' ' || CAST(ERTEK AS INTEGER) FROM PENZUGY ORDER BY "
                     "STORNOJEL"),
              (Lines{"S -12700", "X 12700"}));
    EXPECT_EQ(statement(0), Lines{number + " E 12700"});
    EXPECT_DOUBLE_EQ(P.CashDeskBalanceThrough("1", today), 50000);
}

// A cancelled bank item comes back only through the storno button's restore question; a change
// refuses it, also when it was cancelled after the entry loaded it.
TEST_F(OpenAmountTest, ACancelledBankItemIsNotRestoredByAChange) {
    const std::string number = invoice("EBN", 10000);
    const finance::BankEntry entry = bankEntry("EBN", number, "12700");
    const finance::BankItemKey key = finance::StoreBankItem(P, entry, std::nullopt);
    const auto loadedValid =
        financeRow("PTIPUS = 'PB+'", [](db::Query& q) { return finance::BankItemFromRow(q); });
    finance::SetBankItemStorno(P, key, "X");
    EXPECT_EQ(state("EBN", number), "12700 E");
    const auto loadedCancelled =
        financeRow("PTIPUS = 'PB+'", [](db::Query& q) { return finance::BankItemFromRow(q); });
    EXPECT_EQ(finance::BankChangeRefusal(loadedCancelled), finance::kCancelledItemMessage);
    EXPECT_EQ(finance::BankChangeRefusal(loadedValid), "");

    for (const auto& loaded : {loadedCancelled, loadedValid}) {
        messages.clear();
        EXPECT_THROW(finance::StoreBankItem(P, entry, loaded), SilentAbort);
        EXPECT_EQ(messages, Lines{finance::kCancelledItemMessage});
        EXPECT_EQ(column("SELECT STORNOJEL FROM PENZUGY"), Lines{"X"});
        EXPECT_EQ(state("EBN", number), "12700 E");
    }
    EXPECT_EQ(statement(0), Lines{number + " E 12700"});
}

// On a workstation whose decimal mark is ",", amounts typed or pasted into the cash and bank
// entries: either mark is the decimal mark, and a text that is no amount is refused with its
// reason before anything is written.
TEST_F(OpenAmountTest, AmountsAreReadAsTypedOrRefused) {
    struct Case {
        const char* typed;
        double stored;  // -1: refused
    };
    // Forint amounts: whole forints, so that every reader rounds them alike.
    const Case cases[] = {
        {"1250.00", 1250}, {"1250,00", 1250}, {" 300 ", 300}, {"1250", 1250}, {"20.0", 20},
        {"12.5.0", -1},    {"1,250.50", -1},  {"-500", -1},   {"+500", -1},   {"12a", -1},
        {"1 250", -1},     {"1e3", -1},       {"abc", -1},    {",", -1},
    };
    const std::string cashInvoice = invoice("EBN", 10000);
    const std::string bankInvoice = invoice("EBN", 10000);
    struct HungarianWorkstation {
        HungarianWorkstation() { text::setNumberFormat({',', ' '}); }
        ~HungarianWorkstation() { text::setNumberFormat(before); }
        text::NumberFormat before = text::numberFormat();
    } workstation;
    double cashPaid = 0, bankPaid = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string refusal =
            c.stored < 0 ? "Hibás összeg: \"" + text::trim(c.typed) +
                               "\". Csak számjegyek és legfeljebb egy tizedesjel (vessző vagy "
                               "pont) adható meg."
                         : "";
        EXPECT_EQ(core::AmountTextRefusal(c.typed), refusal);

        const finance::CashEntry cash = cashEntry(cashInvoice, c.typed);
        const Lines cashErrors =
            finance::CheckCashEntry(P, cash, {core::EditMode::Insert, 50000, nullptr, ""}).lines();
        std::string cashRefusal;
        const auto cashKey =
            finance::StoreCashLine(P, desk, cash, core::EditMode::Insert, nullptr, &cashRefusal);
        const finance::BankEntry bank = bankEntry("EBN", bankInvoice, c.typed);
        const Lines bankErrors = finance::CheckBankItem(P, bank).lines();
        if (c.stored < 0) {
            EXPECT_EQ(cashErrors, Lines{refusal});
            EXPECT_FALSE(cashKey.has_value());
            EXPECT_EQ(cashRefusal, refusal);
            EXPECT_EQ(bankErrors, Lines{refusal});
            EXPECT_THROW(finance::StoreBankItem(P, bank, std::nullopt), text::ConversionError);
        } else {
            EXPECT_EQ(cashErrors, Lines{});
            ASSERT_TRUE(cashKey.has_value());
            EXPECT_DOUBLE_EQ(
                financeRow("PBIZONYLAT = '" + cashKey->Pbizonylat + "'",
                           [](db::Query& q) { return q.FieldByName("ERTEK").AsFloat(); }),
                c.stored);
            cashPaid += c.stored;
            EXPECT_EQ(bankErrors, Lines{});
            const finance::BankItemKey key = finance::StoreBankItem(P, bank, std::nullopt);
            EXPECT_DOUBLE_EQ(
                financeRow("PTIPUS = 'PB+' AND PBIZONYLAT = '" + key.PBizonylat + "'",
                           [](db::Query& q) { return q.FieldByName("ERTEK").AsFloat(); }),
                c.stored);
            bankPaid += c.stored;
        }
        EXPECT_EQ(state("EBN", cashInvoice),
                  std::to_string(static_cast<long long>(12700 - cashPaid)) + " R");
        EXPECT_EQ(state("EBN", bankInvoice),
                  std::to_string(static_cast<long long>(12700 - bankPaid)) + " R");
    }
    EXPECT_EQ(statement(0), (Lines{cashInvoice + " R 8630", bankInvoice + " R 8630"}));
}

}  // namespace

// A cancelled invoice and its storno settle each other: together they owe only what moved on
// them, whichever the storno routine made, and both carry the state that says so. A settling, a
// write-off or a cash discount of the rest moved no money: it goes with the invoice.
TEST_F(OpenAmountTest, AStornoPairOwesOnlyWhatWasPaidOnIt) {
    enum class Rest { Open, Settled, WrittenOff, Discounted };
    enum class Paid { ByBank, AtTheDesk };
    struct Case {
        const char* history;
        const char* paid;               // before the storno, in the invoice's currency; "" none
        Rest rest;                      // what closed the rest before the storno
        std::string cancelled, storno;  // "open mark" of each
        Paid how = Paid::ByBank;
        bool euro = false;  // 127 EUR at 400 instead of 12 700 Ft
    };
    const Case cases[] = {
        {"unpaid", "", Rest::Open, "0 T", "0 T"},
        // 5 000 of 12 700 paid: owed back to the customer.
        {"partly paid", "5000", Rest::Open, "-5000 R", "0 T"},
        {"partly paid, the rest settled", "5000", Rest::Settled, "-5000 R", "0 T"},
        {"partly paid, the rest written off", "5000", Rest::WrittenOff, "-5000 R", "0 T"},
        {"unpaid and written off", "", Rest::WrittenOff, "0 T", "0 T"},
        // 5 000 paid and 7 700 let go as a cash discount: 5 000 owed back.
        {"partly paid by bank, the rest a cash discount", "5000", Rest::Discounted, "-5000 R",
         "0 T"},
        {"partly paid at the desk, the rest a cash discount", "5000", Rest::Discounted, "-5000 R",
         "0 T", Paid::AtTheDesk},
        // 50.25 of 127 EUR paid, 76.75 EUR let go: 50.25 EUR owed back.
        {"partly paid in euro by bank, the rest a cash discount", "50.25", Rest::Discounted,
         "-50 R", "0 T", Paid::ByBank, true},
        {"partly paid in euro at the desk, the rest a cash discount", "50.25", Rest::Discounted,
         "-50 R", "0 T", Paid::AtTheDesk, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.history);
        const std::string type = c.euro ? "EBD" : "EBN";
        std::string number;
        if (c.euro) {
            begin("EBD");
            set("DEVIZANEM", "EUR");
            header.FieldByName("ARFOLYAM").SetAsFloat(400);
            line("A001", 1, 100, 400);  // 127 EUR gross
            number = store(400).key.bizonylat;
        } else {
            number = invoice("EBN", 10000);
        }
        const bool discount = c.rest == Rest::Discounted;
        if (!*c.paid) {
        } else if (c.how == Paid::AtTheDesk) {
            finance::CashEntry cash = test::CashLineSettling(td, type, number);
            cash.Teljkelt = today;
            cash.Szoveg = cash.Szamlaszam + " sz. Számla";
            cash.Ertek = c.paid;
            cash.Sconto = discount;
            if (c.euro) {
                // The forints counted at the forint desk, at the invoice's rate.
                cash.Conversion = true;
                cash.DeskAmount = text::formatFloat("0", std::stod(c.paid) * 400);
                cash.Rate = "400";
            }
            std::string refusal;
            ASSERT_TRUE(
                finance::StoreCashLine(P, desk, cash, core::EditMode::Insert, nullptr, &refusal))
                << refusal;
        } else if (c.euro) {
            test::StoreCurrencyBankItem(P, type, number, std::stod(c.paid), 400, today,
                                        std::to_string(++bankNumbers), discount);
        } else {
            finance::BankEntry paid = bankEntry("EBN", number, c.paid);
            paid.Sconto = discount;
            finance::StoreBankItem(P, paid, std::nullopt);
        }
        if (c.rest == Rest::Settled) {
            std::vector<finance::SettleDocument> ticked;
            for (const finance::SettleDocument& d :
                 finance::ListSettling(td, "V000001", "HUF").Documents)
                if (d.Bizonylat == number) ticked.push_back(d);
            ASSERT_TRUE(
                finance::SettleDocuments(td, {"V000001", "Alfa Építő Kft.", "HUF", today}, ticked));
        } else if (c.rest == Rest::WrittenOff) {
            const auto found = finance::FindWriteOffInvoice(P, "EBN", invoiceNumber("EBN", number));
            ASSERT_TRUE(found);
            ASSERT_TRUE(finance::WriteOff(P, *found, "PL+", today, ""));
        }
        if (c.rest != Rest::Open) ASSERT_EQ(state(type, number), "0 T");
        std::string made;
        core::StornoDocument(td, type, number, nullptr, core::StornoQuestion::Ask, "",
                             core::StornoPeriodCheck::Skip, 1, made);
        ASSERT_NE(made, core::NoDocNumber);
        EXPECT_EQ(state(type, number), c.cancelled);
        EXPECT_EQ(state(type, made), c.storno);
        EXPECT_NEAR(core::OpenBalance(td, type, number, false, false) +
                        core::OpenBalance(td, type, made, false, false),
                    *c.paid ? -std::stod(c.paid) : 0.0, 1e-9);
    }
}

// Every reader states what an advance invoice owes as its open balance does: a paid advance
// of 100 000 owes nothing, and the invoice deducting 30 000 of it asks 20 000; the 70 000 not
// yet used waits for later invoices and is no credit to offset. Unpaid, the advance owes its
// gross on the balance notice, the statement and the debt panel alike.
TEST_F(OpenAmountTest, EveryReaderCountsAnAdvanceAsItsOpenBalance) {
    const auto totals = [this] {
        finance::BalanceNotices notices{td};
        finance::LetterSelection s;
        s.Date = s.Today = today;
        s.CustomerCode = "V000001";
        notices.Build(s);
        statement(0);
        const documents::CreditRules rules{true, 0, 0, "30", "60"};
        return Lines{column("select coalesce(cast(sum(kiadas) as integer), 0) from " +
                            notices.NoticeWorkTable())
                         .front(),
                     column("select cast(sum(ptartozas) as integer) from " +
                            run.StatementWorkTable() + " where sorrend <> 'B'")
                         .front(),
                     std::to_string(static_cast<long long>(
                         documents::CustomerDebtsOf(td, "V000001", rules).total))};
    };
    begin("EBE");
    set("ELOLEG", "100000");
    const std::string unpaid = store().key.bizonylat;
    EXPECT_DOUBLE_EQ(core::OpenBalance(td, "EBE", unpaid, false, false), 100000);
    EXPECT_EQ(totals(), (Lines{"100000", "100000", "100000"}));
    finance::StoreBankItem(
        P,
        [&] {
            finance::BankEntry paid = bankEntry("EBE", unpaid, "100000");
            paid.Receipt = true;
            paid.Payment = false;
            return paid;
        }(),
        std::nullopt);
    EXPECT_EQ(totals(), (Lines{"0", "0", "0"}));
}

// A document typed at a desk and left in entry lives in the database under its temporary
// number: a sale for the partner due today, and a supplier invoice with the supplier's number
// of one already stored typed in. Neither is a document of the partner until the store numbers
// it, so every list of what is owed or may be settled gives what it gives without them: the
// account statement, the cash and bank entries' open-invoice picker, the settling and write-off
// lists, the forecast of what falls due and the bank entry's customers; the invoice number
// names the stored invoice alone, and a number typed only in entry is not recorded yet.
TEST_F(OpenAmountTest, ADocumentStillInEntryIsOnNoListOfWhatIsOwed) {
    begin("EBN");
    set("FIZHATIDO", today);
    line("A001", 1, 10000);
    const std::string sale = store().key.bizonylat;
    const std::string purchase = invoice("BBK", 8000);
    const std::string supplierNumber = invoiceNumber("BBK", purchase);
    const auto lists = [&] {
        Lines out;
        statement(0);
        for (const std::string& n :
             column("select trim(bizonylat) from " + run.StatementWorkTable() +
                    " where sorrend <> 'B' order by 1"))
            out.push_back("statement " + n);
        db::Query picker(td.db1, "q_szamla");
        for (const char* type : {"EBN", "BBK"}) {
            finance::SearchOpenInvoices(picker, {.Tipus = type, .UgyfelKod = "V000001"});
            for (picker.First(); !picker.Eof(); picker.Next())
                out.push_back("picker " + text::trim(picker.FieldByName("BIZONYLAT").AsString()));
        }
        for (const finance::SettleDocument& d :
             finance::ListSettling(td, "V000001", "HUF").Documents)
            out.push_back("settling " + d.Bizonylat);
        const core::PickFilter writeOff = finance::WriteOffPickFilter("EBN", " ", "");
        db::Statement offered(td.db1, "select BIZONYLAT from FORGFEJ " + writeOff.where);
        for (const auto& [name, value] : writeOff.values) offered.setParam(name, value);
        offered.open();
        while (offered.fetch())
            out.push_back("write-off " + text::trim(offered.value(0).asString()));
        std::string forecastSql;
        for (const std::string& line : finance::Pegyenleg_q_forgfej()) forecastSql += line;
        db::Statement due(td.db1, forecastSql);
        due.setParam("datum", std::string("2099.12.31"));
        due.open();
        while (due.fetch()) out.push_back("due " + text::trim(due.value(1).asString()));
        db::Statement customers(td.db1, finance::kq_ugyfel);
        customers.open();
        while (customers.fetch())
            out.push_back("customer " + text::trim(customers.value(0).asString()) + " " +
                          std::to_string(customers.value(2).asInteger()));
        out.push_back("invoices of the number " +
                      std::to_string(P.FindInvoicesByNumber("BBK", supplierNumber, false)));
        P.q_forgfejben.Close();
        out.push_back(std::string("recorded ") +
                      (P.InvoiceNumberExists("BBK", "SZ-ENTRY", "V000001") ? "yes" : "no"));
        return out;
    };
    const Lines expected{"statement " + sale, "picker " + sale,       "picker " + purchase,
                         "settling " + sale,  "settling " + purchase, "write-off " + sale,
                         "due " + sale,       "customer V000001 2",   "invoices of the number 1",
                         "recorded no"};
    ASSERT_EQ(lists(), expected);

    test::EntryStore saleDraft(td);
    test::OpenDraft(saleDraft, "EBN", "V000001", today, {{"A001", 1, 5000}});
    test::EntryStore purchaseDraft(td);
    test::OpenDraft(purchaseDraft, "BBK", "V000001", today, {{"B001", 1, 3000}},
                    {{"SZAMLASZAM", supplierNumber}});
    EXPECT_EQ(lists(), expected);
    purchaseDraft.set("SZAMLASZAM", "SZ-ENTRY");
    purchaseDraft.header.Post();
    purchaseDraft.header.Edit();
    EXPECT_EQ(lists().back(), "recorded no");
    purchaseDraft.leave();
    saleDraft.leave();
}

TEST_F(OpenAmountTest, TheBalanceNoticeCountsAPaidAdvanceOnce) {
    const auto [advance, number] = invoiceUsingAnAdvance();
    EXPECT_DOUBLE_EQ(core::OpenBalance(td, "EBE", advance, false, false), 0);

    finance::BalanceNotices notices{td};
    finance::LetterSelection s;
    s.Date = s.Today = today;
    s.CustomerCode = "V000001";
    notices.Build(s);
    EXPECT_EQ(column("select trim(bizonylat) || ' ' || cast(kiadas as integer) from " +
                     notices.NoticeWorkTable() + " order by tipus"),
              (Lines{number + " 20000"}));
    statement(0);
    EXPECT_EQ(column("select cast(sum(ptartozas) as integer) from " + run.StatementWorkTable() +
                     " where sorrend <> 'B'"),
              Lines{"20000"});
}

// Late-payment interest runs each late day on what is still unpaid that day, at that day's
// rate: 100 000 due on 06.20, the base rate 10 % in the first half-year and 20 % in the
// second, paid by bank as each history says. Worked by hand, days counted up to and including
// the payment's day.
TEST_F(OpenAmountTest, LateInterestRunsOnWhatIsStillUnpaid) {
    // The base rates are typed in by the user; no routine of the logic stores them.
    exec("DELETE FROM SZ_KAMAT");
    exec("INSERT INTO SZ_KAMAT (TOL, ALAPKAMAT) VALUES ('2026.01.01', 10)");
    exec("INSERT INTO SZ_KAMAT (TOL, ALAPKAMAT) VALUES ('2026.07.01', 20)");
    struct Payment {
        const char* date;
        const char* amount;
    };
    struct Case {
        const char* history;
        std::vector<Payment> payments;
        long long interest;
    };
    const Case cases[] = {
        // 100 000 x 10 % x 10 / 365 + 50 000 x 20 % x 30 / 365 = 273.97 + 821.92
        {"halves on 06.30 and 07.30", {{"2026.06.30", "50000"}, {"2026.07.30", "50000"}}, 1096},
        // 50 000 x 10 % x 10 / 365 + 50 000 x 20 % x 30 / 365 = 136.99 + 821.92
        {"half on time, half on 07.30", {{"2026.06.15", "50000"}, {"2026.07.30", "50000"}}, 959},
        // 100 000 x 10 % x 10 / 365 + 100 000 x 20 % x 30 / 365 = 273.97 + 1 643.84
        {"all on 07.30", {{"2026.07.30", "100000"}}, 1918},
    };
    std::map<std::string, long long> expected;
    for (const Case& c : cases) {
        begin("EBN");
        for (const char* date : {"TELJKELT", "SZAMLAKELT", "AFAKELT"}) set(date, "2026.06.01");
        set("FIZHATIDO", "2026.06.20");
        line("A001", 1, 78740.16);  // 100 000 gross
        const std::string number = store().key.bizonylat;
        for (const Payment& p : c.payments) {
            finance::BankEntry e = bankEntry("EBN", number, p.amount);
            e.TeljKelt = p.date;
            finance::StoreBankItem(P, e, std::nullopt);
        }
        expected[number] = c.interest;
    }
    finance::LateInterestList list{td};
    finance::KkamatParams params;
    params.Threshold = "0";
    params.Customer = "V000001";
    list.Build(params);
    std::map<std::string, long long> charged;
    for (const std::string& row : column("select trim(bizonylat) || ' ' || cast(kamat as integer) "
                                         "from " +
                                         list.WorkTable()))
        charged[row.substr(0, row.find(' '))] = std::stoll(row.substr(row.find(' ') + 1));
    EXPECT_EQ(charged, expected);
}

// The invoice entry's credit check reads the customer's debt in forints, as the credit-limit
// list does: 1 000 EUR open at 400 is 400 000 against a limit of 100 000.
TEST_F(OpenAmountTest, TheEntrysCreditCheckCountsAForeignDebtInForints) {
    begin("EBN");
    set("DEVIZANEM", "EUR");
    set("ARFOLYAM", "400");
    line("A001", 1, 787.40, 400);  // 1 000 EUR gross
    store(400);
    finance::CreditLimitList limits{td};
    limits.Build();
    EXPECT_EQ(column("select cast(EGYENLEG as integer) from " + limits.WorkTable() +
                     " where KOD = 'V000001'"),
              Lines{"400000"});

    const documents::CreditRules rules{true, 0, 0, "30", "60"};
    documents::CustomerDebts debts = documents::CustomerDebtsOf(td, "V000001", rules);
    EXPECT_DOUBLE_EQ(debts.total, 400000);
    debts.creditLimit = 100000;
    EXPECT_TRUE(documents::CashOnlyReason(rules, debts, 0).has_value());
}

// The invoice value correction changes what is owed: the payment state follows it. 12 700
// with 10 000 paid, corrected to 11 000, is still partly paid; corrected to 10 000 it is
// settled, and a settled invoice takes no further correction, though it was chosen while
// partly paid.
TEST_F(OpenAmountTest, TheValueCorrectionSetsThePaymentState) {
    const std::string number = invoice("EBN", 10000);
    finance::StoreBankItem(P, bankEntry("EBN", number, "10000"), std::nullopt);
    EXPECT_EQ(state("EBN", number), "2700 R");
    const documents::CorrectedInvoice corrected{"EBN", number, 1, "R", "N"};
    EXPECT_EQ(documents::StoreCorrection(td, corrected, "11000", "11000", "HUF"), "");
    EXPECT_EQ(state("EBN", number), "1000 R");
    EXPECT_EQ(documents::StoreCorrection(td, corrected, "10000", "10000", "HUF"), "");
    EXPECT_EQ(state("EBN", number), "0 T");
    EXPECT_EQ(documents::StoreCorrection(td, corrected, "12700", "12700", "HUF"),
              "Teljesített számla nem módosítható.");
    EXPECT_EQ(state("EBN", number), "0 T");
}

// ---- One open amount for every path that reads, settles or discounts an invoice's remainder

namespace {

class RemainderTest : public OpenAmountTest {
  protected:
    // An invoice of the demo partner issued and due today, its gross as given; its number.
    std::string invoiceOf(double gross, const std::string& currency = "HUF", double rate = 1) {
        return storeDocument(
            {.gross = gross, .currency = currency, .rate = rate, .issued = today, .due = today});
    }
    // The balance notice of the demo partner today, judged on the computed states: the open
    // invoices as "number owed" (in cents).
    Lines noticeRows() {
        finance::BalanceNotices notices{td};
        finance::LetterSelection s;
        s.Date = s.Today = today;
        s.CustomerCode = "V000001";
        s.Check = true;
        notices.Build(s);
        return column("select trim(bizonylat) || ' ' || cast(kiadas * 100 as integer) from " +
                      notices.NoticeWorkTable() + " order by 1");
    }
    // The statement's row of the invoice as "state owed" (in cents).
    std::string statementRow(const std::string& number) {
        statement(0);
        const Lines rows =
            column("select szamlajel2 || ' ' || cast(ptartozas * 100 as integer) from " +
                   run.StatementWorkTable() + " where sorrend <> 'B' and trim(bizonylat) = '" +
                   number + "'");
        return rows.empty() ? "" : rows.front();
    }
    // "version mark" of every version of the invoice.
    Lines versionMarks(const std::string& number) {
        return column(
            "select verzio || ' ' || coalesce(szamlajel, '') from FORGFEJ where TIPUS "
            "= 'EBN' and BIZONYLAT = '" +
            number + "' order by verzio");
    }
};

}  // namespace

// A part-paid invoice's remainder settled with a cash discount, at the desk and at the bank:
// 12 700 with 5 000 paid, then 7 000 with "Sconto kiegyenlítés". The discount is the open
// amount before the item less its amount, 700; nothing stays open and every path says so.
TEST_F(RemainderTest, ADiscountedRemainderCountsTheEarlierPaymentsOnce) {
    for (const std::string path : {"desk", "bank"}) {
        SCOPED_TRACE(path);
        const std::string number = invoiceOf(12700);
        finance::StoreBankItem(P, bankEntry("EBN", number, "5000"), std::nullopt);
        EXPECT_EQ(state("EBN", number), "7700 R");
        if (path == "desk") {
            finance::CashEntry rest = cashEntry(number, "7000");
            rest.Sconto = true;
            rest.Brutto = "12700";  // the gross the form shows
            ASSERT_TRUE(finance::StoreCashLine(P, desk, rest, core::EditMode::Insert, nullptr));
        } else {
            finance::BankEntry rest = bankEntry("EBN", number, "7000");
            rest.Sconto = true;
            rest.Brutto = "12700";
            finance::StoreBankItem(P, rest, std::nullopt);
        }
        EXPECT_EQ(column("select cast(ertek as integer) || ' ' || cast(sconto as integer) from "
                         "PENZUGY where FBIZONYLAT = '" +
                         number + "' order by ertek"),
                  (Lines{"5000 0", "7000 700"}));
        EXPECT_EQ(state("EBN", number), "0 T");
        EXPECT_EQ(statementRow(number), "T 0");
        EXPECT_EQ(noticeRows(), Lines{});
    }
}

// Settling an invoice whose paid advance is deducted on it: 50 000 less 30 000 owes 20 000.
// The listing states 20 000, the settling item is 20 000 and the invoice is settled.
TEST_F(RemainderTest, SettlingCountsTheAdvanceDeductedOnTheInvoice) {
    const std::string number = invoiceUsingAnAdvance().second;
    EXPECT_EQ(state("EBN", number), "20000 ");  // stored unpaid: no mark yet
    const finance::SettleListing listing = finance::ListSettling(td, "V000001", "HUF");
    std::vector<finance::SettleDocument> ticked;
    for (const finance::SettleDocument& d : listing.Documents)
        if (d.Tipus == "EBN" && d.Bizonylat == number) ticked.push_back(d);
    ASSERT_EQ(ticked.size(), 1u);
    EXPECT_EQ(finance::SettleLineValue(ticked[0].Text), 20000);
    ASSERT_TRUE(finance::SettleDocuments(td, {"V000001", "Alfa Építő Kft.", "HUF", today}, ticked));
    EXPECT_EQ(column("select PTIPUS || ' ' || cast(ERTEK as integer) from PENZUGY where PTIPUS "
                     "like 'PR%'"),
              Lines{"PR+ 20000"});
    EXPECT_EQ(state("EBN", number), "0 T");
    EXPECT_EQ(statementRow(number), "T 0");
}

// A euro invoice of 100.40 EUR paid in full at the forint desk (40 160 forints at 400): the
// item counts in euros, so nothing stays open on the statement, the notice or the repair.
TEST_F(RemainderTest, AEuroInvoicePaidAtTheForintDeskIsSettled) {
    const std::string number = invoiceOf(100.40, "EUR", 400);
    finance::CashEntry paid = cashEntry(number, "100.40");
    paid.DocCurrency = "EUR";
    paid.Conversion = true;
    paid.DeskAmount = "40160";
    paid.Rate = "400";
    ASSERT_TRUE(finance::StoreCashLine(P, desk, paid, core::EditMode::Insert, nullptr));
    EXPECT_EQ(state("EBN", number), "0 T");
    EXPECT_EQ(statementRow(number), "T 0");
    EXPECT_EQ(noticeRows(), Lines{});
    statement(0, true);
    EXPECT_EQ(state("EBN", number), "0 T");
}

// Ten payments of 1 270.40 on 12 700: 4 forints overpaid. The statement, the notice and the
// statement's repair round the total once, as the open amount does.
TEST_F(RemainderTest, ForintFractionsAreRoundedOnceOnTheTotal) {
    const std::string number = invoiceOf(12700);
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(finance::StoreCashLine(P, desk, cashEntry(number, "1270.40"),
                                           core::EditMode::Insert, nullptr));
    EXPECT_EQ(state("EBN", number), "-4 R");
    EXPECT_EQ(statementRow(number), "R -400");
    EXPECT_EQ(noticeRows(), Lines{number + " -400"});
    statement(0, true);
    EXPECT_EQ(state("EBN", number), "-4 R");
}

// An invoice of 12 700 with 10 000 paid, stored again as its second version of 10 000 (and
// once more of 12 000): each version's payment state follows the open amount, and the
// open-invoice picker offers the version that counts only.
TEST_F(RemainderTest, ANewVersionTakesItsPaymentStateAndIsOfferedOnce) {
    const std::string number = invoiceOf(12700);
    finance::StoreBankItem(P, bankEntry("EBN", number, "10000"), std::nullopt);
    struct Case {
        double gross;
        int version;
        std::string state, mark;
    };
    const Case cases[] = {{10000, 2, "0 T", "T"}, {12000, 3, "2000 R", "R"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        storeNextVersion({.gross = c.gross, .issued = today, .due = today}, number, c.version);
        EXPECT_EQ(core::OpenBalance(td, "EBN", number, false, false),
                  std::stod(c.state.substr(0, c.state.find(' '))));
        Lines marks;
        for (int v = 1; v <= c.version; ++v) marks.push_back(std::to_string(v) + " " + c.mark);
        EXPECT_EQ(versionMarks(number), marks);
        db::Query q_szamla(td.db1, "q_szamla");
        for (const bool hideSettled : {false, true}) {
            finance::SearchOpenInvoices(
                q_szamla, {.Tipus = "EBN", .UgyfelKod = "V000001", .HideSettled = hideSettled});
            Lines offered;
            for (; !q_szamla.Eof(); q_szamla.Next())
                if (text::trim(q_szamla.FieldByName("BIZONYLAT").AsString()) == number)
                    offered.push_back(q_szamla.FieldByName("AKTIV").AsString() + " " +
                                      std::to_string(static_cast<long long>(
                                          q_szamla.FieldByName("KIEGYENLITES").AsFloat())));
            EXPECT_EQ(offered, hideSettled && c.mark == "T" ? Lines{} : Lines{"I 10000"})
                << hideSettled;
        }
    }
}

// A paid advance of 100 000 with 30 000 of it used on a 50 000 invoice: the customer owes the
// 20 000 the invoice asks. The credit-limit list and the invoice entry's credit check count what
// the statement counts; a limit of 30 000 asks for no cash payment, one of 10 000 does.
TEST_F(RemainderTest, APaidAdvanceCountsOnceAgainstTheCreditLimit) {
    invoiceUsingAnAdvance();
    statement(0);
    EXPECT_EQ(column("select cast(sum(ptartozas) as integer) from " + run.StatementWorkTable() +
                     " where sorrend <> 'B'"),
              Lines{"20000"});
    finance::CreditLimitList limits{td};
    limits.Build();
    EXPECT_EQ(column("select cast(EGYENLEG as integer) from " + limits.WorkTable() +
                     " where KOD = 'V000001'"),
              Lines{"20000"});
    const documents::CreditRules rules{true, 0, 0, "30", "60"};
    documents::CustomerDebts debts = documents::CustomerDebtsOf(td, "V000001", rules);
    EXPECT_DOUBLE_EQ(debts.total, 20000);
    debts.creditLimit = 30000;
    EXPECT_FALSE(documents::CashOnlyReason(rules, debts, 0).has_value());
    debts.creditLimit = 10000;
    EXPECT_TRUE(documents::CashOnlyReason(rules, debts, 0).has_value());
}

// Two desks paying one invoice at once, each on its own connection: the second is told in
// Hungarian that another workstation is settling it and writes nothing; tried again once the
// first is done, it is stored.
TEST_F(RemainderTest, TwoDesksPayingOneInvoiceAtOnce) {
    setCashDesk("2", "2026.01.01", 0);
    const std::string number = invoiceOf(12700);
    const std::unique_ptr<core::Td> other = anotherWorkstation();
    finance::TP otherP{*other};
    std::optional<finance::CashDesk> secondDesk;
    for (const finance::CashDesk& d : finance::OfferedCashDesks(*other))
        if (text::trim(d.Kod) == "2") secondDesk = d;
    ASSERT_TRUE(secondDesk);
    std::string refusal;
    {
        // The first desk's line is written and its unit of work not yet committed.
        db::Transaction first(td.db1);
        ASSERT_TRUE(finance::StoreCashLine(P, desk, cashEntry(number, "12700"),
                                           core::EditMode::Insert, nullptr));
        EXPECT_FALSE(finance::StoreCashLine(otherP, *secondDesk, cashEntry(number, "12700"),
                                            core::EditMode::Insert, nullptr, &refusal));
        first.commit();
    }
    EXPECT_EQ(refusal, finance::kSettledElsewhereMessage);
    EXPECT_EQ(column("select PENZTARKOD || ' ' || cast(ERTEK as integer) from PENZUGY"),
              Lines{"1 12700"});
    EXPECT_EQ(state("EBN", number), "0 T");
    refusal.clear();
    EXPECT_TRUE(finance::StoreCashLine(otherP, *secondDesk, cashEntry(number, "100"),
                                       core::EditMode::Insert, nullptr, &refusal))
        << refusal;
    EXPECT_EQ(state("EBN", number), "-100 R");
}

// ---- A forint document's value and what it asks

// A cash invoice of 10 002 net at 27 %: its value (gross) is 12 703, what it asks 12 705 (rounded
// to the 5-forint coin), and its automatic voucher takes 12 705. Three such invoices, one
// corrected to nothing and one given back whole; the vouchers of the first invoice, of the credit
// note and of the return cancelled, so that each of the three asks its 12 705. Every reader of
// the value states 12 703, every reader of what is asked 12 705, and each pair nets to nothing.
TEST_F(OpenAmountTest, ACashInvoiceStatesItsValueAndAsksWhatIsPaid) {
    const auto cashInvoice = [this] {
        begin("EBN");
        set("DEVIZANEM", documents::DefaultCurrency(doc.type, false));
        set("FIZMOD", "1");
        set("FIZHATIDO", today);
        line("A001", 1, 10002);
        return store().key.bizonylat;
    };
    const auto cancelVoucher = [this](const std::string& number) {
        const Lines vouchers = column(
            "select PTIPUS || ' ' || PBIZONYLAT from PENZUGY where FBIZONYLAT = '" + number + "'");
        ASSERT_EQ(vouchers.size(), 1u) << number;
        const std::string& voucher = vouchers.front();
        ASSERT_NE(cancelCash(voucher.substr(0, 3), voucher.substr(4)), "") << voucher;
    };
    const std::string open = cashInvoice(), corrected = cashInvoice(), returned = cashInvoice();
    const std::string creditNote = test::StoreCorrection(td, "EBN", corrected, 10, "0", today);
    ASSERT_FALSE(creditNote.empty());
    const std::string back = test::StoredDocuments(td).returnAll("EBN", returned, today);
    for (const std::string& number : {open, creditNote, back}) cancelVoucher(number);
    const auto header = [this](const std::string& type, const std::string& number) {
        return column(
            "select cast(BRUTTOERT as integer) || ' ' || cast(BRUTTOFT as integer) || "
            "' ' || cast(BRUTTO as integer) from FORGFEJ where TIPUS = '" +
            type + "' and BIZONYLAT = '" + number + "'");
    };
    // Value, forint gross, payable.
    EXPECT_EQ(header("EBN", open), Lines{"12703 12703 12705"});
    EXPECT_EQ(header("EBN", creditNote), Lines{"-12703 -12703 -12705"});
    EXPECT_EQ(header("VBN", back), Lines{"12703 12703 12705"});

    // What is asked: the open balance, the settling listing and the forecast.
    EXPECT_EQ(state("EBN", open), "12705 E");
    EXPECT_EQ(state("EBN", corrected), "0 T");
    EXPECT_EQ(state("EBN", creditNote), "-12705 E");
    EXPECT_EQ(state("EBN", returned), "0 T");
    EXPECT_EQ(state("VBN", back), "12705 E");  // the return states what it owes unsigned
    const finance::SettleListing listing = finance::ListSettling(td, "V000001", "HUF");
    std::map<std::string, double> settled;
    for (const finance::SettleDocument& d : listing.Documents)
        settled[d.Tipus + " " + d.Bizonylat] = d.Bruttoert;
    EXPECT_EQ(settled,
              (std::map<std::string, double>{
                  {"EBN " + open, 12705}, {"EBN " + creditNote, -12705}, {"VBN " + back, 12705}}))
        << "the settling listing";
    finance::FinancialBalance balance(P);
    const finance::BalanceOutcome forecast = balance.Build({"2099.12.31", true, today});
    EXPECT_EQ(column("select MEGNEVEZES || ' ' || cast(ERTEK as integer) from " + forecast.Table +
                     " where SORREND = '500' order by MEGNEVEZES"),
              (Lines{"EBN " + open + " 12705", "EBN " + creditNote + " -12705",
                     "VBN " + back + " -12705"}))
        << "the forecast";

    // The value: the invoice journal's rows add up to its total, each pair to nothing; the
    // online-invoice test panel states the VAT once.
    finance::InvoiceJournal journal(td);
    const finance::NaploLists lists = finance::ReadNaploLists(td);
    finance::NaploChoice choice{today, today, "", "", {}, {}, {}};
    for (const finance::NaploLine& t : lists.Types) choice.Types.push_back(t.Entry);
    finance::TickSideTypes(choice.Types, finance::SideTypeCodes(lists.Types, false));
    for (const finance::NaploLine& s : lists.Sites) choice.Sites.push_back(s.Entry);
    for (const finance::NaploLine& m : lists.PaymentModes) choice.PaymentModes.push_back(m.Entry);
    ASSERT_EQ(journal.Run(choice), "");
    std::map<std::string, double> values;
    double forints = 0;
    for (db::Query& q = journal.Rows(); !q.Eof(); q.Next()) {
        values[text::trim(q.FieldByName("TIPUS").AsString()) + " " +
               text::trim(q.FieldByName("BIZONYLAT").AsString())] =
            q.FieldByName("BRUTTOERT").AsFloat() - q.FieldByName("ELOLEG").AsFloat();
        forints += q.FieldByName("BRUTTO").AsFloat() - q.FieldByName("ELOLEGFT").AsFloat();
    }
    EXPECT_EQ(values, (std::map<std::string, double>{{"EBN " + open, 12703},
                                                     {"EBN " + corrected, 12703},
                                                     {"EBN " + creditNote, -12703},
                                                     {"EBN " + returned, 12703},
                                                     {"VBN " + back, -12703}}))
        << "the invoice journal";
    EXPECT_DOUBLE_EQ(forints, 12703) << "the invoice journal's total";
    const auto panel = taxreporting::LoadTestDocument(td, "EBN", corrected);
    ASSERT_TRUE(panel);
    const auto shown = [&](const std::string& label) {
        for (const std::string& l : panel->lines)
            if (l.starts_with(label)) return l;
        return std::string();
    };
    EXPECT_EQ(shown("ÁFA: "), "ÁFA: 2 701");
    EXPECT_EQ(shown("ÁFA Ft: "), "ÁFA Ft: 2 701");
}

// A database whose entry store wrote a forint cash document's payable into its value gets the
// value back at the next connect, once; a transfer invoice and a currency one keep theirs.
TEST_F(OpenAmountTest, TheConnectGivesStoredCashDocumentsTheirValueBack) {
    begin("EBN");
    set("DEVIZANEM", documents::DefaultCurrency(doc.type, false));
    set("FIZMOD", "1");
    line("A001", 1, 10002);
    const std::string cash = store().key.bizonylat;
    const std::string transfer = invoice("EBN", 10002);
    // The columns as the entry store once wrote them: no routine writes them so any more.
    exec("update FORGFEJ set BRUTTOERT = BRUTTO where TIPUS = 'EBN' and BIZONYLAT = '" + cash +
         "'");
    exec("update FORGFEJ set BRUTTOERT = 12704 where TIPUS = 'EBN' and BIZONYLAT = '" + transfer +
         "'");
    const auto values = [this] {
        return column(
            "select cast(BRUTTOERT as integer) || ' ' || cast(BRUTTO as integer) from "
            "FORGFEJ where TIPUS = 'EBN' order by BIZONYLAT");
    };
    EXPECT_EQ(values(), (Lines{"12705 12705", "12704 12703"}));
    for (int connect = 0; connect < 2; ++connect) {
        td.db1AfterConnect();
        EXPECT_EQ(values(), (Lines{"12703 12705", "12704 12703"})) << connect;
    }
}
