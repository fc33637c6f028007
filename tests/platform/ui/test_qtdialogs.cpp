/*
 * Checks the real Qt dialogs behind ui::dialogs() by letting a queued callback play the user. Each
 * test first calls whenShown, then the blocking dialog function; the callback runs in that
 * dialog's event loop, inspects the box and presses, rejects or accepts. The answer then comes
 * back through the blocked call and is compared. This order matters, since nothing could act once
 * the call has blocked.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTimer>

#include <functional>

#include "platform/ui/qtdialogs.h"
#include "platform/ui/qtext.h"
#include "tempdir.h"
#include "uitest.h"

using namespace zerib;

namespace {

// The program's own dialogs, answered by a "user" who acts once the dialog is up.
class QtDialogsTest : public ::testing::Test {
  protected:
    void SetUp() override { test::uiApplication(); }

    template <class Dialog>
    void whenShown(std::function<void(Dialog*)> act) {
        // The zero timer fires when an event loop runs, which here is the dialog's own. The action
        // is captured by copy because whenShown has returned by then.
        QTimer::singleShot(0, [act] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            act(dialog);
        });
    }
    // Compares the full button text, ampersand included, so callers pass "&Igen" and not "Igen".
    static void press(QMessageBox* box, const QString& caption) {
        for (QAbstractButton* b : box->buttons())
            if (b->text() == caption) return b->click();
        ADD_FAILURE() << "no button " << caption.toStdString();
    }

    // The installation refers to the service, so the service is declared first and outlives it.
    ui::QtDialogService service;
    ui::DialogServiceInstallation installed{service};
};

TEST_F(QtDialogsTest, TheQuestionAnswersTheIndexOfTheButtonAndZeroWhenClosed) {
    whenShown<QMessageBox>([](QMessageBox* box) {
        EXPECT_EQ(box->text(), QStringLiteral("Kinek szól a számla?"));
        press(box, QStringLiteral("&Saját cégnek"));
    });
    EXPECT_EQ(ui::dialogs().askChoice("Kinek szól a számla?", 0, {"Ügyfélnek", "Saját cégnek"}), 1);
    whenShown<QMessageBox>([](QMessageBox* box) { box->reject(); });
    // Closing the box gives 0, the same as pressing the first button, here "Nem". A caller cannot
    // tell the two apart.
    EXPECT_EQ(ui::dialogs().askChoice("Folytatja?", 0, {"Nem", "Igen"}), 0);
}

TEST_F(QtDialogsTest, TheConfirmationIsYesOnlyForItsYesButton) {
    whenShown<QMessageBox>([](QMessageBox* box) { press(box, QStringLiteral("&Igen")); });
    EXPECT_TRUE(ui::dialogs().confirm("Törli a tételt?"));
    whenShown<QMessageBox>([](QMessageBox* box) { box->reject(); });
    EXPECT_FALSE(ui::dialogs().confirm("Törli a tételt?"));
}

TEST_F(QtDialogsTest, TheSaveDialogAddsTheDefaultExtensionAndTellsTheFilterLine) {
    test::TempDir dir;
    ui::FileDialogOptions options;
    options.title = "Tárolás szövegfájlba";
    options.filter = "Szöveg fájl |*.TXT|Szöveg fájl Excelhez|*.CSV";
    // Counts from 1 over the description and pattern pairs: 2 is the "*.CSV" line, as the selected
    // filter below confirms.
    options.filterIndex = 2;
    options.defaultExtension = "CSV";
    options.initialFolder = dir.path().string();
    whenShown<QFileDialog>([](QFileDialog* d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Tárolás szövegfájlba"));
        EXPECT_EQ(d->selectedNameFilter(), QStringLiteral("Szöveg fájl Excelhez (*.CSV *.csv)"));
        d->selectFile(QStringLiteral("lista"));
        // accept() is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(d, "accept");
    });
    const auto chosen = ui::dialogs().saveFile(options);
    ASSERT_TRUE(chosen);
    // "lista" was chosen without an extension, so the default "CSV" is added.
    EXPECT_EQ(chosen->path, (dir / "lista.CSV").string());
    EXPECT_EQ(chosen->filterIndex, 2);
}

}  // namespace
