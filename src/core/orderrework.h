#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>

// The follow-up of a customer order from which a reservation document has just been made:
// the order version is closed with a pointer to the reservation, and what the reservation did
// not cover moves into the order's next version.
namespace zerib::db {
class Dataset;
}

namespace zerib::core {

class Td;

// What a document made from orders holds, served to the order lines in turn: a line takes what
// is left of its own article in its own warehouse, never what was delivered from another one,
// so that what is still owed, reserved or on order stays in the warehouse it was asked from.
// Held gives what the document holds of an article in a warehouse (read once per pair).
class OrderLineServing {
  public:
    using Held = std::function<double(const std::string& article, const std::string& warehouse)>;
    explicit OrderLineServing(Held held) : held_(std::move(held)) {}
    // What the document does not cover of a line ordering the quantity: its remainder (0 when
    // covered). What the line took is used up for the lines after it.
    double remainder(const std::string& article, const std::string& warehouse, double ordered);

  private:
    Held held_;
    std::map<std::pair<std::string, std::string>, double> left_;
};

// Reworks version OrderVersion (a version number as text) of the order after the reservation
// (version 1 of ReservationType ReservationNumber) was stored. In article order, each order
// line beyond what the reservation still holds of the article in the line's warehouse
// (OrderLineServing) goes into the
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
