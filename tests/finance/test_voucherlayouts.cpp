// The cash voucher on its four layouts: which layout and how many copies a voucher gets,
// printed into PDF files read back with pdftotext, previewed without printing, the labels of
// the page model, and the print dialog of a cash-paid document reaching the routine.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPrinter>
#include <QTimer>

#include <filesystem>
#include <map>

#include "../printing/docrows.h"
#include "../printing/layoutfixture.h"
#include "core/cashdeskaccess.h"
#include "core/cashvoucher.h"
#include "core/dat.h"
#include "documents/docprinting.h"
#include "finance/ui/cashvoucherlayout.h"
#include "finance/ui/cashvoucherprinting.h"
#include "pdftext.h"
#include "platform/report/preview.h"
#include "platform/report/reportprinter.h"
#include "printing/ui/matrixfm.h"
#include "printing/ui/printingregistration.h"
#include "printing/ui/printpldfm.h"
#include "printing/voucherprint.h"
#include "scripteddialogs.h"
#include "voucherlines.h"

namespace zerib::finance {
namespace {

// Counts overlapping matches too, as each search restarts one character after the last hit. A word
// that begins a longer one is counted there as well: "Tétel 1" would also match "Tétel 10".
int occurrences(const std::string& text, const std::string& word) {
    int n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

// Each test gets its own printing object and sends its layouts to files in the test directory. The
// file that appears then tells which layout was printed, without asking the printing code.
class VoucherLayoutTest : public test::LayoutFixture {
  protected:
    // Every layout's printer writes its own PDF file.
    void printToFiles() {
        for (CashVoucherLayout kind :
             {CashVoucherLayout::ReceiptForm, CashVoucherLayout::PaymentForm,
              CashVoucherLayout::ReceiptList, CashVoucherLayout::PaymentList}) {
            // Setting the format and name on the layout's own printer is what turns a later print
            // into a file, so this has to run before the voucher is printed.
            QPrinter& printer = printing.Layout(kind).printer().printer();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf(kind).string()));
        }
    }
    // The layout's enum value is part of the name, so two layouts can't write over each other's
    // file.
    std::filesystem::path pdf(CashVoucherLayout kind) {
        return dir / ("voucher" + std::to_string(static_cast<int>(kind)) + ".pdf");
    }
    // The page model of the layout the voucher goes on.
    report::PreparedReport pages(CashVoucherLayout kind, const std::string& ptipus,
                                 const std::string& number, const std::string& desk) {
        // Skips the choice of layout by line count: the caller names the layout. The text returned
        // by OpenVoucher is dropped here, so a refused voucher would only show up as missing
        // labels.
        CashVoucherLayoutBase& layout = printing.Layout(kind);
        layout.OpenVoucher(ptipus, number, desk);
        return layout.prepare();
    }
    void setEdition(const std::string& edition) {
        exec("UPDATE CEG SET KOD = '" + edition + "'");
        // The company row is already loaded in q_ceg, so it is read again for the layouts to see
        // the new code.
        core::Td::ReopenQuery(td.q_ceg);
    }

