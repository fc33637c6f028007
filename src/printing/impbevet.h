#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "printing/layoutframe.h"

// The rules of the receipts priced in a foreign currency, apart from drawing: the import
// receipts and their returns, and the domestic receipts in a currency and their returns.
// Their lines are the goods receipt's (ReceiptLinesSql); they select by type and number, and
// the frame's rule reads the version in force.
namespace zerib::printing {

// ---- statements (the document by DocKey)
std::vector<std::string> CurrencyReceiptHeaderSql(const DocKey& key);
// FORINT and the cost name of each end-value item.
std::vector<std::string> CurrencyReceiptEndValueItemsSql(const DocKey& key);
// The type row, :tipus.
std::vector<std::string> CurrencyReceiptDocTypeSql();

// The warehouse column: an import return lists the customs tariff codes instead.
struct WarehouseColumn {
    std::string caption;
    std::string field;
    bool operator==(const WarehouseColumn&) const = default;
};
WarehouseColumn ImportWarehouseColumnOf(std::string_view docType);

inline constexpr const char* kLineDiscountMask = "#0.##";
inline constexpr const char* kCurrencyValueMask = "##,###,##0.000";

// The discount cell with the document's second discount (ENGEDSZAZ2): the printed line
// discount as a whole number (halves away from zero), "+" and the second discount; a line
// without discount shows the second discount alone. Without a second discount a line
// without discount shows nothing. withPercent adds "%" to the second discount.
std::string SecondDiscountText(const std::string& printedDiscount, double secondDiscount,
                               bool withPercent);
// A printed discounted currency value with the second discount taken off as well, formatted
// again with its mask; without a second discount the text stays.
std::string SecondDiscountValueText(const std::string& printedValue, double secondDiscount,
                                    std::string_view mask);

// The end-value block under the sums: "(nettó) " and the cost name, the forint value
// beside it, line breaks only between the items.
struct CurrencyEndValueItem {
    std::string name;
    double forint = 0;
};
struct CurrencyEndValueTexts {
    std::string names;
    std::string amounts;
    bool operator==(const CurrencyEndValueTexts&) const = default;
};
CurrencyEndValueTexts CurrencyEndValueTextsOf(const std::vector<CurrencyEndValueItem>& items);

}  // namespace zerib::printing
