#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/dat.h"
#include "finance/szrendez.h"
#include "financefixture.h"
#include "platform/db/errors.h"

using namespace zerib;
using finance::SettleDocument;

namespace {

using Lines = std::vector<std::string>;

// Settling for the demo partner V000001 ("Alfa Építő Kft.") in forints: customer invoices EBN
// (the partner owes, sign +1) and supplier invoices BBK (the company owes, sign -1).
class SettlingTest : public test::FinanceFixture {
  protected:
    SettlingTest() { yy = td.WorkingYear.substr(2, 2); }

    void invoice(const std::string& tipus, const std::string& number, double gross, int verzio = 1,
                 const std::string& aktiv = "I") {
        addDocument({.tipus = tipus,
                     .bizonylat = number,
                     .verzio = verzio,
                     .aktiv = aktiv,
                     .brutto = gross,
                     .bruttoert = gross,
                     .szamlaszam = number});
    }
    void paid(const std::string& ptipus, const std::string& tipus, const std::string& number,
              double amount) {
        addItem({.ptipus = ptipus,
                 .pbizonylat = "26BK001",
                 .ftipus = tipus,
                 .fbizonylat = number,
                 .ertek = amount,
                 .bankkod = "1"});
        // The bank entry books an item under the partner of its document.
        exec("UPDATE PENZUGY SET UGYFELKOD = 'V000001' WHERE UGYFELKOD IS NULL");
    }
    finance::SettleListing listing() { return finance::ListSettling(td, "V000001", "HUF"); }
    std::optional<std::vector<std::string>> settleAll() {
        return finance::SettleDocuments(td, {"V000001", "Alfa Építő Kft.", "HUF", "2026.04.01"},
                                        listing().Documents);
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
            "SELECT TIPUS || ' ' || BIZONYLAT || ' ' || VERZIO || ' ' || SZAMLAJEL FROM "
            "FORGFEJ ORDER BY TIPUS, BIZONYLAT, VERZIO");
    }
    Lines counter() { return column("SELECT UTOLSO FROM SORSZAM WHERE TRIM(FAJTA) = 'PRENDEZ'"); }
    std::string yy;
};

TEST_F(SettlingTest, TheLinesCarryTheSignedValuesAndReadBackExactly) {
    invoice("EBN", "26E0001", 1234567.5);
    invoice("BBK", "26B0001", 999.99);
    paid("PB+", "EBN", "26E0001", 1000);
    paid("PB-", "BBK", "26B0001", 999.99);
    const finance::SettleListing l = listing();
    ASSERT_EQ(l.Documents.size(), 2u);
    // Ordered by invoice number; the sign follows the type's TARTOZIK, the item's third
    // character.
    EXPECT_EQ(l.Documents[0].Text, "BBK E  26B0001        :       -999.99");
    EXPECT_EQ(l.Documents[1].Text, "EBN E  26E0001        :   1 234 567.5");
    EXPECT_EQ(l.Payments, (Lines{"1 PB- 26BK001 2026.03.10 26B0001        :       -999.99",
                                 "1 PB+ 26BK001 2026.03.10 26E0001        :         1 000"}));
    EXPECT_EQ(finance::SettleLineValue(l.Documents[1].Text), 1234567.5);
    EXPECT_EQ(finance::SettleLineValue(l.Documents[0].Text), -999.99);
    EXPECT_EQ(finance::SettleLineValue(l.Payments[1]), 1000);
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
    invoice("EBN", "26E0001", 1000);
    exec("UPDATE FORGFEJ SET SZAMLAJEL = 'T'");
    paid("PB+", "EBN", "26E0001", 1000);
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
    const std::string n1 = yy + "00001";
    const struct {
        const char* name;
        const char* tipus;
        double gross;
        const char* ptipus;
        double items;
        std::string item;  // the settling item written
    } cases[] = {
        // 100 000 owed, 100 000 paid: D = 0, a PR- of 0.
        {"paid in full", "EBN", 100000, "PB+", 100000, "PR- " + n1 + " EBN 26X0001 0 0"},
        // 100 000 owed, 120 000 paid: D = -20 000.
        {"overpaid", "EBN", 100000, "PB+", 120000, "PR- " + n1 + " EBN 26X0001 2000000 2000000"},
        // 100 000 owed, 60 000 paid: D = 40 000.
        {"underpaid", "EBN", 100000, "PB+", 60000, "PR+ " + n1 + " EBN 26X0001 4000000 4000000"},
        // The company owes 50 000 and paid 30 000: D = -50 000 - (-30 000) = -20 000.
        {"supplier", "BBK", 50000, "PB-", 30000, "PR- " + n1 + " BBK 26X0001 2000000 2000000"},
        // 1 000.10 owed, 1 000 paid: D = 0.10, not a binary remainder.
        {"cents", "EBN", 1000.10, "PB+", 1000, "PR+ " + n1 + " EBN 26X0001 10 10"},
    };
    for (const auto& c : cases) {
        exec("DELETE FROM PENZUGY");
        exec("DELETE FROM FORGFEJ");
        exec("DELETE FROM SORSZAM WHERE TRIM(FAJTA) = 'PRENDEZ'");
        invoice(c.tipus, "26X0001", c.gross);
        paid(c.ptipus, c.tipus, "26X0001", c.items);
        const auto numbers = settleAll();
        ASSERT_TRUE(numbers) << c.name;
        EXPECT_EQ(*numbers, Lines{n1}) << c.name;
        EXPECT_EQ(settlingItems(), Lines{c.item}) << c.name;
        EXPECT_EQ(states(), Lines{std::string(c.tipus) + " 26X0001 1 T"}) << c.name;
    }
    const Lines row = column(
        "SELECT SZEMETKE || '|' || SZAMLASZAM || '|' || TELJKELT || '|' || DEVIZANEM || '|' || "
        "SZOVEG || '|' || EV || '|' || STORNOJEL || '|' || JUZER || '|' || UGYFELKOD || '|' || "
        "UGYFELNEV FROM PENZUGY WHERE PTIPUS LIKE 'PR%'");
    EXPECT_EQ(row, Lines{"1|26X0001|2026.04.01|HUF|Rendező tétel|2026|N|ADM|V000001|Alfa Építő "
                         "Kft."});
}

