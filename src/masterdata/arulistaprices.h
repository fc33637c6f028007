#pragma once

#include <functional>
#include <string>

#include "masterdata/arulista.h"

// The prices, discounts, barcodes and stock that every output of an article list writes into
// the rows of its work table before it reads them.
namespace zerib::core {
class Td;
}

namespace zerib::masterdata {

// What the list form holds at an output run, beside the list's price settings.
struct PriceFillSettings {
    bool prices = true;      // "Árakat kiírjuk"
    bool discount = true;    // the customer's discounted prices
    bool listedOnly = true;  // the partner's own prices when a customer or group is given
    std::string customer, customerGroup;
    std::string priceDate;  // as typed; the latest price row not after it counts
    int priceKind = 0;      // wholesale, retail, currency
    int listKind = 0;       // own use, for a partner, labels
    bool stock = true, consumption = false;
    int freeStock = 0;  // any, positive only, negative only, zero only
};

// The barcodes of an article in code order: at most 17 (they fill the 240 characters of the
// list's column), each followed by "," when the article has another code.
std::string BarcodeList(core::Td& td, const std::string& articleCode);

// Told the number of rows before the first and called after every row.
struct FillProgress {
    std::function<void(int rows)> begin;
    std::function<void()> step;
};

// Writes every row of the list's work table anew from the settings and the stock statement of
// the run, then deletes the rows the free-stock choice excludes; one unit of work. Each row
// starts from zeros and empty texts, so nothing of one article passes to the next.
void FillPricesAndStock(core::Td& td, const ArticleList& list, const PriceFillSettings& settings,
                        const BoundSql& stockSql, const FillProgress& progress = {});

}  // namespace zerib::masterdata
