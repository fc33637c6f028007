#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/docentry.h"
#include "documents/doclist.h"
#include "documents/rendmarad.h"

// The list of documents sent to suppliers (supplier orders, import orders and requests for
// quotation): its statements, the sort choices, the row colours, which items each list shows,
// and what the list writes: retiring a version, merging several documents into one, turning a
// quotation request into an order, and closing the orders against the receipt made from them.
namespace zerib::core {
class Td;
}
namespace zerib::db {
class Query;
}
namespace zerib::documents {
class Td2;
}

namespace zerib::orders {

// The header query (parameter tipus). Line kSzrendOwnLine is the own-documents filter, line
// kSzrendOrderLine the ORDER BY line the sort choice replaces.
const std::vector<std::string>& SzrendHeaderSql();
inline constexpr std::size_t kSzrendOwnLine = 1;
inline constexpr std::size_t kSzrendOrderLine = 2;
// The own-documents filter puts the user in as a parameter (juzer), never into the text.
void ApplySzrendOwnFilter(std::vector<std::string>& SqlLines, bool OwnOnly);
void BindSzrendOwnFilter(db::Query& Headers, const core::Td& td, bool OwnOnly);

// The lines of the header's version (parameters tipus, bizonylat, verzio): with the line
// comment and the article's supplier code where the database keeps line comments.
extern const char* const kSzrendLineSqlWithComments;
extern const char* const kSzrendLineSql;
// The row of the listed type (parameter kod).
extern const char* const kSzrendDocTypeSql;

const std::vector<documents::DocListSortChoice>& SzrendSortChoices();

// The colour of a header row: locked red, cancelling blue, cancelled fuchsia, otherwise black.
enum class SupplierRowColour { Locked, Cancelling, Cancelled, Normal };
SupplierRowColour SupplierRowColourOf(const std::string& Foglalt, const std::string& Stornojel);
struct SupplierRowColourLegendEntry {
    SupplierRowColour colour;
    const char* name;  // the label's component name
    const char* caption;
};
const std::vector<SupplierRowColourLegendEntry>& SupplierRowColourLegend();

// Which items a list shows: the order items (proposal, arrival of the goods) on the order
// lists, the acceptance of a quotation on the others, the ordered-products list on imports.
bool SzrendOrderItemsShown(const std::string& DocTypeCode);
bool SzrendQuotationItemShown(const std::string& DocTypeCode);
bool SzrendImportItemShown(const std::string& DocTypeCode);

// The receipt that the arrival of ordered goods makes, by the item chosen and the list.
enum class ArrivalKind { DeliveryNote, Invoice, Consignment };
struct ArrivalEntry {
    std::string type;
    std::string module;
};
ArrivalEntry ArrivalEntryOf(ArrivalKind Kind, const std::string& ListType);
// Whether every selected order is of the first one's customer.
bool OneCustomer(const std::vector<std::string>& CustomerCodes);
// Inside the caller's transaction, the orders a receipt brought goods for: each version locked
// and still what the receipt is made of (core::LockConsumedVersion, EntryLock the lock the
// receipt's entry wrote on it, empty when the entry took none), else core::ProcessedMeanwhile
// names it before anything is written; then what was not received stays open on a new version
// of each order and the versions received against are retired
// (documents::CarryOverOrderRemainders). A failure reaches the caller, whose transaction it
// undoes.
void CarryOverReceivedOrders(core::Td& td, const std::string& ReceiptType,
                             const std::string& ReceiptNumber, const documents::TSzelekted& Orders,
                             const std::string& EntryLock);
// What a receipt made of the orders consumes when it is stored, typed in the entry or read from
// partner files: their remainders carried over (CarryOverReceivedOrders) in the store's
// transaction, so that the receipt and the orders' reduction are stored together or not at all.
// An order version another receipt closed meanwhile refuses the store.
core::SourceConsumption ReceiptConsumption(const documents::TSzelekted& Orders);
// After a receipt was stored: a receipt invoice of the home purchases gets automatic sale prices.
void PriceSalesAfterReceipt(documents::Td2& d2, const std::string& ReceiptType,
                            const std::string& ReceiptNumber);
// The orders closed against a receipt stored without consuming them: in one transaction of its
// own (CarryOverReceivedOrders, each order in force and free), then the receipt's sale prices
// (PriceSalesAfterReceipt). The list's receipts consume their orders in their own store
// (ReceiptConsumption).
void CloseOrdersAgainstReceipt(documents::Td2& d2, const std::string& ReceiptType,
                               const std::string& ReceiptNumber,
                               const documents::TSzelekted& Orders);

// The counter of a document type (SZ_BIZTIP.SORSZAM); false when the type has no row.
bool DocTypeCounter(core::Td& td, const std::string& Type, std::string& Counter);

// Retires one version: lines and header inactive, SORS "Töröl:" + user + ":" + today and no
// resulting order. One transaction, which first locks the version's row: a version another
// workstation holds (its lock) or has received or retired since the list showed it is left as
// it is, and the refusal (core::LockedOrInactiveRefusal) is returned; empty when it was retired.
std::string RetireSupplierVersion(core::Td& td, const std::string& Tipus,
                                  const std::string& Bizonylat, int Verzio);

// A header row of the list as the merge reads it.
struct SupplierHeader {
    std::string BIZONYLAT;
    int VERZIO = 1;
    std::string KOMMENT;
    std::string UGYFELKOD, UGYFELNEV, UGYFELVARO, UGYFELIRSZ, UGYFELUTCA;
    std::string DEVIZANEM;
    std::string DEFAULT_AR;
};

struct MergeRequest {
    std::string type;
    // The selected rows in the order they were marked; the last gives the partner.
    std::vector<SupplierHeader> selected;
};

// Merges the selected documents into a new one of their type: every version locked first
// (one that cannot be locked is told and stops the merge, releasing the locks taken), then in
// one transaction the number, the header, the lines (a line of an article and warehouse the
// new document already holds at a unit price within 1 adds its quantity to it, its amounts
// recomputed at its own price; any other is copied with its amounts), the totals from the new
// lines and the retirement of the sources; the locks are released in every outcome. A currency
// document gets the rate its sources share, their lines keeping the forint prices they were
// ordered at. Sources of different rates or with end-value items (which their store spread
// onto their lines' prices), read once locked, are refused (the user is told) and nothing is
// written. Documents of different currencies and a type without a counter are refused before
// anything is locked.
// The new number; core::NoDocNumber when none was made (the user was told why). A database
// error rolls everything back, gives the number back and reaches the caller.
std::string MergeSupplierDocuments(core::Td& td, const MergeRequest& Request);

// The refusal of a merge whose documents are not all in the first one's currency; empty when
// the currencies agree. Every merge of orders checks it.
std::string MergeCurrencyRefusal(const std::string& FirstCurrency, const std::string& Currency);

// Turns the quotation request's version into a new document of OrderType: the quotation
// locked first, then in one transaction the number, the order's header and lines (NULLs of the
// quotation copied as empty texts and 0) and the quotation retired with the order's number and
// SORS "Átmin:" + user + ":" + today; the lock released in every outcome. Step runs after each
// line. The new number; empty when none was made (the user was told why). A database error
// rolls back, gives the number back and reaches the caller.
std::string ConvertQuotationToOrder(core::Td& td, const std::string& QuotationType,
                                    const std::string& QuotationNumber, int Version,
                                    const std::string& OrderType,
                                    const std::function<void()>& Step = {});
// The lines the conversion copies.
int QuotationLineCount(core::Td& td, const std::string& Type, const std::string& Number,
                       int Version);

}  // namespace zerib::orders
