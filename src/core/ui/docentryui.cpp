#include "docentryui.h"

#include <stdexcept>

#include "core/bizonylatszam.h"
#include "core/modefields.h"
#include "core/ui/formcatalog.h"
#include "core/usermessage.h"

namespace zerib::core {

void StartDocumentEntry(Td& td, const std::string& DocType, const std::string& BaseDocNumbers,
                        const std::string& BaseDocType, const std::string& ControlModule,
                        DocEntryFlags Flags, std::string& Result) {
    // The article master would hold articles the entry wants to change.
    if (ui::Form* master = ExistingFormOfClass("Tcikktorzsfm"))
        if (master->isVisible() || master->isMinimized()) master->close();
    Result = std::string("-");

    ui::Form& entry = FormOfClass(td, "Tbizfelfm");
    ModeFields& fields = ModeFieldsOf(entry);
    if (ModeFlag(fields, "EntryInProgress")) {
        showUserMessage("Bizonylat készítés közben van.\rEgyszerre csak egy bizonylat készíthető.");
        entry.showNormal();
        entry.raise();
        entry.activateWindow();
        return;
    }
    fields.SetModeField("DocTypeCode", DocType);
    fields.SetModeField("BaseDocNumbers", BaseDocNumbers);
    fields.SetModeField("BaseDocTypeCode", BaseDocType);
    fields.SetModeField("ControlModule", ControlModule);
    fields.SetModeField("IsNewDocument", Flags.IsNew);
    fields.SetModeField("IncludeDerivedDocs", Flags.IncludeDerivedDocs);

    const std::string temporary = DrawTempDocNumber(td);
    if (temporary == NoDocNumber) {
        Result = temporary;
        return;
    }
    fields.SetModeField("TempDocNumber", temporary);
    if (Flags.Modal)
        entry.showModal();
    else
        entry.showNonModal();
    Result = ModeText(fields, "CreatedDocNumber");
}

}  // namespace zerib::core
