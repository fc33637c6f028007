#pragma once

#include <string_view>

// The book-stock rebuild: the book columns of the stock rows (closing quantity and value,
// moving average, cost of goods sold, oversold quantity, the year's movements) derived again
// from the opening values and the working year's booked lines, replayed in date order.
namespace zerib::core {
class Td;
}

namespace zerib::stock {

// Rebuilds the matching rows of Table ("KESZLET", or any table with its columns): an inclusive
// article-code range (either end may be empty), one warehouse or all, a comma list of article
// groups (CSOPORT1) or all, and a fulfilment-date range ("yyyy.mm.dd") applied only when both
// dates are given. Every replayed line (and the paired line of a transfer) gets the average it
// left behind in FORGSOR.ATLAGAR; a missing stock row is created.
//
// All or nothing: runs in one transaction of td.db1, a savepoint of the caller's when one is
// active, so a failure leaves every row and line as it was and reaches the caller.
void RebuildBookStock(core::Td& td, std::string_view ArticleFrom, std::string_view ArticleTo,
                      std::string_view Warehouse, std::string_view Groups, std::string_view Table,
                      std::string_view DateFrom, std::string_view DateTo);

}  // namespace zerib::stock