    CashVoucherPrinting printing{td};
};

// Five lines still fit the form, which carries all copies on one sheet; the sixth moves the
// voucher to the list, which takes one sheet per copy. A receipt has three copies, one of them
// titled "Nyugta", a payment two.
TEST_F(VoucherLayoutTest, LayoutAndCopiesByKindAndLineCount) {
    const std::string receipt = "Bevételi pénztárbizonylat";
    const std::string payment = "Kiadási pénztárbizonylat";
    struct Case {
        std::string ptipus;
        int lines;
        CashVoucherLayout layout;
        int sheets;
        std::map<std::string, int> titles;
    } cases[] = {
        {"PP+", 5, CashVoucherLayout::ReceiptForm, 1, {{receipt, 2}, {"Nyugta", 1}}},
        {"PP+", 6, CashVoucherLayout::ReceiptList, 3, {{receipt, 2}, {"Nyugta", 1}}},
        {"PP-", 6, CashVoucherLayout::PaymentList, 2, {{payment, 2}, {"Nyugta", 0}}},
        {"PP-", 5, CashVoucherLayout::PaymentForm, 1, {{payment, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ptipus + " " + std::to_string(c.lines));
        const std::string voucher =
            test::addVoucher(td, {.ptipus = c.ptipus, .lines = c.lines}).number;
        // A file left by the previous case would pass for a print of this one, so all four are
        // removed first.
        for (CashVoucherLayout kind :
             {CashVoucherLayout::ReceiptForm, CashVoucherLayout::PaymentForm,
              CashVoucherLayout::ReceiptList, CashVoucherLayout::PaymentList})
            std::filesystem::remove(pdf(kind));
        printToFiles();
        printing.PrintCashVoucher(c.ptipus, voucher, "1", true);
        // Exactly one of the four files may exist, which also proves that no second layout was
        // printed.
        for (CashVoucherLayout kind :
             {CashVoucherLayout::ReceiptForm, CashVoucherLayout::PaymentForm,
              CashVoucherLayout::ReceiptList, CashVoucherLayout::PaymentList})
            EXPECT_EQ(std::filesystem::exists(pdf(kind)), kind == c.layout);
        const std::string text = test::pdfText(pdf(c.layout));
        // pdftotext ends every page with a form feed.
        EXPECT_EQ(occurrences(text, "\f"), c.sheets);
        for (const auto& [title, count] : c.titles)
            EXPECT_EQ(occurrences(text, title), count) << title;
        // The last line has to stand once on each copy. With 6 receipt lines that is 3 sheets with
        // one "Tétel 6" each; with 5 it is a single sheet holding "Tétel 5" three times. The last
        // number is the highest, so it can't match inside a longer one.
        EXPECT_EQ(occurrences(text, "Tétel " + std::to_string(c.lines)),
                  c.sheets > 1                                 ? c.sheets
                  : c.layout == CashVoucherLayout::ReceiptForm ? 3
                                                               : 2);
    }
}

TEST_F(VoucherLayoutTest, APreviewShowsOneCopyAndPrintsNothing) {
    const std::string voucher = test::addVoucher(td, {.lines = 6}).number;
    printToFiles();
    std::vector<report::PreparedReport> shown;
    // Closes the preview once its pages are there.
    QTimer poll;
    // The results are checked right after the printing call returns, so the window has to be found
    // and closed from a timer that runs while the call is still busy with the preview.
    QObject::connect(&poll, &QTimer::timeout, [&shown, &poll] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<report::PreviewWindow*>(w);
                p && p->isVisible() && !p->pages().pages.empty()) {
                // The pages are copied before the window closes, and the timer stops so that a
                // further tick can't record the same window twice.
                shown.push_back(p->pages());
                poll.stop();
                p->close();
            }
    });
    poll.start(10);
    printing.PrintCashVoucher("PP+", voucher, "1", false);
    ASSERT_EQ(shown.size(), 1u);
    // Six receipt lines go on the list layout, where printing gives three sheets; the preview has
    // just one.
    EXPECT_EQ(shown[0].pages.size(), 1u);
    EXPECT_EQ(test::textOf(shown[0], "L_cim"), "Bevételi pénztárbizonylat");
    EXPECT_FALSE(std::filesystem::exists(pdf(CashVoucherLayout::ReceiptList)));
}

// A voucher of a desk the user may not work with is neither printed nor previewed, whichever
// form asks for it by number: the user is told why.
TEST_F(VoucherLayoutTest, AnotherDesksVoucherIsRefused) {
    // Stored before the user is tied to desk 1, so the restriction meets a voucher that already
    // exists.
    const std::string voucher = test::addVoucher(td, {.ptipus = "PP-", .penztarkod = "E"}).number;
    td.CashDeskPerUser = true;
    td.UserCashDesk = "1";
    const std::string refused = std::string(core::kCashDeskNoRightText) + "\nPénztár: E";
    printToFiles();
    // A preview shown is closed again and counted.
    int previews = 0;
    QTimer poll;
    // Unlike a timer that stops at the first hit, this one keeps running through both rounds, so a
    // window opened by either of them is counted.
    QObject::connect(&poll, &QTimer::timeout, [&previews] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<report::PreviewWindow*>(w); p && p->isVisible()) {
                ++previews;
                p->close();
            }
    });
    poll.start(10);
    // The messages are emptied in each round, so the comparison proves one refusal per request and
    // not a leftover of the round before.
    for (bool print : {true, false}) {
        SCOPED_TRACE(print ? "print" : "preview");
        messages.clear();
        printing.PrintCashVoucher("PP-", voucher, "E", print);
        EXPECT_EQ(messages, std::vector<std::string>{refused});
        EXPECT_FALSE(std::filesystem::exists(pdf(CashVoucherLayout::PaymentForm)));
        EXPECT_EQ(previews, 0);
        // The layout refuses by itself as well, even when opened directly: it returns the same
        // text and leaves its query closed, so there is no data to print.
        CashVoucherLayoutBase& layout = printing.Layout(CashVoucherLayout::PaymentForm);
        EXPECT_EQ(layout.OpenVoucher("PP-", voucher, "E"), refused);
        EXPECT_FALSE(layout.q_penzugy.Active());
    }
    td.CashDeskPerUser = false;
}

