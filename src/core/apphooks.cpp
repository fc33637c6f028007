#include "apphooks.h"

#include <utility>

#include "core/dat.h"
#include "core/errorhandler.h"
#include "platform/db/errors.h"
#include "platform/ui/dialogs.h"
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
    if (!error) {
        showUserMessage("Ismeretlen hiba történt. []");
        return;
    }
    try {
        std::rethrow_exception(error);
    } catch (const SilentAbort&) {
    } catch (const std::exception& e) {
        showUserMessage(e.what());
    } catch (...) {
        showUserMessage("Ismeretlen hiba történt. []");
    }
}

}  // namespace

void ReportException(const db::Dataset* sender, std::exception_ptr error) {
    if (currentReporter())
        currentReporter()(sender, std::move(error));
    else if (d)
        reportFailure(*d, std::move(error));
    else
        showPlainly(std::move(error));
}

int AskChoice(const std::string& message, int kind, const TmsgButtons& buttons) {
    if (currentAsker()) return currentAsker()(message, kind, buttons);
    return ui::dialogs().askChoice(message, kind, buttons);
}

ExceptionReporterInstallation::ExceptionReporterInstallation(ExceptionReporter reporter)
    : previous_(std::exchange(currentReporter(), std::move(reporter))) {}

ExceptionReporterInstallation::~ExceptionReporterInstallation() {
    currentReporter() = std::move(previous_);
}

ChoiceAskerInstallation::ChoiceAskerInstallation(ChoiceAsker asker)
    : previous_(std::exchange(currentAsker(), std::move(asker))) {}

ChoiceAskerInstallation::~ChoiceAskerInstallation() {
    currentAsker() = std::move(previous_);
}

}  // namespace zerib::core
