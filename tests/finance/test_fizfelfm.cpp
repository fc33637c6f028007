#include <gtest/gtest.h>

#include <unistd.h>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../printing/layoutfixture.h"
#include "core/altproc.h"
#include "core/dataexport.h"
#include "core/ui/formcatalog.h"
#include "core/ui/zeribmainfm.h"
#include "finance/ui/fizfelfm.h"
#include "finance/ui/qrfizfel.h"
#include "financefixture.h"
#include "pdftext.h"
#include "platform/report/pdfexport.h"
#include "platform/ui/controls.h"
#include "platform/ui/qtext.h"
#include "previewcatcher.h"
#include "scripteddialogs.h"
#include "uitest.h"

using namespace zerib;
using namespace zerib::finance;

namespace {

using Lines = std::vector<std::string>;

class ReminderFormTest : public test::FinanceFixture {
  protected:
    ReminderFormTest() {
        test::uiApplication();
        core::RegisterFormClass<TFizfelFm>("TFizfelFm");
        // Invoices of two customers stored by the entry store, due on 2026.03.20: the first
        // paid in part at the desk and some of it paid back; the second customer's in forints
        // and in euros at 400.
        numbers = {storeDocument({.gross = 10000}),
                   storeDocument({.customer = "V000002", .gross = 2500}),
                   storeDocument({.type = "EBD",
                                  .customer = "V000002",
                                  .gross = 12.5,
                                  .currency = "EUR",
                                  .rate = 400})};
        payCash("EBN", numbers[0], 4000, "2026.03.10");
        refundCash("EBN", numbers[0], 500, "2026.03.10");
    }
    ~ReminderFormTest() override {
        for (ui::Form* form : ui::forms().forms()) form->hide();
        ui::forms().clear();
        std::filesystem::remove_all(dir_);
    }
    // The invoice numbers the store gave the invoices, as the letters list them: the second
    // customer's euro invoice (EBD) before its forint one (EBN).
    Lines invoiceNumbers() {
        return {invoiceNumberOf("EBN", numbers[0]), invoiceNumberOf("EBD", numbers[2]),
                invoiceNumberOf("EBN", numbers[1])};
    }
    TFizfelFm& open() {
        auto& form = dynamic_cast<TFizfelFm&>(core::FormOfClass(td, "TFizfelFm"));
        form.showNonModal();
        return form;
    }
    static report::PreparedReport preview(TFizfelFm& form) {
        test::PreviewCatcher catcher;
        form.B_MEGNEZ->click();
        EXPECT_EQ(catcher.shown.size(), 1u);
        return catcher.shown.empty() ? report::PreparedReport{} : catcher.shown[0];
    }
    std::filesystem::path programDir() {
        std::filesystem::create_directories(dir_);
        td.ProgramPath = dir_.string() + "/";
        return dir_;
    }

    std::vector<std::string> numbers;
    std::filesystem::path dir_ =
        std::filesystem::temp_directory_path() / ("fizfelfm_" + std::to_string(::getpid()));
};

}  // namespace

TEST_F(ReminderFormTest, MenuOpensTheFormWithTheMakersControlsForTheMakerOnly) {
    for (const char* user : {"ADM", "VNT"}) {
        SCOPED_TRACE(user);
        td.LoginUserCode = user;
        core::Tzeribmainfm mainForm{td};
        mainForm.MenuItemClick("Fizetesifelszolitas");
        auto* form = dynamic_cast<TFizfelFm*>(core::ExistingFormOfClass("TFizfelFm"));
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->isVisible());
        const bool maker = std::string(user) == "VNT";
        EXPECT_EQ(form->CB_ellenoriz->isVisible(), maker);
        EXPECT_EQ(form->B_letarol->isVisible(), maker);
        EXPECT_TRUE(form->CB_ellenoriz->isChecked());
        EXPECT_EQ(ui::utf8(form->E_FIG->text()), core::TodayText());
        form->hide();
    }
}

