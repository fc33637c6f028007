/*
 * Carries out the menu actions of the returns list. Actions that make a document start the entry,
 * judge by the returned number whether anything was stored, and then set NeedsRequery so that the
 * next show reads again. Refresh is the common way of reading the list, with the two types and the
 * working year as parameters. EdiTest and Summary instead open other forms, filling their mode
 * fields before showing them.
 */
#include <exception>

#include "core/apphooks.h"
#include "core/bizonylatszam.h"
#include "core/dat.h"
#include "core/ui/docentryui.h"
#include "core/ui/doclockui.h"
#include "core/ui/formcatalog.h"
#include "core/usermessage.h"
#include "orders/vvisszaru.h"
#include "platform/ui/dbgrid.h"
#include "vvisszarufm.h"

namespace zerib::orders {

namespace {

// Three values stand for "no document": an empty text, a dash and NoDocNumber. Any of them makes
// the caller treat the entry as abandoned.
bool stored(const std::string& number) {
    return !number.empty() && number != "-" && number != core::NoDocNumber;
}

}  // namespace

void Tvvisszarufm::Refresh() {
    // Closed before its parameters change, then opened again through reopenSorted, which puts the
    // chosen sorting in at kVvisszaruOrderLine.
    if (q_forgfej.Active()) q_forgfej.Close();
    q_forgfej.ParamByName("tipus").SetValue(DocTypeCode);
    q_forgfej.ParamByName("tipus2").SetValue(InvoiceReturnDocTypeCode);
    q_forgfej.ParamByName("ev").SetValue(td_.WorkingYear);
    reopenSorted(q_forgfej.SQL().lines(), kVvisszaruOrderLine, VvisszaruSortChoices());
}

void Tvvisszarufm::SortChosen(bool fromCombo) {
    // An unchanged choice returns early and spares a reading of the list.
    if (sortUnchanged(fromCombo)) return;
    takeSortChoice(fromCombo);
    Refresh();
    showSortField(SearchLength::FieldWidth);
}

void Tvvisszarufm::NewReturn(const std::string& type) {
    std::string number;
    core::StartDocumentEntry(td_, type, "", type, ControlModule,
                             core::DocEntryFlags{true, true, false}, number);
    // An abandoned entry leaves both the flag and the cursor untouched.
    if (!stored(number)) return;
    NeedsRequery = true;
    reopenOn(type, number);
}

void Tvvisszarufm::StornoReturn() {
    // The row's own version is cancelled, so a modified return goes in its current version.
    if (stornoRow({}) != core::NoDocNumber) NeedsRequery = true;
}

void Tvvisszarufm::InvoiceFromNote() {
    if (!hasRow()) return;
    const std::string list =
        core::CollectSelectedDocs(td_, *g_fej, "BIZONYLAT", "UGYFELKOD", DocTypeCode, "");
    if (list == core::NoDocNumber) return;
    // The target type and module depend on the listed type; without a target there is nothing to
    // start.
    const ReturnNoteInvoice invoice = ReturnNoteInvoiceOf(DocTypeCode);
    if (invoice.type.empty()) return;
    // The note's number as the list gave it, without its closing ",".
    const std::string note = list.substr(0, list.find(','));
    std::string number;
    // The note is marked with the invoice, in its store's transaction.
    core::StartDocumentEntry(
        td_, invoice.type, list, rowText("TIPUS"), invoice.module,
        core::DocEntryFlags{true, true, true, ReturnNoteInvoicing(DocTypeCode, note)}, number);
    // Assigned outright, so an abandoned entry turns the flag off; the list is read at once in
    // either case.
    NeedsRequery = stored(number);
    Refresh();
}

void Tvvisszarufm::EdiTest() {
    if (!hasRow()) return;
    const std::string refusal = VvisszaruEdiRefusal(rowText("TIPUS"), InvoiceReturnDocTypeCode);
    if (!refusal.empty()) {
        core::showUserMessage(refusal);
        return;
    }
    ui::Form& form = formOnRow("TEDIfm", "DocTypeCode", "DocNumber", "DocVersion");
    // Set before the form is shown, so that it opens with import mode off.
    core::ModeFieldsOf(form).SetModeField("ImportMode", false);
    form.showNonModal();
}

void Tvvisszarufm::PrintReturn(bool preview) {
    NeedsRequery = false;
    if (preview)
        PreviewRow();
    else
        PrintRow();
}

void Tvvisszarufm::Summary() {
    ui::Form& form = core::FormOfClass(td_, "Tbizossz2fm");
    core::ModeFields& fields = core::ModeFieldsOf(form);
    fields.SetModeField("DocTypeCode", DocTypeCode);
    fields.SetModeField("DocTypeFilter", std::string());
    fields.SetModeField("CustomerCode", std::string());
    form.showModal();
}

}  // namespace zerib::orders
