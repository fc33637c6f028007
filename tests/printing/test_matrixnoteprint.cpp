// Delivery notes and picking lists reach the dot-matrix printer (a file standing in for the
// device) through the print routine with the golden bytes, with the print dialog's choices;
// several reservations at once through the form; a confirmed print is counted.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPlainTextEdit>

#include "core/apphooks.h"
#include "core/dat.h"
#include "matrixnotefixture.h"
#include "platform/ui/dialogs.h"
#include "printing/ui/matrixfm.h"
#include "printing/ui/matrixnotefm.h"
#include "printing/ui/printpldfm.h"
#include "scripteddialogs.h"
#include "uitest.h"

namespace zerib::printing {
namespace {

// Drives the print from both ends: form.PrintDocument asks its question and builds and prints a
// note through the matrix form, while one test fills the matrix form directly. Either way the
// bytes land in the device file, which stands in for the port named in td. A test queues its
// dialog answer before it prints, then compares the file with a golden one, reads what is left in
// matrix.Text, or looks at the print count stored in FORGFEJ.
class MatrixNotePrint : public test::MatrixNoteFixture {
  protected:
    MatrixNotePrint() {
        matrix.create();
        td.MatrixPort = device.string();
        td.MatrixPrinting = true;
        form.create();
        form.CopyCount = 1;
        goldenNotes();
    }
    ~MatrixNotePrint() override { td.MatrixPrinting = false; }

    // Both arguments go into the SQL as they stand, so a caller doubles an apostrophe. Without a
    // matching row at(0) throws and the test fails there.
    int storedPrintCount(const std::string& type, const std::string& number) {
        return std::stoi(column("SELECT NYOMTPELD FROM FORGFEJ WHERE TIPUS = '" + type +
                                "' AND BIZONYLAT = '" + number + "'")
                             .at(0));
    }
    std::string printedText() { return bytesOf(device); }

    std::filesystem::path device = dir.path() / "lpt1.prn";
    // Members are built in this order, and Qt needs its application object before the widgets of
    // the two forms below.
    ui::Application& application = test::uiApplication();
    test::ScriptedDialogs dialogs;
    core::ChoiceAskerInstallation asker{
        [](const std::string& message, int kind, const core::TmsgButtons& buttons) {
            return ui::dialogs().askChoice(message, kind, buttons);
        }};
    Tmatrixfm matrix{td};
    // Hands out the fixture's own matrix form, so a test can inspect its text after printing. As
    // matrix is declared first, it outlives form.
    Tprintpldfm form{td, [this]() -> Tmatrixfm& { return matrix; }};
};

TEST_F(MatrixNotePrint, NotesAndListsReachThePrinterWithTheGoldenBytes) {
    struct Case {
        const char* type;
        const char* number;
        const char* golden;
    };
    const Case cases[] = {{"EBS", "S000101", "ebs_metro.prn"},
                          {"EBS", "S000103", "ebs_euro.prn"},
                          {"EBF", "F000201", "ebf_places.prn"}};
    for (const Case& c : cases) {
        const int before = storedPrintCount(c.type, c.number);
        dialogs.choice(0);
        form.PrintDocument(c.type, c.number, false, 0);
        // The whole file is compared on every pass, so a print must replace the earlier one, not
        // follow it.
        EXPECT_EQ(printedText(), noteGolden(c.golden)) << c.golden;
        EXPECT_EQ(storedPrintCount(c.type, c.number), before + 1) << c.number;
    }
    EXPECT_EQ(matrix.Memo2->toPlainText().toStdString(),
              "Átvette: ....................\n\nKiadta: .....................");
}

TEST_F(MatrixNotePrint, TheDialogsBoxesDecidePricesAndDiscounts) {
    struct Case {
        bool prices, discount;
        const char* headingEnd;
    };
    // The last case ticks the discount without the prices: the heading then stops after the
    // quantity, although ShowDiscount stays true.
    const Case cases[] = {{true, true, "Mennyiség    Listaár     Érték  Eng%"},
                          {true, false, "Mennyiség    Egységár    Érték"},
                          {false, true, "Mennyiség   "}};
    for (const Case& c : cases) {
        form.cb_ar->setChecked(c.prices);
        form.cb_eng->setChecked(c.discount);
        dialogs.choice(0);
        form.PrintDocument("EBS", "S000101", false, 0);
        EXPECT_FALSE(printedText().empty());
        std::string heading;
        // Keeps the last heading found. With none it stays empty, and the ends_with check below
        // fails.
        for (const std::string& line : matrix.Text.ScreenLines)
            if (line.find("Mennyiség") != std::string::npos) heading = line;
        EXPECT_TRUE(heading.ends_with(c.headingEnd)) << heading;
        EXPECT_EQ(matrix.Text.ShowPrices, c.prices);
        EXPECT_EQ(matrix.Text.ShowDiscount, c.discount);
    }
}

TEST_F(MatrixNotePrint, SeveralReservationsAndATransferPrintThroughTheForm) {
    BuildPickingListInto(matrix, td,
                         {{"EBF", "F000301", 1}, {"EBF", "F000302", 1}, {"EBF", "F000303", 1}},
                         false, {});
    // The lists were built straight into the form, so the markup is translated here by hand before
    // the print button is clicked.
    matrix.TranslateMarkup();
    matrix.NyomtatClick(matrix.Nyomtat);
    EXPECT_EQ(printedText(), noteGolden("ebf_three.prn"));
    // Three lists in one text have no single version to carry, hence -1.
    EXPECT_EQ(matrix.Text.DocVersion, -1);

    InstallMatrixNoteBuilders(matrix, td, {});
    matrix.PrintMatrixDocument("MR-", "M000401", 1, false, "2026.03.02");
    EXPECT_EQ(printedText(), noteGolden("mr_transfer.prn"));
}

TEST_F(MatrixNotePrint, AnApostropheInTheNumberStillSelectsItsDocument) {
    note({.type = "EBF", .number = "F'00902"}, {{.article = "B001",
                                                 .quantity = 7,
                                                 .netPrice = 750,
                                                 .inputPrice = 750,
                                                 .name = "Ragasztó"}});
    dialogs.choice(0);
    form.PrintDocument("EBF", "F'00902", false, 0);
    const std::string text = printedText();
    EXPECT_NE(text.find("F'00902 / 1"), std::string::npos);
    // The last letter is left out because it is UTF-8 here but a code page 852 byte in the file.
    EXPECT_NE(text.find("Ragaszt"), std::string::npos);
    // The count's own look-up quotes the number itself.
    EXPECT_EQ(storedPrintCount("EBF", "F''00902"), 2);
}

}  // namespace
}  // namespace zerib::printing
