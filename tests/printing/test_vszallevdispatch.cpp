// The print routine sends customer delivery notes to their layout: a printed copy into a PDF
// file, and a confirmed dot-matrix print counted once, both on every stored version.

#include <gtest/gtest.h>

#include <QPrinter>

#include "core/apphooks.h"
#include "core/dat.h"
#include "core/usermessage.h"
#include "layoutfixture.h"
#include "pdftext.h"
#include "platform/report/reportprinter.h"
#include "platform/ui/dialogs.h"
#include "printing/ui/matrixfm.h"
#include "printing/ui/printingregistration.h"
#include "printing/ui/printpldfm.h"
#include "printing/ui/qr_vszallev.h"
#include "scripteddialogs.h"

namespace zerib::printing {
namespace {

// Drives PrintDocument from the print form down to the printed output and the stored print counts.
// The constructor wires a dot-matrix form with a counting builder, registers the printing layouts
// in the form, and stores note S000071 in two versions with different articles, so the printed
// text shows which version was used. One test takes the layout path into a PDF; the other sets
// td.MatrixPrinting and answers the questions from a script. Both ask for version 2 and expect the
// counter of both versions to rise by one.
class DeliveryNoteDispatch : public test::LayoutFixture {
  protected:
    DeliveryNoteDispatch() {
        matrix.create();
        td.MatrixPort = (dir / "lpt1.prn").string();
        matrix.Builders[MatrixBuilder::DeliveryNote] = [this](Tmatrixfm& f) {
            ++matrixRuns;
            f.Text.ScreenLines = {"SZALLITOLEVEL " + f.Text.DocNumber};
        };
        form.create();
        InstallDocumentPrinting(form);
        // Two stored versions, neither printed yet.
        for (int version = 1; version <= 2; ++version)
            test::insertDocument(
                td, {.type = "EBS", .number = "S000071", .version = version, .printCount = 0},
                {{.article = version == 1 ? "K001" : "A001", .quantity = 2, .netPrice = 100}});
    }

    test::ScriptedDialogs dialogs;
    // Questions asked through core reach ui::dialogs(), where the scripted answers wait. Declared
    // after dialogs, so it is destroyed before them.
    core::ChoiceAskerInstallation asker{
        [](const std::string& message, int kind, const core::TmsgButtons& buttons) {
            return ui::dialogs().askChoice(message, kind, buttons);
        }};
    Tmatrixfm matrix{td};
    // The form fetches the dot-matrix form through this function when it needs it, so matrix is
    // declared first and outlives the form.
    Tprintpldfm form{td, [this]() -> Tmatrixfm& { return matrix; }};
    int matrixRuns = 0;
};

TEST_F(DeliveryNoteDispatch, PrintsTheVersionThroughItsLayoutAndCountsEveryVersion) {
    auto* layout =
        dynamic_cast<Tqrvszallev*>(form.dispatcher().layouts().layout(Tqrvszallev::ClassName));
    ASSERT_NE(layout, nullptr);
    const std::filesystem::path pdf = dir / "dispatch.pdf";
    // The output goes to a file only because this is the same layout object that PrintDocument
    // then uses.
    QPrinter& printer = layout->printer().printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    form.CopyCount = 1;
    form.PrintDocument("EBS", "S000071", false, 2);
    const std::string text = test::squeezed(test::pdfText(pdf));
    EXPECT_NE(text.find("SZÁLLÍTÓLEVÉL"), std::string::npos) << text;
    EXPECT_NE(text.find("A001"), std::string::npos) << text;
    EXPECT_EQ(text.find("K001"), std::string::npos) << text;
    EXPECT_EQ(layout->DocVersion, 2);
    EXPECT_TRUE(layout->ShowPrices);
    EXPECT_EQ(printCounts("EBS", "S000071"), (std::vector<int>{1, 1}));
}

TEST_F(DeliveryNoteDispatch, ConfirmedDotMatrixPrintCountsOnce) {
    td.MatrixPrinting = true;
    // One answer for each expected question, in order; the second answers whether the print
    // succeeded.
    dialogs.choice(1).choice(0);
    form.CopyCount = 1;
    form.PrintDocument("EBS", "S000071", false, 2);
    td.MatrixPrinting = false;
    // Two builder runs, yet the counters below rise by one.
    EXPECT_EQ(matrixRuns, 2);
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[1].text, "Sikeres volt a nyomtatás?");
    EXPECT_EQ(printCounts("EBS", "S000071"), (std::vector<int>{1, 1}));
}

}  // namespace
}  // namespace zerib::printing
