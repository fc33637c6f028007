/*
 * Routes the core's questions, messages, error boxes and failures to whatever dialog service is
 * current when they occur. installCoreDialogs sets the service first and the hooks after it.
 * Because the hooks look the service up at each call, installUnattendedDialogs can replace it
 * later without setting them again.
 */
#include "coredialogs.h"

#include <memory>

#include "core/apphooks.h"
#include "core/errorhandler.h"
#include "core/ui/dataexportui.h"
#include "core/usermessage.h"
#include "getdatumfm.h"
#include "msgfm.h"
#include "platform/ui/application.h"

namespace zerib::core {

int CoreDialogService::doAskChoice(const std::string& message, int kind,
                                   const std::vector<std::string>& buttons) {
    return showQuestion(message, kind, buttons);
}

std::optional<std::string> CoreDialogService::doPickDate(const std::string& dateText) {
    return ui::forms().get<TgetdatumFm>().choose(dateText);
}

void installDialogDefaults() {
    DefaultHooks& hooks = defaultHooks();
    hooks.ask = [](const std::string& message, int kind, const TmsgButtons& buttons) {
        return ui::dialogs().askChoice(message, kind, buttons);
    };
    hooks.showError = [](const std::string& text) { ui::dialogs().showError(text); };
    hooks.endProgram = [] {
        // Before the application object exists, a request to end the program does nothing.
        if (ui::Application* app = ui::Application::instance()) app->terminate();
    };
    installDataExportDialogs();
}

void installCoreDialogs() {
    ui::setDialogService(std::make_unique<CoreDialogService>());
    // Being a static local, the sink is installed on the first call only and stays until the
    // program exits.
    static MessageSinkInstallation messages(
        [](const std::string& text) { ui::dialogs().showMessage(text); });
    installDialogDefaults();
}

std::shared_ptr<const UnattendedRunLog> installUnattendedDialogs(Td& td) {
    auto log = std::make_shared<UnattendedRunLog>(td);
    // The callback shares ownership of the log, so boxes can still be recorded after the caller
    // drops the returned pointer.
    ui::setDialogService(std::make_unique<ui::UnattendedDialogs>(
        [log](const ui::UnattendedDialogs::Record& r) { log->add(r.box, r.text, r.answer); }));
    return log;
}

void installErrorHandler(ui::Application& app, Td& td) {
    // Holds td by reference, so the data module must outlive this hook.
    defaultHooks().report = [&td](const db::Dataset*, std::exception_ptr error) {
        reportFailure(td, std::move(error));
    };
    app.setExceptionHandler([](std::exception_ptr error) { ReportException(nullptr, error); });
}

}  // namespace zerib::core
