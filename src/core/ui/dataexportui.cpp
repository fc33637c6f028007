/*
 * Gives the export its file question, answered by the save dialog of whichever service is current
 * when an export asks.
 */
#include "dataexportui.h"

#include "core/dataexport.h"
#include "platform/ui/dialogs.h"

namespace zerib::core {

void installDataExportDialogs() {
    exportFileNameAsker() = [](const std::string& suggested) -> std::optional<std::string> {
        ui::FileDialogOptions options;
        options.title = ExportSaveDialogTitle;
        options.filter = ExportTextFilter;
        options.defaultExtension = "TXT";
        options.fileName = suggested;
        options.overwritePrompt = true;
        const std::optional<ui::FileChoice> choice = ui::dialogs().saveFile(options);
        // A cancelled dialog is passed on as nullopt, not as an empty path.
        if (!choice) return std::nullopt;
        return choice->path;
    };
}

}  // namespace zerib::core
