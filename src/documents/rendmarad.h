#pragma once

#include <string>
#include <vector>

// Orders delivered by one document: what the orders asked for beyond what the delivery holds
// lives on as the next version of each order, and the delivered versions are retired.
namespace zerib::documents {

class Td2;

// The key of one stored document version.
struct TBizonylatkulcs {
    std::string TIPUS;
    std::string BIZONYLAT;
    int VERZIO = 1;
    bool operator==(const TBizonylatkulcs&) const = default;
};
using TSzelekted = std::vector<TBizonylatkulcs>;

// Serves the lines of the Sources, orders of lower numbers first, from the lines of the target
// document (every version of it): each target line its own order line of the same article,
// warehouse and price first, the rest by article and warehouse (core::OrderLineRemainders);
// whatever a line asked for beyond it is written into version + 1 of its order (header and long
// text copied once, the header unlocked, lines numbered 10, 20 ... across the whole run, line
// comments copied). Every source version is then retired (AKTIV 'N', SORS "-> " + target type +
// " " + number) and the totals of each new version worked out. One transaction: a failure leaves
// every order as it was and reaches the caller; a failed line statement is reported and run once
// more first.
void CarryOverOrderRemainders(Td2& d2, const std::string& TargetTipus,
                              const std::string& TargetBizonylat, const TSzelekted& Sources);

}  // namespace zerib::documents
