/*
 * Drives the open-invoice picker form over two stored invoices, first by searches that return
 * without a dialog, then through its modal dialog, where a queued handler clicks a button and the
 * result is read from the form's fields.
 */
#include <gtest/gtest.h>

#include <QPushButton>

#include <string>

#include "finance/ui/szamlavalasztfm.h"
#include "financefixture.h"
#include "uitest.h"

namespace zerib::finance {
namespace {

class PickerFormTest : public test::FinanceFixture {
  protected:
    // Two open invoices of V000001 stored by the entry store, the second paid in barter.
    PickerFormTest() {
        // Master data: the payment mode "B".
        exec(
            "INSERT INTO SZ_FIZMOD (KOD, NEV, NAME, PENZTAR, KP, PENZUGYI) VALUES ('B', "
            "'Barter', 'OTHER', 'N', 'N', 'I')");
        storeDocument({.gross = 1000});
        second = storeDocument({.gross = 2000, .payMode = "B"});
        form.create();
    }
    Tszamlavalasztfm form{td};
    std::string second;
};

TEST_F(PickerFormTest, SilentSearchFindsTheCustomersDocuments) {
    EXPECT_TRUE(form.PickOpenInvoice("EBN", "V000001", true, true));
    EXPECT_EQ(form.q_szamla.RecordCount(), 2);
    // The second invoice is paid by mode B, so the count drops from 2 to 1.
    form.ExcludedPaymentModes = "B,U";
    EXPECT_TRUE(form.PickOpenInvoice("EBN", "V000001", true, true));
    EXPECT_EQ(form.q_szamla.RecordCount(), 1);
    EXPECT_FALSE(form.PickOpenInvoice("EBN", "NINCS", true, true));
}

TEST_F(PickerFormTest, BackChoosesNothingAndChooseTakesTheRow) {
    // Queued before the call, because PickOpenInvoice blocks in the modal dialog until a button
    // closes it.
    test::whenModalShown<Tszamlavalasztfm>(
        [](Tszamlavalasztfm* shown) { shown->b_vissza->click(); });
    EXPECT_FALSE(form.PickOpenInvoice("EBN", "", true, false));
    EXPECT_EQ(form.SelectedInvoiceNumber, "");

    test::whenModalShown<Tszamlavalasztfm>([](Tszamlavalasztfm* shown) {
        // One step from the first row reaches the barter invoice, listed here because this test
        // excludes no payment mode.
        shown->q_szamla.Next();
        shown->b_kivalaszt->click();
    });
    EXPECT_TRUE(form.PickOpenInvoice("EBN", "", true, false));
    const std::string secondNumber = invoiceNumberOf("EBN", second);
    EXPECT_EQ(form.SelectedInvoiceNumber, secondNumber);
    EXPECT_EQ(form.SelectedBizonylat, second);
    // The query still stands on the chosen row after the dialog closes.
    EXPECT_EQ(form.q_szamla.FieldByName("SZAMLASZAM").AsString(), secondNumber);
}

}  // namespace
}  // namespace zerib::finance
