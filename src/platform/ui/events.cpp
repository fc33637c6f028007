/*
 * Connects plain function handlers to Qt events. Buttons and menu items are served through their
 * clicked and triggered signals; for other events a control gets one EventHub, made on first use,
 * which filters what the control receives. A key press passes the key-down handler, then the
 * character handler, then the focus navigation, and stops at the first one that takes it. When the
 * focus moves on, the leaving check runs before the exit handler, and a refusal is left in a
 * file-wide flag that takeFocus reads once setFocus returns.
 */
#include "events.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include "application.h"
#include "menus.h"
#include "qtext.h"

namespace zerib::ui {

namespace {

// Set when the control losing the focus refused to let it go.
bool leaveRefused = false;

// Switching windows or opening a popup menu takes the focus away and gives it back to the same
// control. Such changes are neither an entry nor an exit, so both focus handlers are skipped for
// them.
bool windowFocusChange(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

// The character a key event types, as the forms' key filters see it.
QChar typedChar(const QKeyEvent* e) {
    // These keys are matched by code so that the main and the keypad Enter both arrive as '\r',
    // whatever text the event carries.
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return QChar('\r');
        case Qt::Key_Backspace:
            return QChar('\b');
        case Qt::Key_Escape:
            return QChar(0x1b);
        default:
            break;
    }
    const QString text = e->text();
    // Null means there is no character to filter. Ctrl+C carries an unprintable control character
    // and an arrow key carries no text, so both skip the character handler and reach the control.
    return text.size() == 1 && text.front().isPrint() ? text.front() : QChar();
}

}  // namespace

// The handlers of one control; it filters the control's events.
class EventHub : public QObject {
    Q_OBJECT
  public:
    explicit EventHub(QWidget* control) : QObject(control), control_(control) {
        control->installEventFilter(this);
        // A scroll area's viewport receives the mouse events, while focus and keys belong to the
        // area itself. Both are filtered, and the focus and key branches below therefore check
        // which one is watched.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(control))
            area->viewport()->installEventFilter(this);
    }

    // The hub is a child of its control and is destroyed with it. Only direct children are
    // searched, otherwise a panel could pick up the hub of a control lying on it.
    static EventHub& of(QWidget* control) {
        if (auto* hub = control->findChild<EventHub*>(QString(), Qt::FindDirectChildrenOnly))
            return *hub;
        return *new EventHub(control);
    }

    NotifyEvent click, dblClick, enter, mouseDown, mouseUp;
    // Unset means the focus may go; returning false holds it back.
    std::function<bool()> leaving;
    ExitEvent exit;
    KeyEvent keyDown;
    KeyPressEvent keyPress;
    // Off until moveFocusWithKeys is called, so a control that only has other handlers keeps its
    // own use of Enter and the arrows.
    bool navigate = false;
    bool upToPrevious = true;

