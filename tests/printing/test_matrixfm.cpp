// The dot-matrix form offscreen: a document built, printed to a file standing in for the
// device from the menu, the print button and the label path, saved through the dialog, and a
// device that cannot be written.

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>

#include "core/apphooks.h"
#include "core/dat.h"
#include "datfixture.h"
#include "matrixsample.h"
#include "platform/ui/application.h"
#include "platform/ui/qtext.h"
#include "printing/ui/matrixfm.h"
#include "scripteddialogs.h"
#include "tempdir.h"
#include "uitest.h"

namespace zerib::printing {
namespace {

namespace fs = std::filesystem;

// Each test drives one form whose output device is a plain file in a temporary directory. The two
// builders are stubs that note their name in built and hand over the same sample lines, so a test
// can see which was chosen and still compare the bytes with golden files. Tests that set
// ScreenLines themselves skip the builder step and call TranslateMarkup before they print.
// Failures raised in menu and button handlers end up in reports, while direct calls throw to the
// test.
class MatrixForm : public test::TdFixture {
  protected:
    MatrixForm() {
        // As in the program: a failure in a handler reaches the error handler, here the
        // fixture's recorder.
        application.setExceptionHandler(
            [](std::exception_ptr error) { core::ReportException(nullptr, error); });
        form.create();
        device = dir / "lpt1.prn";
        td.MatrixPort = device.string();
        form.Builders[MatrixBuilder::Invoice] = [this](Tmatrixfm& f) {
            built.push_back("invoice");
            f.Text.ScreenLines = test::kMatrixSample;
        };
        form.Builders[MatrixBuilder::Receipt] = [this](Tmatrixfm& f) {
            built.push_back("receipt");
            f.Text.ScreenLines = test::kMatrixSample;
        };
    }

