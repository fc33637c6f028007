#pragma once

#include <string>
#include <vector>

#include "core/docentry.h"

// The follow-up of a customer order from which a reservation document has just been made:
// the order version is closed with a pointer to the reservation, and what the reservation did
// not cover moves into the order's next version.
namespace zerib::db {
class Dataset;
}  // namespace zerib::db

namespace zerib::core {

class Td;

// An order's remainder carries on what the user wrote on the order: its long text into the next
// version (CopyLongText), and each line's comment onto the line that carries the line's rest,
// under that line's number (CopyLineComment). Every writer of an order's or a reservation's
// remainder copies them so.
void CopyLongText(Td& td, const std::string& Type, const std::string& Number, int FromVersion,
                  int ToVersion);
void CopyLineComment(Td& td, const std::string& Type, const std::string& Number, int FromVersion,
                     int FromLine, int ToVersion, int ToLine);

// The discount a stored version's lines (those with an article) are given off their list
// prices, in the document's currency, as the entry store states it in the header (ENGEDMENY):
// each line's discount a piece, of its list price at the currency's decimals (RoundingDecimals)
// and rounded to them, times its quantity; then the header's discount (ENGEDSZAZ2) of the lines'
// net in the currency (each line's ForintLineAmounts at those decimals). A version written of
// another's lines (an order's remainder, an automatic reservation) states its own by it.
double LinesDiscountTotal(Td& td, const std::string& Type, const std::string& Number,
                          int Version);

// One line of an order, or of a document made from orders, as the serving matches it: its
// article and warehouse, its quantity, and the price it was asked at (the list price in the
// document's currency and the line's own discount).
struct ServedLine {
    std::string article, warehouse;
    double quantity = 0;
    double listPrice = 0;
    double discount = 0;
};

// The line at the current row of a FORGSOR dataset (ARUKOD, RAKTAR, MENNYISEG, INPUTAR,
// ENGEDMENY).
ServedLine ServedLineOf(const db::Dataset& row);

// What a document made from orders leaves of each order line, the lines in the order given.
// A line of the document consumes its own order line first: the line of the same article and
// warehouse asked at the same price, for an order may ask for one article on several lines at
// different prices, and what is left of the order must keep each line's price; a price the
// document rounded (an order line priced finer than its document's decimals, as a merged
// line's average is) within half a unit is still its own line's. Only what the
// document holds beyond its own lines (an article repriced or added on the document) is then
// served to the lines of its article in its warehouse in turn, never what was delivered from
// another warehouse, so that what is still owed, reserved or on order stays in the warehouse it
// was asked from. Each remainder is rounded through the millionth, which sheds the residue of
// the binary subtraction, so that a line covered leaves 0, never a line of nothing.
std::vector<double> OrderLineRemainders(const std::vector<ServedLine>& Ordered,
                                        const std::vector<ServedLine>& Held);

// Reworks version OrderVersion (a version number as text) of the order after the reservation
// (version 1 of ReservationType ReservationNumber) was stored. In article order, each order
// line beyond what the reservation's lines leave it (OrderLineRemainders) goes into the
// next order version with the quantity left over, numbered 10, 20, ..., with its comment; the
// next version (with the order's long text) is made only when some line is left over, and its
// totals are recomputed, its discount total (ENGEDMENY) the one of its own lines as the entry
// store states a version's. The order version
// then becomes inactive with its lines, its KOMISSIO the reservation's number, its SORS
// "-> " + type + " " + number, its totals recomputed from its lines.
//
// One transaction: true when done; false when it failed, with nothing changed and the failure
// explained by the error handler (naming Grid, the order list's dataset, when given).
bool ReworkOrdersAfterReservation(Td& td, const std::string& OrderType,
                                  const std::string& OrderNumber, const std::string& OrderVersion,
                                  const std::string& ReservationType,
                                  const std::string& ReservationNumber, const db::Dataset* Grid);

// The same rework inside the caller's transaction, as the store of a reservation made of the
// order by hand runs it: the order version is first locked and checked (LockConsumedVersion,
// EntryLock the lock the entry wrote on its bases), so that an order reserved, converted or
// superseded meanwhile raises ProcessedMeanwhile before anything is written; a failure reaches
// the caller, whose transaction it undoes.
void ReworkOrderForReservation(Td& td, const std::string& OrderType, const std::string& OrderNumber,
                               int OrderVersion, const std::string& ReservationType,
                               const std::string& ReservationNumber, const std::string& EntryLock);

// What a reservation made of the order version by hand consumes when it is stored: the order,
// reworked in the store's transaction (ReworkOrderForReservation).
SourceConsumption ReservationConsumption(const std::string& OrderType,
                                         const std::string& OrderNumber, int OrderVersion);

}  // namespace zerib::core
