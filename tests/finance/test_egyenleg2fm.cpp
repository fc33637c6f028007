#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../printing/layoutfixture.h"
#include "core/dataexport.h"
#include "core/ui/formcatalog.h"
#include "core/ui/zeribmainfm.h"
#include "finance/ui/egyenleg2fm.h"
#include "finance/ui/qregyenleg2.h"
#include "financefixture.h"
#include "platform/report/report.h"
#include "platform/ui/controls.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"
#include "previewcatcher.h"
#include "uitest.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

using namespace zerib;
using namespace zerib::finance;

namespace {

using Lines = std::vector<std::string>;

// The form's class as the application registers it; every form closed and dropped after
// the test.
class StatementFormFixture : public test::FinanceFixture {
  protected:
    StatementFormFixture() {
        test::uiApplication();
        core::RegisterFormClass<TEgyenleg2FM>("TEgyenleg2FM");
    }
    ~StatementFormFixture() override { closeForms(); }
    static void closeForms() {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }
    TEgyenleg2FM& open(int side) {
        auto& form = dynamic_cast<TEgyenleg2FM&>(core::FormOfClass(td, "TEgyenleg2FM"));
        ui::setTag(&form, side);
        form.showNonModal();
        return form;
    }
    // The pages of the preview "&Megtekint" shows.
    static report::PreparedReport preview(TEgyenleg2FM& form) {
        test::PreviewCatcher catcher;
        form.b_megtekint->click();
        EXPECT_EQ(catcher.shown.size(), 1u);
        return catcher.shown.empty() ? report::PreparedReport{} : catcher.shown[0];
    }
    // A forint invoice of the demo partner stored by the entry store, due on 2026.03.20; its
    // number.
    std::string invoice(double gross) { return storeDocument({.gross = gross}); }
    void pay(const std::string& number, double amount, const std::string& date) {
        payCash("EBN", number, amount, date);
    }
};

class StatementFormTest : public StatementFormFixture {
  protected:
    StatementFormTest() {
        paid = invoice(10000);
        // One bank statement paying the invoice in two equal parts on one day.
        for (int part = 0; part < 2; ++part) payBank("EBN", paid, 5000, "2026.03.10", "1");
        exec("update ugyfel set pfjsz = '1177300512345678' where kod = 'V000001'");
    }

    std::string paid;
};

}  // namespace

TEST_F(StatementFormTest, StoreExportsEveryRowAndTheLayoutPrintsTheStatement) {
    TEgyenleg2FM form(td);
    ui::setTag(&form, 0);
    form.setCaption("Vevő folyószámla lista");
    form.RG_1->setItemIndex(4);
    std::vector<std::string> exported;
    bool openAfter = false;
    core::DataExportServicesInstallation guard(
        {[&](db::Dataset& rows, const std::string&, bool, bool, bool open, std::string&) {
             openAfter = open;
             for (rows.First(); !rows.Eof(); rows.Next())
                 exported.push_back(rows.FieldByName("SORREND").AsString() + " " +
                                    rows.FieldByName("PBIZONYLAT").AsString());
         },
         {}});
    form.B_MEGNEZClick(true);
    EXPECT_TRUE(openAfter);
    EXPECT_EQ(exported, (std::vector<std::string>{"B 1", "B 1", "C SUM", "S SUM"}));

    // The preview's rows on the layout the run prepared.
    TQR_egyenleg2& layout = *form.QR_egyenleg2;
    layout.q_lista.Close();
    layout.q_lista.SQL().Assign(form.Statement.ReportLines());
    layout.q_lista.Open();
    const report::PreparedReport pages = layout.prepare();
    EXPECT_EQ(test::textsOf(pages, "qrdb_ptipus"),
              (std::vector<std::string>{"1 PB+", "1 PB+", "1 SUM"}));
    // The C row shows all payments in the payment column; the group sums the items.
    EXPECT_EQ(test::textsOf(pages, "qrdb_pertek").back(), "10 000");
    EXPECT_EQ(test::textOf(pages, "L_pfjsz"), "11773005-12345678");
    EXPECT_EQ(test::textOf(pages, "L_ugyfeloldal"), "Vevöi oldal:");
    EXPECT_EQ(test::textOf(pages, "qre_pertek"), "10 000");
    EXPECT_EQ(test::textOf(pages, "L_mindosszesen"), "0 HUF ;   ");
}

