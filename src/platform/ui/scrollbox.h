#pragma once

#include <QPointer>
#include <QScrollArea>

#include <string_view>
#include <vector>

#include "qtext.h"

namespace zerib::ui {

// A scroll box for controls created at run time at pixel positions. It owns them in the
// order they were made (its components), finds them by name, tells a component's index,
// and frees them last to first when the panel is rebuilt. The scrolled area grows to hold
// every control.
class ScrollBox : public QScrollArea {
    Q_OBJECT
  public:
    explicit ScrollBox(QWidget* parent = nullptr);

    // The area the controls live in; its width is the box's width less the scroll bar.
    QWidget* client() const { return client_; }

    // Creates a control of type T (constructed with the area as parent), names it, places
    // it and makes it a component.
    template <class T>
    T* add(std::string_view name, int left, int top, int width, int height) {
        auto* control = new T(client_);
        control->setObjectName(qs(name));
        control->setGeometry(left, top, width, height);
        adopt(control);
        return control;
    }
    // Makes a control created elsewhere a component (it moves into the area).
    void adopt(QWidget* control);

    int componentCount() const { return static_cast<int>(components_.size()); }
    QWidget* component(int index) const;
    // -1 when the control is not a component.
    int componentIndex(const QWidget* control) const;
    template <class T = QWidget>
    T* findComponent(std::string_view name) const {
        return client_->findChild<T*>(qs(name), Qt::FindDirectChildrenOnly);
    }
    // Frees every component, last made first.
    void freeComponents();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void fitClient();

    QWidget* client_;
    std::vector<QPointer<QWidget>> components_;
};

}  // namespace zerib::ui
