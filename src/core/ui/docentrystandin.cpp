/*
 * Carries one document entry from showing to closing. The opener fills the bound mode fields
 * first; FormShow then marks the entry as in progress, b_tarolClick stores the header and leaves
 * its number in CreatedDocNumber, and closing clears the mark. The opener reads the result after
 * the form has closed.
 */
#include "docentrystandin.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/dat.h"
#include "core/docentry.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"

namespace zerib::core {

DocEntryStandIn::DocEntryStandIn(Td& td) : ui::Form("bizfelfm"), td_(td) {
    bindMode("DocTypeCode", &DocTypeCode);
    bindMode("BaseDocNumbers", &BaseDocNumbers);
    bindMode("BaseDocTypeCode", &BaseDocTypeCode);
    bindMode("ControlModule", &ControlModule);
    bindMode("IsNewDocument", &IsNewDocument);
    bindMode("IncludeDerivedDocs", &IncludeDerivedDocs);
    bindMode("TempDocNumber", &TempDocNumber);
    bindMode("EntryInProgress", &EntryInProgress);
    bindMode("CreatedDocNumber", &CreatedDocNumber);

    ui::FormBuilder build = ui::FormBuilder::dialog(*this, "Bizonylat készítés");
    l_info = build.label("l_info", "");
    l_info->setMinimumWidth(360);
    build.column()->addWidget(l_info);
    b_tarol = build.button("b_tarol", "&Tárolás");
    b_bezar = build.button("b_bezar", "&Bezár");
    build.buttonBar({b_tarol, b_bezar});
    ui::onClick(b_tarol, [this](QObject*) { b_tarolClick(); });
    ui::onClick(b_bezar, [this](QObject*) { close(); });
    setBackButton(b_bezar);
}

void DocEntryStandIn::FormShow() {
    EntryInProgress = true;
    // Reset at each showing, or the number of a document stored earlier would pass for this
    // showing's result.
    CreatedDocNumber = "-";
    TempDocNumber = TempDocNumberShown(TempDocNumber);
    l_info->setText(ui::qs("Új " + DocTypeCode + " bizonylat (" + ControlModule + ")\n" +
                           "Átmeneti szám: " + TempDocNumber +
                           (BaseDocNumbers.empty() ? "" : "\nAlapbizonylatok: " + BaseDocNumbers)));
    // The text sets the size: the body's layout first, then the window around it.
    centralWidget()->layout()->activate();
    adjustSize();
}

void DocEntryStandIn::b_tarolClick() {
    const std::string stored = StoreNewDocumentHeader(td_, DocTypeCode);
    // "-1" means that nothing was stored: the form stays open, still in entry, and
    // CreatedDocNumber keeps "-".
    if (stored == "-1") return;
    CreatedDocNumber = stored;
    close();
}

// Leaves CreatedDocNumber alone, since a modal opener reads it only after this.
void DocEntryStandIn::FormClose(ui::CloseAction&) {
    EntryInProgress = false;
}

}  // namespace zerib::core
