/*
 * Drives the settling form through its own widgets on the demo database and checks its labels, its
 * prompts and the settling rows it leaves in PENZUGY. A test stores invoices and payments, selects
 * partner and currency, lists the documents and then presses the settling button. Documents have
 * to be stored before the listing that is to show them. Prompt texts collect in messages,
 * questions and reports, and a reply must be put in answers before the click that asks for it.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QPushButton>

#include <optional>
#include <string>
#include <vector>

#include "core/altproc.h"
#include "core/ui/formcatalog.h"
#include "core/ui/zeribmainfm.h"
#include "finance/ui/szrendezfm.h"
#include "financefixture.h"
#include "platform/ui/application.h"
#include "platform/ui/checklistbox.h"
#include "platform/ui/qtext.h"
#include "uitest.h"

using namespace zerib;
using finance::Tszrendezfm;

namespace {

using Lines = std::vector<std::string>;

// The settling form opened from its catalogue class for the demo partner V000001 in forints.
class SettlingFormTest : public test::FinanceFixture {
  protected:
    // Qt widgets need an application object, so that comes first. The class is registered under
    // the text by which the tests look the form up.
    SettlingFormTest() {
        test::uiApplication();
        core::RegisterFormClass<Tszrendezfm>("Tszrendezfm");
    }
    // Runs before the base fixture is torn down, so the shared form list is emptied while the
    // fixture's members still exist.
    ~SettlingFormTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }
    // An invoice of V000001 stored by the entry store, a euro one at 400; its number.
    std::string invoice(double gross, const std::string& currency = "HUF") {
        return storeDocument(
            {.gross = gross, .currency = currency, .rate = currency == "HUF" ? 1.0 : 400.0});
    }
    // Received by bank on 2026.03.10 into the forint account; euros at 400.
    void paid(const std::string& number, double amount, const std::string& currency = "HUF") {
        // A euro payment also passes its forint value, so 1000 euros give 400 000; a forint
        // payment passes none.
        payBank("EBN", number, amount, "2026.03.10", "26BK001",
                currency == "HUF" ? std::nullopt : std::optional<double>(amount * 400));
    }
    // The cast is to a reference, so a form of another class throws instead of giving null. Shown
    // non-modally, the form lets the test go on pressing buttons.
    Tszrendezfm& open() {
        auto& form = dynamic_cast<Tszrendezfm&>(core::FormOfClass(td, "Tszrendezfm"));
        form.showNonModal();
        return form;
    }
    // The partner's documents in the currency given, else in the one the partner presets or in
    // forints.
    Tszrendezfm& listed(const std::string& partner = "V000001", const std::string& currency = "") {
        Tszrendezfm& form = open();
        form.e_ugyfel->setText(ui::qs(partner));
        // The exit handler is called by hand because setText does not leave the field. It has to
        // run before the currency is filled in, as it may preset one.
        form.e_ugyfelExit();
        if (!currency.empty())
            form.e_devizanem->setText(ui::qs(currency));
        else if (form.e_devizanem->text().isEmpty())
            form.e_devizanem->setText("HUF");
        form.b_valogat->click();
        return form;
    }
    static void tick(ui::CheckListBox* list, int row, bool on) {
        list->setCurrentRow(row);
        // No refresh is called here: the sums must follow from the change of state alone.
        list->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    static std::string text(const QLabel* l) { return ui::utf8(l->text()); }
    // Amounts are read in hundredths, so 10 000 forints show as 1000000 and a fraction of a forint
    // would be seen.
    Lines settlingItems() {
        return column(
            "SELECT PTIPUS || ' ' || FBIZONYLAT || ' ' || CAST(ERTEK * 100 AS INTEGER) "
            "FROM PENZUGY WHERE PTIPUS LIKE 'PR%' ORDER BY FBIZONYLAT");
    }
};

TEST_F(SettlingFormTest, TheMenuItemOpensTheFormWithItsCaption) {
    core::Tzeribmainfm mainForm{td};
    mainForm.MenuItemClick("gyflszmlinakskifizetseineksszevezetse1");
    // The cast gives null for a missing form and for one of another class, so the assertion covers
    // both.
    auto* form = dynamic_cast<Tszrendezfm*>(core::ExistingFormOfClass("Tszrendezfm"));
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isShownModal());
    EXPECT_EQ(form->caption(), "Ügyfél számláinak és kifizetéseinek összevezetése");
    EXPECT_EQ(ui::utf8(form->e_kelt->text()), core::TodayText());
}

TEST_F(SettlingFormTest, EmptyFieldsAndAPartnerWithoutOpenDocuments) {
    Tszrendezfm& form = open();
    form.b_valogat->click();
    form.e_ugyfel->setText("V000002");
    form.b_valogat->click();
    // Each press reports only the first empty field: the partner code, then the currency once the
    // partner is filled in.
    EXPECT_EQ(messages, (Lines{"Töltse ki az ügyfélkódot!", "Töltse ki a devizanemet!"}));
    form.e_devizanem->setText("HUF");
    form.b_valogat->click();
    EXPECT_EQ(text(form.l_tartdb), "0 db");
    EXPECT_EQ(text(form.l_kovdb), "0 db");
    form.b_rendez->click();
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(settlingItems().empty());
}

// The balance is the ticked invoices less the ticked payments: 1500 + 2500.5 - 1000 = 3000.5.
TEST_F(SettlingFormTest, TicksSteerTheSumsAndTheBalance) {
    // In euros, which keep their cents.
    paid(invoice(1500, "EUR"), 1000, "EUR");
    invoice(2500.5, "EUR");
    Tszrendezfm& form = listed("V000001", "EUR");
    ASSERT_EQ(form.clb_tart->count(), 2);
    ASSERT_EQ(form.clb_kov->count(), 1);
    EXPECT_EQ(text(form.l_tartdb), "2 db");
    EXPECT_EQ(text(form.l_kovdb), "1 db");
    EXPECT_EQ(text(form.l_tartossz), "4 000.5");
    EXPECT_EQ(text(form.l_egyenleg), "3 000.5");
    tick(form.clb_tart, 1, false);
    EXPECT_EQ(text(form.l_tartossz), "1 500");
    EXPECT_EQ(text(form.l_egyenleg), "500");
    // Inverting turns row 0 off and row 1 back on, which leaves only the invoice of 2500.5.
    form.b_tfordit->click();
    EXPECT_EQ(text(form.l_tartossz), "2 500.5");
    form.b_ksemmi->click();
    EXPECT_EQ(text(form.l_kovossz), "0");
    EXPECT_EQ(text(form.l_egyenleg), "2 500.5");
    form.b_kall->click();
    form.b_tall->click();
    EXPECT_EQ(text(form.l_egyenleg), "3 000.5");
}

TEST_F(SettlingFormTest, ABalanceOfTwoSettlesQuietlyAboveItTheUserDecides) {
    // A forint invoice within 3 of its payments is settled by the payment itself, so the
    // balance of 2 comes from two open invoices: 100 000 with 90 000 received and 50 000 with
    // 59 998 received.
    const std::string first = invoice(100000);
    paid(first, 90000);
    const std::string second = invoice(50000);
    paid(second, 59998);
    {
        Tszrendezfm& form = listed();
        EXPECT_EQ(text(form.l_egyenleg), "2");
        form.b_rendez->click();
        EXPECT_TRUE(questions.empty());
        // PR+ closes the underpaid invoice with 100 000 - 90 000 = 10 000, PR- the overpaid one
        // with 59 998 - 50 000 = 9 998.
        EXPECT_EQ(settlingItems(),
                  (Lines{"PR+ " + first + " 1000000", "PR- " + second + " 999800"}));
        // Listed again: nothing is open any more.
        EXPECT_EQ(form.clb_tart->count(), 0);
        EXPECT_EQ(text(form.l_tartdb), "0 db");
    }
    // 100 000 with 89 997.99 received and 50 000 with 60 000 received: 2.01.
    const std::string third = invoice(100000);
    paid(third, 89997.99);
    const std::string fourth = invoice(50000);
    paid(fourth, 60000);
    Tszrendezfm& form = listed();
    EXPECT_EQ(text(form.l_egyenleg), "2.01");
    answers = {1};  // "Nem"
    form.b_rendez->click();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0],
              "Az egyenleg nagyobb, mint 2. HUF\nAz egyenlegről nem készül rendező bizonylat!\n"
              "Biztosan elindítja?");
    // Still the two rows of the first run: a refusal writes nothing.
    EXPECT_EQ(settlingItems().size(), 2u);
    // The lists survive the refusal, so the same selection is settled without listing again.
    answers = {0};
    form.b_rendez->click();
    // The third's item is its open amount as the open balance states it, in whole forints.
    EXPECT_EQ(settlingItems(), (Lines{"PR+ " + first + " 1000000", "PR- " + second + " 999800",
                                      "PR+ " + third + " 1000200", "PR- " + fourth + " 1000000"}));
}

TEST_F(SettlingFormTest, AnotherPartnerClosesTheListsAndPresetsTheCurrency) {
    invoice(1000);
    // Set before the partner is entered, so that the exit handler finds the euro preset and
    // replaces the forints typed.
    exec("UPDATE UGYFEL SET DEVIZANEM = 'EUR' WHERE KOD = 'V000002'");
    Tszrendezfm& form = listed();
    ASSERT_EQ(form.clb_tart->count(), 1);
    EXPECT_EQ(text(form.l_ugyfelnev), "Alfa Építő Kft.");
    EXPECT_EQ(text(form.l_ugyfelcim), "1111 Budapest Bartók Béla út 12.");
    // The same partner again keeps the lists and the currency typed.
    form.e_devizanem->setText("HUF");
    form.e_ugyfelExit();
    EXPECT_EQ(form.clb_tart->count(), 1);
    form.e_ugyfel->setText("V000002");
    form.e_ugyfelExit();
    EXPECT_EQ(form.clb_tart->count(), 0);
    EXPECT_EQ(ui::utf8(form.e_devizanem->text()), "EUR");
    EXPECT_EQ(text(form.l_ugyfelnev), "Béta Barkács Bt.");
    EXPECT_EQ(text(form.l_tartossz), "0");
    // The lists close with the form too.
    form.b_valogat->click();
    form.close();
    EXPECT_EQ(form.clb_tart->count(), 0);
}

TEST_F(SettlingFormTest, AFailedRunIsReportedAndLeavesEveryDocumentOpen) {
    invoice(1000);
    const std::string second = invoice(2000);
    ddl("CREATE EXCEPTION E_SETTLE_FORM 'forced failure'");
    // Only the second invoice's row is refused. The first one's would pass, so an empty result
    // shows that the run is stored as a whole or not at all.
    ddl("CREATE TRIGGER T_SETTLE_FORM FOR PENZUGY BEFORE INSERT AS BEGIN IF (NEW.FBIZONYLAT = '" +
        second + "') THEN EXCEPTION E_SETTLE_FORM; END");
    Tszrendezfm& form = listed();
    // The balance of 3000 is above 2, so the run needs a yes before it reaches the database.
    answers = {0};
    form.b_rendez->click();
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_TRUE(settlingItems().empty());
    EXPECT_EQ(form.clb_tart->count(), 2);
}

}  // namespace
