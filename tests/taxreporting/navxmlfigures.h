#pragma once
// The figures of an online invoice data file read as the authority's checker reads them. A
// schema-valid file may still state a wrong figure; every data file a test writes is read
// through this check as well as validated.

#include <pugixml.hpp>

#include <optional>
#include <string>

namespace zerib::test {

// The stored header a file's totals must agree with: its net and gross in the invoice's
// currency (NETTOERT, BRUTTOERT) and how far the gross may lie from the VAT gross for the
// rounding of a payable amount (cash forints are paid to fives).
struct StoredTotals {
    double net = 0;
    double gross = 0;
    double grossTolerance = 0;
};

// The disagreements of the file, one per line; empty when there is none:
// - each line's gross is its net plus its VAT, in the currency and in forints (an advance
//   invoice's gross in forints may be rounded on its own);
// - each line's forints are its currency amounts at the rate written (the invoice's rate, or
//   the advance's own rate on an advance deduction), within a forint's rounding;
// - each rate's summary is the sum of its lines, and the invoice's totals the sum of its rates,
//   in the currency and in forints (a rate whose VAT is negative beside a net that is not,
//   the rounding remainder of a correction, is stated without VAT);
// - with stored totals: the invoice's net and gross, the advances it deducts added back, are
//   the stored header's (in amount: a storno states them with the opposite sign).
std::string InvoiceFigureDisagreements(const pugi::xml_document& doc,
                                       const std::optional<StoredTotals>& stored = std::nullopt);

}  // namespace zerib::test
