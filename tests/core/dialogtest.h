#pragma once
// The core's dialogs as the running program shows them, answered by a "user" who acts once
// the dialog is up.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <functional>

#include "core/ui/coredialogs.h"
#include "platform/ui/dialogs.h"
#include "uitest.h"

namespace zerib::test {

class CoreDialogTest : public ::testing::Test {
  protected:
    void SetUp() override { uiApplication(); }

    // Runs act on the modal form F once it shows.
    template <class F>
    static void whenShown(std::function<void(F*)> act) {
        QTimer::singleShot(0, [act] {
            auto* form = qobject_cast<F*>(QApplication::activeModalWidget());
            ASSERT_NE(form, nullptr) << "the dialog did not show";
            act(form);
        });
    }

    core::CoreDialogService service;
    ui::DialogServiceInstallation installed{service};
};

}  // namespace zerib::test
