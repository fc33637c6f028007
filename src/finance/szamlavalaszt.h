#pragma once

#include <string>
#include <vector>

// The open-invoice picker: the documents of one type, optionally of one customer, by default
// only those not yet settled, that a cash or bank line may settle; of each document the
// version that counts (the active one, else the latest) with what its valid items paid and
// discounted and the advance it deducts (KIEGYENLITES), so BRUTTO - KIEGYENLITES is what the open
// balance leaves open before any cash discount.
namespace zerib::db {
class Query;
}

namespace zerib::finance {

// q_szamla, one text a line; lines 5, 8 and 9 are replaced before every search.
inline constexpr int kq_szamlaCustomerLine = 5;
inline constexpr int kq_szamlaSettledLine = 8;
inline constexpr int kq_szamlaPayModeLine = 9;
std::vector<std::string> q_szamlaBaseLines();

struct OpenInvoiceSearch {
    std::string Tipus{};
    std::string UgyfelKod{};  // empty: every customer
    bool HideSettled = true;
    // Comma list of payment modes whose documents are not offered.
    std::string ExcludedPaymentModes{};
};

// The query text of a search; the customer is the bound parameter :ugyfelkod.
std::vector<std::string> q_szamlaLines(const OpenInvoiceSearch& search);
// Closes the query, sets its lines and parameters and opens it.
void SearchOpenInvoices(db::Query& q_szamla, const OpenInvoiceSearch& search);
// The display mask of BRUTTO: 3 decimals when the first row's currency is a foreign one.
std::string OpenInvoiceAmountMask(const db::Query& q_szamla);

}  // namespace zerib::finance
