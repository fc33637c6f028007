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
        addDocument({.bizonylat = "26E0001", .fizmod = "2", .szamlaszam = "SZ1"});
        addDocument({.bizonylat = "26E0002", .fizmod = "B", .szamlaszam = "SZ2"});
        addDocument({.bizonylat = "26E0003", .fizmod = "", .szamlaszam = "SZ3"});
        addDocument(
            {.bizonylat = "26E0004", .fizmod = "2", .ugyfelkod = "O'K", .szamlaszam = "SZ4"});
        addDocument({.bizonylat = "26E0005", .fizmod = "2", .szamlaszam = "SZ5"});
        exec("UPDATE FORGFEJ SET FIZMOD = NULL WHERE BIZONYLAT = '26E0003'");
        exec("UPDATE FORGFEJ SET SZAMLAJEL = 'T' WHERE BIZONYLAT = '26E0005'");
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
};

TEST_F(OpenInvoicePickerTest, SettledModesAndCustomerConditions) {
    using V = std::vector<std::string>;
    EXPECT_EQ(found({.Tipus = "EBN"}), (V{"SZ1", "SZ2", "SZ3", "SZ4"}));
    // Unticked, the settled documents of the type are listed too.
    EXPECT_EQ(found({.Tipus = "EBN", .HideSettled = false}),
              (V{"SZ1", "SZ2", "SZ3", "SZ4", "SZ5"}));
    // Excluded modes leave out their documents but keep those without a mode.
    EXPECT_EQ(found({.Tipus = "EBN", .ExcludedPaymentModes = "B,U"}), (V{"SZ1", "SZ3", "SZ4"}));
    // A customer code with an apostrophe finds its own documents.
    EXPECT_EQ(found({.Tipus = "EBN", .UgyfelKod = "O'K"}), V{"SZ4"});
    EXPECT_EQ(found({.Tipus = "EBN", .UgyfelKod = "V000001", .ExcludedPaymentModes = "B"}),
              (V{"SZ1", "SZ3"}));
    EXPECT_EQ(found({.Tipus = "ESZ"}), V{});
}

TEST_F(OpenInvoicePickerTest, AmountMaskByTheFirstRowsCurrency) {
    finance::SearchOpenInvoices(q_szamla, {.Tipus = "EBN"});
    EXPECT_EQ(finance::OpenInvoiceAmountMask(q_szamla).find('.'), std::string::npos);
    exec("UPDATE FORGFEJ SET DEVIZANEM = 'EUR'");
    finance::SearchOpenInvoices(q_szamla, {.Tipus = "EBN"});
    EXPECT_TRUE(finance::OpenInvoiceAmountMask(q_szamla).ends_with("0.000"));
}

}  // namespace
