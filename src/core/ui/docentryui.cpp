#include "docentryui.h"

#include <stdexcept>

#include "core/bizonylatszam.h"
#include "core/modefields.h"
#include "core/ui/formcatalog.h"
#include "core/usermessage.h"

namespace zerib::core {

namespace {

ModeFields& modeFieldsOf(ui::Form& form) {
    auto* fields = dynamic_cast<ModeFields*>(&form);
    if (!fields) throw std::logic_error("The entry form takes no mode fields");
    return *fields;
}

bool flag(const ModeFields& fields, std::string_view name) {
    const std::optional<ModeValue> value = fields.ModeField(name);
    return value && std::holds_alternative<bool>(*value) && std::get<bool>(*value);
}

std::string text(const ModeFields& fields, std::string_view name) {
    const std::optional<ModeValue> value = fields.ModeField(name);
    return value && std::holds_alternative<std::string>(*value) ? std::get<std::string>(*value)
                                                                : std::string();
}

}  // namespace

void StartDocumentEntry(Td& td, const std::string& DocType, const std::string& BaseDocNumbers,
                        const std::string& BaseDocType, const std::string& ControlModule,
                        DocEntryFlags Flags, std::string& Result) {
    // The article master would hold articles the entry wants to change.
    if (ui::Form* master = ExistingFormOfClass("Tcikktorzsfm"))
        if (master->isVisible() || master->isMinimized()) master->close();
    Result = "-";

    ui::Form& entry = FormOfClass(td, "Tbizfelfm");
    ModeFields& fields = modeFieldsOf(entry);
    if (flag(fields, "EntryInProgress")) {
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
    Result = text(fields, "CreatedDocNumber");
}

}  // namespace zerib::core
