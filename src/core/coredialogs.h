#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/qtdialogs.h"

// The dialogs of the running program: Qt's standard ones, with the core's own question dialog
// (Tmsgfm) and date picker (TgetdatumFm) in place of the generic ones.
namespace zerib::core {

class CoreDialogService : public ui::QtDialogService {
  protected:
    int doAskChoice(const std::string& message, int kind,
                    const std::vector<std::string>& buttons) override;
    std::optional<std::string> doPickDate(const std::string& dateText) override;
};

// Start-up calls this once the application object exists: the core's dialogs become the
// program's dialog service, and the messages of the plain core routines (showUserMessage)
// appear in its message box.
void installCoreDialogs();

}  // namespace zerib::core
