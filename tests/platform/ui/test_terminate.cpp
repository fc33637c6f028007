#include <gtest/gtest.h>

#include <QTimer>

#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"
#include "scripteddialogs.h"
#include "uitest.h"

// Terminating is for good, so these run in a test binary of their own.

using namespace zerib;

namespace {

class Tproba : public ui::Form {
  public:
    Tproba() : ui::Form("probafm") {}
    int shows = 0;

  protected:
    void FormShow() override { ++shows; }
};

TEST(Terminate, TheModalFormShowingClosesAsCancelledAndLaterDialogsDoNotShow) {
    ui::Application& app = test::uiApplication();
    Tproba form;
    QTimer::singleShot(0, &form, [&] { app.terminate(); });
    EXPECT_EQ(form.showModal(), ui::ModalResult::Cancel);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(app.terminated());
    EXPECT_EQ(form.shows, 1);

    // The code after the request still runs to its end; nothing modal shows any more.
    EXPECT_EQ(form.showModal(), ui::ModalResult::Cancel);
    EXPECT_EQ(form.shows, 1);
    test::ScriptedDialogs dialogs;  // nothing scripted: any dialog shown would fail the test
    ui::dialogs().showMessage("Kilépés");
    EXPECT_FALSE(ui::dialogs().confirm("Biztosan kilép?"));
    EXPECT_EQ(ui::dialogs().askChoice("Mentsük?", 0, {"Igen", "Nem"}), 0);
    EXPECT_FALSE(ui::dialogs().pickDate("2024.01.31"));
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(app.run(), 0);
}

}  // namespace
