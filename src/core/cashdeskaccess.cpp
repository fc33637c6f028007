/*
 * Reduces the user's desk setting to one DeskRestriction, from which the yes-or-no check and then
 * the refusal texts follow; an empty text means permission.
 */
#include "core/cashdeskaccess.h"

#include "core/dat.h"
#include "platform/text/utf8.h"

namespace zerib::core {

DeskRestriction CashDeskRestriction(const Td& td) {
    // The default result is Every with inForce false, so UserCashDesk has no effect here.
    if (!td.CashDeskPerUser) return {};
    const std::string desk = text::trim(td.UserCashDesk);
    if (desk.empty()) return {DeskAccess::None, "", true};
    if (desk == kEveryDesk) return {DeskAccess::Every, "", true};
    return {DeskAccess::One, desk, true};
}

bool MayUseCashDesk(const Td& td, std::string_view Desk) {
    const DeskRestriction restriction = CashDeskRestriction(td);
    switch (restriction.access) {
        case DeskAccess::Every:
            return true;
        case DeskAccess::One:
            // The restriction's desk is never blank here, so a blank Desk is refused; letter case
            // counts.
            return text::trim(Desk) == restriction.desk;
        case DeskAccess::None:
            break;
    }
    return false;
}

std::string CashDeskRefusal(const Td& td, std::string_view Desk) {
    if (MayUseCashDesk(td, Desk)) return {};
    return std::string(kCashDeskNoRightText) + "\nPénztár: " + text::trim(Desk);
}

std::string CashVoucherDeskRefusal(const Td& td, std::string_view Desk) {
    // Only None gets this exception: a user tied to desk "02" is still refused a company desk
    // "01".
    if (CashDeskRestriction(td).access == DeskAccess::None &&
        text::trim(Desk) == text::trim(td.CegValue("PENZTARKOD")))
        return {};
    return CashDeskRefusal(td, Desk);
}

}  // namespace zerib::core
