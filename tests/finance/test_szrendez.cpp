#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/dat.h"
#include "finance/bankfel.h"
#include "finance/szrendez.h"
#include "financefixture.h"
#include "platform/db/errors.h"

using namespace zerib;
using finance::SettleDocument;

namespace {

using Lines = std::vector<std::string>;

// Settling for the demo partner V000001 ("Alfa Építő Kft.") in forints: customer invoices EBN
// (the partner owes, sign +1) and supplier invoices BBK (the company owes, sign -1), stored by
// the entry store on 2026.03.05 and paid by the bank entry on 2026.03.10.
class SettlingTest : public test::FinanceFixture {
  protected:
    SettlingTest() { yy = td.WorkingYear.substr(2, 2); }

    // The document's number.
    // The document's number; euros at 400.
    std::string invoice(const std::string& tipus, double gross, const std::string& currency = "HUF") {
        StoredDoc doc{.type = tipus, .gross = gross, .currency = currency, .rate = currency == "HUF" ? 1.0 : 400.0};
        if (tipus == "BBK") doc.supplierNumber = "SZ-" + std::to_string(++supplierInvoices);
        return storeDocument(doc);
    }
    // A euro document's amount goes out of the forint account at 400.
    void paid(const std::string& tipus, const std::string& number, double amount) {
        const bool euro = invoiceCurrency(tipus, number) == "EUR";
        payBank(tipus, number, amount, "2026.03.10", "26BK001",
                euro ? std::optional<double>(amount * 400) : std::nullopt);
    }
    // The invoice number and a value as the lists align them.
    static std::string valueColumn(const std::string& invoiceNumber, const std::string& value) {
        return invoiceNumber + std::string(15 - std::min<size_t>(15, invoiceNumber.size()), ' ') +
               ":" + std::string(14 - value.size(), ' ') + value;
    }
    std::string invoiceCurrency(const std::string& tipus, const std::string& number) {
        return column("SELECT DEVIZANEM FROM FORGFEJ WHERE TIPUS = '" + tipus +
                      "' AND BIZONYLAT = '" + number + "'")
            .at(0);
    }
    finance::SettleListing listing(const std::string& currency = "HUF") {
        return finance::ListSettling(td, "V000001", currency);
    }
    std::optional<std::vector<std::string>> settleAll(const std::string& currency = "HUF") {
        return finance::SettleDocuments(td, {"V000001", "Alfa Építő Kft.", currency, "2026.04.01"},
                                        listing(currency).Documents);
    }
    // The settling items with their amounts in cents.
    Lines settlingItems() {
        return column(
            "SELECT PTIPUS || ' ' || PBIZONYLAT || ' ' || FTIPUS || ' ' || FBIZONYLAT || ' ' || "
            "CAST(ERTEK * 100 AS INTEGER) || ' ' || CAST(PERTEK * 100 AS INTEGER) FROM PENZUGY "
            "WHERE PTIPUS LIKE 'PR%' ORDER BY PBIZONYLAT");
    }
    Lines states() {
        return column(
            "SELECT TIPUS || ' ' || BIZONYLAT || ' ' || VERZIO || ' ' || COALESCE(SZAMLAJEL, '') "
            "FROM FORGFEJ ORDER BY TIPUS, BIZONYLAT, VERZIO");
    }
    Lines counter() { return column("SELECT UTOLSO FROM SORSZAM WHERE TRIM(FAJTA) = 'PRENDEZ'"); }
    std::string yy;
    int supplierInvoices = 0;
};

TEST_F(SettlingTest, TheLinesCarryTheSignedValuesAndReadBackExactly) {
    // In euros: a forint document is stored in whole forints.
    const std::string sale = invoice("EBN", 1234567.5, "EUR");
    const std::string purchase = invoice("BBK", 999.99, "EUR");
    paid("EBN", sale, 1000);
    paid("BBK", purchase, 900);
    const std::string saleNumber = invoiceNumberOf("EBN", sale);
    const finance::SettleListing l = listing("EUR");
    ASSERT_EQ(l.Documents.size(), 2u);
    // Ordered by invoice number; the sign follows the type's TARTOZIK, the item's third
    // character; both part paid.
    EXPECT_EQ(l.Documents[0].Text, "EBN R 2026.03.05 " + valueColumn(saleNumber, "1 234 567.5"));
    EXPECT_EQ(l.Documents[1].Text, "BBK R 2026.03.05 " + valueColumn("SZ-1", "-999.99"));
    EXPECT_EQ(l.Payments, (Lines{"1 PB+ 26BK001 2026.03.10 " + valueColumn(saleNumber, "1 000"),
                                 "1 PB- 26BK001 2026.03.10 " + valueColumn("SZ-1", "-900")}));
    EXPECT_EQ(finance::SettleLineValue(l.Documents[0].Text), 1234567.5);
    EXPECT_EQ(finance::SettleLineValue(l.Documents[1].Text), -999.99);
    EXPECT_EQ(finance::SettleLineValue(l.Payments[0]), 1000);
    // A desk's item names the desk.
    EXPECT_EQ(finance::SettlePaymentLine(" ", "1", "PP-", "26P0001", "2026.03.10", "A:B", -12.5),
              "1 PP- 26P0001 2026.03.10 A:B            :         -12.5");
    EXPECT_EQ(finance::SettleLineValue(
                  finance::SettlePaymentLine("", "1", "PP-", "X", "", "A:B", -12345.25)),
              -12345.25);
}

TEST_F(SettlingTest, EmptyFieldsRefuseAndAPartnerWithoutOpenDocumentsListsNothing) {
    EXPECT_EQ(finance::SettleListingRefusal(" ", "HUF"), "Töltse ki az ügyfélkódot!");
    EXPECT_EQ(finance::SettleListingRefusal("V000001", ""), "Töltse ki a devizanemet!");
    EXPECT_EQ(finance::SettleListingRefusal("V000001", "HUF"), "");
    // Paid in full: the bank entry marks it settled.
    paid("EBN", invoice("EBN", 1000), 1000);
    const finance::SettleListing l = listing();
    EXPECT_TRUE(l.Documents.empty());
    EXPECT_TRUE(l.Payments.empty());
    EXPECT_EQ(settleAll()->size(), 0u);
    EXPECT_TRUE(settlingItems().empty());
}

TEST_F(SettlingTest, TheQuestionComesAboveABalanceOfTwo) {
    const struct {
        double documents, payments;
        bool asks;
    } cases[] = {{102, 100, false},   {100, 102, false},  {102.01, 100, true},
                 {100, 102.01, true}, {0.3, -1.7, false}, {-5, -2, true}};
    for (const auto& c : cases)
        EXPECT_EQ(finance::SettleNeedsQuestion(c.documents, c.payments), c.asks)
            << c.documents << " " << c.payments;
    EXPECT_EQ(finance::SettleQuestion("EUR"),
              "Az egyenleg nagyobb, mint 2. EUR\nAz egyenlegről nem készül rendező bizonylat!\n"
              "Biztosan elindítja?");
}

TEST_F(SettlingTest, EachDocumentGetsTheDifferenceToItsOwnItems) {
    const struct {
        const char* name;
        const char* tipus;
        double gross;
        double items;
        const char* kind;  // the settling item written, its value in cents
        int cents;
        const char* currency = "HUF";
        bool openMark = false;  // the state left open as older versions left it
    } cases[] = {
        // 100 000 owed, 100 000 paid: D = 0, a PR- of 0.
        {"paid in full", "EBN", 100000, 100000, "PR-", 0, "HUF", true},
        // 100 000 owed, 120 000 paid: D = -20 000.
        {"overpaid", "EBN", 100000, 120000, "PR-", 2000000},
        // 100 000 owed, 60 000 paid: D = 40 000.
        {"underpaid", "EBN", 100000, 60000, "PR+", 4000000},
        // The company owes 50 000 and paid 30 000: D = -50 000 - (-30 000) = -20 000.
        {"supplier", "BBK", 50000, 30000, "PR-", 2000000},
        // 1 000.10 euros owed, 1 000 paid: D = 0.10, not a binary remainder.
        {"cents", "EBN", 1000.10, 1000, "PR+", 10, "EUR"},
    };
    // Each case settles its own document under the settling counter's next number.
    int settled = 0;
    std::string last;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        last = invoice(c.tipus, c.gross, c.currency);
        paid(c.tipus, last, c.items);
        // Old data: a document paid in full before its state was kept, which no routine leaves.
        if (c.openMark)
            exec("UPDATE FORGFEJ SET SZAMLAJEL = 'E' WHERE BIZONYLAT = '" + last + "'");
        const std::string n = yy + "0000" + std::to_string(++settled);
        const auto numbers = settleAll(c.currency);
        ASSERT_TRUE(numbers);
        EXPECT_EQ(*numbers, Lines{n});
        const std::string cents = std::to_string(c.cents);
        const Lines items = settlingItems();
        ASSERT_EQ(items.size(), static_cast<size_t>(settled));
        EXPECT_EQ(items.back(), std::string(c.kind) + " " + n + " " + c.tipus + " " + last + " " +
                                    cents + " " + cents);
        EXPECT_EQ(column("SELECT VERZIO || ' ' || SZAMLAJEL FROM FORGFEJ WHERE TIPUS = '" +
                         std::string(c.tipus) + "' AND BIZONYLAT = '" + last + "'"),
                  Lines{"1 T"});
    }
    const Lines row = column(
        "SELECT SZEMETKE || '|' || SZAMLASZAM || '|' || TELJKELT || '|' || DEVIZANEM || '|' || "
        "SZOVEG || '|' || EV || '|' || STORNOJEL || '|' || JUZER || '|' || UGYFELKOD || '|' || "
        "UGYFELNEV FROM PENZUGY WHERE PTIPUS LIKE 'PR%' AND FBIZONYLAT = '" + last + "'");
    EXPECT_EQ(row, Lines{"1|" + invoiceNumberOf("EBN", last) +
                         "|2026.04.01|EUR|Rendező tétel|2026|N|ADM|V000001|Alfa Építő Kft."});
}

