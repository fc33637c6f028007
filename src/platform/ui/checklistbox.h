#pragma once

#include <QListWidget>

#include <string>
#include <string_view>

#include "events.h"

namespace zerib::ui {

// A list whose lines each carry a check box. Lines are read back as text, so forms that lay
// out columns give it a fixed-width font.
class CheckListBox : public QListWidget {
    Q_OBJECT
  public:
    explicit CheckListBox(QWidget* parent = nullptr);

    void addLine(std::string_view text, bool checked = false);
    std::string line(int index) const;
    bool checked(int index) const;
    void setChecked(int index, bool checked);
    // Runs when the user ticks or clears a line; the line is the current one.
    void setOnClickCheck(NotifyEvent handler) { onClickCheck_ = std::move(handler); }

  private:
    NotifyEvent onClickCheck_;
    bool settingByCode_ = false;
};

}  // namespace zerib::ui
