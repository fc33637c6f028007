/*
 * Judges an article group's price settings from plain values, with no database access.
 */
#include "masterdata/torzsacsop1.h"

namespace zerib::masterdata {

// The first rule broken gives the message. A wrong basis is refused whatever BelowMinimumAllowed
// says; an empty basis or a negative margin is accepted when it is true.
std::string GroupMinimumPriceMessage(const GroupMinimumPrice& group) {
    if (!group.Minimar.empty() && group.Minimar != "ATLAGAR" && group.Minimar != "BESZAR")
        return "A minimális ár alapja csak ATLAGAR vagy BESZAR lehet.\rA \"" + group.Minimar +
               "\" nem megfelelő.";
    if (group.Minimar.empty() && !group.BelowMinimumAllowed)
        return "A minimális ár alapja csak ATLAGAR vagy BESZAR lehet.\rKérem töltse ki!";
    // A NULL margin reads as 0, which is allowed.
    if (!group.BelowMinimumAllowed && group.Minarres.value_or(0) < 0)
        return "A minimális árrés nem lehet negatív, ha nem értékesíthet minimális ár alatt.";
    return {};
}

bool GroupNeedsRepricing(bool editedExisting, const GroupMargins& before, const GroupMargins& after,
                         bool hasPurchaseMultiplier) {
    if (!editedExisting) return false;
    // Without the multiplier column, differing PurchaseMultiplier values are ignored.
    return before.Margin != after.Margin || before.Margin2 != after.Margin2 ||
           (hasPurchaseMultiplier && before.PurchaseMultiplier != after.PurchaseMultiplier);
}

}  // namespace zerib::masterdata
