#pragma once

#include <string>
#include <vector>

#include "documents/bizfellines.h"
#include "documents/biztip.h"

namespace zerib::core {
class Td;
}
namespace zerib::db {
class Dataset;
}

// The writes of a document's store, each a plain step on the header row or the stored
// version's key; the entry form runs them in order inside one transaction.
namespace zerib::documents {

// The header's totals as stored: an ordinary document from the totals of its lines and end
// items, an advance document from its advance: its net the advance's gross at the rates of
// the entry's lines (lines; core::AdvanceRates). payModeFinancial is SZ_FIZMOD.PENZUGYI.
void SetStoredHeaderAmounts(core::Td& td, db::Dataset& header, const EntryTotals& totals,
                            const std::string& docType, bool payModeFinancial,
                            const EntryKey& lines);

// The unit prices a purchase's end-value items raise, line by line in proportion to each
// line's net value; none when the lines' net total is 0, and a line without quantity keeps
// its price.
std::vector<double> SpreadEndItems(const std::vector<double>& quantities,
                                   const std::vector<double>& netPrices, double linesNet,
                                   double endItemsNet);

// The stored version's key, and the temporary number it had in entry.
struct StoredKey {
    std::string tipus, bizonylat;
    int verzio = 1;
    std::string tempNumber;
};

// The long text follows the document to its number: kept when the version has one, moved from
// the temporary number, else the previous version's copied.
void MoveLongText(core::Td& td, const StoredKey& key);

// The lines of an incoming document count in the stock once it is stored (its version only).
void ActivateStoredLines(core::Td& td, const StoredKey& key);

// The paired document of a two-sided movement: a copy of the header under the type's pair,
// and its lines by the type's PARCSINAL (S: a line per line into the header's warehouse;
// G and F: one line of the product).
struct PairedDocument {
    std::string pairType;  // KODPARJA
    std::string how;       // PARCSINAL
    bool transfersInactive = false;
    std::string headerName;  // the paired header's UGYFELNEV
    std::string productName, productName2;
};
void WritePairedDocument(core::Td& td, const StoredKey& key, const PairedDocument& pair);

// What the advances named still offer, read under their locks, no longer covers the deduction:
// the store is refused with the message.
struct AdvanceNoLongerAvailable {
    std::string message;
};

// Deducts the advance from the advance invoices named (ELOLEGEK, their type MOZGASKOD) in
// order, each up to what was paid and not yet deducted. The advances are locked and read again
// first; when together they no longer offer the deduction, AdvanceNoLongerAvailable is thrown
// and nothing is deducted.
void SettleAdvances(core::Td& td, const StoredKey& key, const std::string& advanceType,
                    const std::string& advanceNumbers, double advance, const std::string& sorsText);

// Serial numbers recorded under the temporary number go to the stored document.
void MoveSerialNumbers(core::Td& td, const StoredKey& key, const std::string& customer);

// Delivery notes invoiced by the document: inactive, with the invoice's number.
void MarkInvoicedDeliveryNotes(core::Td& td, const std::string& docType,
                               const std::string& invoiceNumber, const std::string& noteNumbers);

}  // namespace zerib::documents