  protected:
    // Only a key press can be withheld from the control. For mouse and focus events the result is
    // false, so the control still does its own work after the handlers.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::FocusIn: {
                if (watched == control_ && enter &&
                    !windowFocusChange(static_cast<QFocusEvent*>(event)->reason()))
                    runGuarded([this] { enter(control_); });
                break;
            }
            case QEvent::FocusOut: {
                if (watched != control_ ||
                    windowFocusChange(static_cast<QFocusEvent*>(event)->reason()))
                    break;
                // Focus cleared (the control hidden or being destroyed) or gone to another
                // window: the control was not left for another one of its form.
                QWidget* next = QApplication::focusWidget();
                // Qt updates its focus widget before it sends FocusOut, so next is already the
                // control that receives the focus.
                if (!next || next->window() != control_->window()) break;
                if (leaving && !leaving()) {
                    leaveRefused = true;
                    // The control keeps the focus once the focus change in progress is over.
                    QMetaObject::invokeMethod(
                        control_, [c = control_] { c->setFocus(); }, Qt::QueuedConnection);
                    break;
                }
                if (exit && !runGuarded([this, next] { exit(control_, next); }))
                    leaveRefused = true;
                break;
            }
            case QEvent::KeyPress:
                // A character sent by retype goes straight to the control; otherwise the character
                // handler would be asked again about its own replacement.
                if (watched == control_ && !retyping_)
                    return keyPressed(static_cast<QKeyEvent*>(event));
                break;
            case QEvent::MouseButtonPress:
                pressed_ = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
                if (mouseDown) runGuarded([this] { mouseDown(control_); });
                break;
            case QEvent::MouseButtonRelease: {
                if (mouseUp) runGuarded([this] { mouseUp(control_); });
                const auto* e = static_cast<QMouseEvent*>(event);
                // The position is relative to the watched widget, so that widget's rectangle is
                // the one to test. On a label 100 wide, a press at x 5 released at x 120 runs
                // mouseUp but no click.
                const bool clicked =
                    pressed_ && e->button() == Qt::LeftButton &&
                    static_cast<QWidget*>(watched)->rect().contains(e->position().toPoint());
                // Cleared before the handler runs, because a click handler may open a modal form
                // and process further events before it returns.
                pressed_ = false;
                if (clicked && click) runGuarded([this] { click(control_); });
                break;
            }
            case QEvent::MouseButtonDblClick:
                // Qt sends press, release, double click, release. The double click does not set
                // pressed_, so the last release gives no second click: the user's double click
                // runs click once and dblClick once.
                if (dblClick) runGuarded([this] { dblClick(control_); });
                break;
            default:
                break;
        }
        return false;
    }

  private:
    // True when the key was handled here and the control must not see it.
    bool keyPressed(QKeyEvent* e) {
        // The handler works on a copy of the key code and only 0 has an effect: any other changed
        // value is ignored and the control gets the original event. A handler that raised also
        // swallows the key.
        if (keyDown) {
            int key = e->key();
            if (!runGuarded([&] { keyDown(control_, key, e->modifiers()); }) || key == 0)
                return true;
        }
        if (keyPress) {
            const QChar typed = typedChar(e);
            if (!typed.isNull()) {
                QChar key = typed;
                if (!runGuarded([&] { keyPress(control_, key); }) || key.isNull()) return true;
                // If the handler turns '.' into ',', the original event is withheld and a new one
                // carrying ',' is sent. An unchanged character goes on to the navigation below.
                if (key != typed) {
                    retype(e, key);
                    return true;
                }
            }
        }
        // The keypad's Enter carries KeypadModifier, which must not count as a modifier here. With
        // Shift, Ctrl or Alt held the key is left to the control.
        if (navigate && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            switch (e->key()) {
                case Qt::Key_Return:
                case Qt::Key_Enter:
                case Qt::Key_Down:
                    focusNextControl(control_->window(), true);
                    return true;
                case Qt::Key_Up:
                    // Leaves the switch, so the control itself receives the Up key.
                    if (!upToPrevious) break;
                    focusNextControl(control_->window(), false);
                    return true;
                default:
                    break;
            }
        }
        return false;
    }

    // The control receives the character the key filter turned the typed one into.
    void retype(const QKeyEvent* original, QChar key) {
        // Editors insert the event's text, so a plain character needs no key code. Enter is
        // recognised by its code and must carry Key_Return.
        QKeyEvent replaced(QEvent::KeyPress, key == QChar('\r') ? int(Qt::Key_Return) : 0,
                           original->modifiers(), QString(key));
        retyping_ = true;
        QCoreApplication::sendEvent(control_, &replaced);
        retyping_ = false;
    }

    QWidget* control_;
    bool retyping_ = false;
    bool pressed_ = false;
};

namespace {

// A click handler lives in a small object owned by the control; replacing the object
// disconnects the previous handler and no other receiver of the signal.
QObject* freshClickContext(QObject* control) {
    static const QString name = QStringLiteral("zerib_click");
    // On the first call nothing is found, and deleting a null pointer does nothing.
    delete control->findChild<QObject*>(name, Qt::FindDirectChildrenOnly);
    auto* context = new QObject(control);
    context->setObjectName(name);
    return context;
}

}  // namespace

// An empty handler only removes the earlier one.
void onClick(QAbstractButton* button, NotifyEvent handler) {
    QObject* context = freshClickContext(button);
    if (handler)
        QObject::connect(button, &QAbstractButton::clicked, context,
                         [button, handler] { runGuarded([&] { handler(button); }); });
}

