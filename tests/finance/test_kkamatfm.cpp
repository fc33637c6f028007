// The late-payment interest list opened offscreen through the form catalogue. Rates: 10 % from
// 2026.01.01 and 20 % from 2026.07.01. Invoices of 2026 stored by the entry store on 03.05 and
// paid in full at the desk:
//   V000001 HUF "big": 365 000, due 06.20, paid 07.10: 10 days at 10 % and 10 at 20 % = 3 000;
//   V000001 HUF "small": 3 285, due 03.10, paid 03.20: 10 days at 10 % = 9, under the threshold;
//   V000001 EUR "euro" (at 400): 3 650, due 03.10, paid 03.20: 10 days at 10 % = 10 EUR;
//   V000003 HUF "kovacs": as "small", so the customer has no interest above the threshold.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "../printing/layoutfixture.h"
#include "core/dataexport.h"
#include "core/ui/formcatalog.h"
#include "finance/ui/kkamatfm.h"
#include "finance/ui/qr_kkamat.h"
#include "financefixture.h"
#include "pdftext.h"
#include "platform/db/dataset.h"
#include "platform/report/reportprinter.h"
#include "platform/ui/application.h"
#include "platform/ui/qtext.h"
#include "previewcatcher.h"
#include "scripteddialogs.h"
#include "scriptedpicker.h"
#include "tempdir.h"
#include "uitest.h"

namespace zerib::finance {
namespace {

using Texts = std::vector<std::string>;

// The constructor fills the rates and four late-paid invoices through the entry store, so each
// test starts from the same rows; the form itself is created only when a test calls open(). The
// numbers given by the store are kept in members because the expected lists are compared by
// invoice number.
class LateInterestFormTest : public test::FinanceFixture {
  protected:
    LateInterestFormTest() {
        exec("INSERT INTO SZ_KAMAT (TOL, ALAPKAMAT) VALUES ('2026.01.01', 10)");
        exec("INSERT INTO SZ_KAMAT (TOL, ALAPKAMAT) VALUES ('2026.07.01', 20)");
        big = invoice("V000001", "HUF", 365000, "2026.06.20", "2026.07.10");
        small = invoice("V000001", "HUF", 3285, "2026.03.10", "2026.03.20");
        kovacs = invoice("V000003", "HUF", 3285, "2026.03.10", "2026.03.20");
        // Stored last but listed first: within V000001 the EUR group comes before the HUF one, so
        // the lists do not follow the order of storing.
        euro = invoice("V000001", "EUR", 3650, "2026.03.10", "2026.03.20");
    }
    ~LateInterestFormTest() override {
        // Forms stay in a list shared by the whole process, so each is hidden and the list emptied
        // before the next test opens its own.
        for (ui::Form* f : ui::forms().forms()) f->hide();
        ui::forms().clear();
    }
    // A forint invoice (EBN) or a euro one (EBD) at 400, paid in full at the forint desk on the
    // day given; its number.
    std::string invoice(const char* customer, const std::string& currency, double gross,
                        const char* due, const char* paid) {
        const bool forint = currency == "HUF";
        const std::string type = forint ? "EBN" : "EBD";
        const std::string number = storeDocument({.type = type,
                                                  .customer = customer,
                                                  .gross = gross,
                                                  .currency = currency,
                                                  .rate = forint ? 1.0 : 400.0,
                                                  .due = due});
        // Both are paid at the forint desk, so the euro payment also passes its forint value at
        // the invoice's rate: 3 650 * 400 = 1 460 000.
        if (forint)
            payCash(type, number, gross, paid);
        else
            payCash(type, number, gross, paid, "1", gross * 400);
        return number;
    }
    // Registers the class before asking for it by name, as the catalogue creates forms from
    // registered classes. The reference stays usable until the fixture's destructor clears the
    // form list.
    TKkamatFm& open() {
        test::uiApplication();
        core::RegisterFormClass<TKkamatFm>("TKkamatFm");
        auto& form = dynamic_cast<TKkamatFm&>(core::FormOfClass(td, "TKkamatFm"));
        // Fixed before the form is shown, because showing fills the start of the invoice dates
        // with 1 January and the tests expect 2026.01.01 whatever the real date is.
        form.Today = [] { return std::chrono::year_month_day{std::chrono::year{2026} / 8 / 17}; };
        form.showNonModal();
        return form;
    }
    // The catcher lives only for this one click, so the result holds just the reports shown by it;
    // it is empty when the form shows nothing.
    std::vector<report::PreparedReport> preview(TKkamatFm& form) {
        test::PreviewCatcher catcher;
        form.B_KEPERNYO->click();
        return catcher.shown;
    }

