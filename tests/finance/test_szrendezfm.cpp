#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidgetItem>
#include <QPushButton>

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
    SettlingFormTest() {
        test::uiApplication();
        core::RegisterFormClass<Tszrendezfm>("Tszrendezfm");
    }
    ~SettlingFormTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }
    void invoice(const std::string& number, double gross) {
        addDocument(
            {.bizonylat = number, .brutto = gross, .bruttoert = gross, .szamlaszam = number});
    }
    void paid(const std::string& number, double amount) {
        addItem({.ptipus = "PB+",
                 .pbizonylat = "26BK001",
                 .fbizonylat = number,
                 .ertek = amount,
                 .bankkod = "1"});
        // The bank entry books an item under the partner of its document.
        exec("UPDATE PENZUGY SET UGYFELKOD = 'V000001' WHERE UGYFELKOD IS NULL");
    }
    Tszrendezfm& open() {
        auto& form = dynamic_cast<Tszrendezfm&>(core::FormOfClass(td, "Tszrendezfm"));
        form.showNonModal();
        return form;
    }
    Tszrendezfm& listed(const std::string& partner = "V000001") {
        Tszrendezfm& form = open();
        form.e_ugyfel->setText(ui::qs(partner));
        form.e_ugyfelExit();
        if (form.e_devizanem->text().isEmpty()) form.e_devizanem->setText("HUF");
        form.b_valogat->click();
        return form;
    }
    static void tick(ui::CheckListBox* list, int row, bool on) {
        list->setCurrentRow(row);
        list->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    static std::string text(const QLabel* l) { return ui::utf8(l->text()); }
    Lines settlingItems() {
        return column(
            "SELECT PTIPUS || ' ' || FBIZONYLAT || ' ' || CAST(ERTEK * 100 AS INTEGER) "
            "FROM PENZUGY WHERE PTIPUS LIKE 'PR%' ORDER BY FBIZONYLAT");
    }
};

TEST_F(SettlingFormTest, TheMenuItemOpensTheFormWithItsCaption) {
    core::Tzeribmainfm mainForm{td};
    mainForm.MenuItemClick("gyflszmlinakskifizetseineksszevezetse1");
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
    EXPECT_EQ(messages, (Lines{"Töltse ki az ügyfélkódot!", "Töltse ki a devizanemet!"}));
    form.e_devizanem->setText("HUF");
    form.b_valogat->click();
    EXPECT_EQ(text(form.l_tartdb), "0 db");
    EXPECT_EQ(text(form.l_kovdb), "0 db");
    form.b_rendez->click();
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(settlingItems().empty());
}

TEST_F(SettlingFormTest, TicksSteerTheSumsAndTheBalance) {
    invoice("26E0001", 1500);
    invoice("26E0002", 2500.5);
    paid("26E0001", 1000);
    Tszrendezfm& form = listed();
    ASSERT_EQ(form.clb_tart->count(), 2);
    ASSERT_EQ(form.clb_kov->count(), 1);
    EXPECT_EQ(text(form.l_tartdb), "2 db");
    EXPECT_EQ(text(form.l_kovdb), "1 db");
    EXPECT_EQ(text(form.l_tartossz), "4 000.5");
    EXPECT_EQ(text(form.l_egyenleg), "3 000.5");
    tick(form.clb_tart, 1, false);
    EXPECT_EQ(text(form.l_tartossz), "1 500");
    EXPECT_EQ(text(form.l_egyenleg), "500");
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
    invoice("26E0001", 100000);
    paid("26E0001", 99998);
    invoice("26E0002", 50000);
    paid("26E0002", 50000);
    {
        Tszrendezfm& form = listed();
        EXPECT_EQ(text(form.l_egyenleg), "2");
        form.b_rendez->click();
        EXPECT_TRUE(questions.empty());
        EXPECT_EQ(settlingItems(), (Lines{"PR+ 26E0001 200", "PR- 26E0002 0"}));
        // Listed again: nothing is open any more.
        EXPECT_EQ(form.clb_tart->count(), 0);
        EXPECT_EQ(text(form.l_tartdb), "0 db");
    }
    invoice("26E0003", 100000);
    paid("26E0003", 99997.99);
    Tszrendezfm& form = listed();
    EXPECT_EQ(text(form.l_egyenleg), "2.01");
    answers = {1};  // "Nem"
    form.b_rendez->click();
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0],
              "Az egyenleg nagyobb, mint 2. HUF\nAz egyenlegről nem készül rendező bizonylat!\n"
              "Biztosan elindítja?");
    EXPECT_EQ(settlingItems().size(), 2u);
    answers = {0};
    form.b_rendez->click();
    EXPECT_EQ(settlingItems(), (Lines{"PR+ 26E0001 200", "PR- 26E0002 0", "PR+ 26E0003 201"}));
}

TEST_F(SettlingFormTest, AnotherPartnerClosesTheListsAndPresetsTheCurrency) {
    invoice("26E0001", 1000);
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
    invoice("26E0001", 1000);
    invoice("26E0002", 2000);
    ddl("CREATE EXCEPTION E_SETTLE_FORM 'forced failure'");
    ddl("CREATE TRIGGER T_SETTLE_FORM FOR PENZUGY BEFORE INSERT AS BEGIN IF (NEW.FBIZONYLAT = "
        "'26E0002') THEN EXCEPTION E_SETTLE_FORM; END");
    Tszrendezfm& form = listed();
    answers = {0};
    form.b_rendez->click();
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_TRUE(settlingItems().empty());
    EXPECT_EQ(form.clb_tart->count(), 2);
}

}  // namespace
