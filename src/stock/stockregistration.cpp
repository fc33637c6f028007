/*
 * Fills the core's service table with this subsystem's repairs, so it has to run before a repair
 * is called through that table.
 */
#include "stockregistration.h"

#include "core/stockservices.h"
#include "keszgen.h"
#include "rkeszgen.h"

namespace zerib::stock {

void RegisterStockServices() {
    core::StockServices& services = core::stockServices();
    services.RebuildBookStock = stock::RebuildBookStock;
    services.RecountQuantityCounters = stock::RecountQuantityCounters;
    // The lambda passes on exactly these four arguments, whatever else the function may accept.
    services.RecomputeArticleStock = [](core::Td& td, std::string_view ArticleCode,
                                        std::string_view ArticleKind, std::string_view Warehouse) {
        stock::RecomputeArticleStock(td, ArticleCode, ArticleKind, Warehouse);
    };
}

}  // namespace zerib::stock
