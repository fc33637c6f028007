#pragma once

#include <string>

// The follow-up of a customer order from which a reservation document has just been made:
// the order version is closed with a pointer to the reservation, and what the reservation did
// not cover moves into the order's next version.
namespace zerib::db {
class Dataset;
}

namespace zerib::core {

class Td;

// Reworks version OrderVersion (a version number as text) of the order after the reservation
// (version 1 of ReservationType ReservationNumber) was stored. Article by article, in article
// order, each order line beyond what the reservation still holds of the article goes into the
// next order version with the quantity left over, numbered 10, 20, ...; the next version is
// made only when some line is left over, and its totals are recomputed. The order version
// then becomes inactive with its lines, its KOMISSIO the reservation's number, its SORS
// "-> " + type + " " + number, its totals recomputed from its lines.
//
// One transaction: true when done; false when it failed, with nothing changed and the failure
// explained by the error handler (naming Grid, the order list's dataset, when given).
bool ReworkOrdersAfterReservation(Td& td, const std::string& OrderType,
                                  const std::string& OrderNumber, const std::string& OrderVersion,
                                  const std::string& ReservationType,
                                  const std::string& ReservationNumber, const db::Dataset* Grid);

}  // namespace zerib::core
