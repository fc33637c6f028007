/*
 * Checks the life of forms: made and freed by the registry, shown, closed, run modally and kept on
 * top. Small local forms count their activations, fail on purpose or log their destruction, while
 * Tmintafm, bound to a two-row dataset, serves the tests of closing and modal results. A row in
 * entry makes that form refuse to close, so those tests move the dataset between Edit and Cancel
 * and watch the form. Modal tests queue their steps on a timer before the blocking call.
 */
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include <stdexcept>

#include "platform/db/memdataset.h"
#include "platform/ui/application.h"
#include "platform/ui/formregistry.h"
#include "sampleform.h"
#include "scripteddialogs.h"
#include "uitest.h"

using namespace zerib;
using zerib::test::ScriptedDialogs;
using zerib::test::Tmintafm;

namespace {

// Filled by the destructors of Tkisfm and Tnagyfm in the order they run. Other tests destroy such
// forms too, so a test that reads it must clear it first.
std::vector<std::string> freed;

class Tkisfm : public ui::Form {
  public:
    Tkisfm() : ui::Form("kisfm") {}
    ~Tkisfm() override { freed.push_back("kisfm"); }
};

class Tnagyfm : public ui::Form {
  public:
    Tnagyfm() : ui::Form("nagyfm") {}
    ~Tnagyfm() override { freed.push_back("nagyfm"); }
    int activations = 0;

  protected:
    void FormActivate() override { ++activations; }
};

class Thibasfm : public ui::Form {
  public:
    Thibasfm() : ui::Form("hibasfm") {}
    // Static because the form whose creation fails is thrown away; the count has to outlive it for
    // the second attempt to succeed.
    static inline int attempts = 0;

  protected:
    void FormCreate() override {
        if (++attempts == 1) throw std::runtime_error("Nem nyitható meg a tábla");
    }
};

class FormTest : public ::testing::Test {
  protected:
    void SetUp() override { test::bindSites(form, rows, {{"01", "Központ"}, {"02", "Győr"}}); }

    ui::Application& app = test::uiApplication();
    db::MemDataset rows{"q_telep"};
    Tmintafm form;
};

TEST(FormRegistry, FormsAreMadeOnceOnFirstUseFoundByNameAndFreedLastMadeFirst) {
    test::uiApplication();
    freed.clear();
    {
        // The inner block ends the registry's life, so the order of freeing can be read after it.
        ui::FormRegistry registry;
        // find() only looks and makes nothing; get() makes the form on its first call.
        EXPECT_EQ(registry.find<Tnagyfm>(), nullptr);
        Tkisfm& kis = registry.get<Tkisfm>();
        Tnagyfm& nagy = registry.get<Tnagyfm>();
        EXPECT_EQ(&registry.get<Tkisfm>(), &kis);
        EXPECT_EQ(registry.find<Tnagyfm>(), &nagy);
        // The lookup by name ignores case: the form calls itself "nagyfm".
        EXPECT_EQ(registry.findByName("NAGYFM"), &nagy);
        EXPECT_EQ(registry.findByName("masikfm"), nullptr);
        EXPECT_EQ(registry.forms(), (std::vector<ui::Form*>{&kis, &nagy}));
    }
    EXPECT_EQ(freed, (std::vector<std::string>{"nagyfm", "kisfm"}));
}

TEST(FormRegistry, AFormWhoseCreateFailsIsNotKeptAndTheNextUseTriesAgain) {
    test::uiApplication();
    ui::FormRegistry registry;
    Thibasfm::attempts = 0;
    // FormCreate runs inside get(), and its exception reaches the caller. Attempt 1 throws,
    // attempt 2 passes, hence the count of 2 below.
    EXPECT_THROW(registry.get<Thibasfm>(), std::runtime_error);
    EXPECT_EQ(registry.find<Thibasfm>(), nullptr);
    EXPECT_NO_THROW(registry.get<Thibasfm>());
    EXPECT_EQ(Thibasfm::attempts, 2);
}

TEST(FormRegistry, TheSessionsFormsLiveInTheApplicationObject) {
    // Both ways lead to one registry, so the second get() returns the same form and does not run
    // its creation again.
    Tmintafm& minta = test::uiApplication().forms().get<Tmintafm>();
    EXPECT_EQ(&ui::forms().get<Tmintafm>(), &minta);
    EXPECT_EQ(minta.createCount, 1);
}

TEST_F(FormTest, EveryShowingRunsFormShowAndActivationRunsFormActivate) {
    form.showNonModal();
    form.hide();
    form.showNonModal();
    EXPECT_EQ(form.showCount, 2);
    EXPECT_EQ(form.createCount, 1);

    Tnagyfm other;
    test::showActive(&other);
    // At least one, not exactly one: activation comes from the window system and may happen more
    // than once.
    EXPECT_GE(other.activations, 1);
}

TEST_F(FormTest, CloseIsRefusedWhileARowIsInEntry) {
    ScriptedDialogs dialogs;
    // Queues the one message the refused close shows. The second close, after Cancel, must show
    // none, as an unscripted dialog fails the test.
    dialogs.message(Tmintafm::EntryInProgressText);
    form.showNonModal();
    rows.Edit();
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(form.isVisible());
    rows.Cancel();
    EXPECT_TRUE(form.close());
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.log.back(), "FormClose");
}

