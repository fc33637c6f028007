#include "docentryui.h"

#include <stdexcept>
#include <utility>

#include "core/bizonylatszam.h"
#include "core/modefields.h"
#include "core/ui/formcatalog.h"
#include "core/usermessage.h"

namespace zerib::core {

void StartDocumentEntry(Td& td, const std::string& DocType, const std::string& BaseDocNumbers,
                        const std::string& BaseDocType, const std::string& ControlModule,
                        DocEntryFlags Flags, std::string& Result) {
    Result = std::string("-");
    // The article master would hold articles the entry wants to change. It refuses to close
    // while an article is being typed (and says so): no entry starts then, so the typing is
    // neither lost nor left open beside the document.
    if (ui::Form* master = ExistingFormOfClass("Tcikktorzsfm"))
        if (master->isVisible() || master->isMinimized()) {
            master->close();
            if (master->isVisible()) return;
        }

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
    td.EntryConsumption = std::move(Flags.Consume);
    if (Flags.Modal) {
        entry.showModal();
        td.EntryConsumption = {};
    } else {
        entry.showNonModal();
    }
    Result = ModeText(fields, "CreatedDocNumber");
}

}  // namespace zerib::core
