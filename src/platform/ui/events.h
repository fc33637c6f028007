#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <string>

class QAbstractButton;
class QAction;
class QWidget;

// Event handlers as the forms write them. Each handler gets the control that raised the
// event as its sender, so one handler can serve several controls. A handler is run guarded:
// a SilentAbort ends it quietly and any other exception goes to the application's handler.
// Assigning a handler replaces the control's previous handler of that event.
namespace zerib::ui {

using NotifyEvent = std::function<void(QObject* sender)>;
// next: the control that receives the focus.
using ExitEvent = std::function<void(QObject* sender, QWidget* next)>;
// Setting key to 0 swallows the key.
using KeyEvent = std::function<void(QObject* sender, int& key, Qt::KeyboardModifiers shift)>;
// The typed character; setting it to 0 drops it, changing it types another one. Enter
// arrives as '\r' and Backspace as '\b'.
using KeyPressEvent = std::function<void(QObject* sender, QChar& key)>;

void onClick(QAbstractButton* button, NotifyEvent handler);
void onClick(QAction* item, NotifyEvent handler);
// A click on a control that is no button (a label, a panel, a picture): pressed and released
// over it with the left mouse button.
void onClick(QWidget* control, NotifyEvent handler);
void onDblClick(QWidget* control, NotifyEvent handler);
void onEnter(QWidget* control, NotifyEvent handler);
// Runs when the focus moves from the control to another control of the same window; not
// when the window itself loses the focus, nor when the focus is just cleared.
void onExit(QWidget* control, ExitEvent handler);
void onKeyDown(QWidget* control, KeyEvent handler);
void onKeyPress(QWidget* control, KeyPressEvent handler);
// Mouse button pressed and released over the control (a legend shown while held down).
void onMouseDown(QWidget* control, NotifyEvent handler);
void onMouseUp(QWidget* control, NotifyEvent handler);

// Work a control does itself when the focus leaves it, before its OnExit handler: a
// data-aware edit writes its field. When it returns false the focus goes back to the
// control and OnExit does not run.
void setLeavingCheck(QWidget* control, std::function<bool()> check);

// The keyboard convention of the entry forms: Enter and Down move to the next control in
// tab order; Up moves to the previous one when upToPrevious. The control's own OnKeyDown
// runs first and may swallow the key.
void moveFocusWithKeys(QWidget* control, bool upToPrevious = true);
// Moves the focus from the window's focused control to the next (or previous) one in tab
// order, as Tab and Shift+Tab do.
void focusNextControl(QWidget* window, bool forward);
// Moves the focus to the control as a click would. The control losing the focus does its
// leaving work and runs its OnExit first; false when either refused (raised), and the focus
// then stays where it was.
bool takeFocus(QWidget* control);
// The control's place in its window's tab order (0 first), for exit checks that act only
// when the focus moves forward; -1 for a control that is not in the window.
int tabOrder(const QWidget* control);
// Focuses the control when it can take the focus (visible, enabled); false otherwise.
bool focusIfPossible(QWidget* control);

// The caption of a clicked menu item or button with every "&" removed; empty for other
// senders.
std::string senderCaption(const QObject* sender);

}  // namespace zerib::ui
