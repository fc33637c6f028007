#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/docentry.h"
#include "documents/rendmarad.h"

// What the customer-order list makes of its documents: reservations turned into delivery
// notes, invoices and stock movements, orders into a stock request between warehouses (the
// new document entered through the entry form, the sources marked in its store), and an
// order reserving its free stock by itself.
namespace zerib::core {
class Td;
}

namespace zerib::orders {

// ---- conversions through the entry form

// One menu item of the conversions: the document it makes from the selected ones.
struct VrendConversion {
    const char* item;     // the menu item's component name
    const char* caption;  // its caption
    bool fromOrder;       // made from orders (else from reservations)
    const char* targetType;
    const char* module;      // VEZERLO module of the entry form's header
    bool derived;            // the entry form shows the documents derived from the sources
    const char* linkColumn;  // the source header's column that gets the new number
};
const std::vector<VrendConversion>& VrendConversions();
// The conversion of a menu item; nullptr for any other name.
const VrendConversion* VrendConversionOfItem(const std::string& Item);

// The type the sources of the conversion must have.
std::string ConversionSourceType(const VrendConversion& Conversion, const std::string& OrderType,
                                 const std::string& ReservationType);
// The refusal when the current row's type does not fit the conversion; empty when it does.
std::string ConversionSourceRefusal(const VrendConversion& Conversion, const std::string& RowType,
                                    const std::string& OrderType,
                                    const std::string& ReservationType);

// The question asked when the document made of reservations is stored.
extern const char* const kKeepUnusedLinesQuestion;

// After the new document was stored: every source version is locked and must not have been
// made into another document meanwhile (SORS still empty, or core::kGivenBackFate when the
// storno of an earlier conversion gave it back), else core::ProcessedMeanwhile
// names it and nothing is written; with KeepRemainders what the new document did not take of
// each source lives on as the source's next version (documents::CarryOverOrderRemainders),
// then every source version leaves the list: inactive, unlocked, its link column the new
// number and SORS "-> " + type + " " + number. One transaction: a failure leaves every source
// as it was and reaches the caller.
void MarkConvertedSources(core::Td& td, const VrendConversion& Conversion,
                          const std::string& NewNumber, const documents::TSzelekted& Sources,
                          bool KeepRemainders);

// The same marks inside the caller's transaction, as the store of the new document runs them:
// each source is locked and must still be what the document is made of
// (core::LockConsumedVersion, EntryLock the lock the entry wrote on its bases), else
// core::ProcessedMeanwhile names it before anything is written; a failure reaches the caller,
// whose transaction it undoes.
void MarkSourcesConverted(core::Td& td, const VrendConversion& Conversion,
                          const std::string& NewNumber, const documents::TSzelekted& Sources,
                          bool KeepRemainders, const std::string& EntryLock);

// What the document of the conversion consumes of the sources when it is stored: their marks
// (MarkSourcesConverted) in the store's transaction. KeepRemainders, when given, is asked
// when the user stores, before the transaction, and only once: a store tried again keeps the
// answer; without it nothing is kept.
core::SourceConsumption ConversionConsumption(const VrendConversion& Conversion,
                                              const documents::TSzelekted& Sources,
                                              std::function<bool()> KeepRemainders);

// ---- the automatic reservation of an order

struct AutoReservationRequest {
    std::string orderType;
    std::string orderNumber;
    int version = 1;
    std::string reservationType;
    // "Tartjuk a nem foglalható rendeléseket ": what cannot be reserved stays on the order.
    bool keepRemainders = false;
};

// Taken: the order version was retired by another workstation meanwhile.
enum class AutoReservationOutcome { Done, NoFreeStock, NoTypeRow, NoNumber, Taken };

struct AutoReservationResult {
    AutoReservationOutcome outcome = AutoReservationOutcome::Done;
    std::string number;  // the reservation's
    int reservedLines = 0;
    int remainderLines = 0;
    int shortLines = 0;  // ordered lines that got less than ordered, the free stock short
};

extern const char* const kNoFreeStockText;
// The message of an outcome other than NoFreeStock (which the panel shows itself); for Done,
// what the free stock fell short of, else empty.
std::string AutoReservationMessage(const AutoReservationResult& Result,
                                   const std::string& ReservationType,
                                   const std::string& OrderNumber = {});

// The order's lines reserve what is free of their article in their own warehouse; the
// reservation (header, reserved lines, the end-value item of the lowest code, its totals counting
// that item) is written under a number of the reservation type's sequence, each line's net and
// VAT rounded as the entry rounds a line's (core::ForintLineAmounts at the order's forint
// decimals) and each header's forint totals the sums of its lines' and items' own; the order
// version is retired with SORS "->" + type + " " + number, and with keepRemainders what was not
// reserved becomes the order's next version, without the end-value item (the reservation,
// invoiced first, carries it once). One transaction, which first locks the order version (no
// longer active: Taken) and the stock rows of its lines, so the free stock read is what is
// reserved from: another workstation's reservation of the same stock waits for this one and
// then finds only what is left. A failure leaves neither a reservation nor a retired order,
// the number goes back to its counter, and the error reaches the caller. Progress gets each
// line's position (1-based) and the count of lines. The order's lock (FOGLALT) is the
// caller's: taken before, released after.
AutoReservationResult ReserveOrderStock(core::Td& td, const AutoReservationRequest& Request,
                                        const std::function<void(int, int)>& Progress = {});

}  // namespace zerib::orders