    // EXPECT and not ASSERT, because an ASSERT macro returns without a value and cannot stand in a
    // function that has a result. A wrong object name is therefore reported by name, and the
    // caller gets a null pointer.
    template <class T>
    T* control(const char* name) {
        T* found = form.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    test::TempDir dir;
    fs::path device;
    // The application object comes before the first widget.
    ui::Application& application = test::uiApplication();
    Tmatrixfm form{td};
    std::vector<std::string> built;
};

TEST_F(MatrixForm, DocumentPrintsAtOnceWithTheGoldenBytes) {
    // Tab and form feed box start in the opposite state, so the checks below prove that the print
    // itself goes back to tab 0 and ticks the box.
    control<QTabWidget>("paco")->setCurrentIndex(1);
    form.cb_lapdob->setChecked(false);
    form.PrintMatrixDocument("EBN", "24A0000123", 1, false, "2024.05.06");
    EXPECT_EQ(test::fileBytes(device), test::matrixGolden("menu.prn"));
    EXPECT_TRUE(form.cb_lapdob->isChecked());
    EXPECT_EQ(control<QTabWidget>("paco")->currentIndex(), 0);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.Text.DocVersion, 1);
    // The screen shows the code where the word was typed.
    EXPECT_EQ(control<QPlainTextEdit>("Memo_view")->toPlainText().split('\n').at(2),
              ui::qs("\x0f\x1b\x45 x"));
    EXPECT_EQ(control<QPlainTextEdit>("Memo_print")->toPlainText().split('\n').at(1),
              ui::qs("┌─┬─┐ │ └─┴─┘"));
}

TEST_F(MatrixForm, BuilderByDateAndNothingForATypeWithout) {
    // Neighbouring days pin the limit: on 2012.11.18 an EBK document still goes to the Receipt
    // builder, on 2012.11.19 to the Invoice builder.
    form.PrintMatrixDocument("EBK", "1", 1, true, "2012.11.18");
    EXPECT_TRUE(form.isVisible());
    form.PrintMatrixDocument("EBK", "1", 1, true, "2012.11.19");
    EXPECT_EQ(built, (std::vector<std::string>{"receipt", "invoice"}));
    form.close();
    for (const char* type : {"EBS", "EBE"}) form.PrintMatrixDocument(type, "1", 1, false, "");
    EXPECT_EQ(built.size(), 2u);
    EXPECT_FALSE(fs::exists(device));  // previews and types without a builder print nothing
}

TEST_F(MatrixForm, MenuButtonAndLabelPrints) {
    form.Text.ScreenLines = test::kMatrixSample;
    form.TranslateMarkup();
    struct Case {
        const char* how;
        bool formFeed;
        std::function<void()> print;
        const char* golden;
    };
    // The label case passes the check box itself as the sender. The box is unticked as in the case
    // before, yet the golden file differs, so the sender decides.
    const Case cases[] = {
        {"menu", true, [&] { control<QAction>("Nyomtat")->trigger(); }, "menu.prn"},
        {"button", true, [&] { control<QToolButton>("sb_print")->click(); }, "menu.prn"},
        {"menu unticked", false, [&] { control<QAction>("Nyomtat")->trigger(); }, "noformfeed.prn"},
        {"labels", false, [&] { form.NyomtatClick(form.cb_lapdob); }, "labels.prn"},
    };
    // All cases write the same file and compare it whole, so a print that appended to the earlier
    // one would fail from the second case on.
    for (const Case& c : cases) {
        form.cb_lapdob->setChecked(c.formFeed);
        c.print();
        EXPECT_EQ(test::fileBytes(device), test::matrixGolden(c.golden)) << c.how;
    }
    EXPECT_TRUE(reports.empty());
}

TEST_F(MatrixForm, DeviceThatCannotBeWrittenReportsAndWritesNothing) {
    // The directory "nincs" is not created, so the file cannot be opened.
    const fs::path missing = dir / "nincs" / "lpt1.prn";
    td.MatrixPort = missing.string();
    form.Text.ScreenLines = test::kMatrixSample;
    form.TranslateMarkup();
    control<QAction>("Nyomtat")->trigger();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(fs::exists(missing));
    // Without a handler in between, the same failure reaches the caller as an exception and adds
    // no report to check.
    EXPECT_THROW(form.PrintMatrixDocument("EBN", "1", 1, false, "2024.01.01"), std::exception);
    EXPECT_FALSE(fs::exists(missing));
}

TEST_F(MatrixForm, SaveProposesTheNameAndWritesTheActiveTab) {
    form.PrintMatrixDocument("EBN", "0001234", 1, true, "2024.05.06");
    // The answers are used up in the order of the three saves; nullopt is a dialog closed without
    // a file.
    test::ScriptedDialogs dialogs;
    dialogs.saveFile((dir / "kepernyo.txt").string());
    dialogs.saveFile((dir / "nyomtato.txt").string());
    dialogs.saveFile(std::nullopt);
    control<QAction>("Tarol")->trigger();
    control<QTabWidget>("paco")->setCurrentIndex(1);
    control<QToolButton>("sb_save")->click();
    // The proposed name is put together at the moment of saving from type, number and version:
    // EBF, the number 0001234 kept from the preview, and -1.
    form.Text.DocTypeCode = "EBF";
    form.Text.DocVersion = -1;
    form.TarolClick();
    ASSERT_EQ(dialogs.shown().size(), 3u);
    EXPECT_EQ(dialogs.shown()[0].file.fileName, "EBN_0001234_1.TXT");
    EXPECT_EQ(dialogs.shown()[0].file.defaultExtension, "TXT");
    EXPECT_EQ(dialogs.shown()[2].file.fileName, "EBF_0001234_-1.TXT");
    EXPECT_EQ(test::fileBytes(dir / "kepernyo.txt"), test::matrixGolden("screen.txt"));
    EXPECT_EQ(test::fileBytes(dir / "nyomtato.txt"), test::matrixGolden("noformfeed.prn"));
    control<QAction>("Vissza")->trigger();
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
}  // namespace zerib::printing
