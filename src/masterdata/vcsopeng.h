#pragma once

#include <string>
#include <vector>

namespace zerib::db {
class Query;
}

namespace zerib::masterdata {

// A customer's discounts by article group: its own VCSOPENG rows, marked "*", and the rows
// of its discount type, unmarked, both joined to the group for its name and ordered by it.
std::vector<std::string> CustomerGroupDiscountStatement();
// Opens query on the statement for the partner and its discount type.
void OpenCustomerGroupDiscounts(db::Query& query, const std::string& partnerCode,
                                const std::string& discountType);
// The filter of the partner's VCSOPENG rows in the table editor, the code bound as :ugyfel.
inline constexpr const char* kCustomerDiscountFilter = "Where UGYFEL= :ugyfel";

}  // namespace zerib::masterdata
