#pragma once
// Collects the pages of every preview window that shows while it lives and closes the window
// once its pages are there, so a form's modal preview returns.

#include <QApplication>
#include <QTimer>

#include <vector>

#include "platform/report/pages.h"
#include "platform/report/preview.h"

namespace zerib::test {

class PreviewCatcher {
  public:
    PreviewCatcher() {
        QObject::connect(&poll_, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<report::PreviewWindow*>(w);
                    p && p->isVisible() && !p->pages().pages.empty()) {
                    shown.push_back(p->pages());
                    p->close();
                }
        });
        poll_.start(10);
    }

    std::vector<report::PreparedReport> shown;

  private:
    QTimer poll_;
};

}  // namespace zerib::test
