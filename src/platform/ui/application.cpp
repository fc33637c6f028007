/*
 * Brings the failures and end requests of the message loop to one place each. An exception leaving
 * an event handler is caught by runGuarded or, failing that, by notify, and both pass it to
 * handleException. A caught signal travels through a pipe to onEndSignal, which emits endRequested
 * or calls terminate. The terminated_ flag ties the ending together: it makes terminate work once
 * and keeps run from starting a loop afterwards.
 */
#include "application.h"

#include <QEventLoop>
#include <QMetaMethod>
#include <QSocketNotifier>
#include <QWidget>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "dialogs.h"
#include "platform/db/errors.h"
#include "qtext.h"

namespace zerib::ui {

namespace {

// An exception_ptr shows its content only when rethrown, hence the throw and catch within one
// function. The pointer must not be null.
std::string describe(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Ismeretlen hiba történt.";
    }
}

bool isSilentAbort(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const SilentAbort&) {
        return true;
    } catch (...) {
        return false;
    }
}

// The pipe that carries a signal into the message loop. A signal handler may do little more
// than write(2) to it, so everything else happens when the loop reads the other end.
int endSignalPipe[2] = {-1, -1};

extern "C" void onEndSignalCaught(int) {
    // The signal may interrupt code that is about to read errno, and write can change it.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(endSignalPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

Application::~Application() {
    // Emptied in the body, while the other members, the exception handler among them, still exist
    // for whatever this sets off.
    forms_.clear();
}

Application* Application::instance() {
    // Gives nullptr also when the running application object is of another class.
    return qobject_cast<Application*>(QCoreApplication::instance());
}

std::string Application::title() const {
    return utf8(applicationDisplayName());
}

void Application::setTitle(std::string_view title) {
    setApplicationDisplayName(qs(title));
}

void Application::setExceptionHandler(ExceptionHandler handler) {
    handler_ = std::move(handler);
}

void Application::handleException(std::exception_ptr error) {
    if (!error || isSilentAbort(error)) return;
    // A failure while a failure is being reported must not loop through the handler again.
    if (handling_) {
        std::fprintf(stderr, "%s\n", describe(error).c_str());
        return;
    }
    // Stays set while the handler runs. If the handler shows a box with its own message loop, a
    // further exception from that loop goes to stderr.
    handling_ = true;
    try {
        if (handler_)
            handler_(error);
        else
            dialogs().showError(describe(error));
    } catch (...) {
        // The reporting itself failed: the original error is printed first, then the one that
        // stopped its report. Nothing leaves this function, so the flag below is always reset.
        std::fprintf(stderr, "%s\n%s\n", describe(error).c_str(),
                     describe(std::current_exception()).c_str());
    }
    handling_ = false;
}

bool closeWindowsBesides(const QWidget* keep) {
    bool allClosed = true;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window == keep || !window->isVisible()) continue;
        const Qt::WindowType type = window->windowType();
        // Popups, tool tips and the like are top-level widgets too, but not windows to be closed
        // here.
        if (type != Qt::Window && type != Qt::Dialog) continue;
        if (!window->close()) allClosed = false;
    }
    return allClosed;
}

void Application::terminate() {
    if (terminated_) return;
    // Set before the signal, so a receiver that calls terminate again returns at once.
    terminated_ = true;
    emit terminating();
    // Qt first closes every window and keeps running when one of them refuses.
    quit();
    // Ends the loop even when a window refused to close for quit().
    if (running_) QCoreApplication::exit(0);
}

int Application::run() {
    // quit() and exit() act only on a loop that is already running, so an end requested during
    // start-up has to be noticed here.
    if (terminated_) return 0;
    running_ = true;
    const int result = exec();
    running_ = false;
    return result;
}

void Application::catchEndSignals() {
    // The pipe exists already, so a second call changes nothing.
    if (endSignalPipe[0] >= 0) return;
    // Non-blocking at both ends: the signal handler must not hang on a full pipe, nor onEndSignal
    // on an empty one. O_CLOEXEC keeps the pipe out of programs started from here.
    if (::pipe2(endSignalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("pipe2");
        return;
    }
    auto* notifier = new QSocketNotifier(endSignalPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &Application::onEndSignal);
    struct sigaction action = {};
    action.sa_handler = onEndSignalCaught;
    sigemptyset(&action.sa_mask);
    // System calls that a signal interrupts are resumed where possible instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    // Installed last, when the pipe that the handler writes to is ready.
    for (const int signal : {SIGTERM, SIGINT}) ::sigaction(signal, &action, nullptr);
}

void Application::onEndSignal() {
    char bytes[16];
    // Empties the pipe, so several signals that came close together make one request and the
    // notifier does not fire again for leftovers.
    while (::read(endSignalPipe[0], bytes, sizeof bytes) > 0) {
    }
    if (isSignalConnected(QMetaMethod::fromSignal(&Application::endRequested)))
        emit endRequested();
    else
        terminate();
}

void Application::processMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleException(std::current_exception());
        // The event counts as not handled.
        return false;
    }
}

FormRegistry& forms() {
    Application* app = Application::instance();
    if (!app) throw std::logic_error("The forms need the application object");
    return app->forms();
}

bool runGuarded(const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const SilentAbort&) {
        // Caught here although handleException would ignore it as well: without an application
        // object the branch below would show it in a box.
        return false;
    } catch (...) {
        if (Application* app = Application::instance())
            app->handleException(std::current_exception());
        else
            dialogs().showError(describe(std::current_exception()));
        return false;
    }
}

}  // namespace zerib::ui
