/*
 * Gives the forms their life cycle, modal showing and window style. Qt's show, close, resize and
 * activate events are turned into the Form hooks, run guarded so that no exception passes through
 * Qt. showModal waits in an event loop of its own, which an accepted close or the end of the
 * program leaves. The modal result is stored before the close is attempted and cleared again when
 * FormClose refuses.
 */
#include "form.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QScreen>

#include <stdexcept>

#include "application.h"
#include "qtext.h"

namespace zerib::ui {

Form::Form(std::string_view name, QWidget* parent) : QMainWindow(parent, Qt::Window) {
    setObjectName(qs(name));
}

Form::~Form() = default;

void Form::create() {
    if (property("zerib_created").toBool()) return;
    // Set before FormCreate runs, so a nested call, or one after an exception, does not run it a
    // second time.
    setProperty("zerib_created", true);
    FormCreate();
}

std::string Form::caption() const {
    return utf8(windowTitle());
}

void Form::setCaption(std::string_view caption) {
    setWindowTitle(qs(caption));
}

void Form::showNonModal() {
    // A form that is already visible is brought forward without asking FormMayShow again.
    if (!isVisible() && !FormMayShow()) return;
    if (isMinimized())
        showNormal();
    else
        show();
    bringToFront();
}

ModalResult Form::showModal() {
    Application* app = Application::instance();
    if (app && app->terminated()) return ModalResult::Cancel;
    if (loop_) throw std::logic_error("A form already shown modally cannot be shown modally again");
    if (!FormMayShow()) return ModalResult::Cancel;
    // Qt applies a changed modality only when a window is next shown, so a visible form has to be
    // hidden first.
    if (isVisible()) hide();

    // The form is kept between showings, so the previous result must not survive into this one.
    modalResult_ = ModalResult::None;
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    loop_ = &loop;
    QMetaObject::Connection onTerminate;
    if (app)
        onTerminate = connect(app, &Application::terminating, &loop, [this, &loop] {
            modalResult_ = ModalResult::Cancel;
            loop.exit();
        });
    showNonModal();
    // FormShow may already have closed the form.
    if (isVisible()) loop.exec(QEventLoop::DialogExec);
    disconnect(onTerminate);
    loop_ = nullptr;
    hide();
    setWindowModality(Qt::NonModal);
    if (modalResult_ == ModalResult::None) modalResult_ = ModalResult::Cancel;
    return modalResult_;
}

// Outside showModal the value is only stored and the form stays open.
void Form::setModalResult(ModalResult result) {
    modalResult_ = result;
    if (loop_ && result != ModalResult::None) close();
}

void Form::bringToFront() {
    raise();
    activateWindow();
}

void Form::setStayOnTop(bool onTop) {
    if (onTop)
        changeWindowFlags(Qt::WindowStaysOnTopHint, {});
    else
        changeWindowFlags({}, Qt::WindowStaysOnTopHint);
}

bool Form::stayOnTop() const {
    return windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void Form::setBorderStyle(BorderStyle style) {
    const Qt::WindowFlags kinds = Qt::FramelessWindowHint | Qt::Tool | Qt::Dialog;
    switch (style) {
        case BorderStyle::Sizeable:
            changeWindowFlags(Qt::Window, kinds);
            break;
        case BorderStyle::Dialog:
            changeWindowFlags(Qt::Dialog, Qt::FramelessWindowHint | Qt::Tool);
            break;
        case BorderStyle::ToolWindow:
            changeWindowFlags(Qt::Tool, Qt::FramelessWindowHint);
            break;
        case BorderStyle::None:
            changeWindowFlags(Qt::FramelessWindowHint, {});
            break;
    }
}

void Form::setBorderIcons(bool shown) {
    const Qt::WindowFlags icons =
        Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint | Qt::WindowSystemMenuHint;
    if (shown)
        changeWindowFlags(icons, Qt::CustomizeWindowHint);
    else
        changeWindowFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint, icons);
}

void Form::changeWindowFlags(Qt::WindowFlags on, Qt::WindowFlags off) {
    // Changing the flags of a visible window hides it; the form shows again where it was.
    const bool visible = isVisible();
    const QPoint at = pos();
    // Clearing comes before setting because Qt's window types share bits. Qt::Tool is 0xb and
    // Qt::Dialog 0x3, so a change from tool window to dialog clears 0xb and then puts 0x3 back.
    setWindowFlags((windowFlags() & ~off) | on);
    if (visible) {
        move(at);
        show();
    }
}

void Form::centreOnScreen() {
    const QScreen* s = screen();
    if (!s) return;
    QRect frame = frameGeometry();
    // Centres the outer frame within the area left free by task bars. A 400 by 300 frame on a free
    // area of 1000 by 700 at the origin goes to (300, 200).
    frame.moveCenter(s->availableGeometry().center());
    move(frame.topLeft());
}

void Form::centreOn(const QWidget& other) {
    QRect frame = frameGeometry();
    frame.moveCenter(other.frameGeometry().center());
    move(frame.topLeft());
}

void Form::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // A spontaneous show event comes from the window system, as when the user restores a minimised
    // window, and is no new showing.
    if (!event->spontaneous()) runGuarded([this] { FormShow(); });
}

void Form::closeEvent(QCloseEvent* event) {
    CloseAction action = CloseAction::Hide;
    // A FormClose that raises counts as a refusal, so the form stays open.
    if (!runGuarded([this, &action] { FormClose(action); })) action = CloseAction::None;
    if (action == CloseAction::None) {
        event->ignore();
        // Without this a refused Ok would be returned later, when the user closes the form by its
        // close box.
        modalResult_ = ModalResult::None;
        return;
    }
    event->accept();
    if (loop_) loop_->exit();
}

void Form::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    runGuarded([this] { FormResize(); });
}

void Form::keyPressEvent(QKeyEvent* event) {
    // Reached only when the focused control did not use the Esc itself. A hidden or disabled back
    // button is not clicked.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && backButton_ &&
        backButton_->isVisible() && backButton_->isEnabled()) {
        backButton_->click();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

bool Form::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) runGuarded([this] { FormActivate(); });
    return QMainWindow::event(event);
}

}  // namespace zerib::ui
