#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "core/altproc.h"
#include "core/ui/formcatalog.h"
#include "finance/ui/bankfelfm.h"
#include "financefixture.h"
#include "masterdata/ui/ugyfeltorzsfm.h"
#include "platform/ui/application.h"
#include "platform/ui/qtext.h"
#include "uitest.h"

namespace zerib::finance {
namespace {

class BankFormTest : public test::FinanceFixture {
  protected:
    BankFormTest() {
        test::uiApplication();
        core::RegisterFormClass<Tbankfelfm>("Tbankfelfm");
        masterdata::RegisterCustomerMaster();
        addDocument(
            {.bizonylat = "26E0001", .brutto = 10000, .bruttoert = 10000, .szamlaszam = "SZ1"});
    }
    ~BankFormTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }
    // The form as the menu item opens it.
    Tbankfelfm& open() {
        auto& form = dynamic_cast<Tbankfelfm&>(core::FormOfClass(td, "Tbankfelfm"));
        form.showNonModal();
        test::showActive(&form);
        return form;
    }
    static std::string text(const QLabel* l) { return ui::utf8(l->text()); }
    // A receipt against invoice SZ1, typed as the user does.
    void enterReceipt(Tbankfelfm& form, const std::string& amount) {
        form.b_uj->click();
        form.rb_bevetel->click();
        form.cbx_sz_biztip->setCurrentIndex(
            form.cbx_sz_biztip->findText("EBN", Qt::MatchStartsWith));
        emit form.cbx_sz_biztip->activated(form.cbx_sz_biztip->currentIndex());
        form.e_szamlaszam->setText("SZ1");
        form.e_szamlaszam->setFocus();
        form.e_teljkelt->setFocus();
        form.e_teljkelt->setText("2026.03.10");
        if (!amount.empty()) form.e_ertek->setText(ui::qs(amount));
    }
};

TEST_F(BankFormTest, OpensFromTheCatalogueOnTheOnlyAccount) {
    Tbankfelfm& form = open();
    EXPECT_EQ(ui::utf8(form.windowTitle()), "Banki tételek rögzítése");
    EXPECT_EQ(form.AccountCode(), "1");
    EXPECT_EQ(text(form.l_state), "böngész");
    EXPECT_EQ(text(form.l_db), "0 db.");
    EXPECT_TRUE(form.cb_automata->isChecked());
    EXPECT_FALSE(form.b_mod->isEnabled());
    EXPECT_TRUE(form.cbx_ugyfel->isVisibleTo(&form));
    EXPECT_FALSE(form.p_ugyfelkod->isVisibleTo(&form));
}

TEST_F(BankFormTest, StoresAReceiptAndTheInvoiceIsSettled) {
    Tbankfelfm& form = open();
    enterReceipt(form, "");
    EXPECT_EQ(text(form.l_state), "új tétel");
    EXPECT_EQ(ui::utf8(form.e_pbizonylat->text()), "1");
    // The invoice's open balance is proposed, with its remark.
    EXPECT_EQ(ui::utf8(form.e_ertek->text()), "10000");
    EXPECT_EQ(ui::utf8(form.e_szoveg->text()), "SZ1 sz. számla");
    form.b_tarol->click();
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(text(form.l_state), "böngész");
    EXPECT_EQ(text(form.l_db), "1 db.");
    EXPECT_EQ(text(form.l_utolso), "1");
    EXPECT_EQ(marks("EBN", "26E0001").substr(0, 1), "T");
    EXPECT_EQ(column("SELECT PTIPUS || BANKKOD || CAST(ERTEK AS INTEGER) FROM PENZUGY"),
              std::vector<std::string>{"PB+110000"});
    // The next new item proposes the following number.
    form.b_uj->click();
    EXPECT_EQ(ui::utf8(form.e_pbizonylat->text()), "2");
    form.b_megsem->click();
}

TEST_F(BankFormTest, FailedCheckKeepsTheEntry) {
    Tbankfelfm& form = open();
    form.b_uj->click();
    form.b_tarol->click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].starts_with("Az adatokban az alábbi hibák vannak:\rNincs jelölve"));
    EXPECT_EQ(text(form.l_state), "új tétel");
}

TEST_F(BankFormTest, APaymentTodayLowersTheClosing) {
    addItem({.ptipus = "PB-",
             .pbizonylat = "1",
             .fbizonylat = "26E0001",
             .ertek = 500,
             .teljkelt = core::TodayText(),
             .bankkod = "1"});
    Tbankfelfm& form = open();
    EXPECT_EQ(text(form.l_kiadas), "-500");
    EXPECT_EQ(text(form.l_bevetel), "0");
    // The demo account opens with 1 500 000.
    EXPECT_EQ(core::NormalizeNumberText(text(form.l_nyito)), "1500000");
    EXPECT_EQ(core::NormalizeNumberText(text(form.l_zaro)), "1499500");
}

