#pragma once

#include <string>
#include <vector>

#include "core/docentry.h"
#include "documents/doclist.h"

// The list of return documents, from customers and to suppliers: its statements, the sort
// choices, the colour of a row, which columns and items each list offers, and the marking of a
// return delivery note once its return invoice is stored.
namespace zerib::core {
class Td;
}

namespace zerib::orders {

// The header query (parameters tipus, tipus2 and ev); line kVvisszaruOrderLine is the ORDER BY
// line of the sort choice.
const std::vector<std::string>& VvisszaruHeaderSql();
inline constexpr std::size_t kVvisszaruOrderLine = 1;
// The lines of the header's version (parameters tipus, bizonylat, verzio).
extern const char* const kVvisszaruLineSql;
// The marking of a return delivery note's every version (parameters qpszamlaszam, sors, tipus,
// bizonylat).
extern const char* const kVvisszaruMarkNote;

// The last choice, "Számlaszám", keeps the order in force.
const std::vector<documents::DocListSortChoice>& VvisszaruSortChoices();

// The colour of a header row: locked red, cancelling blue, cancelled fuchsia, a row of the
// list's second type teal, else black.
enum class ReturnRowColour { Locked, Cancelling, Cancelled, SecondType, Normal };
ReturnRowColour ReturnRowColourOf(const std::string& Foglalt, const std::string& Stornojel,
                                  const std::string& RowType, const std::string& DocType);
struct ReturnRowColourLegendEntry {
    ReturnRowColour colour;
    const char* name;
    const char* caption;
};
const std::vector<ReturnRowColourLegendEntry>& ReturnRowColourLegend();

// The foreign-currency list shows the currency instead of the gross amount.
bool VvisszaruShowsCurrency(const std::string& DocType);
// "Új bizonylat vevő számla alapján" is offered where the second type is a return based on a
// customer invoice.
bool VvisszaruOffersInvoiceBasedReturn(const std::string& InvoiceReturnDocType);

// The return invoice made from a return delivery note of the type, and its control module;
// empty for a type without one.
struct ReturnNoteInvoice {
    std::string type;
    std::string module;
};
ReturnNoteInvoice ReturnNoteInvoiceOf(const std::string& NoteType);

// The refusal of the EDI test for a row of that type; empty when the test may run.
std::string VvisszaruEdiRefusal(const std::string& RowType,
                                const std::string& InvoiceReturnDocType);

// Marks every version of the note as invoiced: AKTIV 'N', the invoice's number in SZAMLASZAM
// and SORS "-> " + invoice type + " " + number. Only the headers: the note's lines were taken
// over and retired by the invoice's entry. One statement, in the caller's transaction when one is
// open.
void MarkReturnNoteInvoiced(core::Td& td, const std::string& NoteType,
                            const std::string& NoteNumber, const std::string& InvoiceType,
                            const std::string& InvoiceNumber);

// What the invoice made of the return note consumes of it, handed to its entry so that the note
// is marked in the invoice's store's transaction: the note's latest version locked and checked
// to be still the invoice's to make (documents::LockConsumedNotes), then, once the versions the
// entry took were retired, MarkReturnNoteInvoiced with the invoice's type and number.
core::SourceConsumption ReturnNoteInvoicing(const std::string& NoteType,
                                            const std::string& NoteNumber);

}  // namespace zerib::orders
