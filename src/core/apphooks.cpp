/*
 * Passes failures, questions and error texts from core code to whatever can present them.
 * ReportException and AskChoice try the handler a guard has put in the shared slot, then the
 * defaults, then showUserMessage; ShowErrorText and RequestProgramEnd look at the defaults alone.
 */
#include "apphooks.h"

#include <utility>

#include "platform/db/errors.h"
#include "usermessage.h"

namespace zerib::core {

namespace {

ExceptionReporter& currentReporter() {
    static ExceptionReporter reporter;
    return reporter;
}

ChoiceAsker& currentAsker() {
    static ChoiceAsker asker;
    return asker;
}

void showPlainly(std::exception_ptr error) {
    // std::rethrow_exception must not get a null pointer, so that case is answered first.
    if (!error) {
        showUserMessage("Ismeretlen hiba történt. []");
        return;
    }
    try {
        // Rethrowing reveals the exception's type. SilentAbort is caught ahead of the general
        // handlers, which would show a message for it.
        std::rethrow_exception(error);
    } catch (const SilentAbort&) {
    } catch (const std::exception& e) {
        showUserMessage(e.what());
    } catch (...) {
        showUserMessage("Ismeretlen hiba történt. []");
    }
}

}  // namespace

DefaultHooks& defaultHooks() {
    static DefaultHooks hooks;
    return hooks;
}

void ReportException(const db::Dataset* sender, std::exception_ptr error) {
    if (currentReporter())
        currentReporter()(sender, std::move(error));
    else if (defaultHooks().report)
        defaultHooks().report(sender, std::move(error));
    else
        showPlainly(std::move(error));
}

int AskChoice(const std::string& message, int kind, const TmsgButtons& buttons) {
    if (currentAsker()) return currentAsker()(message, kind, buttons);
    if (defaultHooks().ask) return defaultHooks().ask(message, kind, buttons);
    showUserMessage(message);
    throw SilentAbort();
}

void ShowErrorText(const std::string& text) {
    if (defaultHooks().showError)
        defaultHooks().showError(text);
    else
        showUserMessage(text);
}

void RequestProgramEnd() {
    // Without a default this does nothing and returns.
    if (defaultHooks().endProgram) defaultHooks().endProgram();
}

ExceptionReporterInstallation::ExceptionReporterInstallation(ExceptionReporter reporter)
    : previous_(std::exchange(currentReporter(), std::move(reporter))) {}

ExceptionReporterInstallation::~ExceptionReporterInstallation() {
    // Guards must end in reverse order of creation: each puts back what it found, so an outer one
    // ending first would remove the inner one's handler.
    currentReporter() = std::move(previous_);
}

ChoiceAskerInstallation::ChoiceAskerInstallation(ChoiceAsker asker)
    : previous_(std::exchange(currentAsker(), std::move(asker))) {}

ChoiceAskerInstallation::~ChoiceAskerInstallation() {
    currentAsker() = std::move(previous_);
}

}  // namespace zerib::core