TEST_F(BankFormTest, StornoAndRestoreFromTodaysGrid) {
    Tbankfelfm& form = open();
    enterReceipt(form, "10000");
    form.b_tarol->click();
    answers = {0, 0};  // "Igen" twice
    form.b_storno->click();
    EXPECT_EQ(column("SELECT STORNOJEL FROM PENZUGY").at(0), "X");
    EXPECT_EQ(marks("EBN", "26E0001").substr(0, 1), "E");
    form.b_storno->click();
    EXPECT_EQ(questions, (std::vector<std::string>{kAskStorno, kAskRestore}));
    EXPECT_EQ(column("SELECT STORNOJEL FROM PENZUGY").at(0), "N");
    EXPECT_EQ(marks("EBN", "26E0001").substr(0, 1), "T");
}

TEST_F(BankFormTest, HandedOverItemsAreRefusedOnBothPages) {
    addItem({.ptipus = "PB+",
             .pbizonylat = "1",
             .fbizonylat = "26E0001",
             .ertek = 100,
             .teljkelt = core::TodayText(),
             .bankkod = "1"});
    exec("UPDATE PENZUGY SET ATAD = 1");
    Tbankfelfm& form = open();
    form.b_mod->click();
    form.b_storno->click();
    form.b_keres->click();
    form.b_aktmod->click();
    form.b_kerstorno->click();
    EXPECT_EQ(messages, std::vector<std::string>(4, kHandedOver));
    EXPECT_EQ(text(form.l_state), "böngész");
    EXPECT_EQ(column("SELECT STORNOJEL FROM PENZUGY").at(0), "N");
}

TEST_F(BankFormTest, ManualEditionStartsWithoutNumberingOrPreviousClosing) {
    exec("UPDATE CEG SET KOD = 'DROVIK'");
    core::Td::ReopenQuery(td.q_ceg);
    Tbankfelfm& form = open();
    EXPECT_FALSE(form.cb_automata->isChecked());
    EXPECT_EQ(text(form.l_nyito), "");
}

TEST_F(BankFormTest, ManyCustomersGiveTheCodeField) {
    ddl("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 1001) DO BEGIN "
        "INSERT INTO UGYFEL (KOD, NEV) VALUES ('T' || LPAD(:I, 6, '0'), 'Teszt ' || :I); "
        "INSERT INTO FORGFEJ (TIPUS, BIZONYLAT, VERZIO, AKTIV, UGYFELKOD) VALUES ('EBN', "
        "'T' || LPAD(:I, 6, '0'), 1, 'I', 'T' || LPAD(:I, 6, '0')); I = I + 1; END END");
    Tbankfelfm& form = open();
    EXPECT_FALSE(form.cbx_ugyfel->isVisibleTo(&form));
    EXPECT_TRUE(form.p_ugyfelkod->isVisibleTo(&form));
}

TEST_F(BankFormTest, DISABLED_CustomerPickerSearchesByTheListsOwnSort) {
    Tbankfelfm& form = open();
    auto& customers =
        dynamic_cast<masterdata::Tugyfeltorzsfm&>(core::FormOfClass(td, "Tugyfeltorzsfm"));
    // Its sort choices come with its first showing.
    customers.showNonModal();
    customers.hide();
    auto* sort = customers.findChild<QComboBox*>("cb_sorrend");
    ASSERT_NE(sort, nullptr);
    form.e_ugyfel->setText("V000001");
    form.l_ugyfelnev->setText(ui::qs("Alfa Építő Kft."));
    const struct {
        const char* sortField;
        const char* searchText;
    } cases[] = {{"NEV", "Alfa Építő Kft."}, {"KOD", "V000001"}};
    for (const auto& c : cases) {
        std::string seen;
        test::whenModalShown<masterdata::Tugyfeltorzsfm>(
            [&seen](masterdata::Tugyfeltorzsfm* shown) {
                seen = shown->StartKey;
                shown->close();
            });
        // The user's own choice in the list's sort box.
        for (int i = 0; i < sort->count(); ++i) {
            sort->setCurrentIndex(i);
            if (customers.CurrentSortField() == c.sortField) break;
        }
        ASSERT_EQ(customers.CurrentSortField(), c.sortField);
        form.b_ugyfel->click();
        EXPECT_EQ(seen, c.searchText) << c.sortField;
    }
}

TEST_F(BankFormTest, SearchWithAnApostropheRuns) {
    addItem({.ptipus = "PB+",
             .pbizonylat = "1",
             .fbizonylat = "26E0001",
             .ertek = 100,
             .bankkod = "1"});
    Tbankfelfm& form = open();
    form.e_csoport->setText("O'B");
    form.b_keres->click();
    EXPECT_EQ(text(form.l_kerdb), "0 db. tételt találtunk.");
    form.e_csoport->clear();
    form.b_keres->click();
    EXPECT_EQ(text(form.l_kerdb), "1 db. tételt találtunk.");
    EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace zerib::finance
