#include <gtest/gtest.h>

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <string>
#include <vector>

#include "../printing/layoutfixture.h"
#include "core/ui/formcatalog.h"
#include "core/ui/zeribmainfm.h"
#include "finance/ui/egyenlegkozlofm.h"
#include "finance/ui/qregyenlegkozlo.h"
#include "financefixture.h"
#include "platform/ui/controls.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"
#include "previewcatcher.h"
#include "tempdir.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::finance;

namespace {

using Lines = std::vector<std::string>;

// Codes V000001 and V000002 under one customer name, an invoice of each stored by the entry
// store.
class NoticeFormTest : public test::FinanceFixture {
  protected:
    NoticeFormTest() {
        test::uiApplication();
        core::RegisterFormClass<TegyenlegkozloFm>("TegyenlegkozloFm");
        exec("update ugyfel set nev = (select nev from ugyfel where kod = 'V000001') "
             "where kod = 'V000002'");
        first = invoice(1000, "V000001");
        second = invoice(500, "V000002");
    }
    ~NoticeFormTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
    }
    // The stored invoice's number.
    std::string invoice(double gross, const std::string& customer) {
        return storeDocument({.customer = customer, .gross = gross});
    }
    TegyenlegkozloFm& open() {
        core::Tzeribmainfm mainForm{td};
        mainForm.MenuItemClick("Egyenlegkozlolevel");
        auto* form = dynamic_cast<TegyenlegkozloFm*>(core::ExistingFormOfClass("TegyenlegkozloFm"));
        EXPECT_NE(form, nullptr);
        return *form;
    }
    static report::PreparedReport preview(TegyenlegkozloFm& form) {
        test::PreviewCatcher catcher;
        form.B_MEGNEZ->click();
        EXPECT_EQ(catcher.shown.size(), 1u);
        return catcher.shown.empty() ? report::PreparedReport{} : catcher.shown[0];
    }

    std::string first, second;
};

}  // namespace

// Two codes under one name print on one letter whose name footer sums both codes' balances.
TEST_F(NoticeFormTest, OneLetterPerNameWithTheBalancesOfEveryCode) {
    // The letter shows the logo on a dot-matrix printer too.
    test::TempDir dir;
    const std::string logo = (dir / "logo.png").string();
    QImage(20, 10, QImage::Format_RGB32).save(QString::fromStdString(logo));
    td.LogoPictureFile = logo;
    td.MatrixPrinting = true;
    TegyenlegkozloFm& form = open();
    EXPECT_TRUE(form.isVisible());
    const report::PreparedReport pages = preview(form);
    EXPECT_EQ(pages.pages.size(), 1u);
    std::size_t pictures = 0;
    for (const report::PageItem& item : pages.pages.at(0).items)
        pictures += std::holds_alternative<report::PictureItem>(item) ? 1 : 0;
    EXPECT_EQ(pictures, 1u);
    EXPECT_EQ(test::textsOf(pages, "qrdb_kiadas"), (Lines{"1 000", "500"}));
    EXPECT_EQ(test::textsOf(pages, "qre_kiadas"), (Lines{"1 000", "500"}));
    EXPECT_EQ(test::textOf(pages, "L_ugyfelegyenleg"), "1 500 HUF");
    EXPECT_EQ(test::textsOf(pages, "L_kodegyenleg"), Lines{});
    EXPECT_EQ(test::textsOf(pages, "qrl_csopegyenleg"), Lines{});
}

// "Összesítő" leaves the invoice lines and their titles out; a second run on the same inputs
// prints the edited text over the same work table.
TEST_F(NoticeFormTest, SummaryAndTheEditedTextOnTheSameTable) {
    TegyenlegkozloFm& form = open();
    EXPECT_NE(ui::utf8(form.mrizsa->toPlainText()).find("1991.évi XVIII.tv."), std::string::npos);
    preview(form);
    const std::string table = form.Notices.NoticeWorkTable();
    invoice(700, "V000001");
    form.RG_TIPUS->setItemIndex(1);
    form.mrizsa->setPlainText(ui::qs("Új szöveg\nmásodik sor"));
    const report::PreparedReport pages = preview(form);
    EXPECT_EQ(form.Notices.NoticeWorkTable(), table);
    EXPECT_EQ(test::textsOf(pages, "qrdb_szamlaszam"), Lines{});
    EXPECT_EQ(test::textsOf(pages, "qrl_telj"), Lines{});
    EXPECT_EQ(test::textsOf(pages, "qre_kiadas"), (Lines{"1 000", "500"}));
    EXPECT_EQ(test::textOf(pages, "L_ugyfelegyenleg"), "1 500 HUF");
    EXPECT_EQ(test::textsOf(pages, "M_rizsa"), (Lines{"Új szöveg", "második sor"}));
}

// Under a group each code gets its line and balance, and the report ends with the group
// balance, which counts the balances too small for a letter.
TEST_F(NoticeFormTest, GroupEndsWithItsBalancePerCurrency) {
    exec("update ugyfel set csoport = 'VISZONT' where kod = 'V000002'");
    const std::string owesTwo = invoice(5000, "V000002");
    payCash("EBN", owesTwo, 4998, "2026.03.10");
    // The payment marks it settled; no routine leaves a balance of 2 marked open, so by hand.
    exec("update forgfej set szamlajel = 'R' where tipus = 'EBN' and bizonylat = '" + owesTwo +
         "'");
    td.LoginUserCode = "VNT";
    TegyenlegkozloFm& form = open();
    form.CB_ellenoriz->setChecked(false);
    form.e_ugycsop->setText("VISZONT");
    const report::PreparedReport pages = preview(form);
    EXPECT_EQ(test::textsOf(pages, "qrdb_szamlaszam"),
              (Lines{invoiceNumberOf("EBN", first), invoiceNumberOf("EBN", second)}));
    EXPECT_EQ(test::textsOf(pages, "L_kodegyenleg"), (Lines{"1 000 HUF", "500 HUF"}));
    EXPECT_EQ(test::textOf(pages, "L_csopegyenleg"), "1 502 HUF");
}
