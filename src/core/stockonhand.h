#pragma once

#include <string>
#include <string_view>

namespace zerib::db {
class Connection;
}

namespace zerib::core {

// What a document type does to the quantity counters of KESZLET: the columns of its
// SZ_BIZTIP row that UpdateStockOnHand reads.
struct DocTypeStockEffect {
    std::string code;
    int rkeszlet = 0;       // +1 adds to the quantity on hand, -1 takes from it, 0 none
    std::string rkeszmezo;  // a further KESZLET counter the type's lines count in, or empty
    int mkeszlet = 0;       // the sign of the lines in that counter
    bool vevoi = false;     // issued to customers: the lines count as consumption
    bool fogyas = false;    // the type counts as consumption (read only with consumption on)
};

// The stock effect of a document type; a type without a SZ_BIZTIP row has none.
DocTypeStockEffect readDocTypeStockEffect(db::Connection& c, std::string_view docType,
                                          bool hasConsumption);

// Adds the quantity of one document line (or the summed quantity of several lines of one
// type) to the stock row of its article and warehouse as the document type prescribes:
// quantity x RKESZLET to RAKTARON, quantity x MKESZLET to the type's counter, and the
// consumption to FOGYAS when consumption tracking is on. A missing stock row is created
// with zeros first. Returns the number of stock rows changed, or -1 when the type has no
// effect on quantities or the quantity is 0.
//
// The database keeps these counters itself while lines are written; this is for rebuilds
// that reset the counters first (with the stock triggers switched off when lines are
// rewritten at the same time), so that no line is counted twice.
int UpdateStockOnHand(db::Connection& c, std::string_view warehouse, std::string_view articleCode,
                      const DocTypeStockEffect& docType, double quantity, bool hasConsumption);

}  // namespace zerib::core
