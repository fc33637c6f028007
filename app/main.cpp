// The program's main block: the splash, the application object, the long-lived forms and data
// modules, the handler of uncaught exceptions, then the message loop. The main form's first
// showing runs the start-up; closing it ends the program. Any command-line argument makes the
// run unattended: the start-up runs with the built-in user, every box goes to an error file
// and the standard error without waiting for anyone, and the program ends by itself.

#include <QDesktopServices>
#include <QUrl>

#include <memory>

#include "core/errorhandler.h"
#include "core/ui/coredialogs.h"
#include "core/ui/jovokmarfm.h"
#include "core/ui/zeribmainfm.h"
#include "platform/sheet/workbook.h"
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
    // A finished workbook opens in whatever the desktop opens spreadsheets with.
    sheet::installWorkbookOpener([](const std::string& path) {
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path))))
            throw sheet::SheetError("A munkafüzet nem nyitható meg: " + path);
    });

    core::Tzeribmainfm& mainForm = app::createSessionObjects(modules);
    core::installErrorHandler(application, *modules.d);
    std::shared_ptr<const core::UnattendedRunLog> unattendedLog;
    if (unattended) unattendedLog = core::installUnattendedDialogs(*modules.d);
    // A logout of the desktop or a service manager ends the program as "Vége" does: the
    // session row gets its logout time, the temporary tables go, the connections close.
    core::endProgramOnSignals(application, mainForm);

    mainForm.UnattendedRun = unattended;
    mainForm.TakeSplash(std::move(splash));
    mainForm.show();
    const int result = application.run();
    // A start-up that failed ends the program as a failure, for whoever started it; so does
    // an unattended run that wrote anything into its error file (a failed patch line too).
    const bool metBox = unattendedLog && unattendedLog->anyBox();
    return mainForm.StartupFailed() || metBox ? 1 : result;
}
