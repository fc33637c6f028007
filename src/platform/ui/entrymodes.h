#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

class QWidget;

// The form side of the entry forms' edit state: which controls work while a line is being
// entered and which while the lists are browsed, and the keyboard of the entry fields.
namespace zerib::ui {

class EntryModeControls {
  public:
    // Controls that work only while a line is being entered (the entry panel, store, cancel).
    void whileEntering(std::initializer_list<QWidget*> controls);
    // Controls that work only while no line is being entered (the lists, new, modify, storno,
    // the print buttons).
    void whileBrowsing(std::initializer_list<QWidget*> controls);
    // Enables each group by the state.
    void apply(bool entering) const;

  private:
    std::vector<QWidget*> entering_;
    std::vector<QWidget*> browsing_;
};

// The entry fields' keys: Enter and Down move to the next control, Up to the previous one,
// Esc runs cancel.
void chainEntryFields(std::initializer_list<QWidget*> fields, std::function<void()> cancel);

// An amount field takes digits, either decimal mark ("," or "."), Backspace and Enter only. Text
// pasted into it is not filtered: whoever reads the field refuses a text that is no amount.
void acceptAmountKeysOnly(QWidget* field);

}  // namespace zerib::ui
