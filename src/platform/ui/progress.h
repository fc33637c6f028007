#pragma once

class QProgressBar;

namespace zerib::ui {

// Carries a long loop: moves its progress bar (when it has one) and lets pending events run
// every few steps, so the window stays alive and a cancel button can be pressed.
class LoopProgress {
  public:
    LoopProgress(QProgressBar* bar, int total, int eventsEvery = 10);
    void step();
    int position() const { return position_; }

  private:
    QProgressBar* bar_;
    int eventsEvery_;
    int position_ = 0;
};

}  // namespace zerib::ui
