#include <gtest/gtest.h>

#include <QTimer>

#include <string>
#include <tuple>
#include <vector>

#include "platform/db/errors.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"
#include "scripteddialogs.h"
#include "uitest.h"

// Terminating is for good, so these run in a test binary of their own.

using namespace zerib;

namespace {

class TprobaZaro : public ui::Form {
  public:
    TprobaZaro() : ui::Form("probafm") {}
    int shows = 0;

  protected:
    void FormShow() override { ++shows; }
};

TEST(Terminate, TheModalFormShowingClosesAsCancelledAndLaterDialogsDoNotShow) {
    ui::Application& app = test::uiApplication();
    TprobaZaro form;
    bool asked = false;
    QTimer::singleShot(0, &form, [&] {
        // A question is open over the modal form when the end comes: it closes without an
        // answer, and its first button ("Igen", the one that deletes) is not taken for one.
        QTimer::singleShot(0, &form, [&] { app.terminate(); });
        EXPECT_THROW(ui::dialogs().askChoice("Törli a tételt?", 0, {"Igen", "Nem"}), SilentAbort);
        asked = true;
    });
    EXPECT_EQ(form.showModal(), ui::ModalResult::Cancel);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(app.terminated());
    EXPECT_EQ(form.shows, 1);

    // The code after the request still runs to its end; nothing modal shows any more.
    EXPECT_EQ(form.showModal(), ui::ModalResult::Cancel);
    EXPECT_EQ(form.shows, 1);
    test::ScriptedDialogs dialogs;  // nothing scripted: any dialog shown would fail the test
    ui::dialogs().showMessage("Kilépés");
    EXPECT_FALSE(ui::dialogs().confirm("Biztosan kilép?"));
    EXPECT_THROW(ui::dialogs().askChoice("Mentsük?", 0, {"Igen", "Nem"}), SilentAbort);
    EXPECT_FALSE(ui::dialogs().pickDate("2024.01.31"));
    EXPECT_TRUE(dialogs.shown().empty());
    EXPECT_EQ(app.run(), 0);
}

// A run with no one at the screen answers every dialog at once, also after the end, and keeps
// a record of each.
TEST(Terminate, AnUnattendedRunRecordsEveryDialogAndAnswersWithoutWaiting) {
    ui::Application& app = test::uiApplication();
    app.terminate();
    std::vector<ui::UnattendedDialogs::Record> records;
    ui::UnattendedDialogs unattended(
        [&](const ui::UnattendedDialogs::Record& r) { records.push_back(r); });
    ui::DialogServiceInstallation installed(unattended);

    ui::dialogs().showError("A program indítása nem sikerült.");
    ui::dialogs().showMessage("UPDATES.SQL : Hibás SQL utasítás:\rEZ NEM SQL");
    EXPECT_FALSE(ui::dialogs().confirm("Felülírja?"));
    // Which button would be safe is not known: the action stops.
    EXPECT_THROW(ui::dialogs().askChoice("Töröljük?", 0, {}), SilentAbort);
    EXPECT_FALSE(ui::dialogs().pickDate("2024.01.31"));
    ui::FileDialogOptions priceList;
    priceList.title = "Árlista";
    EXPECT_FALSE(ui::dialogs().openFile(priceList));

    const std::vector<std::tuple<std::string, std::string, std::string>> expected = {
        {"Hiba", "A program indítása nem sikerült.", "OK"},
        {"Üzenet", "UPDATES.SQL : Hibás SQL utasítás:\rEZ NEM SQL", "OK"},
        {"Kérdés", "Felülírja?", "Nem"},
        {"Kérdés", "Töröljük?\r(Igen, Nem)", "Nincs válasz: a művelet megszakadt."},
        {"Párbeszéd", "Dátum kiválasztása: 2024.01.31", "Mégse"},
        {"Párbeszéd", "Fájl megnyitása: Árlista", "Mégse"},
    };
    ASSERT_EQ(records.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(std::tie(records[i].box, records[i].text, records[i].answer), expected[i]) << i;
}

}  // namespace
