/*
 * Puts the core's question dialog and date picker behind the generic dialog interface and sends
 * plain core messages to its message box.
 */
#include "coredialogs.h"

#include <memory>

#include "core/getdatum.h"
#include "core/msg.h"
#include "core/usermessage.h"
#include "platform/ui/application.h"

namespace zerib::core {

int CoreDialogService::doAskChoice(const std::string& message, int kind,
                                   const std::vector<std::string>& buttons) {
    return showQuestion(message, kind, buttons);
}

std::optional<std::string> CoreDialogService::doPickDate(const std::string& dateText) {
    return ui::forms().get<TgetdatumFm>().choose(dateText);
}

void installCoreDialogs() {
    ui::setDialogService(std::make_unique<CoreDialogService>());
    // Being static, the installation lasts until the program ends, and a repeated call does not
    // construct it again.
    static MessageSinkInstallation messages(
        [](const std::string& text) { ui::dialogs().showMessage(text); });
}

}  // namespace zerib::core
