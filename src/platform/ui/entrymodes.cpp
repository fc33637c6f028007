/*
 * Switches groups of controls between entering and browsing, and attaches keyboard handling to
 * entry fields. The control lists only grow and hold plain pointers, so the widgets must still
 * exist when apply runs.
 */
#include "platform/ui/entrymodes.h"

#include <QWidget>

#include "platform/ui/events.h"

namespace zerib::ui {

void EntryModeControls::whileEntering(std::initializer_list<QWidget*> controls) {
    entering_.insert(entering_.end(), controls);
}

void EntryModeControls::whileBrowsing(std::initializer_list<QWidget*> controls) {
    browsing_.insert(browsing_.end(), controls);
}

void EntryModeControls::apply(bool entering) const {
    for (QWidget* control : entering_) control->setEnabled(entering);
    // Runs second, so a control in both lists follows the browsing rule.
    for (QWidget* control : browsing_) control->setEnabled(!entering);
}

void chainEntryFields(std::initializer_list<QWidget*> fields, std::function<void()> cancel) {
    for (QWidget* field : fields) {
        moveFocusWithKeys(field);
        onKeyDown(field, [cancel](QObject*, int& key, Qt::KeyboardModifiers) {
            // With an empty cancel, Escape stays in key unchanged.
            if (key != Qt::Key_Escape || !cancel) return;
            key = 0;
            cancel();
        });
    }
}

void acceptAmountKeysOnly(QWidget* field) {
    onKeyPress(field, [](QObject*, QChar& key) {
        // Backspace and Return arrive as characters too and must pass.
        const bool amount = key.isDigit() || key == ',' || key == '.' || key == '\b' || key == '\r';
        if (!amount) key = QChar(0);
    });
}

}  // namespace zerib::ui