// Two lines of 6.25 give the total 12.5, in words "tizenkettő egész öt tized". The third amount
// stays empty as there is no third line.
TEST_F(VoucherLayoutTest, EuroPaymentPrintsItsCurrencyOnEveryCopyAndAmount) {
    const test::StoredVoucher voucher =
        test::addVoucher(td, {.ptipus = "PP-", .penztarkod = "E", .lines = 2, .ertek = 6.25});
    const report::PreparedReport sheet =
        pages(CashVoucherLayout::PaymentForm, "PP-", voucher.number, "E");
    for (const std::string copy : {"L1_", "L2_"}) {
        EXPECT_EQ(test::textOf(sheet, copy + "BEKI"), "EUR -t");
        EXPECT_EQ(test::textOf(sheet, copy + "ft1"), "6.25 EUR");
        EXPECT_EQ(test::textOf(sheet, copy + "ft2"), "6.25 EUR");
        EXPECT_EQ(test::textOf(sheet, copy + "ft3"), "");
        EXPECT_EQ(test::textOf(sheet, copy + "ft0"), "12.5 EUR");
        EXPECT_EQ(test::textOf(sheet, copy + "szamtoszoveg"), "tizenkettő egész öt tized");
        EXPECT_EQ(test::textOf(sheet, copy + "sorszam"), "ADM:   E /    " + voucher.number);
        // Only the VANTU edition shows the settled documents in the account column.
        EXPECT_EQ(test::textOf(sheet, copy + "szla1"), "");
    }
    // The first sheet is a finished page model that the new company code doesn't touch, so the
    // voucher is opened and prepared again. The account column's second row then holds the second
    // paid document, index 1 in the list.
    setEdition("VANTU");
    const report::PreparedReport vantu =
        pages(CashVoucherLayout::PaymentForm, "PP-", voucher.number, "E");
    EXPECT_EQ(test::textsOf(vantu, "L2_szla2"), std::vector<std::string>{voucher.documents[1]});
}

// A receipt of 1 234.60 cancelled by the cash storno: the original marked cancelled with its
// amount, the cancelling voucher its negative.
TEST_F(VoucherLayoutTest, StornoLabelsAndForintWords) {
    const test::StoredVoucher voucher = test::addVoucher(td, {.ertek = 1234.6, .cancelled = true});
    // Without the cancelling voucher's number the layouts below would be opened on an empty one,
    // so the test stops here.
    ASSERT_FALSE(voucher.storno.empty());
    CashVoucherLayoutBase& form = printing.Layout(CashVoucherLayout::ReceiptForm);
    form.OpenVoucher("PP+", voucher.storno, "1");
    report::PreparedReport sheet = form.prepare();
    EXPECT_EQ(test::textsOf(sheet, "L_storno1"), std::vector<std::string>{"STORNO"});
    EXPECT_EQ(test::textOf(sheet, "L_storno3"), "STORNO");
    EXPECT_EQ(test::textOf(sheet, "L2_cim"), " Nyugta");
    // The same layout object is opened again on the original voucher; prepare then builds its
    // pages from the newly opened one.
    form.OpenVoucher("PP+", voucher.number, "1");
    sheet = form.prepare();
    EXPECT_EQ(test::textOf(sheet, "L_storno2"), "STORNOZVA");
    // The words give whole forints, rounded: 1 234.6 is written out as 1 235.
    EXPECT_EQ(test::textOf(sheet, "L1_szamtoszoveg"), "egyezerkettőszázharmincöt");

    CashVoucherLayoutBase& list = printing.Layout(CashVoucherLayout::ReceiptList);
    // A voucher of one line would be printed on the form, so the list is opened directly to check
    // its own storno label and the signed amount.
    list.OpenVoucher("PP+", voucher.storno, "1");
    sheet = list.prepare();
    EXPECT_EQ(test::textOf(sheet, "L_storno1"), "STORNO");
    EXPECT_EQ(test::textOf(sheet, "L_ft2"), "-1 234.6 HUF");
}

