/*
 * Carries out the menu actions of the invoice list and re-runs its query. An action on a row first
 * checks that there is one, then hands the row's data to a shared list routine or to another form.
 * Forms fetched by class name get their mode fields before they are shown. Refresh brings the list
 * up to date after a new sort choice and after series invoicing.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/bizonylatszam.h"
#include "core/dat.h"
#include "core/doclock.h"
#include "core/docroutines.h"
#include "core/storno.h"
#include "core/ui/docentryui.h"
#include "core/ui/formcatalog.h"
#include "documents/ui/doclistbar.h"
#include "documents/vszamla.h"
#include "platform/db/connection.h"
#include "platform/text/utf8.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/qtext.h"
#include "vszamlafm.h"

namespace zerib::documents {

// The type and year are bound only while the query is closed. An open list is closed and run again
// with the parameters it already has.
void Tvszamlafm::Refresh() {
    if (q_forgfej.Active()) {
        q_forgfej.Close();
    } else {
        q_forgfej.ParamByName("tipus").SetValue(DocTypeCode);
        q_forgfej.ParamByName("ev").SetValue(td_.WorkingYear);
    }
    reopenSorted(q_forgfej.SQL().lines(), kVszamlaOrderLine, VszamlaSortChoices());
}

void Tvszamlafm::SortChosen(bool fromCombo) {
    // An unchanged choice ends here, so the query is not run again for nothing.
    if (sortUnchanged(fromCombo)) return;
    Refresh();
    takeSortChoice(fromCombo);
    showSortField(SearchLength::FieldWidth);
}

void Tvszamlafm::NewInvoice() {
    startNewDocument(NewEntry::Waited);
}

void Tvszamlafm::Storno() {
    if (!hasRow()) return;
    const std::string number = rowText("BIZONYLAT");
    // What the storno gives back is written in its own transaction, so the delivery-note
    // question is asked first: no user is waited for while the storno holds its rows. The
    // advances the invoice deducted the storno itself gives back.
    const std::vector<InvoicedDeliveryNote> notes = DeliveryNotesOfInvoice(td_, number);
    // Answer 0 is "Igen". An invoice without delivery notes raises no question and reactivates
    // nothing.
    const bool reactivate =
        !notes.empty() && core::AskChoice(DeliveryNotesQuestion(notes), 0, {"Igen", "Nem"}) == 0;
    stornoRow({core::StornoPeriodCheck::Check, 0, [&] {
                   if (reactivate) ReactivateDeliveryNotes(td_, number, notes);
               }});
}

void Tvszamlafm::ReturnAgainstThis() {
    if (!q_forgfej.Active() || q_forgfej.IsEmpty()) return;
    if (!core::ReturnAllowedForStorno(td_, rowText("STORNOJEL"))) return;
    openReturnOnRow(rowText("TIPUS"));
}

void Tvszamlafm::ReturnClosedPeriod() {
    openClosedPeriodReturn();
}

void Tvszamlafm::SeriesInvoicing() {
    core::FormOfClass(td_, "Tsorozatfm").showModal();
    // The form is modal, so this runs after it closes and the list takes in what was stored
    // meanwhile.
    Refresh();
}

void Tvszamlafm::Summary() {
    ui::Form& form = core::FormOfClass(td_, "Tbizossz2fm");
    core::ModeFields& fields = core::ModeFieldsOf(form);
    fields.SetModeField("DocTypeCode", DocTypeCode);
    fields.SetModeField("DocTypeFilter", std::string());
    fields.SetModeField("CustomerCode", std::string());
    fields.SetModeField("TitleText", std::string("Számla összesítő"));
    form.showModal();
}

void Tvszamlafm::EdiTest() {
    if (!hasRow()) return;
    ui::Form& form = formOnRow("TEDIfm", "DocTypeCode", "DocNumber", "DocVersion");
    core::ModeFieldsOf(form).SetModeField("ImportMode", false);
    form.showNonModal();
}

}  // namespace zerib::documents
