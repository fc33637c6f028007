#include <gtest/gtest.h>

#include "core/altproc.h"
#include "finance/ktgszamla.h"
#include "financefixture.h"

namespace zerib::finance {
namespace {

class KtgHeaderTest : public test::FinanceFixture {
  protected:
    // The company's own mixed types (none is built in), as a user sets them up for invoices not
    // tied to goods: one of the supplier side in forints, one of the customer side in euros.
    KtgHeaderTest() {
        exec(
            "INSERT INTO SZ_BIZTIP (KOD, NEV, VEVOI, SZALLITOI, FIX, VEGYES, DOSKOD3) VALUES "
            "('KSZ', 'Költségszámla', 'N', 'I', 'N', 'I', 'HUF')");
        exec(
            "INSERT INTO SZ_BIZTIP (KOD, NEV, VEVOI, SZALLITOI, FIX, VEGYES, DOSKOD3) VALUES "
            "('KVE', 'Egyéb vevő számla', 'I', 'N', 'N', 'I', 'EUR')");
    }
    static KtgHeader valid() {
        return {"KSZ", "K-1", "S000001", "HUF", "1", "2026.03.05", "2026.03.05", "2026.03.20", "2"};
    }
};

TEST_F(KtgHeaderTest, EveryFaultOfTheHeaderIsCollected) {
    addDocument(
        {.tipus = "KSZ", .bizonylat = "26K0001", .ugyfelkod = "S000001", .szamlaszam = "K-9"});
    struct Case {
        const char* what;
        void (*change)(KtgHeader&);
        core::EditMode mode;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"valid", [](KtgHeader&) {}, core::EditMode::Insert, {}},
        {"no type",
         [](KtgHeader& h) { h.Tipus = ""; },
         core::EditMode::Insert,
         {"Nincs bizonylat típus kiválasztva"}},
        {"unknown type",
         [](KtgHeader& h) { h.Tipus = "QQQ"; },
         core::EditMode::Insert,
         {"Hibás bizonylat típus"}},
        {"no customer",
         [](KtgHeader& h) { h.UgyfelKod = ""; },
         core::EditMode::Insert,
         {"Nincs ügyfél kiválasztva"}},
        {"unknown customer",
         [](KtgHeader& h) { h.UgyfelKod = "NINCS"; },
         core::EditMode::Insert,
         {"Nincs ilyen ügyfélkód"}},
        {"no invoice number",
         [](KtgHeader& h) { h.Szamlaszam = ""; },
         core::EditMode::Insert,
         {"Nincs számlaszám megadva"}},
        {"repeated number",
         [](KtgHeader& h) { h.Szamlaszam = "K-9"; },
         core::EditMode::Insert,
         {"Már van ilyen számla rögzítve"}},
        {"repeated number modified",
         [](KtgHeader& h) { h.Szamlaszam = "K-9"; },
         core::EditMode::Modify,
         {}},
        {"no currency",
         [](KtgHeader& h) { h.Devizanem = ""; },
         core::EditMode::Insert,
         {"Nincs devizanem megadva", "A devizanem és az árfolyam nincs összhangban"}},
        {"unknown currency",
         [](KtgHeader& h) { h.Devizanem = "XXX"; },
         core::EditMode::Insert,
         {"Hibás devizanem", "A devizanem és az árfolyam nincs összhangban"}},
        {"no rate",
         [](KtgHeader& h) { h.Arfolyam = ""; },
         core::EditMode::Insert,
         {"Nincs árfolyam megadva"}},
        {"forint at 1.5",
         [](KtgHeader& h) { h.Arfolyam = "1.5"; },
         core::EditMode::Insert,
         {"A devizanem és az árfolyam nincs összhangban"}},
        {"euro at 1",
         [](KtgHeader& h) {
             h.Devizanem = "EUR";
             h.Arfolyam = "1";
         },
         core::EditMode::Insert,
         {"A devizanem és az árfolyam nincs összhangban"}},
        {"euro at 400",
         [](KtgHeader& h) {
             h.Devizanem = "EUR";
             h.Arfolyam = "400";
         },
         core::EditMode::Insert,
         {}},
        {"no fulfilment date",
         [](KtgHeader& h) { h.Teljkelt = ""; },
         core::EditMode::Insert,
         {"Nincs teljesítés kelte megadva"}},
        {"bad fulfilment date",
         [](KtgHeader& h) { h.Teljkelt = "2026.02.30"; },
         core::EditMode::Insert,
         {"Hibás dátum: teljesítés kelte"}},
        {"no invoice date",
         [](KtgHeader& h) { h.Szamlakelt = ""; },
         core::EditMode::Insert,
         {"Nincs számla kelte megadva"}},
        {"bad invoice date",
         [](KtgHeader& h) { h.Szamlakelt = "2026.13.01"; },
         core::EditMode::Insert,
         {"Hibás dátum: számla kelte"}},
        {"no due date",
         [](KtgHeader& h) { h.Fizhatido = ""; },
         core::EditMode::Insert,
         {"Nincs fizetési határidő megadva"}},
        {"bad due date",
         [](KtgHeader& h) { h.Fizhatido = "x"; },
         core::EditMode::Insert,
         {"Hibás dátum: fizetési határidő "}},
        {"no payment mode",
         [](KtgHeader& h) { h.Fizmod = ""; },
         core::EditMode::Insert,
         {"Nincs fizetési mód megadva"}},
        {"unknown payment mode",
         [](KtgHeader& h) { h.Fizmod = "Q"; },
         core::EditMode::Insert,
         {"Hibás fizetési mód"}},
    };
    for (const Case& c : cases) {
        KtgHeader h = valid();
        c.change(h);
        EXPECT_EQ(CheckKtgHeader(P, h, c.mode).lines(), c.expected) << c.what;
    }
    core::CollectedErrors two;
    two.add("a");
    two.add("b");
    EXPECT_EQ(KtgHeaderMessage(two), "A fej adatokban az alábbi hibák vannak:\ra\rb\r");
}

TEST_F(KtgHeaderTest, TheSidesTakeTheirOwnTypesAndPartners) {
    struct Case {
        const char* code;
        bool customerSide;
        bool type;
    };
    for (auto [code, customerSide, accepted] : {Case{"KSZ", false, true},
                                                {"KSZ", true, false},
                                                {"KVE", true, true},
                                                {"KVE", false, false},
                                                {"EBN", true, false},
                                                {"", false, false}})
        EXPECT_EQ(KtgMixedType(td, code, customerSide).has_value(), accepted)
            << code << customerSide;
    for (auto [code, customerSide, accepted] : {Case{"S000001", false, true},
                                                {"S000001", true, false},
                                                {"V000001", false, false},
                                                {"V000001", true, true},
                                                {"NINCS", true, false}})
        EXPECT_EQ(KtgCustomerOfSide(td, code, customerSide).has_value(), accepted)
            << code << customerSide;
    EXPECT_EQ(KtgTypeFilter(false), "(SZALLITOI=\"I\" AND VEGYES=\"I\" AND FIX=\"N\")");
    // The filter runs as written: dialect 1 reads the double-quoted values as texts.
    EXPECT_EQ(column("SELECT KOD FROM SZ_BIZTIP WHERE " + KtgTypeFilter(true)),
              std::vector<std::string>{"KVE"});
}

TEST_F(KtgHeaderTest, ACashPaymentFillsOnlyEmptyDates) {
    struct Case {
        bool cash;
        std::string szamlakelt, fizhatido, expectedSzamlakelt, expectedFizhatido;
    };
    for (const Case& c : {Case{true, "", "", "2026.03.05", "2026.03.05"},
                          {true, "2026.03.01", "", "2026.03.01", "2026.03.05"},
                          {false, "", "", "", ""}}) {
        KtgHeader h = valid();
        h.Szamlakelt = c.szamlakelt;
        h.Fizhatido = c.fizhatido;
        FillCashDates(h, c.cash);
        EXPECT_EQ(h.Szamlakelt, c.expectedSzamlakelt);
        EXPECT_EQ(h.Fizhatido, c.expectedFizhatido);
    }
}

TEST_F(KtgHeaderTest, ThePaymentModeShowsTheCashPanelOnlyWhenTheCompanyMakesVouchers) {
    ASSERT_EQ(td.CegValue("PENZTARAUT"), "I");
    EXPECT_TRUE(KtgPayModeOf(td, "1")->PanelShown);
    EXPECT_TRUE(KtgPayModeOf(td, "1")->Cash);
    EXPECT_FALSE(KtgPayModeOf(td, "2")->PanelShown);
    exec("UPDATE CEG SET PENZTARAUT = 'N'");
    td.q_ceg.Close();
    td.q_ceg.Open();
    const auto cash = KtgPayModeOf(td, "1");
    EXPECT_TRUE(cash->CashDesk);
    EXPECT_FALSE(cash->PanelShown);
}

}  // namespace
}  // namespace zerib::finance