// One letter per customer code under one name: the partly paid invoice shows what was
// asked, paid, refunded and what is still owed; each letter sums its own invoices.
TEST_F(ReminderFormTest, PreviewPrintsOneLetterPerCustomerCode) {
    TFizfelFm& form = open();
    form.Edit1->setText(ui::qs(" Hátralék "));
    form.Edit2->setText(ui::qs("2026"));
    const report::PreparedReport pages = preview(form);
    EXPECT_EQ(pages.pages.size(), 2u);
    EXPECT_EQ(test::textsOf(pages, "qrdb_szamlaszam"), invoiceNumbers());
    EXPECT_EQ(test::textsOf(pages, "qrdb_bevetel"), (Lines{"10 000", "12.5", "2 500"}));
    // Nothing paid on the second invoice: its payment columns stay blank.
    EXPECT_EQ(test::textsOf(pages, "qrdb_pbevetel"), (Lines{"4 000"}));
    EXPECT_EQ(test::textsOf(pages, "qrdb_pkiadas"), (Lines{"500"}));
    EXPECT_EQ(test::textsOf(pages, "qrdb_kiadas"), (Lines{"6 500", "12.5", "2 500"}));
    // Each letter sums its invoices per currency.
    EXPECT_EQ(test::textsOf(pages, "qre_kiadas"), (Lines{"6 500 HUF", "12.5 EUR", "2 500 HUF"}));
    EXPECT_EQ(test::textsOf(pages, "qre_bevetel"), (Lines{"10 000 HUF", "12.5 EUR", "2 500 HUF"}));
    EXPECT_EQ(test::textsOf(pages, "vevo_nev"), (Lines{"Alfa Építő Kft.", "Béta Barkács Bt."}));
    EXPECT_EQ(test::textOf(pages, "L_egyeb"), "Hátralék 2026");
    EXPECT_EQ(test::textOf(pages, "M_CIM"), "Fizetési felszólítás");
    // The letter text closes every letter, its last line the company's city and today.
    const Lines text = test::textsOf(pages, "M_rizsa");
    EXPECT_EQ(
        std::count(text.begin(), text.end(), "jelen felszólításunkat tárgytalannak tekinteni."), 2);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), "Budapest, " + core::TodayText());
}

// The maker's "Letárol" hands the letters' rows to the export, which asks for the file.
TEST_F(ReminderFormTest, StoreHandsTheRowsToTheExport) {
    td.LoginUserCode = "VNT";
    TFizfelFm& form = open();
    Lines exported;
    bool askName = false;
    core::DataExportServicesInstallation guard(
        {[&](db::Dataset& rows, const std::string& file, bool ask, bool, bool, std::string&) {
             askName = ask && file.empty();
             for (rows.First(); !rows.Eof(); rows.Next())
                 exported.push_back(rows.FieldByName("UGYFELKOD").AsString() + " " +
                                    rows.FieldByName("SZAMLAJEL2").AsString());
         },
         {}});
    form.B_letarol->click();
    EXPECT_TRUE(askName);
    EXPECT_EQ(exported, (Lines{"V000001 R", "V000002 E", "V000002 E"}));
}

// A limit later than today becomes today when the field is left.
TEST_F(ReminderFormTest, FutureLimitBecomesTodayOnLeaving) {
    TFizfelFm& form = open();
    test::showActive(&form);
    form.E_FIG->setFocus();
    form.E_FIG->setText("2999.01.01");
    form.Edit1->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(ui::utf8(form.E_FIG->text()), core::TodayText());
}

TEST_F(ReminderFormTest, UnknownCustomerPrintsNothing) {
    TFizfelFm& form = open();
    form.E_UGYFELKOD->setText("X999999");
    test::ScriptedDialogs dialogs;
    dialogs.message(" Nincs mit nyomtatni ");
    test::PreviewCatcher catcher;
    form.B_MEGNEZ->click();
    EXPECT_TRUE(dialogs.finished());
    EXPECT_TRUE(catcher.shown.empty());
}

// The files beside the program replace the title and the whole letter text, the place and
// date line too; the Windows-1250 file reads as the UTF-8 one.
TEST_F(ReminderFormTest, TextFilesBesideTheProgramReplaceTitleAndText) {
    const std::filesystem::path dir = programDir();
    std::ofstream(dir / "fizfel.txt", std::ios::binary) << "Kedves Partner\xfcnk!\r\n  Fizessen.";
    std::ofstream(dir / "fizfel_cim.txt", std::ios::binary) << "FELSZ\xd3L\xcdT\xc1S";
    TFizfelFm& form = open();
    const report::PreparedReport pages = preview(form);
    EXPECT_EQ(test::textsOf(pages, "M_rizsa"),
              (Lines{"Kedves Partnerünk!", "  Fizessen.", "Kedves Partnerünk!", "  Fizessen."}));
    EXPECT_EQ(test::textOf(pages, "M_CIM"), "FELSZÓLÍTÁS");
}

TEST_F(ReminderFormTest, LetterAsPdfShowsCustomerInvoicesAndTotals) {
    TFizfelFm& form = open();
    form.E_UGYFELKOD->setText("V000001");
    test::PreviewCatcher catcher;
    form.B_MEGNEZ->click();
    const std::filesystem::path pdf = programDir() / "fizfel.pdf";
    report::exportPdf(*form.QR_fizfel, pdf);
    const std::string text = test::pdfText(pdf);
    EXPECT_NE(text.find(invoiceNumbers()[0]), std::string::npos) << invoiceNumbers()[0];
    for (const char* expected : {"Vevő:", "Alfa Építő Kft.", "1111", "Tisztelt Partnerünk !",
                                 "10 000", "4 000", "6 500", "Összesen:"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
}