    std::string big, small, kovacs, euro;
};

TEST_F(LateInterestFormTest, PreviewListsOnlyInterestAndPositiveTotalsPerCurrency) {
    TKkamatFm& form = open();
    EXPECT_EQ(form.caption(), "Késedelmi kamat számítás");
    EXPECT_EQ(ui::utf8(form.e_szlakelttol->text()), "2026.01.01");
    EXPECT_EQ(ui::utf8(form.e_ertek->text()), "10");
    const auto shown = preview(form);
    ASSERT_EQ(shown.size(), 1u);
    const report::PreparedReport& pages = shown[0];
    EXPECT_EQ(test::overlappingTexts(pages), Texts{});
    EXPECT_EQ(test::textOf(pages, "qrs_cim"), "Késedelmi kamat");
    EXPECT_EQ(test::textOf(pages, "L_param"),
              " Értékhatár: 10     Telj. kelte: 2026.01.01 -     .  .       Fiz.határidő:     .  "
              ".   -     .  .  ");
    // Groups by name, code and currency: Alfa in EUR and in HUF, then Kovács with a header only.
    EXPECT_EQ(test::textsOf(pages, "qrdb_gugyfelkod"), (Texts{"V000001", "V000001", "V000003"}));
    // Only two of the four invoices appear: the interest of 9 on "small" and "kovacs" is under the
    // threshold of 10 and counts as 0.
    EXPECT_EQ(test::textsOf(pages, "qrdb_bizonylat"), (Texts{euro, big}));
    EXPECT_EQ(test::textsOf(pages, "qrdb_paroskelt"), (Texts{"2026.03.20", "2026.07.10"}));
    // Amounts follow the currency of their group: two decimals in euros, none in forints.
    EXPECT_EQ(test::textsOf(pages, "qrdb_brutto"), (Texts{"3 650.00", "365 000"}));
    EXPECT_EQ(test::textsOf(pages, "qrdb_kamat"), (Texts{"10", "3 000"}));
    EXPECT_EQ(test::textsOf(pages, "qrdb_knap"), (Texts{"10", "20"}));
    // Three group headers but two totals, since the sum of V000003 is 0 and is not printed.
    EXPECT_EQ(test::textsOf(pages, "qre_kamat"), (Texts{"10", "3 000"}));
    EXPECT_EQ(test::textsOf(pages, "qrdb_fdevizanem"), (Texts{"EUR", "HUF"}));
    // Currencies are never added together; each has its own sum in the closing line.
    EXPECT_EQ(test::textOf(pages, "L_mindosszesen"), "10 EUR   3 000 HUF");
}

TEST_F(LateInterestFormTest, SameParametersKeepTheListUntilOneChanges) {
    TKkamatFm& form = open();
    ASSERT_EQ(preview(form).size(), 1u);
    // Paid late since the first list: not seen while the parameters stay.
    const std::string kovacs2 = invoice("V000003", "HUF", 365000, "2026.03.10", "2026.03.20");
    // Spaces around the value do not count as a change, so the list is not rebuilt and the invoice
    // stored above stays out.
    form.e_ertek->setText(" 10 ");
    auto shown = preview(form);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(test::textsOf(shown[0], "qrdb_bizonylat"), (Texts{euro, big}));
    // Threshold 0 keeps the interest of 9 and lists the new invoice too.
    form.e_ertek->setText("0");
    shown = preview(form);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(test::textsOf(shown[0], "qrdb_bizonylat"),
              (Texts{euro, big, small, kovacs, kovacs2}));
    // The new invoice earns 365 000 * 0.10 * 10 / 365 = 1 000, so V000003 has 9 + 1 000 = 1 009,
    // and V000001 has 3 000 + 9 = 3 009 in forints.
    EXPECT_EQ(test::textsOf(shown[0], "qre_kamat"), (Texts{"10", "3 009", "1 009"}));
    // The forint sum covers both customers: 3 009 + 1 009 = 4 018.
    EXPECT_EQ(test::textOf(shown[0], "L_mindosszesen"), "10 EUR   4 018 HUF");
}

TEST_F(LateInterestFormTest, NothingListedIsSaidAndNothingShows) {
    TKkamatFm& form = open();
    // The fixture stores no invoice for V000002, so the list comes out empty.
    form.e_ugyfelkod->setText("V000002");
    EXPECT_TRUE(preview(form).empty());
    EXPECT_EQ(messages, Texts{" Nincs mit nyomtatni "});
}

TEST_F(LateInterestFormTest, DatePickersAndShowingAgainThenTheListIsStoredAndPrinted) {
    TKkamatFm& form = open();
    {
        test::ScriptedDialogs dialogs;
        // The answers are used up in order, the first by the start date's button and the second by
        // the end date's; finished() then proves that both pickers were opened.
        dialogs.date("2026.06.01").date("2026.06.30");
        form.b_fizhattol->click();
        form.b_fizhatig->click();
        EXPECT_TRUE(dialogs.finished());
    }
    EXPECT_EQ(ui::utf8(form.e_fizhattol->text()), "2026.06.01");
    EXPECT_EQ(ui::utf8(form.e_fizhatig->text()), "2026.06.30");
    // Showing the form again starts the invoice dates at 1 January; the other fields stay.
    form.e_szlakelttol->setText("2025.05.05");
    form.hide();
    form.showNonModal();
    EXPECT_EQ(ui::utf8(form.e_szlakelttol->text()), "2026.01.01");
    EXPECT_EQ(ui::utf8(form.e_fizhattol->text()), "2026.06.01");
    // Neither starting value can come from a real export, so the checks below also fail if the
    // export is never called.
    int exported = -1;
    std::string fileName = "x";
    core::DataExportServicesInstallation exporter(
        {.ExportDataSet =
             [&](db::Dataset& rows, const std::string& name, bool, bool, bool, std::string&) {
                 exported = rows.RecordCount();
                 fileName = name;
             },
         .ExportDataSetToExcel = {}});
    form.B_LETAROL->click();
    // Of the four invoices only "big" is due in June 2026; the others were due on 03.10.
    EXPECT_EQ(exported, 1);
    EXPECT_EQ(fileName, "");

    // Printed into a PDF file set up as the layout's printer.
    test::TempDir dir;
    const std::filesystem::path pdf = dir / "kkamat.pdf";
    // This is the printer the layout itself prints with, so it has to be redirected to the file
    // before the print button is clicked.
    QPrinter& printer = form.qr_kkamat().printer().printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    form.B_NYOMTAT->click();
    const std::string text = test::pdfText(pdf);
    for (const std::string& expected :
         {std::string("Késedelmi kamat"), std::string("Fiz.határidő: 2026.06.01 - 2026.06.30"),
          std::string("Ügyfél:"), std::string("Alfa Építő Kft."), big, std::string("365 000"),
          std::string("3 000"), std::string("Összesen:"), std::string("Mindösszesen:")})
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
}

TEST_F(LateInterestFormTest, TheCustomerPickerOffersBuyersAndItsChoiceFillsTheCode) {
    TKkamatFm& form = open();
    // The form looks its picker up by class name, so registering the scripted one under that name
    // puts it in the real one's place.
    core::RegisterFormClass<test::ScriptedPicker>("Ttorzsfm");
    // The picker keeps its answer and the opened tables in static members, which would otherwise
    // carry over from an earlier test.
    test::ScriptedPicker::reset();
    // The cases are a choice into an empty field, a choice replacing a partly typed code, and a
    // picker closed without a choice, which leaves the typed code as it was.
    const struct {
        const char* typed;
        const char* answer;  // empty: closed without a choice
        const char* result;
    } picks[] = {
        {"", "V000001", "V000001"}, {"V0", "V000003", "V000003"}, {"V000003", "", "V000003"}};
    for (const auto& p : picks) {
        SCOPED_TRACE(std::string(p.typed) + " -> " + p.answer);
        form.e_ugyfelkod->setText(ui::qs(p.typed));
        // Set before the click, since the picker has already answered by the time the click
        // returns.
        test::ScriptedPicker::answer = p.answer;
        form.B_ugyfel->click();
        EXPECT_EQ(ui::utf8(form.e_ugyfelkod->text()), p.result);
        auto* picker = dynamic_cast<test::ScriptedPicker*>(core::ExistingFormOfClass("Ttorzsfm"));
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->texts["BrowseTable"], "UGYFEL");
        EXPECT_EQ(picker->texts["FilterText"], "where vevo = 'I'");
        // Whatever was typed is handed over as the search text, even when it is empty or already a
        // full code.
        EXPECT_EQ(picker->texts["SearchText"], p.typed);
        EXPECT_FALSE(picker->flags["AllowEdit"]);
    }
    // One entry per click, so the picker is opened exactly once each time.
    EXPECT_EQ(test::ScriptedPicker::tables, (Texts{"UGYFEL", "UGYFEL", "UGYFEL"}));
    EXPECT_TRUE(reports.empty());
}

}  // namespace
}  // namespace zerib::finance
