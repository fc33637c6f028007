// Invoices, receipts and returns reach the dot-matrix printer (a file standing in for the
// device) through the print routine with the golden bytes; the retail invoice takes the
// receipt text before 2012.11.19; a confirmed print is counted.

#include <gtest/gtest.h>

#include <QPlainTextEdit>

#include "core/apphooks.h"
#include "core/dat.h"
#include "matrixinvoicefixture.h"
#include "platform/ui/dialogs.h"
#include "printing/ui/matrixfm.h"
#include "printing/ui/printpldfm.h"
#include "scripteddialogs.h"
#include "uitest.h"

namespace zerib::printing {
namespace {

// Here the print dialog's PrintDocument is run from end to end: it has the text built from the
// stored document, passes it to the matrix form and leaves the bytes in a file that stands for the
// device. Questions asked on the way go to scripted dialogs, so an answer must be queued before
// each print that asks for one. The stored print count is read back from the database.
class MatrixInvoicePrint : public test::MatrixInvoiceFixture {
  protected:
    MatrixInvoicePrint() {
        matrix.create();
        td.MatrixPort = device.string();
        td.MatrixPrinting = true;
        form.create();
        form.CopyCount = 1;
        goldenDocuments();
    }
    // The flag is cleared before the members and the base fixture are torn down.
    ~MatrixInvoicePrint() override { td.MatrixPrinting = false; }

    // at(0) throws when no such document exists, so a mistyped number cannot pass as a count of
    // zero.
    int storedPrintCount(const std::string& type, const std::string& number) {
        return std::stoi(column("SELECT NYOMTPELD FROM FORGFEJ WHERE TIPUS = '" + type +
                                "' AND BIZONYLAT = '" + number + "'")
                             .at(0));
    }

    std::filesystem::path device = dir.path() / "lpt1.prn";
    ui::Application& application = test::uiApplication();
    test::ScriptedDialogs dialogs;
    core::ChoiceAskerInstallation asker{
        [](const std::string& message, int kind, const core::TmsgButtons& buttons) {
            return ui::dialogs().askChoice(message, kind, buttons);
        }};
    Tmatrixfm matrix{td};
    // The dialog gets the same matrix form that the tests inspect.
    Tprintpldfm form{td, [this]() -> Tmatrixfm& { return matrix; }};
};

TEST_F(MatrixInvoicePrint, DocumentsReachThePrinterWithTheGoldenBytes) {
    struct Case {
        const char* type;
        const char* number;
        const char* golden;
    };
    const Case cases[] = {{"EBN", "E000201", "ebn_pages.prn"},
                          {"VBN", "R000301", "vbn_signed.prn"},
                          {"VBN", "R000302", "vbn_unsigned.prn"},
                          {"EBK", "K000501", "ebk_receipt.prn"}};
    for (const Case& c : cases) {
        // The count is compared with its earlier value, as the documents need not start from zero.
        // Answer 0 confirms the print.
        const int before = storedPrintCount(c.type, c.number);
        dialogs.choice(0);
        form.PrintDocument(c.type, c.number, false, 0);
        EXPECT_EQ(bytesOf(device), golden(c.golden)) << c.golden;
        EXPECT_EQ(storedPrintCount(c.type, c.number), before + 1) << c.number;
    }
    EXPECT_EQ(matrix.Memo2->toPlainText().toStdString(), "");
}

TEST_F(MatrixInvoicePrint, RetailInvoiceTakesTheInvoiceTextFromItsDateAndAPreviewPrintsNothing) {
    form.PrintDocument("EBK", "K000502", true, 0);
    EXPECT_FALSE(std::filesystem::exists(device));
    // This refers to the form's live text, which the next PrintDocument replaces, so it is used
    // only before that call.
    const std::vector<std::string>& lines = matrix.Text.ScreenLines;
    ASSERT_GT(lines.size(), 15u);
    EXPECT_NE(lines[14].find("Teljesítés"), std::string::npos) << lines[14];
    EXPECT_EQ(lines.back(), "EZ EGY KÉPERNYŐN MEGNÉZETT BIZONYLAT. ÁFA ELSZÁMOLÁSRA NEM ALKALMAS");

    form.PrintDocument("EBY", "Y000401", true, 0);
    EXPECT_NE(matrix.Text.ScreenLines[15].find("Fizetés módja: Készpénzes"), std::string::npos);
    EXPECT_EQ(matrix.Memo2->toPlainText().toStdString(), "Köszönjük a vásárlást!\n\nMinta Kft.");
    matrix.close();
}

}  // namespace
}  // namespace zerib::printing
