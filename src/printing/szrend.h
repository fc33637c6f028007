#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "printing/layoutframe.h"

// The rules of the supplier order layout and of the request for quotation sent to a supplier
// that need no drawing: their statements, the certificate mark, the price masks and the texts
// standing in for a missing shipping method or deadline. Both read the version asked for; the
// shipping method and the bank account are read as the invoices read them.
namespace zerib::printing {

// ---- statements of the supplier order (the document by type, number and version)
std::vector<std::string> SupplierOrderHeaderSql(const DocKey& key);
std::vector<std::string> SupplierOrderLinesSql(const DocKey& key);
// The supplier's fax and e-mail address, parameter :kod.
std::vector<std::string> SupplierContactSql();

// ---- statements of the request for quotation
std::vector<std::string> QuotationRequestHeaderSql(const DocKey& key);
std::vector<std::string> QuotationRequestLinesSql(const DocKey& key);

// The article's certificate mark as printed: 'I' prints as "*", any other value as stored.
std::string CertificateMarkText(std::string_view stored);

// The price masks of a supplier order: list prices in the document's currency, net prices,
// values and sums in forints, each with its own decimals.
struct SupplierOrderMasks {
    std::string listPrice;
    std::string forint;
};
SupplierOrderMasks SupplierOrderMasksOf(int currencyDecimals, int forintDecimals);

// Currency and rate print for any currency but forints.
bool ShowsCurrencyRate(std::string_view currency);

// The discount caption prints with prices when the document has a discount at all.
bool ShowsDiscountCaption(bool showPrices, double discount, double secondDiscount);

// What stands in a request for quotation for a missing shipping method or deadline.
inline constexpr const char* kBlankDots = "................................";
// The shipping method's name when the document names a method that exactly one row matches.
std::string QuotationShippingText(std::string_view methodCode, int matchingRows,
                                  const std::string& methodName);
std::string QuotationDeadlineText(const std::string& deadline);

}  // namespace zerib::printing
