#pragma once

#include <string>
#include <vector>

#include "core/docentry.h"
#include "documents/doclist.h"

// The delivery-note list: its queries and filters, the colours of notes and of the returns
// listed with them, the documents notes are turned into, and what becomes of the notes and
// their returns once such a document is stored or a note is cancelled.
namespace zerib::core {
class Td;
}

namespace zerib::documents {

// The header query (parameters tipus: the list type, tipus2: the return type); line
// kVszallevFilterLine is the filter line built at each load, kVszallevOrderLine the ORDER BY
// line the sort choice replaces.
const std::vector<std::string>& VszallevHeaderSql();
inline constexpr std::size_t kVszallevFilterLine = 4;
inline constexpr std::size_t kVszallevOrderLine = 5;
// The lines of the header row under the cursor (parameters tipus, bizonylat).
extern const char* const kVszallevLineSql;

const std::vector<DocListSortChoice>& VszallevSortChoices();

// The filter line: cancelled and cancelling rows only when ShowStornos; with LocalOnly only
// the rows of SiteCode and those without a site.
std::string VszallevFilterLine(bool ShowStornos, bool LocalOnly, const std::string& SiteCode);

// The colour of a row: locked first, then by its mark, notes of the list type and returns
// apart.
enum class NoteRowColour {
    Locked,
    Normal,
    Cancelling,
    Cancelled,
    Return,
    ReturnCancelling,
    ReturnCancelled
};
NoteRowColour NoteRowColourOf(const std::string& Foglalt, const std::string& Stornojel,
                              const std::string& RowType, const std::string& ListType);

struct NoteRowColourLegendEntry {
    NoteRowColour colour;
    const char* name;  // the label's component name
    const char* caption;
};
const std::vector<NoteRowColourLegendEntry>& NoteRowColourLegend();

// A document the selected notes are turned into: the menu item, its caption, the new type and
// the VEZERLO module of its header.
struct NoteTarget {
    const char* item;
    const char* caption;
    const char* docType;
    const char* module;
};
const std::vector<NoteTarget>& NoteTargets();
// The target of a menu item; nullptr for any other name.
const NoteTarget* NoteTargetOfItem(const std::string& Item);

// Invoices and receipts may be made from several notes as one collective invoice.
bool CollectiveInvoiceType(const std::string& DocType);
// A transfer or a consignment placement is no invoice: the notes keep no invoice number.
bool TakesInvoiceNumber(const std::string& DocType);

// Whether the customer has the data of a collective-invoice contract (UGYFEL.GYUJTOSZLA
// not blank).
bool HasCollectiveContract(core::Td& td, const std::string& CustomerCode);
extern const char* const kNoCollectiveContractMessage;

// "A,B," -> {"A", "B"}: the items of a number list, trimmed, blanks left out.
std::vector<std::string> NumberListItems(const std::string& List);

// The uncancelled returns of ReturnType against the note, active or not, by number.
std::vector<std::string> ReturnsOfNotes(core::Td& td, const std::string& ReturnType,
                                        const std::vector<std::string>& NoteNumbers);

// The message after a note with returns was cancelled: the returns to cancel by hand.
std::string ReturnsToCancelMessage(const std::vector<std::string>& Returns);

// The notes a stored document was made from, and their uncancelled stored returns (not one
// still in entry at a desk), leave the list: inactive, SZAMLASZAM the new number (notes keep
// none for a transfer or a consignment placement, their returns always get it) and SORS "-> " +
// type + " " + number. One transaction (inside the caller's, when one is open): a failure leaves
// every note and return as it was.
void CloseDeliveryNotes(core::Td& td, const std::string& ListType, const std::string& ReturnType,
                        const std::string& NewType, const std::string& NewNumber,
                        const std::vector<std::string>& NoteNumbers);

// What a document made of the notes consumes of them, handed to its entry so that the notes
// close with it in its store's transaction: each note's latest version locked and checked to
// be still this document's to make (LockConsumedVersion: invoiced at another desk meanwhile, or
// cancelled, and nothing is stored), then, once the versions the entry took were retired, the
// notes and their returns closed (CloseDeliveryNotes).
core::SourceConsumption DeliveryNoteClosing(const std::string& ListType,
                                            const std::string& ReturnType,
                                            const std::vector<std::string>& NoteNumbers);

// Inside the caller's transaction: each note's latest version, as LockConsumedVersion locks and
// checks a version a document consumes (EntryLock the lock its entry wrote on its bases).
void LockConsumedNotes(core::Td& td, const std::string& NoteType,
                       const std::vector<std::string>& NoteNumbers, const std::string& EntryLock);

// The greatest version of a document; 1 when it has none.
int GreatestVersion(core::Td& td, const std::string& DocType, const std::string& DocNumber);

}  // namespace zerib::documents
