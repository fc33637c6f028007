// The program's main block: the splash, the application object, the long-lived forms and data
// modules, the handler of uncaught exceptions, then the message loop. The main form's first
// showing runs the start-up; closing it ends the program. Any command-line argument makes the
// run unattended: the start-up runs with the built-in user and the program ends by itself.

#include <memory>

#include "core/ui/coredialogs.h"
#include "core/ui/jovokmarfm.h"
#include "platform/ui/application.h"
#include "sessionobjects.h"

using namespace zerib;

int main(int argc, char** argv) {
    // Read before Qt takes its own options out of the command line: any argument counts.
    const bool unattended = argc > 1;
    app::DataModules modules;  // declared first, freed last

    ui::Application application(argc, argv);
    auto splash = std::make_unique<core::TjovokmarFM>();
    splash->showNow();
    application.setTitle("ZERIB 5.7");
    core::installCoreDialogs();

    core::Tzeribmainfm& mainForm = app::createSessionObjects(modules);
    core::installErrorHandler(application, *modules.d);

    mainForm.UnattendedRun = unattended;
    mainForm.TakeSplash(std::move(splash));
    mainForm.show();
    const int result = application.run();
    // A start-up that failed ends the program as a failure, for whoever started it.
    return mainForm.StartupFailed() ? 1 : result;
}
