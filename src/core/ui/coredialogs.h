#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/qtdialogs.h"

// The dialogs of the running program: Qt's standard ones, with the core's own question dialog
// (Tmsgfm) and date picker (TgetdatumFm) in place of the generic ones.
namespace zerib::ui {
class Application;
}

namespace zerib::core {

class Td;
class UnattendedRunLog;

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

// The questions, error boxes and the end of the program that the core routines ask for
// (apphooks.h) go to the current dialog service and the application object. Part of
// installCoreDialogs; test binaries that drive forms call it on its own.
void installDialogDefaults();

// An unattended run has no one to answer: every box goes to the run's error file (errorhandler.h)
// and to the standard error, and is answered at once (ui::UnattendedDialogs). The main block
// calls it after installCoreDialogs, once the data module exists; the log tells at the end
// whether the run met any box.
std::shared_ptr<const UnattendedRunLog> installUnattendedDialogs(Td& td);

// Failures that no code caught, and those the core routines report, go to the error handler
// of the data module (errorhandler.h). Start-up calls it once the application object and
// the data module exist.
void installErrorHandler(ui::Application& app, Td& td);

}  // namespace zerib::core
