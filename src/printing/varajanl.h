#pragma once

#include <string>
#include <vector>

#include "printing/layoutframe.h"
#include "printing/vszallev.h"

namespace zerib::core {
class Td;
}
namespace zerib::db {
class Query;
}

// The rules of the customer quote layout that need no drawing. The currency rule, the fax
// line and the end-value block are those of the delivery note.
namespace zerib::printing {

// ---- statements (the document by type, number and version)
std::vector<std::string> QuoteLinesSql(const DocKey& key);
// The customer's fax, group and e-mail address, parameter :kod.
std::vector<std::string> QuoteCustomerSql();

// Amounts in a currency: at most two decimals.
inline constexpr const char* kCurrencyMask = "###,###.##";

// The quote's amount mask: two decimals in a currency, whole forints otherwise.
std::string QuoteAmountMask(bool foreignCurrency);

// The user who made the quote: the name (NEV2) and the e-mail line of the SZ_JUZER row when
// exactly one row is found, else the code as stored and no e-mail line.
struct QuoteUser {
    std::string name;
    std::string emailLine;
};
QuoteUser QuoteUserOf(core::Td& td, const std::string& userCode);

// The end-value items of an open end-value query (DeliveryNoteEndValueItemsSql).
std::vector<EndValueItemRow> EndValueItemRows(db::Query& items);

}  // namespace zerib::printing