TEST_F(SettlingTest, TwoDocumentsEachTheirOwnNumberAndDifference) {
    const std::string a = invoice("EBN", 100000);
    const std::string b = invoice("EBN", 50000);
    paid("EBN", a, 90000);
    paid("EBN", b, 50500);
    ASSERT_TRUE(settleAll());
    EXPECT_EQ(settlingItems(), (Lines{"PR+ " + yy + "00001 EBN " + a + " 1000000 1000000",
                                      "PR- " + yy + "00002 EBN " + b + " 50000 50000"}));
    EXPECT_EQ(counter(), Lines{"2"});
    EXPECT_EQ(states(), (Lines{"EBN " + a + " 1 T", "EBN " + b + " 1 T"}));
}

TEST_F(SettlingTest, OnlyTheActiveVersionIsListedAndSettledOnce) {
    const std::string n = invoice("EBN", 80000);
    EXPECT_EQ(storeNextVersion({.gross = 100000}, n), n);
    paid("EBN", n, 70000);
    const finance::SettleListing l = listing();
    ASSERT_EQ(l.Documents.size(), 1u);
    EXPECT_EQ(l.Documents[0].Bruttoert, 100000);
    ASSERT_TRUE(settleAll());
    EXPECT_EQ(settlingItems(), Lines{"PR+ " + yy + "00001 EBN " + n + " 3000000 3000000"});
    // The mark goes on every version of the document.
    EXPECT_EQ(states(), (Lines{"EBN " + n + " 1 T", "EBN " + n + " 2 T"}));
}

