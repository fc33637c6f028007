#pragma once
// Collects the pages of every preview window that shows while it lives and closes the window
// once its pages are there, so a form's modal preview returns.

#include <QApplication>
#include <QTimer>

#include <functional>
#include <vector>

#include "platform/report/pages.h"
#include "platform/report/preview.h"

namespace zerib::test {

class PreviewCatcher {
  public:
    PreviewCatcher() {
        QObject::connect(&poll_, &QTimer::timeout, [this] { collect(); });
        poll_.start(10);
    }

    // Takes the pages of every preview window showing now and closes it.
    void collect() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<report::PreviewWindow*>(w);
                p && p->isVisible() && !p->pages().pages.empty()) {
                shown.push_back(p->pages());
                p->close();
            }
    }

    std::vector<report::PreparedReport> shown;

  private:
    QTimer poll_;
};

// The pages of the first preview that open (a click or an action) shows; none when no
// preview showed.
inline report::PreparedReport PreviewOf(const std::function<void()>& open) {
    PreviewCatcher catcher;
    open();
    // A modal preview was caught by the timer inside its own loop; a non-modal one is still
    // showing, and is looked for directly rather than by waiting on the timer.
    for (int i = 0; i < 100 && catcher.shown.empty(); ++i) {
        QApplication::processEvents();
        catcher.collect();
    }
    return catcher.shown.empty() ? report::PreparedReport{} : catcher.shown[0];
}

}  // namespace zerib::test
