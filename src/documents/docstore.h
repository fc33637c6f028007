#pragma once

#include <string>
#include <vector>

#include "core/docentry.h"
#include "documents/bizfelbase.h"
#include "documents/bizfellines.h"
#include "documents/bizfelwrite.h"
#include "documents/biztip.h"

namespace zerib::core {
class Td;
}
namespace zerib::db {
class Dataset;
}

// Storing a document in entry once every check passed: the final number and every write in
// one transaction, so that a failure leaves the database as it was, the counter included;
// after the commit the partner and online files. The entry form reads its state into an
// EntryDocument, calls StoreEntryDocument and shows the result.
namespace zerib::documents {

class Td2;

// The totals under the lines of a document in entry, from its lines and end items read under
// key and the header's decimals, currency, payment method and advance. typed carries what
// the header's edits hold (the document discount, the rate, the VAT flag); sums, when given,
// receives the lines' sums.
EntryTotals EntryTotalsOf(core::Td& td, const db::Dataset& header, const EntryKey& key,
                          int currencyDecimals, TotalsHeader typed, EntryLineSums* sums = nullptr);

// The header values a line's prices are computed with, from the header row.
HeaderPricing HeaderPricingOf(const db::Dataset& header, int currencyDecimals);

// The document being stored, as the entry left it.
struct EntryDocument {
    DocType type;  // the type's row
    std::string docType;
    std::string tempNumber;
    bool isNew = true;
    std::string baseDocType, baseNumbers;
    // Every version the opening locked or made inactive, retired by the store.
    std::vector<TakenVersion> takenVersions;
    // What the document consumes of its sources (the entry's opener handed it over): written
    // in the store's transaction, so that the document and what it consumed are stored
    // together or not at all.
    core::SourceConsumption consumption;
    // The payment method's SZ_FIZMOD.PENZUGYI is not 'N' (a financial one), and its PENZTAR
    // is 'I' (paid at the cash desk).
    bool payModeFinancial = true;
    bool payModeCashDesk = false;
    std::string voucherCashDesk;  // the cash desk of the automatic voucher
    std::string advanceSorsText;  // what the advance invoices' SORS gets before the number
    // The product of a production or disassembly (its paired line).
    std::string productName, productName2;
    // The totals the checks passed, and what the header's edits hold for their recompute.
    EntryTotals totals;
    TotalsHeader typedTotals;
    int currencyDecimals = 0;
    // After the commit: the online file (or the invoice recorded for a report by hand) and
    // the EDI invoice marked as a test for a customer in test mode.
    bool reportOnline = false;
    bool reportedByHand = false;
    bool eInvoiceTest = false;
};

// How the stored document is offered for printing.
enum class PrintOffer { Ask, Print, None };

struct StoredEntryDocument {
    StoredKey key;       // the stored version's key; bizonylat is the number
    EntryTotals totals;  // as computed for the store
    // The files after the commit failed: the user was told to check the document, and no
    // print is offered.
    bool filesFailed = false;
    PrintOffer print = PrintOffer::Ask;
};

// Stores the document held in header (the entry's header row in edit, under its temporary
// number) in one transaction, in the order the trace words name: the header's amounts, the
// totals again, the end items spread over a purchase's prices, the number (a modified
// document keeps its own), the invoice number shown, the header re-keyed, the long text, what
// the document consumes of its sources (its consumption, prepared before the transaction), the
// taken versions retired, the marks the consumption links on a source it leaves in force, the
// book stock, an incoming document's lines made active, the paired document, the automatic cash
// voucher, the advances, the serial numbers and the delivery notes invoiced; then the EDI and
// online files. First of all the bases taken are checked under their row locks to still carry
// this entry's lock, then a sale on credit to a customer who may only pay cash, which needs
// the user's right (CashOnlyCreditRefusal). A refusal or failure is told the user (a base or
// source processed meanwhile, a busy counter, a credit the user may not give, an advance no
// longer available, any other error with its trace word), leaves nothing written and raises
// SilentAbort; the caller puts its header back.
StoredEntryDocument StoreEntryDocument(core::Td& td, Td2& d2, db::Dataset& header,
                                       const EntryDocument& doc);

}  // namespace zerib::documents
