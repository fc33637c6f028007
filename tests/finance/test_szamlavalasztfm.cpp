#include <gtest/gtest.h>

#include <QPushButton>

#include "finance/ui/szamlavalasztfm.h"
#include "financefixture.h"
#include "uitest.h"

namespace zerib::finance {
namespace {

class PickerFormTest : public test::FinanceFixture {
  protected:
    PickerFormTest() {
        addDocument({.bizonylat = "26E0001", .szamlaszam = "SZ1"});
        addDocument({.bizonylat = "26E0002", .fizmod = "B", .szamlaszam = "SZ2"});
        form.create();
    }
    Tszamlavalasztfm form{td};
};

TEST_F(PickerFormTest, SilentSearchFindsTheCustomersDocuments) {
    EXPECT_TRUE(form.PickOpenInvoice("EBN", "V000001", true, true));
    EXPECT_EQ(form.q_szamla.RecordCount(), 2);
    form.ExcludedPaymentModes = "B,U";
    EXPECT_TRUE(form.PickOpenInvoice("EBN", "V000001", true, true));
    EXPECT_EQ(form.q_szamla.RecordCount(), 1);
    EXPECT_FALSE(form.PickOpenInvoice("EBN", "NINCS", true, true));
}

TEST_F(PickerFormTest, BackChoosesNothingAndChooseTakesTheRow) {
    test::whenModalShown<Tszamlavalasztfm>(
        [](Tszamlavalasztfm* shown) { shown->b_vissza->click(); });
    EXPECT_FALSE(form.PickOpenInvoice("EBN", "", true, false));
    EXPECT_EQ(form.SelectedInvoiceNumber, "");

    test::whenModalShown<Tszamlavalasztfm>([](Tszamlavalasztfm* shown) {
        shown->q_szamla.Next();
        shown->b_kivalaszt->click();
    });
    EXPECT_TRUE(form.PickOpenInvoice("EBN", "", true, false));
    EXPECT_EQ(form.SelectedInvoiceNumber, "SZ2");
    EXPECT_EQ(form.SelectedBizonylat, "26E0002");
    EXPECT_EQ(form.q_szamla.FieldByName("SZAMLASZAM").AsString(), "SZ2");
}

}  // namespace
}  // namespace zerib::finance
