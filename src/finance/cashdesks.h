#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/cashdeskaccess.h"

// The cash desks a user may work with, by the core's rule (core/cashdeskaccess.h): where some
// active user has a desk of their own, each user sees only theirs: a user marked "*" sees every
// desk, a user without a desk none. The cash entry, the cash book and the closing offer the
// desks by this one rule.
namespace zerib::core {
class Td;
}
namespace zerib::db {
class Query;
}

namespace zerib::finance {

inline constexpr const char* kq_sz_penztar =
    "SELECT * FROM SZ_PENZTAR WHERE (AKTIV='I' or aktiv is null)";
// The replaceable condition line of the desk query; the desk is the parameter :deskkod.
inline constexpr const char* kDeskNoneLine = "AND 1=2";
inline constexpr const char* kDeskOneLine = "AND kod = :deskkod";
// The restriction of users to their desks, as the core words it.
using core::CashDeskRestriction;
using core::DeskAccess;
using core::DeskRestriction;
using core::kEveryDesk;

struct CashDesk {
    std::string Kod;
    std::string Nev;
    std::string Devizanem;
    std::string Mikortol;  // the first day the desk's balance counts; "2000.01.01" when empty
    // Code, name and currency separated by blanks, as the desk choosers list them.
    std::string ComboText() const;
    // A desk without a currency counts in forints.
    bool IsForint() const;
};
// The active desks the user may see, in the order of the table.
std::vector<CashDesk> OfferedCashDesks(core::Td& td);
// Rewrites the query into the active desks the user may see (the user's desk bound) and opens
// it, for the forms that list the desk rows themselves.
void OpenOfferedCashDesks(db::Query& q, const core::Td& td);

// Decimals of a desk's amounts: 3 for a foreign currency, 0 for forints or none.
int DeskDecimals(std::string_view Devizanem);
// The display mask of a desk's amounts in the grids (12 digits, thousands).
std::string DeskAmountMask(std::string_view Devizanem);
// An amount in a desk's or bank account's own currency as the desk or account holds it: at the
// currency's decimals (whole forints), so that what is stored is what every list prints and
// adds up.
double HeldAmount(std::string_view Devizanem, double Amount);

// The rate a document's amount is taken at into a desk's or bank account's currency on a day:
// a foreign currency's rate in forints where one side is forints (the amount multiplied by it,
// or divided by it into a foreign desk), else the holder's units for one document unit through
// the forint. 0 when a rate is missing.
struct HolderRate {
    double Rate = 0;
    bool Divide = false;
    // The amount in the holder's currency, as the holder holds it (HeldAmount); none without a
    // rate.
    std::optional<double> HolderAmount(std::string_view HolderCurrency, double Amount) const;
};
HolderRate RateIntoHolder(core::Td& td, std::string_view DocCurrency,
                          std::string_view HolderCurrency, std::string_view Date);

// A date of a cash report's parameter line; an empty one is the empty date "    .  .    ".
std::string ParameterLineDate(const std::string& date);

}  // namespace zerib::finance
