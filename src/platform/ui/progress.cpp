/*
 * Counts the steps of a loop, shows them on an optional bar and lets events run at a fixed
 * interval.
 */
#include "progress.h"

#include <QProgressBar>

#include <algorithm>

#include "application.h"

namespace zerib::ui {

// An interval below 1 becomes 1, so step never divides by zero.
LoopProgress::LoopProgress(QProgressBar* bar, int total, int eventsEvery)
    : bar_(bar), eventsEvery_(std::max(eventsEvery, 1)) {
    if (bar_) {
        bar_->setRange(0, std::max(total, 0));
        bar_->setValue(0);
    }
}

void LoopProgress::step() {
    ++position_;
    // Steps beyond the total leave the bar full.
    if (bar_) bar_->setValue(std::min(position_, bar_->maximum()));
    if (position_ % eventsEvery_ == 0) Application::processMessages();
}

}  // namespace zerib::ui