TEST_F(FormTest, AModalFormReturnsItsResultAndARefusedCloseKeepsItOpen) {
    ScriptedDialogs dialogs;
    dialogs.message(Tmintafm::EntryInProgressText);
    // showModal() blocks, so the steps are queued first and run inside its event loop.
    QTimer::singleShot(0, &form, [&] {
        rows.Edit();
        form.setModalResult(ui::ModalResult::Ok);  // refused: the row is in entry
        EXPECT_TRUE(form.isVisible());
        // A refused close also takes the result back to None; otherwise the form would stay open
        // with an answer already set.
        EXPECT_EQ(form.modalResult(), ui::ModalResult::None);
        rows.Cancel();
        form.setModalResult(ui::ModalResult::Ok);
    });
    EXPECT_EQ(form.showModal(), ui::ModalResult::Ok);
    EXPECT_FALSE(form.isVisible());

    // Closed in any other way (here by its back button) it answers Cancel.
    QTimer::singleShot(0, &form, [&] { form.b_vissza->click(); });
    // The earlier Ok does not linger: a second showing of the same form starts without a result.
    EXPECT_EQ(form.showModal(), ui::ModalResult::Cancel);
    EXPECT_FALSE(form.isShownModal());
}

TEST_F(FormTest, EscClicksTheBackButton) {
    test::showActive(&form);
    form.e_kod->setFocus();
    QTest::keyClick(form.e_kod, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.log.back(), "FormClose");
}

TEST_F(FormTest, StayOnTopSwitchesAtRunTimeAndTheFormStaysShown) {
    form.showNonModal();
    Tkisfm small;
    small.resize(200, 100);
    small.showNonModal();
    small.centreOn(form);
    EXPECT_EQ(small.frameGeometry().center(), form.frameGeometry().center());
    // Qt hides a window when its flags change, so visibility is checked after each switch.
    form.setStayOnTop(true);
    EXPECT_TRUE(form.stayOnTop());
    EXPECT_TRUE(form.isVisible());
    form.setStayOnTop(false);
    EXPECT_FALSE(form.stayOnTop());
    EXPECT_TRUE(form.isVisible());
}

TEST_F(FormTest, APictureOfTheFormCanBeSaved) {
    form.setCaption("Telephelyek");
    form.BuildPanel({{"Telephely kódja", "KOD", "?", "SZ_THELY.NEV,KOD=KOD", 2},
                     {"Telephely neve", "NEV", "", "", 30},
                     {"Megjegyzés", "MEGJ", "I/N", "", 1}});
    form.showNonModal();
    const auto file = test::saveImage(&form, "mintafm");
    // file_size throws when there is no such file, so a picture never written fails the test just
    // as an empty one does.
    EXPECT_TRUE(std::filesystem::file_size(file) > 0);
}

}  // namespace
