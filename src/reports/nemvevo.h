#pragma once
// The non-buying customers: the active customers whose net forint purchases of a period, in
// all currencies together, stay at or under a limit (0: those who bought nothing), optionally
// only of chosen discount types, each listed with his purchases per currency. Purchases are the
// active, not cancelled, booked customer documents signed by their stock direction.

#include <string>

#include "reports/stocklists.h"

namespace zerib::reports {

inline constexpr const char* kNemvevoCaption = "Nem vásárló vevők";

struct NemvevoFilter {
    std::string DateFrom, DateTo;
    double Limit = 0;           // " Értékhatár:" "<="
    std::string DiscountTypes;  // comma list of SZ_ENGTIP codes
    bool operator==(const NemvevoFilter&) const = default;
};

// The limit typed: a signed number with "," or "." as decimal mark; empty gives 0.
double NemvevoLimit(const std::string& text);
// The limit as the form writes it back and the title shows it.
std::string NemvevoLimitText(double limit);
StockListStatement NemvevoStatement(const NemvevoFilter& filter);
// "Nem vásárló vevők listája (from -> to) értékhatár = limit".
std::string NemvevoTitle(const NemvevoFilter& filter);

}  // namespace zerib::reports
