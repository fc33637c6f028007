#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// What is on the open import supplier orders: every line, or the quantities and values summed
// per supplier and article, under the filters of the ordered-products form.
namespace zerib::core {
class Td;
}
namespace zerib::db {
class Query;
}

namespace zerib::orders {

// The two lists over the active, numbered import orders. Line kOrderedFilterLine is the empty
// line the filters replace.
const std::vector<std::string>& OrderedItemisedSql();
const std::vector<std::string>& OrderedSummedSql();
inline constexpr std::size_t kOrderedFilterLine = 4;

struct OrderedFilters {
    std::string dateFrom{}, dateTo{};        // FORGFEJ.TELJKELT, compared as text
    std::string articleFrom{}, articleTo{};  // article code range
    // Comma lists of the codes of the three article groups.
    std::string groups1{}, groups2{}, groups3{};
    // A condition over ARU as the table-filter dialog writes it ("ARU.X = 'y'").
    std::string condition{};
    std::string supplier{};
    bool itemised = true;
};

struct OrderedStatement {
    std::vector<std::string> sql;
    std::vector<std::pair<std::string, std::string>> params;
};

// The free condition on the list's article alias: every "ARU." that starts a name outside a
// quoted text becomes "A.".
std::string OnArticleAlias(const std::string& condition);

// The chosen list with its filter line: every typed value and every group code a parameter,
// the free condition on the list's alias as core::CheckedTypedCondition over "ARU A" gives it
// (a refusal raises db::DatabaseError with the Hungarian message).
OrderedStatement OrderedListStatement(core::Td& td, const OrderedFilters& filters);

// The supplier's name for the filter line; empty for an unknown code.
std::string OrderedSupplierName(core::Td& td, const std::string& code);

// Closes the query, gives it the statement and its values, and opens it.
void OpenOrderedList(core::Td& td, db::Query& list, const OrderedFilters& filters);

}  // namespace zerib::orders
