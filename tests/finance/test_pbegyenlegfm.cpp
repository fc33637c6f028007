/*
 * Opens the bank turnover form and checks what it prints, shows and exports. The fixture's
 * constructor stores five items on a forint and a euro account, all settling one invoice; open()
 * then names the account through a mode field, and preview() runs the form's start handler and
 * hands back the caught report. The expected balances follow from the stored items. Two of these
 * are cancelled, to show that they reach neither the rows, the sums nor the exported file.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../printing/layoutfixture.h"
#include "core/dataexport.h"
#include "core/modefields.h"
#include "core/ui/formcatalog.h"
#include "finance/bankfel.h"
#include "finance/ui/pbegyenlegfm.h"
#include "financefixture.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/qtext.h"
#include "previewcatcher.h"
#include "tempdir.h"
#include "uitest.h"

using namespace zerib;
using finance::TPBegyenlegFm;

namespace {

using Lines = std::vector<std::string>;

// The bank turnover opened as the menu and the bank entry open it, on a forint account "B"
// (1 000 on the first of January) and a euro account "E" (250.5).
class BankListFormTest : public test::FinanceFixture {
  protected:
    BankListFormTest() {
        test::uiApplication();
        core::RegisterFormClass<TPBegyenlegFm>("TPBegyenlegFm");
        setBankAccount("B", "2026.01.01", 1000);
        setBankAccount("E", "2026.01.01", 250.5);
        exec(
            "UPDATE SZ_BANKSZ SET DEVIZANEM = 'EUR', BANKNEV = 'Euro Bank', SZAMLASZAM = "
            "'111-222' WHERE KOD = 'E'");
        // One invoice stored by the entry store; its items stored by the bank entry.
        invoice = storeDocument({.gross = 1000000});
        // The euro item's 1 234.5 at 400 makes 493 800 forints, so the invoice's 1 000 000 covers
        // all the items below.
        item("2600001", 500, "2026.02.10", "B");
        item("2600002", 200, "2026.02.11", "B", Kind::Cancelled);
        item("2600003", 300, "2026.03.05", "B", Kind::PaidBack);
        item("2600004", 100, "2026.03.06", "B", Kind::Cancelled);
        item("2600005", 1234.5, "2026.03.07", "E");
    }
    // The forms stay in the catalogue after a test has ended its use of them, so they are hidden
    // and dropped here, before the base fixture is destroyed.
    ~BankListFormTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }
    enum class Kind { Receipt, PaidBack, Cancelled };
    // An item of the account under the statement number given, in the account's currency (the
    // euro account's at 400 forints); a cancelled one cancelled by the storno button.
    void item(const char* statement, double amount, const char* date, const char* bank,
              Kind kind = Kind::Receipt) {
        const bool euro = std::string(bank) == "E";
        // The first amount is in forints, and the account's own amount is added only for the euro
        // account: 1 234.5 gives 493 800 and 1 234.5, while a forint item of 500 gives 500 and no
        // second amount.
        finance::BankEntry e = bankEntry("EBN", invoice, euro ? amount * 400 : amount, date,
                                         statement, euro ? std::optional<double>(amount)
                                                         : std::nullopt,
                                         bank);
        // Receipt and Payment are kept opposite. PaidBack is the one kind that takes money off the
        // account, so its 300 is listed as -300.
        e.Receipt = kind != Kind::PaidBack;
        e.Payment = !e.Receipt;
        const finance::BankItemKey key = finance::StoreBankItem(P, e, std::nullopt);
        if (kind == Kind::Cancelled)
            finance::SetBankItemStorno(P, key, finance::PlanBankItemStorno(td, key).NewMark);
    }
    std::string invoice;
    TPBegyenlegFm& open(const std::string& bankCode) {
        ui::Form& form = core::FormOfClass(td, "TPBegyenlegFm");
        // Handed over before the form is shown. Letter case does not matter: "b" selects account
        // "B".
        core::ModeFieldsOf(form).SetModeField("BankCode", bankCode);
        form.showNonModal();
        return dynamic_cast<TPBegyenlegFm&>(form);
    }
    // False asks for the preview, true for the export. EXPECT_EQ does not stop the helper, so an
    // empty report is returned when nothing was shown, instead of reading element 0 of an empty
    // vector.
    report::PreparedReport preview(TPBegyenlegFm& form) {
        test::PreviewCatcher catcher;
        form.b_indulClick(false);
        EXPECT_EQ(catcher.shown.size(), 1u);
        return catcher.shown.empty() ? report::PreparedReport{} : catcher.shown[0];
    }
};

TEST_F(BankListFormTest, TheTurnoverOfAPeriodPrintsWithTheAccountsBalances) {
    TPBegyenlegFm& form = open("b");
    EXPECT_EQ(ui::currentCode(form.dblcb_banksz), "B");
    EXPECT_EQ(form.caption(), "Időszaki banki forgalom");
    form.e_tol->setText("2026.03.01");
    form.e_ig->setText("2026.03.31");
    const report::PreparedReport list = preview(form);
    EXPECT_EQ(test::overlappingTexts(list), Lines{});
    EXPECT_EQ(test::textOf(list, "qrs_cim"), "Időszaki banki lista");
    EXPECT_EQ(test::textOf(list, "L_heading"),
              "Időszak: 2026.03.01 -> 2026.03.31;  bank: Bank  HUF");
    EXPECT_EQ(test::textsOf(list, "qrdb_pbizonylat"), Lines{"2600003"});
    EXPECT_EQ(test::textsOf(list, "qrdb_pertek"), Lines{"-300"});
    // 1 000 + 500 before March; the cancelled 200 and 100 count nowhere.
    EXPECT_EQ(test::textOf(list, "qrl_nyito"), "Nyitó :");
    EXPECT_EQ(test::textOf(list, "L_nyito"), "1 500");
    // No receipt and 300 paid out in March make a turnover of -300, and 1 500 - 300 closes at 1
    // 200.
    EXPECT_EQ(test::textOf(list, "L_bevetel"), "0");
    EXPECT_EQ(test::textOf(list, "L_kiadas"), "-300");
    EXPECT_EQ(test::textOf(list, "L_forgalom"), "-300");
    EXPECT_EQ(test::textOf(list, "L_zaro"), "1 200");
    EXPECT_EQ(test::textOf(list, "L_deviza"), "HUF");

    // Narrowed to a customer: no balances, their captions left out.
    form.e_ugyfel->setText("V000001");
    const report::PreparedReport narrowed = preview(form);
    EXPECT_EQ(test::textOf(narrowed, "qrl_nyito"), "");
    EXPECT_EQ(test::textOf(narrowed, "L_nyito"), "");
    EXPECT_EQ(test::textOf(narrowed, "L_zaro"), "");
    // The sums of the listed rows stay. Only the opening and closing go, as one customer's items
    // need not lead from one account balance to the other.
    EXPECT_EQ(test::textOf(narrowed, "L_kiadas"), "-300");
    EXPECT_EQ(test::textOf(narrowed, "L_forgalom"), "-300");
    EXPECT_EQ(test::textOf(narrowed, "qrdb_ugyfel"), "V000001 Alfa Építő Kft.");
}

TEST_F(BankListFormTest, AForeignAccountPrintsThreeDecimals) {
    TPBegyenlegFm& form = open("E");
    EXPECT_EQ(ui::currentCode(form.dblcb_banksz), "E");
    const report::PreparedReport list = preview(form);
    EXPECT_EQ(test::textsOf(list, "qrdb_pertek"), Lines{"1 234.500"});
    // No dates are typed, so the opening is the account's starting amount: 250.5 + 1 234.5 = 1
    // 485.
    EXPECT_EQ(test::textOf(list, "L_nyito"), "250.500");
    EXPECT_EQ(test::textOf(list, "L_zaro"), "1 485.000");
    EXPECT_EQ(test::textOf(list, "L_deviza"), "EUR");
}

TEST_F(BankListFormTest, NothingFoundIsSaidOnTheForm) {
    TPBegyenlegFm& form = open("B");
    form.e_tol->setText("2027.01.01");
    test::PreviewCatcher catcher;
    form.b_indulClick(false);
    EXPECT_TRUE(catcher.shown.empty());
    // isHidden reads the label's own state, so the check does not depend on the form being
    // visible. The second run shows that finding rows takes the message away again.
    EXPECT_FALSE(form.l_nix->isHidden());
    form.e_tol->setText("2026.01.01");
    form.b_indulClick(false);
    EXPECT_TRUE(form.l_nix->isHidden());
}

// "&Letárol" hands the same rows to the export, which asks the user for the file's name.
TEST_F(BankListFormTest, TheRowsAreSavedUnderANameTheUserGives) {
    TPBegyenlegFm& form = open("B");
    form.e_tol->setText("2026.03.01");
    form.e_ig->setText("2026.03.31");
    test::TempDir scratch;
    const std::string saved = (scratch / "bank.txt").string();
    std::vector<std::string> asked;
    core::DataExportServicesInstallation services(
        {.ExportDataSet =
             [&](db::Dataset& rows, const std::string& name, bool askName, bool, bool,
                 std::string& savedName) {
                 // Records how the form made the call: an empty name with askName set gives
                 // exactly " asked".
                 asked.push_back(name + (askName ? " asked" : ""));
                 core::WriteDataSetAsText(rows, saved);
                 savedName = saved;
             },
         .ExportDataSetToExcel = {}});
    test::PreviewCatcher catcher;
    form.b_indulClick(true);
    EXPECT_TRUE(catcher.shown.empty());
    EXPECT_EQ(asked, Lines{" asked"});
    std::ifstream file(saved);
    std::stringstream content;
    content << file.rdbuf();
    // Both items lie in March, but 2600004 is cancelled.
    EXPECT_NE(content.str().find("2600003"), std::string::npos);
    EXPECT_EQ(content.str().find("2600004"), std::string::npos);
}

}  // namespace
