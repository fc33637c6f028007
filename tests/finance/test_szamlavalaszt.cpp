#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "finance/szamlavalaszt.h"
#include "financefixture.h"
#include "platform/db/query.h"

using namespace zerib;

namespace {

// Invoices of customers V000001 and "O'K" in several payment states and modes.
class OpenInvoicePickerTest : public test::FinanceFixture {
  protected:
    OpenInvoicePickerTest() {
        // Master data: a payment mode "B" and the customer "O'K".
        exec("INSERT INTO SZ_FIZMOD (KOD, NEV, NAME, PENZTAR, KP, PENZUGYI) VALUES ('B', "
             "'Barter', 'OTHER', 'N', 'N', 'I')");
        exec("INSERT INTO UGYFEL (KOD, NEV, NEMFIXNEV, VEVO, SZALLITO, AKTIV, CSOPORT, TAGALLAM, "
             "ADOALANY, FIZMOD, FIZHATIDO) VALUES ('O''K', 'O''K Bt.', 'N', 'I', 'N', 'I', "
             "'AKÁRKI', 'HU', 'P', '2', 0)");
        // Stored by the entry store; the fifth paid in full from the bank.
        sz1 = invoiceNumberOf("EBN", storeDocument({.gross = 1000}));
        sz2 = invoiceNumberOf("EBN", storeDocument({.gross = 1000, .payMode = "B"}));
        const std::string third = storeDocument({.gross = 1000});
        sz3 = invoiceNumberOf("EBN", third);
        sz4 = invoiceNumberOf("EBN", storeDocument({.customer = "O'K", .gross = 1000}));
        const std::string fifth = storeDocument({.gross = 1000});
        sz5 = invoiceNumberOf("EBN", fifth);
        payBank("EBN", fifth, 1000, "2026.03.10", "1");
        // Old data: a header without a payment mode, which no store leaves.
        exec("UPDATE FORGFEJ SET FIZMOD = NULL WHERE TIPUS = 'EBN' AND BIZONYLAT = '" + third +
             "'");
    }

    std::vector<std::string> found(const finance::OpenInvoiceSearch& search) {
        finance::SearchOpenInvoices(q_szamla, search);
        std::vector<std::string> numbers;
        for (q_szamla.First(); !q_szamla.Eof(); q_szamla.Next())
            numbers.push_back(q_szamla.FieldByName("SZAMLASZAM").AsString());
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }

    db::Query q_szamla{td.db1, "q_szamla"};
    std::string sz1, sz2, sz3, sz4, sz5;
};

TEST_F(OpenInvoicePickerTest, SettledModesAndCustomerConditions) {
    using V = std::vector<std::string>;
    EXPECT_EQ(found({.Tipus = "EBN"}), (V{sz1, sz2, sz3, sz4}));
    // Unticked, the settled documents of the type are listed too.
    EXPECT_EQ(found({.Tipus = "EBN", .HideSettled = false}), (V{sz1, sz2, sz3, sz4, sz5}));
    // Excluded modes leave out their documents but keep those without a mode.
    EXPECT_EQ(found({.Tipus = "EBN", .ExcludedPaymentModes = "B,U"}), (V{sz1, sz3, sz4}));
    // A customer code with an apostrophe finds its own documents.
    EXPECT_EQ(found({.Tipus = "EBN", .UgyfelKod = "O'K"}), V{sz4});
    EXPECT_EQ(found({.Tipus = "EBN", .UgyfelKod = "V000001", .ExcludedPaymentModes = "B"}),
              (V{sz1, sz3}));
    EXPECT_EQ(found({.Tipus = "ESZ"}), V{});
}

TEST_F(OpenInvoicePickerTest, AmountMaskByTheFirstRowsCurrency) {
    finance::SearchOpenInvoices(q_szamla, {.Tipus = "EBN"});
    EXPECT_EQ(finance::OpenInvoiceAmountMask(q_szamla).find('.'), std::string::npos);
    storeDocument({.type = "EBD", .gross = 100, .currency = "EUR", .rate = 400});
    finance::SearchOpenInvoices(q_szamla, {.Tipus = "EBD"});
    EXPECT_TRUE(finance::OpenInvoiceAmountMask(q_szamla).ends_with("0.000"));
}

}  // namespace
