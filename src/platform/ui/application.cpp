#include "application.h"

#include <QEventLoop>

#include <cstdio>

#include "dialogs.h"
#include "platform/db/errors.h"
#include "qtext.h"

namespace zerib::ui {

namespace {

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

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

Application::~Application() {
    forms_.clear();
}

Application* Application::instance() {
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
    handling_ = true;
    try {
        if (handler_)
            handler_(error);
        else
            dialogs().showError(describe(error));
    } catch (...) {
        std::fprintf(stderr, "%s\n%s\n", describe(error).c_str(),
                     describe(std::current_exception()).c_str());
    }
    handling_ = false;
}

void Application::terminate() {
    if (terminated_) return;
    terminated_ = true;
    emit terminating();
    quit();
}

int Application::run() {
    if (terminated_) return 0;
    return exec();
}

void Application::processMessages() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        handleException(std::current_exception());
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
