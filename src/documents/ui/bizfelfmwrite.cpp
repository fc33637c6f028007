/*
 * Hands the finished entry to the store and deals with either outcome. storeDocument copies the
 * header values, passes the form's state as an EntryDocument from storedDocument to
 * StoreEntryDocument, and on success takes over the final totals and number, offers printing and
 * closes the form. On failure restoreAfterFailedStore reopens the header under its temporary
 * number and puts the copied values back, and the error is passed on.
 */
#include <map>

#include "bizfelfm.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "documents/docprinting.h"
#include "documents/docstore.h"
#include "documents/ui/bizfelfmfields.h"
#include "platform/text/utf8.h"
#include "platform/ui/qtext.h"

// The second half of storing a document: the entry's state handed to the store, then the
// caption with the number and the print offer; a store that failed leaves the header as it was
// before.
namespace zerib::documents {

namespace {

// The header's values as they were before the store, to be put back after a rollback.
std::map<std::string, db::Value> headerValues(const db::Dataset& header) {
    std::map<std::string, db::Value> values;
    for (const db::Field* f : header.fieldList()) values[f->FieldName()] = f->value();
    return values;
}

}  // namespace

// With no payment mode at hand the answer is no.
bool Tbizfelfm::paidAtCashDesk() const {
    return q_sz_fizmod.Active() && !q_sz_fizmod.IsEmpty() &&
           bizfelfields::field(q_sz_fizmod, "PENZTAR") == "I";
}

EntryDocument Tbizfelfm::storedDocument() const {
    EntryDocument doc;
    doc.type = type_;
    doc.docType = DocTypeCode;
    doc.tempNumber = TempDocNumber;
    doc.isNew = IsNewDocument;
    doc.baseDocType = BaseDocTypeCode;
    doc.baseNumbers = BaseDocNumbers;
    doc.takenVersions = takenVersions_;
    doc.consumption = td_.EntryConsumption;
    // Financial unless the payment mode says "N", so a missing mode counts as financial, though
    // paidAtCashDesk says no for it.
    doc.payModeFinancial = !(q_sz_fizmod.Active() && !q_sz_fizmod.IsEmpty() &&
                             bizfelfields::field(q_sz_fizmod, "PENZUGYI") == "N");
    doc.payModeCashDesk = paidAtCashDesk();
    doc.voucherCashDesk = VoucherCashDesk;
    doc.advanceSorsText = AdvanceSorsText;
    doc.productName = ProductName;
    doc.productName2 = ProductName2;
    doc.totals = *this;
    doc.typedTotals = typedTotals();
    doc.currencyDecimals = CurrencyDecimals;
    doc.reportOnline = ReportOnline;
    doc.reportedByHand = ReportedByHand;
    doc.eInvoiceTest = CustomerEInvoice == "T";
    return doc;
}

void Tbizfelfm::storeDocument() {
    // Must be taken before the store is called, which gets the header itself and may change it.
    const auto before = headerValues(q_forgfej);
    StoredEntryDocument stored;
    try {
        stored = StoreEntryDocument(td_, d2_, q_forgfej, storedDocument());
    } catch (...) {
        restoreAfterFailedStore(before);
        // The phase changes after the restore, so the RecalcTotals inside that still runs under
        // the old phase.
        EntryPhase = "EDIT";
        throw;
    }
    // The stored totals replace the form's, so the form agrees with what was saved.
    static_cast<EntryTotals&>(*this) = stored.totals;
    CreatedDocNumber = stored.key.bizonylat;
    DocumentStored = true;
    takenVersions_.clear();
    // Sets the base caption that the number is appended to, so it has to run first. Number 125 of
    // type EBS adds " : EBS / 125"; version 2 adds " / 2" as well, version 1 adds nothing.
    UpdateCaption();
    setCaption(ui::utf8(windowTitle()) + " : " + DocTypeCode + " / " + stored.key.bizonylat +
               (stored.key.verzio > 1 ? " / " + std::to_string(stored.key.verzio) : std::string()));
    // The question is asked only for PrintOffer::Ask, and printing then needs the first answer,
    // index 0.
    if (stored.print == PrintOffer::Print ||
        (stored.print == PrintOffer::Ask &&
         core::AskChoice("Nyomtatjuk a bizonylatot?\nBizonylatszám = " + stored.key.bizonylat, 0,
                         {"Igen", "Nem"}) == 0))
        ShowPrintDialog(td_, DocTypeCode, stored.key.bizonylat, stored.key.verzio, false);
    close();
}

void Tbizfelfm::restoreAfterFailedStore(const std::map<std::string, db::Value>& before) {
    // Reopened so that the dataset holds the rows as they are after the failure; the entry is
    // still under TempDocNumber. Edit mode is needed before values can be set.
    q_forgfej.Close();
    core::Td::OpenQueryParams(q_forgfej, {"tipus", "bizonylat"}, false,
                              {db::Value(DocTypeCode), db::Value(TempDocNumber)});
    q_forgfej.Edit();
    // Only real data fields still present are put back; the copy holds the other kinds too, and
    // those are skipped.
    for (const auto& [name, value] : before)
        if (db::Field* f = q_forgfej.FindField(name); f && f->Kind() == db::FieldKind::Data)
            f->SetValue(value);
    relocateLine(static_cast<int>(q_forgsor.Active() && !q_forgsor.IsEmpty()
                                      ? q_forgsor.FieldByName("TETELSOR").AsInteger()
                                      : 0));
    UpdateCaption();
    RecalcTotals();
}

}  // namespace zerib::documents
