#include "exchange/ui/ftpprocfm.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

#include "core/ui/formcatalog.h"
#include "core/ui/zeribmainfm.h"
#include "exchange/ftpupdate.h"

namespace zerib::exchange {

TFTPprocfm::TFTPprocfm(core::Td&) : ui::Form("FTPprocfm") {
    bindMode("WorkDir", &WorkDir);
}

void RestartWithSameArguments(const std::filesystem::path& program) {
    QProcess::startDetached(QString::fromStdString(program.string()),
                            QCoreApplication::arguments().mid(1));
}

void InstallProgramUpdate(core::Tzeribmainfm& mainForm, core::Td& td, ProgramUpdateSetup setup) {
    core::RegisterFormClass<TFTPprocfm>("TFTPprocfm");
    mainForm.Services.RunProgramUpdate = [&mainForm, &td,
                                          setup = std::move(setup)](const std::string& version) {
        auto& form = dynamic_cast<TFTPprocfm&>(core::FormOfClass(td, "TFTPprocfm"));
        const ProgramUpdateResult result =
            RunProgramUpdate(td, UpdatePathsFor(setup.ProgramFile, form.WorkDir), version);
        if (result.Swapped) {
            // No old code runs on a database the next start patches: the session ends as
            // "Vége" ends it once the menu's handler is done, and the new file starts after.
            auto end = mainForm.EndProgram;
            mainForm.EndProgram = [end, restart = setup.Restart, program = setup.ProgramFile] {
                if (restart) restart(program);
                if (end) end();
            };
            QMetaObject::invokeMethod(
                &mainForm, [&mainForm] { mainForm.vegeClick(); }, Qt::QueuedConnection);
        }
        return result.NewVersion.value_or("");
    };
}

}  // namespace zerib::exchange
