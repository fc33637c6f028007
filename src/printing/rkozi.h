#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "printing/layoutframe.h"

// The rules of the inter-warehouse transfer layout (MR-, MR+) and of the stock request
// (MRI) that need no drawing: their statements, the kind of copy a print makes, and the
// prices the receiver's copy shows when the receiving warehouse belongs to a customer.
namespace zerib::printing {

// ---- statements; the transfer reads the version in force, the request the one asked for
std::vector<std::string> TransferHeaderSql(const DocKey& key);
std::vector<std::string> StockRequestHeaderSql(const DocKey& key);
// The lines of either, in line-number order, with the name of each line's warehouse
// (RAKTARNEV).
std::vector<std::string> TransferLinesSql(const DocKey& key);
// The list price row anyone buys at on a date with the VAT rate of the article as a
// fraction (ERTEK): parameters :arukod and :datum, the latest row first.
std::vector<std::string> TransferListPriceSql();
// The warehouse's name and the customer it belongs to, parameter :kod.
std::vector<std::string> TransferWarehouseSql();

// Copies alternate: the stored NYOMTPELD (copies printed before) even gives the receiver's
// copy, odd the one that stays in the warehouse.
enum class TransferCopy { Receiver, Warehouse };
TransferCopy TransferCopyOf(int storedPrintCount);
std::string TransferCopyCaption(TransferCopy copy);

// The receiver's copy shows sale prices when the receiving warehouse belongs to a customer.
bool UsesReceiverPricing(TransferCopy copy, std::string_view warehouseCustomer);

// The list price row of a line's article; all 0 when there is none.
struct TransferListPrice {
    double salePrice = 0;      // ELADAR
    double discountPrice = 0;  // ELADAR3
    double vatRate = 0;        // ERTEK
};

// One line priced for the receiver.
struct ReceiverLinePrice {
    double unitPrice = 0;
    double net = 0;
    double grossUnitPrice = 0;
    double gross = 0;
};
// The unit price: the line's own INPUTAR when the document names a price other than the
// average price; else the list's discount price when it is set and below the sale price,
// else the sale price. A line discount prices from INPUTAR whatever the list says.
ReceiverLinePrice ReceiverPriceOf(std::string_view defaultPrice, const TransferListPrice& list,
                                  double inputPrice, double discount, double quantity);

inline constexpr const char* kTransferPriceMask = "##,###,###";
inline constexpr const char* kTransferValueMask = "##,###,###.##";

// The comment band's lines: the comment, then the origin, each only when not empty.
std::vector<std::string> TransferCommentLines(const std::string& comment,
                                              const std::string& origin);

}  // namespace zerib::printing
