#pragma once

#include <string>
#include <vector>

#include "core/docentry.h"
#include "documents/doclist.h"

// The list of goods receipts from suppliers (delivery notes, invoices, consignment and import
// documents): its statements and lines swapped in at each reading, the sort choices, which amount
// column it shows, when the automatic sale prices follow a receipt, and what becomes of delivery
// notes once their supplier's invoice is stored.
namespace zerib::core {
class Td;
}

namespace zerib::orders {

// The header query. Line kBevetTypeLine holds the type condition (parameters tipus and, for a
// list of two types, tipus2), line kBevetStornoLine the cancelled-rows filter and
// kBevetOrderLine the ORDER BY line of the sort choice; the year is the parameter ev.
const std::vector<std::string>& BevetHeaderSql();
inline constexpr std::size_t kBevetTypeLine = 4;
inline constexpr std::size_t kBevetStornoLine = 6;
inline constexpr std::size_t kBevetOrderLine = 7;
// The lines of the header's version (parameters tipus, bizonylat, verzio).
extern const char* const kBevetLineSql;
// The listed type's row: whether it is a forint type and its paired return type (parameter kod).
extern const char* const kBevetDocTypeSql;

const std::vector<documents::DocListSortChoice>& BevetSortChoices();

// The type condition: one type, or the list's type together with the second one.
std::string BevetTypeLine(const std::string& SecondDocType);
// Cancelled and cancelling rows are left out unless they are asked for.
std::string BevetStornoLine(bool ShowStornos);
// The first year listed: delivery notes of every year stay listed until they are invoiced.
std::string BevetListYear(bool DeliveryNoteMode, const std::string& WorkingYear);
// Whether the net amount is shown in forints (NETTOFT, no currency column): a forint type other
// than the domestic invoice in foreign currency.
bool BevetNetInForints(const std::string& Belfoldi, const std::string& DocType);

// Which of the menu's conditional items the list offers.
struct BevetMenuItems {
    bool invoice = false;          // an invoice made from delivery notes, typed or read
    bool currencyInvoice = false;  // the foreign-currency invoice from delivery notes
    bool matching = false;         // matching delivery notes with their returns
    bool laterCosts = false;       // costs added to a stored invoice
};
BevetMenuItems BevetMenuItemsOf(bool DeliveryNoteMode, const std::string& CurrencyInvoiceType,
                                bool HasArticleCostCode);

// Whether the automatic sale prices are offered after a receipt of the type in the edition
// of the company code: supplier invoices always, supplier delivery notes only in the editions
// that price on arrival, the other receipts never.
bool AutoSalePricesAfterReceipt(const std::string& DocType, const std::string& CompanyCode);

// The answer of an invoice asked for a cancelled or cancelling note; empty when it may be made.
std::string NoteInvoiceRefusal(const std::string& Stornojel);
inline constexpr const char* kStornoNoteInvoiceMessage =
    "Storno bizonylatból nem készíthető számla!";
inline constexpr const char* kOneReturnAtATimeMessage =
    "Egyszerre csak egy bizonylatról visszáruzhat.";

// Whether an entry or an import made a document: "-" (nothing stored) and "-1" (no number
// could be drawn) did not.
bool DocumentMade(const std::string& Number);

// The notes an invoice was made from, by number, and what the invoice is.
struct NoteInvoice {
    std::string noteType;
    std::string returnType;  // the paired return type of the notes (SZ_BIZTIP.KODPARJA)
    std::string invoiceType;
    std::string invoiceNumber;
    std::vector<std::string> notes;
};
// The notes (every version, headers and lines) and their active, not cancelled returns leave
// the list: AKTIV 'N' and SORS "-> " + invoice type + " " + invoice number on the headers, AKTIV
// 'N' on the lines. Every number is a bound parameter. One transaction: on failure nothing is
// changed and the error reaches the caller.
void ConsumeDeliveryNotes(core::Td& td, const NoteInvoice& Invoice);

// What an invoice made of the notes consumes of them, handed to its entry (or to the partner
// file's) so that the notes leave with it in its store's transaction: each note's latest version
// locked and checked to be still the invoice's to make (documents::LockConsumedNotes), then,
// once the versions the entry took were retired, ConsumeDeliveryNotes with the invoice's type
// and number. Stored apart, the invoice's goods and the notes' would both stand in stock until
// the notes were retired, and a note left in force could be invoiced again.
core::SourceConsumption NoteInvoiceConsumption(const std::string& NoteType,
                                               const std::string& ReturnType,
                                               const std::vector<std::string>& Notes);

}  // namespace zerib::orders
