#pragma once

#include <QApplication>

#include <exception>
#include <functional>
#include <string>

#include "formregistry.h"

namespace zerib::ui {

// The application object: the message loop, the one handler of exceptions that nothing
// else caught, terminate on request, and the registry that keeps the session's forms.
class Application : public QApplication {
    Q_OBJECT
  public:
    using ExceptionHandler = std::function<void(std::exception_ptr)>;

    Application(int& argc, char** argv);
    ~Application() override;

    // The running application object; nullptr before it exists.
    static Application* instance();

    std::string title() const;
    void setTitle(std::string_view title);

    // Receives every exception that reached an event handler's edge. A SilentAbort never
    // gets here. Without a handler the exception's text is shown in an error box.
    void setExceptionHandler(ExceptionHandler handler);
    void handleException(std::exception_ptr error);

    // Asks the program to end: the code that is running goes on to its end, a modal form
    // shown from now on (or showing now) closes as cancelled, and run() returns. The windows
    // are asked to close, but one that refuses (a question that only its buttons close, a
    // form whose close asks what nobody answers any more) does not keep the program alive.
    void terminate();
    bool terminated() const { return terminated_; }

    // The message loop; returns at once when the program was asked to end.
    int run();

    // From now on SIGTERM and SIGINT (a desktop logout, a service manager, Ctrl+C) do not
    // kill the process: they reach the message loop, a modal one as well, as endRequested,
    // so that the program ends through its own way out. Without a receiver of endRequested
    // the program terminates.
    void catchEndSignals();

    // Lets pending events run: long loops call it every few rows so the window stays alive.
    static void processMessages();

    FormRegistry& forms() { return forms_; }

    // The last net under every event: an exception that escaped a handler goes to
    // handleException instead of through Qt.
    bool notify(QObject* receiver, QEvent* event) override;

  signals:
    void terminating();
    void endRequested();

  private:
    void onEndSignal();

    ExceptionHandler handler_;
    bool terminated_ = false;
    bool running_ = false;  // run()'s message loop is running
    bool handling_ = false;
    FormRegistry forms_;  // destroyed before the QApplication underneath
};

// The session's forms (the application object's registry).
FormRegistry& forms();

// Closes every window shown besides keep, as its own close would (a form with unsaved edits
// asks what to do with them); false when one of them refuses and stays open.
bool closeWindowsBesides(const QWidget* keep);

// Runs an event handler. A SilentAbort ends it quietly; any other exception goes to the
// application's handler. Returns true when the handler ran to its end.
bool runGuarded(const std::function<void()>& handler);

}  // namespace zerib::ui
