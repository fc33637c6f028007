#pragma once

#include <string>
#include <vector>

#include "documents/doclist.h"

// The invoice list: its queries, its sort choices, and what follows the storno of an invoice
// (the delivery notes it was made from are given back when the user says so; the advances it
// had deducted the storno itself gives back, core::RestoreDeductedAdvances).
namespace zerib::core {
class Td;
}

namespace zerib::documents {

// The header query; line kVszamlaOrderLine is the ORDER BY line the sort choice replaces.
const std::vector<std::string>& VszamlaHeaderSql();
inline constexpr std::size_t kVszamlaOrderLine = 4;
// The lines of the header row under the cursor (parameters tipus, bizonylat).
extern const char* const kVszamlaLineSql;

// The sort combo box of the invoice list; the last item keeps the order in force.
const std::vector<DocListSortChoice>& VszamlaSortChoices();

// A delivery note an invoice was made from, with its current (greatest) version.
struct InvoicedDeliveryNote {
    std::string tipus;
    std::string bizonylat;
    int verzio = 1;
};

// The delivery notes (EBS, VBS) whose SZAMLASZAM names the invoice.
std::vector<InvoicedDeliveryNote> DeliveryNotesOfInvoice(core::Td& td,
                                                         const std::string& InvoiceNumber);

// The question asked before they are given back: the notes listed as "TYPE NUMBER; ".
std::string DeliveryNotesQuestion(const std::vector<InvoicedDeliveryNote>& Notes);

// Gives the notes back, in one transaction (inside the caller's, when one is open, as the
// invoice's storno runs it): no version of them names the invoice any more,
// and the current version of each, header and lines, is active again with SORS
// "Visszaaktiválva". Superseded versions stay inactive, so the goods are counted once.
void ReactivateDeliveryNotes(core::Td& td, const std::string& InvoiceNumber,
                             const std::vector<InvoicedDeliveryNote>& Notes);

}  // namespace zerib::documents