TEST_F(SettlingTest, TwoDocumentsEachTheirOwnNumberAndDifference) {
    invoice("EBN", "26E0001", 100000);
    invoice("EBN", "26E0002", 50000);
    paid("PB+", "EBN", "26E0001", 90000);
    paid("PB+", "EBN", "26E0002", 50500);
    ASSERT_TRUE(settleAll());
    EXPECT_EQ(settlingItems(), (Lines{"PR+ " + yy + "00001 EBN 26E0001 1000000 1000000",
                                      "PR- " + yy + "00002 EBN 26E0002 50000 50000"}));
    EXPECT_EQ(counter(), Lines{"2"});
    EXPECT_EQ(states(), (Lines{"EBN 26E0001 1 T", "EBN 26E0002 1 T"}));
}

TEST_F(SettlingTest, OnlyTheActiveVersionIsListedAndSettledOnce) {
    invoice("EBN", "26E0001", 80000, 1, "N");
    invoice("EBN", "26E0001", 100000, 2, "I");
    paid("PB+", "EBN", "26E0001", 70000);
    const finance::SettleListing l = listing();
    ASSERT_EQ(l.Documents.size(), 1u);
    EXPECT_EQ(l.Documents[0].Bruttoert, 100000);
    ASSERT_TRUE(settleAll());
    EXPECT_EQ(settlingItems(), Lines{"PR+ " + yy + "00001 EBN 26E0001 3000000 3000000"});
    // The mark goes on every version of the document.
    EXPECT_EQ(states(), (Lines{"EBN 26E0001 1 T", "EBN 26E0001 2 T"}));
}

TEST_F(SettlingTest, AnInvoiceNumberWithAnApostropheListsItsPayments) {
    invoice("EBN", "26E'001", 1000);
    paid("PB+", "EBN", "26E'001", 400);
    const finance::SettleListing l = listing();
    ASSERT_EQ(l.Documents.size(), 1u);
    ASSERT_EQ(l.Payments.size(), 1u);
    EXPECT_EQ(finance::SettleLineValue(l.Payments[0]), 400);
    // Another partner's item under the same number stays out.
    addItem({.ptipus = "PB+", .fbizonylat = "26E'001", .ertek = 5, .bankkod = "1"});
    exec("UPDATE PENZUGY SET UGYFELKOD = 'V000001' WHERE ERTEK = 400");
    exec("UPDATE PENZUGY SET UGYFELKOD = 'V000002' WHERE ERTEK = 5");
    EXPECT_EQ(listing().Payments.size(), 1u);
}

TEST_F(SettlingTest, AFailureOnTheSecondDocumentLeavesNothingSettled) {
    invoice("EBN", "26E0001", 1000);
    invoice("EBN", "26E0002", 2000);
    ddl("CREATE EXCEPTION E_SETTLE_TEST 'forced failure'");
    ddl("CREATE TRIGGER T_SETTLE_TEST FOR PENZUGY BEFORE INSERT AS BEGIN IF (NEW.FBIZONYLAT = "
        "'26E0002') THEN EXCEPTION E_SETTLE_TEST; END");
    EXPECT_THROW(settleAll(), db::DatabaseError);
    EXPECT_TRUE(settlingItems().empty());
    EXPECT_EQ(states(), (Lines{"EBN 26E0001 1 E", "EBN 26E0002 1 E"}));
    EXPECT_TRUE(counter().empty());
}

TEST_F(SettlingTest, ADocumentSettledElsewhereSinceTheListingStopsTheRun) {
    invoice("EBN", "26E0001", 1000);
    invoice("EBN", "26E0002", 2000);
    paid("PB+", "EBN", "26E0002", 1500);
    const finance::SettleListing l = listing();
    ASSERT_EQ(l.Documents.size(), 2u);
    // Another workstation settles the second document after this one listed it.
    execElsewhere({"UPDATE FORGFEJ SET SZAMLAJEL = 'T' WHERE BIZONYLAT = '26E0002'"});
    try {
        finance::SettleDocuments(td, {"V000001", "Alfa Építő Kft.", "HUF", "2026.04.01"},
                                 l.Documents);
        ADD_FAILURE() << "settled twice";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "A bizonylatot időközben rendezték: EBN 26E0002");
    }
    EXPECT_TRUE(settlingItems().empty());
    EXPECT_EQ(states(), (Lines{"EBN 26E0001 1 E", "EBN 26E0002 1 T"}));
    EXPECT_TRUE(counter().empty());
    // Listed again, only the open document is offered and settled.
    ASSERT_TRUE(settleAll());
    EXPECT_EQ(settlingItems(), Lines{"PR+ " + yy + "00001 EBN 26E0001 100000 100000"});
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
