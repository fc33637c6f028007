#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "printing/layoutframe.h"

// The rules of the customer order layout that need no drawing: its statements, the discount
// cell and the ship-to text. Its block under the totals is the delivery note's.
namespace zerib::printing {

// ---- statements (the document by type, number and version)
std::vector<std::string> OrderHeaderSql(const DocKey& key);
std::vector<std::string> OrderLinesSql(const DocKey& key);
// The customer row, :kod.
std::vector<std::string> OrderCustomerSql();
// The caption of the printed type's cash-discount field in the entry form's set-up, :tipus.
std::vector<std::string> OrderCashDiscountCaptionSql();

// The discount cell of an order line: the printed line discount followed by "+" and the
// document's second discount; a line without discount shows the second discount alone. No
// "%" is added.
std::string OrderDiscountText(const std::string& printedDiscount, double secondDiscount);

// The ship-to text: the customer's mailing postal code and town, then the street.
std::string ShipToText(std::string_view postalCode, std::string_view town, std::string_view street);
// The ship-to block of an order with a customer site: its text when the customer has a
// mailing address to print, else no block.
std::optional<std::string> ShipToTextOf(bool site, std::string_view postalCode,
                                        std::string_view town, std::string_view street);

}  // namespace zerib::printing
