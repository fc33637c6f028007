/*
 * Checks where an exception ends up when a click handler or a queued event throws, and how a long
 * loop lets waiting events run. Tests that need the error texts call recordErrors first, which
 * puts a recording handler on the shared application object; the error box test instead relies on
 * none being set. TearDown takes the handler off again between tests.
 */
#include <gtest/gtest.h>

#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <stdexcept>

#include "platform/db/errors.h"
#include "platform/ui/application.h"
#include "platform/ui/events.h"
#include "platform/ui/progress.h"
#include "scripteddialogs.h"
#include "uitest.h"

using namespace zerib;
using zerib::test::ScriptedDialogs;

namespace {

class ApplicationTest : public ::testing::Test {
  protected:
    void SetUp() override { app = &test::uiApplication(); }
    // The recording handler captures this, so it has to go before the fixture is destroyed.
    void TearDown() override { app->setExceptionHandler({}); }

    // Installs a handler that keeps the texts of what it receives.
    std::vector<std::string>& recordErrors() {
        // An exception_ptr shows nothing of its content, so it is rethrown here to reach what().
        app->setExceptionHandler([this](std::exception_ptr e) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& x) {
                reported.push_back(x.what());
            }
        });
        return reported;
    }

    ui::Application* app = nullptr;
    std::vector<std::string> reported;
};

TEST_F(ApplicationTest, FailuresOfHandlersReachTheApplicationsHandlerButASilentAbortDoesNot) {
    recordErrors();
    QPushButton button;
    struct Case {
        std::function<void()> action;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {[] { throw std::runtime_error("Nem sikerült a tárolás"); }, {"Nem sikerült a tárolás"}},
        {[] { throw db::DatabaseError("Ismeretlen mező: KOD"); }, {"Ismeretlen mező: KOD"}},
        {[] { throw SilentAbort(); }, {}},
        {[] {}, {}},
    };
    for (const Case& c : cases) {
        // The same button gets a new handler in each pass; one text per case also shows that the
        // earlier handler is gone.
        reported.clear();
        ui::onClick(&button, [&](QObject*) { c.action(); });
        button.click();
        EXPECT_EQ(reported, c.expected);
    }
}

TEST_F(ApplicationTest, AnExceptionEscapingAnUnguardedEventIsCaughtAtTheLastNet) {
    recordErrors();
    // Zero timers fire only once events are processed, so both throws come out of processMessages
    // below.
    QTimer::singleShot(0, app, [] { throw std::runtime_error("Elszabadult hiba"); });
    QTimer::singleShot(0, app, [] { throw SilentAbort(); });
    ui::Application::processMessages();
    EXPECT_EQ(reported, std::vector<std::string>{"Elszabadult hiba"});
}

TEST_F(ApplicationTest, WithoutAHandlerTheErrorIsShownInAnErrorBox) {
    ScriptedDialogs dialogs;
    dialogs.error("Nem sikerült a tárolás");
    QPushButton button;
    ui::onClick(&button, [](QObject*) { throw std::runtime_error("Nem sikerült a tárolás"); });
    button.click();
    EXPECT_TRUE(dialogs.finished());
}

TEST_F(ApplicationTest, LongLoopsMoveTheBarAndLetPendingEventsRunEveryFewSteps) {
    QProgressBar bar;
    int ran = 0;
    ui::LoopProgress progress(&bar, 25, 10);
    QMetaObject::invokeMethod(
        &bar, [&] { ++ran; }, Qt::QueuedConnection);
    // Nine steps stay under the interval of 10, so the queued call still waits; the tenth step
    // runs it.
    for (int i = 0; i < 9; ++i) progress.step();
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(bar.value(), 9);
    progress.step();
    EXPECT_EQ(ran, 1);
    // Steps past the announced total keep the bar full.
    for (int i = 0; i < 20; ++i) progress.step();
    EXPECT_EQ(bar.value(), 25);
    EXPECT_EQ(progress.position(), 30);
}

}  // namespace
