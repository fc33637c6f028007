/*
 * Runs the actions of the goods-receipt list: it rereads the list and starts receipts, stornos,
 * returns, supplier invoices, later costs and summaries on it. An action works on the listed type
 * or on the row under the cursor, hands the work to an entry form, an import or a modal form, and
 * then rereads the list. Actions that make a document stop when DocumentMade rejects the number
 * they got back. The list's statement is edited by line index, so the SQL text and the index
 * constants have to stay in step.
 */
#include <QCheckBox>

#include <exception>

#include "bevetfm.h"
#include "core/apphooks.h"
#include "core/bizonylatszam.h"
#include "core/dat.h"
#include "core/doclock.h"
#include "core/ui/docentryui.h"
#include "core/ui/doclockui.h"
#include "core/ui/formcatalog.h"
#include "core/usermessage.h"
#include "documents/bizfel.h"
#include "documents/dat2.h"
#include "documents/docexchange.h"
#include "documents/eladarauto.h"
#include "documents/vszallevlist.h"
#include "orders/bevet.h"
#include "platform/ui/dbgrid.h"

namespace zerib::orders {

// Puts the storno, type and order conditions into fixed lines of the statement, so inserting or
// removing a line of that SQL shifts what gets replaced.
void Tbevetfm::Refresh() {
    if (q_forgfej.Active()) q_forgfej.Close();
    std::vector<std::string> sql = q_forgfej.SQL().lines();
    sql[kBevetStornoLine] = BevetStornoLine(cb_storno->isChecked());
    sql[kBevetTypeLine] = BevetTypeLine(SecondDocTypeCode);
    q_forgfej.SQL().Assign(sql);
    q_forgfej.ParamByName("tipus").SetValue(DocTypeCode);
    // The second parameter is bound under the same condition that BevetTypeLine sees, an empty or
    // filled SecondDocTypeCode, so the text and the bindings have to be changed together.
    if (!SecondDocTypeCode.empty()) q_forgfej.ParamByName("tipus2").SetValue(SecondDocTypeCode);
    q_forgfej.ParamByName("ev").SetValue(BevetListYear(DeliveryNoteMode, td_.WorkingYear));
    reopenSorted(std::move(sql), kBevetOrderLine, BevetSortChoices());
}

// An unchanged choice returns before anything is closed, so the list is not read again. A choice
// from elsewhere than the combo goes through the full Refresh, which also picks up the current
// type, year and storno settings.
void Tbevetfm::SortChosen(bool fromCombo) {
    if (sortUnchanged(fromCombo)) return;
    takeSortChoice(fromCombo);
    if (fromCombo) {
        // Only the order changes: the type, year and storno lines stay as the last reading
        // left them.
        if (q_forgfej.Active()) q_forgfej.Close();
        reopenSorted(q_forgfej.SQL().lines(), kBevetOrderLine, BevetSortChoices());
    } else {
        Refresh();
    }
    showSortField(SearchLength::FieldWidth);
}

// A document the entry form stored meanwhile, of the listed type, is the one the list shows.
void Tbevetfm::takeStoredDocument() {
    // With no remembered row there is nothing to replace, and the position stays as it is.
    if (currentType_.empty()) return;
    const ui::Form* entry = core::ExistingFormOfClass("Tbizfelfm");
    if (!entry) return;
    const auto* fields = dynamic_cast<const core::ModeFields*>(entry);
    const auto* state = dynamic_cast<const documents::EntryState*>(entry);
    // The typed EntryState is preferred; the named mode flag is read only when the form does not
    // implement it. The number and type below come from the mode fields in both cases, hence the
    // separate test of fields.
    const bool stored =
        state ? state->DocumentStored : fields && core::ModeFlag(*fields, "DocumentStored");
    if (!stored || !fields) return;
    const std::string created = core::ModeText(*fields, "CreatedDocNumber");
    // A number of "-" or a document of another type leaves the remembered row alone, since this
    // list could not be positioned on it.
    if (created == "-" || core::ModeText(*fields, "DocTypeCode") != DocTypeCode) return;
    remember(DocTypeCode, created);
}

void Tbevetfm::autoSalePrices(const std::string& type, const std::string& number) {
    documents::Td2 d2(td_);
    documents::AutoSalePrices(d2, type, number);
}

void Tbevetfm::receiptPrices(const std::string& number) {
    // The company code stays empty while q_ceg is closed, and AutoSalePricesAfterReceipt then
    // decides on the type alone.
    const std::string company =
        td_.q_ceg.Active() ? td_.q_ceg.FieldByName("KOD").AsString() : std::string();
    if (AutoSalePricesAfterReceipt(DocTypeCode, company)) autoSalePrices(DocTypeCode, number);
}

void Tbevetfm::NewReceipt() {
    std::string number;
    core::StartDocumentEntry(td_, DocTypeCode, "", DocTypeCode, ControlModule,
                             core::DocEntryFlags{true, true, false}, number);
    // Pricing and repositioning need a real number, so an abandoned entry leaves the list
    // untouched.
    if (!DocumentMade(number)) return;
    receiptPrices(number);
    reopenOn(DocTypeCode, number);
}

void Tbevetfm::StornoReceipt() {
    Storno();
}

void Tbevetfm::ReturnOnRow() {
    // Two or more selected rows are refused; with one or none, the return is made for the row
    // under the cursor.
    if (g_fej->selectedCount() >= 2) {
        core::showUserMessage(kOneReturnAtATimeMessage);
        return;
    }
    if (!hasRow() || !core::ReturnAllowedForStorno(td_, rowText("STORNOJEL"))) return;
    openReturnOnRow(DocTypeCode);
}

void Tbevetfm::ReturnForClosedPeriod() {
    openClosedPeriodReturn();
}

void Tbevetfm::MatchNotesAndReturns() {
    ui::Form& form = core::FormOfClass(td_, "Tosszevezetfm");
    core::ModeFields& fields = core::ModeFieldsOf(form);
    fields.SetModeField("DocTypeCode", DocTypeCode);
    fields.SetModeField("UnsettledOnly", false);
    fields.SetModeField("MatchedActiveFlag", std::string("N"));
    form.showModal();
}

void Tbevetfm::InvoiceFromNotes(NoteInvoiceKind kind) {
    // Each guard leaves before anything is created: no row, no usable selection, or a refusal
    // based on the storno mark of the row under the cursor.
    if (!hasRow()) return;
    const std::string list =
        core::CollectSelectedDocs(td_, *g_fej, "BIZONYLAT", "UGYFELKOD", DocTypeCode, "");
    if (list == core::NoDocNumber) return;
    const std::string refusal = NoteInvoiceRefusal(rowText("STORNOJEL"));
    if (!refusal.empty()) {
        core::showUserMessage(refusal);
        return;
    }
    const bool currency = kind == NoteInvoiceKind::Currency;
    const std::string type = currency ? CurrencyInvoiceDocTypeCode : InvoiceDocTypeCode;
    const std::string module = currency ? CurrencyInvoiceControlModule : InvoiceControlModule;
    // Without a row for the listed type the return type is empty, and the consumption is built
    // from the notes' own type.
    const std::string returnType =
        q_sz_biztip.IsEmpty() ? "" : q_sz_biztip.FieldByName("KODPARJA").AsString();
    // The notes leave with the invoice, in its store's transaction.
    const core::SourceConsumption consumption =
        NoteInvoiceConsumption(DocTypeCode, returnType, documents::NumberListItems(list));
    std::string number;
    // The partner's file supplies the invoice's content, so the selected notes reach the import
    // only through consumption, while the entry form also receives them as its source list.
    if (kind == NoteInvoiceKind::PartnerFile)
        number = documents::ImportPartnerDocument(td_, type, module, true, consumption);
    else
        core::StartDocumentEntry(td_, type, list, DocTypeCode, module,
                                 core::DocEntryFlags{true, true, true, consumption}, number);
    if (!DocumentMade(number)) return;
    // The invoice already exists here, so a pricing failure is only reported and the list is still
    // reread.
    try {
        autoSalePrices(type, number);
    } catch (...) {
        core::ReportException(&q_forgfej, std::current_exception());
    }
    Refresh();
}

void Tbevetfm::LaterCosts() {
    if (!hasRow()) return;
    // The row's own type is used afterwards, not DocTypeCode, because the list can hold a second
    // type as well.
    formOnRow("Tforgktgfm", "DocTypeCode", "DocNumber", "DocVersion").showModal();
    reopenOn(currentType_, currentNumber_);
}

void Tbevetfm::ImportPartnerFile() {
    const std::string made =
        documents::ImportPartnerDocument(td_, DocTypeCode, ControlModule, true);
    if (!DocumentMade(made)) return;
    receiptPrices(made);
    reopenOn(DocTypeCode, made);
}

void Tbevetfm::Summary() {
    ui::Form& form = core::FormOfClass(td_, "Tbizossz2fm");
    core::ModeFields& fields = core::ModeFieldsOf(form);
    // The filter and customer fields are set to empty strings explicitly, so that no earlier value
    // narrows the summary.
    fields.SetModeField("DocTypeCode", DocTypeCode);
    fields.SetModeField("DocTypeFilter", std::string());
    fields.SetModeField("CustomerCode", std::string());
    form.showModal();
}

}  // namespace zerib::orders