// A cash-paid document printed through the print dialog: after the document the voucher goes
// to finance's layout, and nothing is left for the recording stand-in.
TEST_F(VoucherLayoutTest, ThePrintDialogPrintsThePaidDocumentsVoucher) {
    test::insertDocument(td, {.type = "EBN", .number = "E000101", .printCount = 0},
                         {{.quantity = 2, .netPrice = 100}});
    exec(
        "UPDATE FORGFEJ SET VERSION = '5.7.11.7', DEVIZANEM = '', BRUTTO = 254 WHERE TIPUS = 'EBN' "
        "AND BIZONYLAT = 'E000101'");
    // Its voucher as the store of a cash-paid document writes it: 2 x 100 and 27 % VAT, 254.
    std::string voucher;
    // The number comes back through the last argument, and "-1" there means that no voucher was
    // made.
    core::CreateDocCashVoucher(td, "EBN", "E000101", "1", "", "", voucher);
    ASSERT_NE(voucher, "-1");
    // Both company switches are set and the row read again before the dialog is built and asked
    // about the voucher.
    exec("UPDATE CEG SET PENZTARAUT = 'I', SZAMLAPBIZ = 'I'");
    core::Td::ReopenQuery(td.q_ceg);
    // Before "::" only namespaces and types are looked up, so this is the namespace printing and
    // not the fixture's member of that name.
    printing::Tmatrixfm matrix{td};
    matrix.create();
    // The dialog gets the matrix form by reference through this function, so the form is declared
    // first and outlives it.
    printing::Tprintpldfm dialog{td, [&matrix]() -> printing::Tmatrixfm& { return matrix; }};
    dialog.create();
    printing::InstallDocumentPrinting(dialog);
    // The invoice is printed too, so its layout also needs a file as output before PrintDocument
    // runs.
    printing::DocumentLayout* invoice = dialog.dispatcher().layouts().layout("Tqrszamla3");
    ASSERT_NE(invoice, nullptr);
    invoice->printer().printer().setOutputFormat(QPrinter::PdfFormat);
    invoice->printer().printer().setOutputFileName(
        QString::fromStdString((dir / "invoice.pdf").string()));
    printToFiles();
    test::ScriptedDialogs dialogs;
    // The list of recorded calls may already hold entries, so the count before and after is
    // compared instead of expecting none.
    const std::size_t recorded = printing::UnregisteredVoucherCalls().size();

    // This call ticks the voucher box for the document; PrintDocument comes after it, so that the
    // voucher follows the invoice.
    dialog.penztarbizkeres("EBN", "E000101");
    ASSERT_TRUE(dialog.cb_penztarbiz->isChecked());
    dialog.CopyCount = 1;
    EXPECT_EQ(dialog.PrintDocument("EBN", "E000101", false, 0), 1);
    EXPECT_EQ(printing::UnregisteredVoucherCalls().size(), recorded);
    // The file belongs to the fixture's own layouts, so its presence shows that the dialog reached
    // them. Two titles are the two receipt copies of a single printed form.
    const std::string text = test::squeezed(test::pdfText(pdf(CashVoucherLayout::ReceiptForm)));
    EXPECT_EQ(occurrences(text, "Bevételi pénztárbizonylat"), 2) << text;
    EXPECT_NE(text.find(voucher), std::string::npos);
    // The message after the check is evaluated only when the check fails, so front() is never
    // called on an empty list.
    EXPECT_TRUE(dialogs.texts().empty()) << dialogs.texts().front();
}

}  // namespace
}  // namespace zerib::finance
