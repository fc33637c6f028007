#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zerib::masterdata {

// An article group's minimum-price settings as they are about to be stored.
struct GroupMinimumPrice {
    std::string Minimar;               // MINIMAR: "ATLAGAR", "BESZAR" or empty
    std::optional<double> Minarres;    // MINARRES; empty when NULL
    bool BelowMinimumAllowed = false;  // CEG.LEHETOLCSO = "I"
};

// The message that refuses the group, or empty when it may be stored. The basis is compared
// exactly: "beszar" is no basis.
std::string GroupMinimumPriceMessage(const GroupMinimumPrice& group);

// The margins of an article group before and after an edit.
struct GroupMargins {
    double Margin = 0;              // ARRES
    double Margin2 = 0;             // ARRESK
    double PurchaseMultiplier = 0;  // BESZORZO, 0 where the table has no such column
};

// Whether the group's prices must follow the edit: a margin changed, or the purchase
// multiplier where the table has one. A new group has no prices to follow.
bool GroupNeedsRepricing(bool editedExisting, const GroupMargins& before, const GroupMargins& after,
                         bool hasPurchaseMultiplier);

}  // namespace zerib::masterdata