TEST_F(SettlingTest, AnInvoiceNumberWithAnApostropheListsItsPayments) {
    // A supplier's invoice number with an apostrophe.
    const std::string n =
        storeDocument({.type = "BBK", .gross = 1000, .supplierNumber = "26E'001"});
    paid("BBK", n, 400);
    const finance::SettleListing l = listing();
    ASSERT_EQ(l.Documents.size(), 1u);
    ASSERT_EQ(l.Payments.size(), 1u);
    EXPECT_EQ(finance::SettleLineValue(l.Payments[0]), -400);
    // Another partner's item on an invoice of the same number stays out.
    const std::string other = storeDocument(
        {.type = "BBK", .customer = "V000002", .gross = 1000, .supplierNumber = "26E'001"});
    paid("BBK", other, 5);
    EXPECT_EQ(listing().Payments.size(), 1u);
}

TEST_F(SettlingTest, AFailureOnTheSecondDocumentLeavesNothingSettled) {
    const std::string a = invoice("EBN", 1000);
    const std::string b = invoice("EBN", 2000);
    ddl("CREATE EXCEPTION E_SETTLE_TEST 'forced failure'");
    ddl("CREATE TRIGGER T_SETTLE_TEST FOR PENZUGY BEFORE INSERT AS BEGIN IF (NEW.FBIZONYLAT = '" +
        b + "') THEN EXCEPTION E_SETTLE_TEST; END");
    EXPECT_THROW(settleAll(), db::DatabaseError);
    EXPECT_TRUE(settlingItems().empty());
    // Stored unpaid: no mark yet.
    EXPECT_EQ(states(), (Lines{"EBN " + a + " 1 ", "EBN " + b + " 1 "}));
    EXPECT_TRUE(counter().empty());
}