TEST_F(StatementFormTest, BothMenuItemsOpenTheirSideAndPreviewIt) {
    // An unpaid invoice of each side beside the fixture's paid one: the default choice lists
    // the unsettled ones.
    const std::string customerInvoice = invoice(3000);
    const std::string supplierInvoice =
        storeDocument({.type = "BBK", .customer = "S000001", .gross = 8000, .supplierNumber = "SZ-9"});
    struct Case {
        const char* item;
        int tag;
        const char* caption;
        const char* side;
        Lines numbers;
    };
    const Case cases[] = {
        {"Vevfolyszmlalistaj1",
         0,
         "Vevő folyószámla lista",
         "Vevöi oldal:",
         {customerInvoice}},
        {"Szlltfolyszmlalistaj1",
         1,
         "Szállító folyószámla lista",
         "Szállítói oldal:",
         {supplierInvoice}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        core::Tzeribmainfm mainForm{td};
        mainForm.MenuItemClick(c.item);
        auto* form = dynamic_cast<TEgyenleg2FM*>(core::ExistingFormOfClass("TEgyenleg2FM"));
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(ui::tag(form), c.tag);
        EXPECT_EQ(form->caption(), c.caption);
        const report::PreparedReport pages = preview(*form);
        EXPECT_EQ(test::textsOf(pages, "qrdb_bizonylat"), c.numbers);
        EXPECT_EQ(test::textOf(pages, "L_ugyfeloldal"), c.side);
        // Closing the form closes the layout's rows on the work table.
        ASSERT_TRUE(form->QR_egyenleg2);
        form->close();
        EXPECT_FALSE(form->QR_egyenleg2->q_lista.Active());
        closeForms();
    }
}

TEST_F(StatementFormFixture, ARepairRunWritesTheComputedStatesIntoEveryVersion) {
    // Due 2026.03.20 each: paid in time, paid late, paid in part (stored in two versions), not
    // paid.
    const std::string inTime = invoice(10000);
    pay(inTime, 10000, "2026.03.10");
    const std::string late = invoice(8000);
    pay(late, 3000, "2026.03.12");
    pay(late, 5000, "2026.03.25");
    const std::string inPart = invoice(6000);
    storeNextVersion({.gross = 6000}, inPart);
    pay(inPart, 1000, "2026.03.10");
    const std::string unpaid = invoice(4000);
    // Old data: marks written before the payment state was kept on every version.
    exec("update forgfej set szamlajel = 'E', paroskelt = null");

    TEgyenleg2FM& form = open(0);
    form.RG_1->setItemIndex(4);
    form.CB_JAVIT->setChecked(true);
    const report::PreparedReport pages = preview(form);
    EXPECT_EQ(test::textsOf(pages, "qrdb_bizonylat"),
              (Lines{inTime, late, late, late, inPart, unpaid}));
    const std::pair<std::string, const char*> stored[] = {
        {inTime, "T 2026.03.10"},
        // Settled after the due date is stored as settled, with the last payment's date.
        {late, "T 2026.03.25"},
        {inPart, "R 2026.03.10|R 2026.03.10"},
        {unpaid, "E"},
    };
    for (const auto& [number, expected] : stored)
        EXPECT_EQ(marks("EBN", number), expected) << number;
    // Later runs judge the computed states even with the repair unticked.
    form.CB_JAVIT->setChecked(false);
    form.RG_1->setItemIndex(2);
    EXPECT_EQ(test::textsOf(preview(form), "qrdb_bizonylat"), (Lines{late, late, late}));
    EXPECT_TRUE(form.CB_ellenoriz->isChecked());
}

TEST_F(StatementFormTest, AHolderWithTwoCurrenciesHasAFooterForEach) {
    storeDocument({.type = "EBD", .gross = 100, .currency = "EUR", .rate = 400});
    TEgyenleg2FM& form = open(0);
    form.RG_1->setItemIndex(4);
    const report::PreparedReport pages = preview(form);
    // The groups sort by currency: EUR before HUF. The forint invoice is paid in full.
    EXPECT_EQ(test::textsOf(pages, "qre_egyenlege"), (Lines{"100.00 EUR", "0.00 HUF"}));
    EXPECT_EQ(test::textsOf(pages, "qre_fertek"), (Lines{"100.00", "10 000"}));
    EXPECT_EQ(test::textsOf(pages, "qre_pertek"), (Lines{"0.00", "10 000"}));
    EXPECT_EQ(test::textsOf(pages, "qre_lejart"), (Lines{"100.00", "0"}));
    // What the holder owes per currency: 100 EUR and nothing in forints.
    EXPECT_EQ(test::textOf(pages, "L_mindosszesen"), "100.00 EUR ;   0 HUF ;   ");
    // The statement's totals keep the currencies apart, each the sum of the printed sums.
    EXPECT_EQ(test::textsOf(pages, "qrs_fertek"), (Lines{"100.00 EUR", "10 000 HUF"}));
    EXPECT_EQ(test::textsOf(pages, "qrs_pertek"), (Lines{"0.00 EUR", "10 000 HUF"}));
    EXPECT_EQ(test::textsOf(pages, "qrs_lejart"), (Lines{"100.00 EUR", "0 HUF"}));
}

// A cash discount settles what it lets go: the partner's balance in the footer and the balance
// over the whole statement state what the owed column adds up to. 10 000 paid 9 800 with the
// rest let go, 8 000 paid 3 000 and then 4 900 with the rest let go, 4 000 not paid: 4 000 is
// owed, not 4 300.
TEST_F(StatementFormFixture, TheBalancesCountTheCashDiscountsLetGo) {
    const std::string discounted = invoice(10000);
    const std::string inPart = invoice(8000);
    payBank("EBN", inPart, 3000, "2026.03.10", "1");
    for (const auto& [number, amount] : {std::pair{discounted, 9800.0}, {inPart, 4900.0}}) {
        BankEntry rest = bankEntry("EBN", number, amount, "2026.03.12", "2");
        rest.Sconto = true;
        StoreBankItem(P, rest, std::nullopt);
    }
    invoice(4000);

    TEgyenleg2FM& form = open(0);
    form.RG_1->setItemIndex(4);
    const report::PreparedReport pages = preview(form);
    EXPECT_EQ(test::textsOf(pages, "qre_tartozas"), (Lines{"4 000"}));
    EXPECT_EQ(test::textsOf(pages, "qre_sertek"), (Lines{"300"}));
    EXPECT_EQ(test::textsOf(pages, "qre_egyenlege"), (Lines{"4 000.00 HUF"}));
    EXPECT_EQ(test::textOf(pages, "L_mindosszesen"), "4 000 HUF ;   ");
}
