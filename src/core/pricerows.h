#pragma once

#include <string>
#include <string_view>

// The order of the dated price rows of AR. Several customer groups may share a date: the
// general ("AKÁRKI") row comes first, then the lowest group, so that every reader of a day
// (document prices, the book stock's purchase price, the price lists, the group price change)
// takes the same row.
namespace zerib::core {

// "CASE WHEN <q>UGYFEL = 'AKÁRKI' THEN 0 ELSE 1 END, <q>UGYFEL"; qualifier: "" or "AR." etc.
std::string PriceGroupOrder(std::string_view qualifier = "");
// The rows newest first, the groups of a date as above: "<q>MIKORTOL DESC, " + PriceGroupOrder.
std::string PriceRowsNewestFirst(std::string_view qualifier = "");

}  // namespace zerib::core
