#pragma once

#include <string>
#include <string_view>

// The cash desks a user may work with. Where some active user has a desk of their own
// (Td.CashDeskPerUser), each user works only with theirs (Td.UserCashDesk): a user marked "*"
// with every desk, a user without a desk with none. The finance forms offer the desks by this
// rule, and every writer and reader of a desk's cash items checks it where it writes or reads
// (CashDeskRefusal).
namespace zerib::core {

class Td;

// The desk code of a user who may work with every desk.
inline constexpr std::string_view kEveryDesk = "*";

enum class DeskAccess {
    Every,  // no restriction, or the user's mark "*"
    One,    // the user's own desk only
    None,   // the restriction is in force and the user has no desk
};
struct DeskRestriction {
    DeskAccess access = DeskAccess::Every;
    std::string desk{};
    // Whether the restriction of users to their desks is in force at all.
    bool inForce = false;
};
// The logged-in user's restriction.
DeskRestriction CashDeskRestriction(const Td& td);

// What a user is told whose desk restriction keeps a desk's data from them.
inline constexpr const char* kCashDeskNoRightText =
    "Önnek nincs jogosultsága pénztári adatok megtekintésére !";

// Whether the logged-in user may work with the desk of that code (blanks around it are none).
bool MayUseCashDesk(const Td& td, std::string_view Desk);
// Why the logged-in user may not write or read the desk's items: kCashDeskNoRightText and the
// desk's code; empty when the user may.
std::string CashDeskRefusal(const Td& td, std::string_view Desk);
// The same for a cash voucher of the desk, booked for a document or printed: a user without a
// desk of their own books the cash of their documents on the company's desk (CEG.PENZTARKOD),
// and prints those vouchers; else the desk's rule above.
std::string CashVoucherDeskRefusal(const Td& td, std::string_view Desk);

}  // namespace zerib::core
