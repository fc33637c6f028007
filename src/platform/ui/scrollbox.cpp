/*
 * Tracks controls placed by pixel position on an inner widget and keeps that widget large enough
 * to scroll to all of them. Adopting a control, moving or resizing one, and resizing the box all
 * lead to fitClient.
 */
#include "scrollbox.h"

#include <QEvent>

#include <algorithm>

namespace zerib::ui {

ScrollBox::ScrollBox(QWidget* parent) : QScrollArea(parent), client_(new QWidget) {
    setWidgetResizable(false);
    setWidget(client_);
    client_->installEventFilter(this);
}

void ScrollBox::adopt(QWidget* control) {
    if (control->parentWidget() != client_) control->setParent(client_);
    components_.emplace_back(control);
    control->installEventFilter(this);
    // A child added to a parent that is already visible stays hidden until it is shown.
    control->show();
    fitClient();
}

QWidget* ScrollBox::component(int index) const {
    if (index < 0 || index >= componentCount()) return nullptr;
    return components_[static_cast<std::size_t>(index)];
}

int ScrollBox::componentIndex(const QWidget* control) const {
    for (std::size_t i = 0; i < components_.size(); ++i)
        if (components_[i] == control) return static_cast<int>(i);
    return -1;
}

void ScrollBox::freeComponents() {
    std::vector<QPointer<QWidget>> freeing;
    // Deleting a control can bring a ChildRemoved event, whose handler erases from components_;
    // the swap keeps this loop's list out of its reach.
    freeing.swap(components_);
    while (!freeing.empty()) {
        // An entry whose control is already gone holds null, and deleting null does nothing.
        delete freeing.back().data();
        freeing.pop_back();
    }
    fitClient();
}

bool ScrollBox::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type t = event->type();
    // The inner widget is left out because fitClient resizes it itself.
    if (watched != client_ && (t == QEvent::Move || t == QEvent::Resize)) fitClient();
    // Entries of freed controls are dropped, so the indexes after them move down.
    if (watched == client_ && t == QEvent::ChildRemoved)
        std::erase_if(components_, [](const QPointer<QWidget>& c) { return c.isNull(); });
    return QScrollArea::eventFilter(watched, event);
}

void ScrollBox::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    fitClient();
}

void ScrollBox::fitClient() {
    // The area is as wide as the box shows and as tall as its controls reach.
    QRect reach;
    for (const QPointer<QWidget>& c : components_)
        if (c) reach |= c->geometry();
    const int width = viewport()->width();
    // QRect::right is the last pixel inside: a control at left 10, width 100 has right 109 and
    // needs width 110. Without controls the viewport's size is used.
    client_->resize(std::max(width, reach.right() + 1),
                    std::max(viewport()->height(), reach.bottom() + 1));
}

}  // namespace zerib::ui