TEST_F(SettlingTest, ADocumentSettledElsewhereSinceTheListingStopsTheRun) {
    const std::string a = invoice("EBN", 1000);
    const std::string b = invoice("EBN", 2000);
    paid("EBN", b, 1500);
    const finance::SettleListing l = listing();
    ASSERT_EQ(l.Documents.size(), 2u);
    // Another workstation takes the rest of the second document from the bank after this one
    // listed it: the bank entry marks it settled.
    {
        const std::unique_ptr<core::Td> other = anotherWorkstation();
        finance::TP otherP{*other};
        finance::StoreBankItem(otherP, bankEntry("EBN", b, 500, "2026.03.12", "26BK002"),
                               std::nullopt);
    }
    try {
        finance::SettleDocuments(td, {"V000001", "Alfa Építő Kft.", "HUF", "2026.04.01"},
                                 l.Documents);
        ADD_FAILURE() << "settled twice";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "A bizonylatot időközben rendezték: EBN " + b);
    }
    EXPECT_TRUE(settlingItems().empty());
    EXPECT_EQ(states(), (Lines{"EBN " + a + " 1 ", "EBN " + b + " 1 T"}));
    EXPECT_TRUE(counter().empty());
    // Listed again, only the open document is offered and settled.
    ASSERT_TRUE(settleAll());
    EXPECT_EQ(settlingItems(), Lines{"PR+ " + yy + "00001 EBN " + a + " 100000 100000"});
}

TEST_F(SettlingTest, ThePartnersCurrencyIsPreset) {
    exec(
        "INSERT INTO SZ_BANKSZ (KOD, BANKNEV, DEVIZANEM, NYITO, MIKORTOL, AKTIV) VALUES ('2', "
        "'Euro', 'EUR', 0, '2020.01.01', 'I')");
    const struct {
        const char* devizanem;
        const char* hovafizet;
        const char* tagallam;
        const char* preset;
    } cases[] = {{"USD", "2", "AT", "USD"}, {"", "2", "HU", "EUR"}, {"", "", "AT", "EUR"},
                 {"", "", "HU", ""},        {"", "", "H", ""},      {"", "", "", ""}};
    for (const auto& c : cases) {
        exec(std::string("UPDATE UGYFEL SET DEVIZANEM = '") + c.devizanem + "', HOVAFIZET = '" +
             c.hovafizet + "', TAGALLAM = '" + c.tagallam + "' WHERE KOD = 'V000002'");
        const auto partner = finance::FindSettlePartner(td, "V000002");
        ASSERT_TRUE(partner);
        EXPECT_EQ(partner->Devizanem, c.preset) << c.devizanem << c.hovafizet << c.tagallam;
        EXPECT_EQ(partner->Nev, "Béta Barkács Bt.");
        EXPECT_EQ(partner->Cim, "9021 Győr Baross út 3.");
    }
    EXPECT_FALSE(finance::FindSettlePartner(td, "NINCS"));
}

}  // namespace
