/*
 * Checks how scripted dialogs stand in for real ones: a test queues answers on a ScriptedDialogs
 * object, the code asks through ui::dialogs(), and the object hands back the queued answer and
 * records what was shown. The answers must be queued before the code asks. One test runs this
 * through a form's store button, the rest call ui::dialogs() directly. The failure cases use
 * gtest's own failure catcher, as there a failing check is the expected result.
 */
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "platform/db/memdataset.h"
#include "platform/ui/dialogs.h"
#include "sampleform.h"
#include "scripteddialogs.h"
#include "uitest.h"

using namespace zerib;
using zerib::test::ScriptedDialogs;
using zerib::test::Tmintafm;

namespace {

class QuestionTest : public ::testing::Test {
  protected:
    void SetUp() override { test::bindSites(form, rows, {{"01", "Központ"}}); }

    // Members are constructed in this order: the application must exist before the form, since Qt
    // allows no widget without one. The form comes after the rows it is bound to and so is
    // destroyed before them.
    ui::Application& app = test::uiApplication();
    db::MemDataset rows{"q_telep"};
    Tmintafm form;
};

TEST_F(QuestionTest, TheAnswerOfTheQuestionSteersTheActionInItsMiddle) {
    struct Case {
        int answer;
        db::DatasetState after;
        const char* name;
    };
    const Case cases[] = {
        {0, db::DatasetState::Browse, "Győr"},
        {1, db::DatasetState::Browse, "Központ"},
        // "Mégsem" stops the action silently: the row stays in entry.
        {2, db::DatasetState::Edit, "Győr"},
    };
    for (const Case& c : cases) {
        // Every case starts from a stored "Központ", whatever the case before left: answer 0
        // stores "Győr" and answer 2 leaves the row in entry.
        rows.Cancel();
        rows.Edit();
        rows.FieldByName("NEV").SetAsString("Központ");
        rows.Post();
        // Made anew in each turn, so shown() holds just this case's question and the size of 1
        // below holds every time.
        ScriptedDialogs dialogs;
        dialogs.choice(c.answer);
        rows.Edit();
        rows.FieldByName("NEV").SetAsString("Győr");
        form.b_tarol->click();
        EXPECT_EQ(rows.State(), c.after) << c.answer;
        EXPECT_EQ(rows.FieldByName("NEV").AsString(), c.name) << c.answer;
        ASSERT_EQ(dialogs.shown().size(), 1u);
        EXPECT_EQ(dialogs.shown()[0].text, "Tárolja a tételt?");
        EXPECT_EQ(dialogs.shown()[0].buttons, (std::vector<std::string>{"Igen", "Nem", "Mégsem"}));
    }
}

TEST(ScriptedDialogsTest, AQuestionWithoutButtonsOffersYesAndNo) {
    test::uiApplication();
    ScriptedDialogs dialogs;
    dialogs.choice(1);
    EXPECT_EQ(ui::dialogs().askChoice("Folytatja?", 1, {}), 1);
    EXPECT_EQ(dialogs.shown()[0].buttons, (std::vector<std::string>{"Igen", "Nem"}));
    EXPECT_EQ(dialogs.shown()[0].choiceKind, 1);
}

TEST(ScriptedDialogsTest, AnUnexpectedOrMismatchedDialogFailsTheTest) {
    test::uiApplication();
    // The macro wants exactly one non-fatal failure containing the given text. The inner braces
    // end the life of the ScriptedDialogs object inside the macro, so what it reports at its end
    // is caught too.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs dialogs;
            ui::dialogs().showMessage("Nincs Excel a gépre telepítve.");
        },
        "Unexpected message box: \"Nincs Excel a gépre telepítve.\"");
    // One failure in total also means that the mismatched call still answers 0 and that the queued
    // confirmation is not reported a second time as never shown.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs dialogs;
            dialogs.confirm(true);
            EXPECT_EQ(ui::dialogs().askChoice("Ügyfélnek?", 0, {"Ügyfélnek", "Saját cégnek"}), 0);
        },
        "Expected a yes/no confirmation, the code showed a question dialog");
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs dialogs;
            dialogs.saveFile("/tmp/a.xml");
        },
        "The scripted save dialog was never shown");
}

TEST(ScriptedDialogsTest, FileDialogsShowTheFormsOptionsAndReturnTheChoice) {
    test::uiApplication();
    ScriptedDialogs dialogs;
    // The nullopt stands for a user who cancels: openFile below then returns no value.
    dialogs.saveFile("/tmp/EKAER.XML", 1).openFile(std::nullopt);
    ui::FileDialogOptions save;
    save.title = "Tárolás szövegfájlba";
    save.filter = "Szöveges állomány |*.RTF";
    save.defaultExtension = "RTF";
    save.overwritePrompt = true;
    const auto chosen = ui::dialogs().saveFile(save);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->path, "/tmp/EKAER.XML");
    EXPECT_FALSE(ui::dialogs().openFile({}));
    EXPECT_EQ(dialogs.shown()[0].file.filter, "Szöveges állomány |*.RTF");
    EXPECT_TRUE(dialogs.shown()[0].file.overwritePrompt);
    // For file dialogs the recorded text is the title, so the open dialog with default options
    // leaves an empty entry.
    EXPECT_EQ(dialogs.texts(), (std::vector<std::string>{"Tárolás szövegfájlba", ""}));
}

}  // namespace
