#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/value.h"

// The FIFO lists: the sales of a period costed first-in first-out. The receipt layers of the
// working year go into one work table, the sales into another; every sale consumes the oldest
// layers of its article and warehouse. Independent of the moving-average book stock.
namespace zerib::core {
class Td;
}

namespace zerib::stock {

// The booked document types by their role, read from SZ_BIZTIP.
struct FifoTypeLists {
    std::vector<std::string> receipts, supplierReturns, issues, sales, customerReturns;
};
FifoTypeLists ReadFifoTypeLists(core::Td& td);

// What a computing run depends on. The conditions and field lists come from the condition
// dialogs of UGYFEL and ARU (columns written as "TABLE.COLUMN").
struct FifoFilter {
    std::string dateFrom, dateTo;  // "yyyy.mm.dd"
    std::string warehouses;        // a comma list
    std::string customerWhere, customerFields;
    std::string articleWhere, articleFields;
    std::string groups;  // a comma list of SZ_ACSOP1 codes
    bool operator==(const FifoFilter&) const = default;
};

// The work tables, named on the first run and kept for the session, and the filter of the
// last finished run.
struct FifoState {
    std::string layerTable, salesTable;
    std::string salesTableFields;  // the extra fields the sales table was made with
    std::vector<std::string> extraColumns;
    std::optional<FifoFilter> last;
};

// Whether the filter differs from the last finished run (or none has finished).
bool MustComputeFifo(const FifoState& state, const FifoFilter& filter);

inline constexpr int kFifoPhaseCount = 8;
// "item 3/8"
std::string FifoPhaseText(int phase);

struct FifoProgress {
    std::function<void(int phase)> phase;                // 1 .. kFifoPhaseCount
    std::function<void(int salesRows)> matchingStarted;  // the rows step 8 walks
    std::function<void()> rowMatched;
};

// The eight phases over the view KARTON. The filter is recorded in the state only when the
// run has finished, so a failed run is repeated by the next request. The article and customer
// conditions go in as core::CheckedTypedCondition over ARU and UGYFEL gives them: a refusal
// raises db::DatabaseError before any work table is made or filled.
void ComputeFifo(core::Td& td, FifoState& state, const FifoTypeLists& types,
                 const FifoFilter& filter, const FifoProgress& progress = {});

// The keys of the result, in the order the radio groups offer them.
enum class FifoKey { CustomerName, DocNumber, Warehouse, Article, Group };
enum class FifoDetail { Primary, Secondary, Items };

struct FifoListRequest {
    FifoKey primary = FifoKey::CustomerName;
    FifoKey secondary = FifoKey::DocNumber;
    FifoDetail detail = FifoDetail::Primary;
    std::string dateFrom;
};

struct FifoListStatement {
    std::string sql;
    std::vector<std::pair<std::string, db::Value>> params;
};
// The result over the sales table: the listed sales of the period, summed or line by line.
FifoListStatement FifoResultStatement(const FifoState& state, const FifoTypeLists& types,
                                      const FifoListRequest& request);

}  // namespace zerib::stock
