#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "documents/doclist.h"

// The list of quotes given to customers: its statements, the filter lines the settings put
// in, the sort choices, the withdrawal of a quote, its conversion into a customer order, and
// the file handed to the customer.
namespace zerib::core {
class Td;
}
namespace zerib::db {
class Query;
}

namespace zerib::orders {

// The header query (parameter tipus: the quote type). Line kVarajanlOwnLine and line
// kVarajanlLocalLine are the filter lines the settings replace, line kVarajanlOrderLine the
// ORDER BY line the sort choice replaces.
const std::vector<std::string>& VarajanlHeaderSql();
inline constexpr std::size_t kVarajanlOwnLine = 4;
inline constexpr std::size_t kVarajanlLocalLine = 5;
inline constexpr std::size_t kVarajanlOrderLine = 6;
// The lines of the header's version with their gross price (parameters tipus, bizonylat,
// verzio).
extern const char* const kVarajanlLineSql;
// The numbering row of the order type (parameter kod).
extern const char* const kVarajanlOrderTypeSql;
// The lines of a quote version as the customer's file holds them (parameters TIPUS,
// BIZONYLAT, VERZIO). A line whose article has no stock row in its warehouse is listed with
// no free stock.
extern const std::string kVarajanlCustomerFileSql;

const std::vector<documents::DocListSortChoice>& VarajanlSortChoices();

// The two filters of the settings menu: only the user's own quotes, only the quotes of the
// own site and those without a site.
using VarajanlFilters = documents::OwnLocalFilters;
// Puts both filter lines into the header SQL; the user and the site are parameters
// (juzer, telephely), never part of the text.
void ApplyVarajanlFilters(std::vector<std::string>& SqlLines, const VarajanlFilters& Filters);
// Binds the parameters of the filters that are on: LoginUserCode and SiteCode.
void BindVarajanlFilters(db::Query& Headers, const core::Td& td, const VarajanlFilters& Filters);

struct QuoteKey {
    std::string type;
    std::string number;
    int version = 1;
};

// The question before a quote is withdrawn.
std::string WithdrawQuoteQuestion(const std::string& Bizonylat);
// Withdraws the version: its lines, its header text and its header inactive, the header's
// order link emptied and SORS "Töröl:" + user + ":" + today. One transaction, which first
// locks the version's row: a quote another workstation holds (its lock) or has converted or
// withdrawn since the list showed it is left as it is, and the refusal
// (core::LockedOrInactiveRefusal) is returned; empty when it was withdrawn. Nothing is deleted.
std::string WithdrawQuote(core::Td& td, const QuoteKey& Quote);

// How a conversion ended.
enum class QuoteConversion {
    Done,
    NoOrderType,  // the order type has no SZ_BIZTIP row
    NoNumber,     // no order number could be drawn
    Taken,        // the quote was withdrawn or turned into an order meanwhile
};
struct QuoteConversionResult {
    QuoteConversion outcome = QuoteConversion::NoNumber;
    std::string orderNumber;
};
// The message for a conversion that made no order (Taken names QuoteNumber); empty for one
// that did.
std::string QuoteConversionMessage(const QuoteConversionResult& Result,
                                   const std::string& OrderType,
                                   const std::string& QuoteNumber = {});
// Called before the first line with (0, line count) and after each line copied.
using ConversionProgress = std::function<void(int done, int total)>;
// Turns the quote version into version 1 of a new order of OrderType, in one transaction: the
// quote's row locked first (no longer in force, or made into an order already: Taken, nothing
// written), the order number from the type's counter, the header (the quote's with the order's
// own number, dates, owner, year, link to the quote, one copy, no lock), the lines under their
// line numbers, the header text, the end-value item with the lowest code, the header's totals
// those of the order's own lines and item (as every document's header states them), then the
// quote's lines, text and header retired with SORS "Átmin:" + user + ":" + today and the
// order's number. A failure rolls every row and the number back and reaches the caller. The
// quote's lock is the caller's to take before and to release after.
QuoteConversionResult ConvertQuoteToOrder(core::Td& td, const QuoteKey& Quote,
                                          const std::string& OrderType,
                                          const ConversionProgress& Progress = {});

// The file the customer's copy is saved under: the send folder and "SOR_" + type + "_" +
// number + ".DBF", a "/" in the name written as "_".
std::string CustomerFileName(const std::string& SendFolder, const std::string& Tipus,
                             const std::string& Bizonylat);
// Opens the customer's lines of the quote version in the query (which holds
// kVarajanlCustomerFileSql).
void OpenCustomerFile(db::Query& Lines, const QuoteKey& Quote);

}  // namespace zerib::orders
