#pragma once

#include <QGroupBox>

#include <string>
#include <string_view>
#include <vector>

#include "events.h"

class QButtonGroup;
class QGridLayout;

namespace zerib::ui {

// A framed group of radio buttons, one per item; ItemIndex is the checked one (-1: none).
class RadioGroup : public QGroupBox {
    Q_OBJECT
  public:
    explicit RadioGroup(QWidget* parent = nullptr);

    void setItems(const std::vector<std::string>& items, int columns = 1);
    int count() const;
    std::string item(int index) const;
    int itemIndex() const;
    void setItemIndex(int index);
    // Runs when the user checks an item.
    void setOnClick(NotifyEvent handler) { onClick_ = std::move(handler); }

  private:
    QButtonGroup* group_;
    QGridLayout* layout_;
    NotifyEvent onClick_;
};

}  // namespace zerib::ui
