#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "masterdata/arvaltsel.h"

// The bulk price changes of the price maintenance form: for every active article of a
// selection one new price row on a chosen day, made from the article's newest row within the
// date limit, its columns set in a fixed order so that the price rules derive the rest.
namespace zerib::core {
class Td;
}
namespace zerib::db {
class Query;
}

namespace zerib::masterdata {

enum class BulkPriceKind {
    PurchaseList,  // list price times the number
    Commission,    // a new supplier discount
    GroupMargin,   // the selling prices from the group margins
    Purchase,      // purchase price times the number
    Promotion,     // the promotional price from the selling price less a discount
    SellingPrice,  // selling price times the number
};

// The multiplier panel's mode number of a kind (0 to 3); -1 for the other two.
int BulkMode(BulkPriceKind kind);

struct BulkPriceChange {
    PriceSelection Selection;
    std::string Day;  // "yyyy.mm.dd"
    BulkPriceKind Kind = BulkPriceKind::PurchaseList;
    double Number = 1;
    std::optional<double> CurrentDiscount;  // commission: only rows with this discount
    bool Krb = false;                       // the KRB edition keeps currency prices to 2 decimals
};

// The panel's number read leniently (',' or '.', empty as 0); nothing when it is not a
// number or out of its range (the multipliers above 0, the others not 0).
std::optional<double> ReadBulkNumber(BulkPriceKind kind, std::string_view text);

// The source rows of a change, newest first per article, the values bound.
std::vector<std::string> BulkSourceQuery(BulkPriceKind kind, const BoundCondition& selection,
                                         bool withDiscount);

struct BulkPriceResult {
    int SourceRows = 0;
    int Written = 0;
};

// The counter line: the multiplier panel's text with the count, else the count and " db tétel".
std::string BulkCountText(BulkPriceKind kind, int sourceRows);

// Whether the company is the KRB edition.
bool IsKrbEdition(const core::Td& td);

// The price editor's menu item of a kind (form "artorzsfm"), whose right the run reads.
inline constexpr const char* kBulkPriceForm = "artorzsfm";
const char* BulkPriceMenuItem(BulkPriceKind kind);

// Writes the rows through rows, the price form's row dataset (an update object set), as one
// transaction: a failure leaves no row of the run and propagates. A user without the right of
// the kind's menu item (its MENUK row; none grants everybody) is refused before anything is
// read: "Önnek nincs joga ezeket az árakat változtatni." as a std::runtime_error. The rows go to
// the master-data target after the commit. counted(n) is told the number of source rows before any
// is written; progress(done, total) before each source row.
BulkPriceResult RunBulkPriceChange(core::Td& td, db::Query& rows, const BulkPriceChange& change,
                                   const std::function<void(int)>& counted = {},
                                   const std::function<void(int, int)>& progress = {});

}  // namespace zerib::masterdata
