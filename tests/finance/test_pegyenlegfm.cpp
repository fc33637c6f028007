// The financial balance, the cash-desk turnover and the average closings opened offscreen
// through the form catalogue as the menu opens them, on the demo database: desk "1" (200 000
// since 2020) and the demo's bank account "1" (1 500 000).

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>

#include <chrono>
#include <string>
#include <vector>

#include "../printing/layoutfixture.h"
#include "core/ui/formcatalog.h"
#include "finance/ui/pegyenlegfm.h"
#include "finance/ui/qr_pegyenleg.h"
#include "financefixture.h"
#include "pdftext.h"
#include "platform/report/reportprinter.h"
#include "platform/ui/application.h"
#include "platform/ui/qtext.h"
#include "previewcatcher.h"
#include "tempdir.h"
#include "uitest.h"

namespace zerib::finance {
namespace {

using Texts = std::vector<std::string>;

// The form is a member created by open() while the fixture is being built, so the constructor body
// can already set it up, and each test starts with the form on screen.
class BalanceFormTest : public test::FinanceFixture {
  protected:
    // The clock is replaced before the form is shown, so nothing that showing sets off can read
    // the real date. With today at 2026.03.17, the invoice due on 2026.03.20 falls into a forecast
    // up to 2026.03.31.
    BalanceFormTest() {
        invoice = storeDocument({.gross = 10000, .due = "2026.03.20"});
        form.Today = [] { return std::chrono::year_month_day{std::chrono::year{2026} / 3 / 17}; };
        form.showNonModal();
    }
    // Hiding comes first because clear() empties the list the loop walks. After it the form
    // reference must not be used.
    ~BalanceFormTest() override {
        for (ui::Form* f : ui::forms().forms()) f->hide();
        ui::forms().clear();
    }
    // Qt needs its application object before the first widget is constructed, hence the order
    // here. The cast to a reference throws if the catalogue hands back another class, so a wrong
    // registration fails at once.
    TPegyenlegFm& open() {
        test::uiApplication();
        core::RegisterFormClass<TPegyenlegFm>("TPegyenlegFm");
        return dynamic_cast<TPegyenlegFm&>(core::FormOfClass(td, "TPegyenlegFm"));
    }
    std::string invoice;  // stored by the entry store before the form opens
    TPegyenlegFm& form = open();
    test::TempDir dir;
};

// Moving the date back to today must untick the option as well as hide it, or a hidden tick could
// still ask for the items. The date with month 13 is reported only when the preview button is
// pressed.
TEST_F(BalanceFormTest, TheItemisedOptionShowsOnlyForAForecastDay) {
    EXPECT_EQ(form.caption(), "Pénzügyi egyenleg");
    form.E_DATUM->setText("2026.03.31");
    EXPECT_FALSE(form.CB_reszletes->isHidden());
    form.CB_reszletes->setChecked(true);
    form.E_DATUM->setText("2026.03.17");
    EXPECT_TRUE(form.CB_reszletes->isHidden());
    EXPECT_FALSE(form.CB_reszletes->isChecked());
    form.E_DATUM->setText("2026.13.01");
    form.B_MEGNEZ->click();
    EXPECT_EQ(messages, Texts{"Hibás dátum!"});
}

TEST_F(BalanceFormTest, TheForecastIsPreviewedAndPrinted) {
    form.E_DATUM->setText("2026.03.31");
    form.CB_reszletes->setChecked(true);
    test::PreviewCatcher catcher;
    form.B_MEGNEZ->click();
    ASSERT_EQ(catcher.shown.size(), 1u);
    const report::PreparedReport& pages = catcher.shown[0];
    EXPECT_EQ(test::overlappingTexts(pages), Texts{});
    EXPECT_EQ(test::textOf(pages, "qrs_cim"), "Pénzügyi egyenleg");
    EXPECT_EQ(test::textOf(pages, "qrl_vkivolt"), "ADMIN");
    // The last three rows come from the itemised option: two heading rows and the single open
    // invoice. The headings carry no amount, which is why the amounts below have two zeros before
    // the last 10 000.
    EXPECT_EQ(test::textsOf(pages, "qrdb_tipusnev"),
              (Texts{"2026.03.17 Pénztári egyenleg ", "2026.03.17 Banki egyenleg    ",
                     "2026.03.31-ig előrejelzés ",
                     "Összesen:", " Részletező adatok :", " Fizetési határidő", "2026.03.20"}));
    // The total is 200 000 + 1 500 000 + 10 000 = 1 710 000; the item row repeats the forecast's
    // invoice and is not added again.
    EXPECT_EQ(test::textsOf(pages, "qrdb_ertek"),
              (Texts{"200 000", "1 500 000", "10 000", "1 710 000", "0", "0", "10 000"}));
    EXPECT_EQ(test::textsOf(pages, "qrdb_megnevezes").back(), "EBN " + invoice);

    const auto pdf = dir / "egyenleg.pdf";
    // The report's own printer is turned to a PDF file before the click, so the print button
    // writes a file the test can read back.
    QPrinter& printer = form.QR_pegyenleg().printer().printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    form.B_NYOMTAT->click();
    const std::string text = test::pdfText(pdf);
    for (const std::string& expected :
         {std::string("Pénzügyi egyenleg"), std::string("1 710 000"), "EBN " + invoice,
          std::string("Készítette:")})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
}

}  // namespace
}  // namespace zerib::finance