void onClick(QAction* item, NotifyEvent handler) {
    QObject* context = freshClickContext(item);
    if (handler)
        QObject::connect(item, &QAction::triggered, context, [item, handler] {
            // A mark set by code is the handler's to change; Qt's toggle is undone first.
            const QVariant mark = item->property(checkedProperty);
            // Qt toggles a checkable item before triggered arrives. With a mark of true the click
            // has just unchecked it, so it is checked again and the handler starts from the state
            // the code set. Without a mark Qt's toggle stands.
            if (mark.isValid()) item->setChecked(mark.toBool());
            runGuarded([&] { handler(item); });
        });
}

// The overload is chosen by the pointer's declared type. A button passed as a QWidget pointer
// lands here and reacts to the mouse only, not to a press from the keyboard.
void onClick(QWidget* control, NotifyEvent handler) {
    EventHub::of(control).click = std::move(handler);
}

void onDblClick(QWidget* control, NotifyEvent handler) {
    EventHub::of(control).dblClick = std::move(handler);
}

void onEnter(QWidget* control, NotifyEvent handler) {
    EventHub::of(control).enter = std::move(handler);
}

void onExit(QWidget* control, ExitEvent handler) {
    EventHub::of(control).exit = std::move(handler);
}

void onKeyDown(QWidget* control, KeyEvent handler) {
    EventHub::of(control).keyDown = std::move(handler);
}

void onKeyPress(QWidget* control, KeyPressEvent handler) {
    EventHub::of(control).keyPress = std::move(handler);
}

void onMouseDown(QWidget* control, NotifyEvent handler) {
    EventHub::of(control).mouseDown = std::move(handler);
}

void onMouseUp(QWidget* control, NotifyEvent handler) {
    EventHub::of(control).mouseUp = std::move(handler);
}

void setLeavingCheck(QWidget* control, std::function<bool()> check) {
    EventHub::of(control).leaving = std::move(check);
}

// Calling it again only changes what Up does; the navigation stays on.
void moveFocusWithKeys(QWidget* control, bool upToPrevious) {
    EventHub& hub = EventHub::of(control);
    hub.navigate = true;
    hub.upToPrevious = upToPrevious;
}

void focusNextControl(QWidget* window, bool forward) {
    // The window moves the focus as for Tab, whatever the focused control does with Tab.
    QKeyEvent tab(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab, Qt::NoModifier);
    // Sent rather than posted, so the focus handlers have already run when this returns.
    QCoreApplication::sendEvent(window, &tab);
}

// setFocus delivers the focus events before it returns, so the hub of the control being left has
// set the flag by then. The flag is cleared first because a refusal after a click or Tab may have
// left it set. When a leaving check refuses, the focus comes back through a queued call, that is,
// only after the event loop runs again.
bool takeFocus(QWidget* control) {
    leaveRefused = false;
    control->setFocus(Qt::OtherFocusReason);
    const bool refused = leaveRefused;
    leaveRefused = false;
    return !refused;
}

// Counts the controls before this one that Tab can reach. In a chain of window, label, edit A,
// edit B, A gives 0 and B gives 1. The window itself gives -1, as the walk ends on reaching it.
int tabOrder(const QWidget* control) {
    const QWidget* window = control->window();
    int position = 0;
    for (const QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
        if (w == control) return position;
        if (w->focusPolicy() & Qt::TabFocus) ++position;
    }
    return -1;
}

// Accepts null. True means only that the focus was requested; use takeFocus to learn whether the
// control being left refused.
bool focusIfPossible(QWidget* control) {
    if (!control || !control->isVisible() || !control->isEnabled() ||
        control->focusPolicy() == Qt::NoFocus)
        return false;
    control->setFocus(Qt::OtherFocusReason);
    return true;
}

std::string senderCaption(const QObject* sender) {
    QString caption;
    if (const auto* item = qobject_cast<const QAction*>(sender))
        caption = item->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(sender))
        caption = button->text();
    // "&Vissza" gives "Vissza". A doubled "&&" loses both signs.
    return utf8(caption.remove(QLatin1Char('&')));
}

}  // namespace zerib::ui

#include "events.moc"
