/*
 * Lets core code call stock routines that are registered at run time. The free functions look up
 * the current entry in one shared StockServices and pass their arguments on, or do nothing when it
 * is empty.
 */
#include "stockservices.h"

#include <utility>

namespace zerib::core {

StockServices& stockServices() {
    // Built on first use, so it exists even for an early caller.
    static StockServices services;
    return services;
}

StockServicesInstallation::StockServicesInstallation(StockServices services)
    : previous_(std::exchange(stockServices(), std::move(services))) {}

StockServicesInstallation::~StockServicesInstallation() {
    // Puts back what was installed before; nested installations must therefore end in reverse
    // order.
    stockServices() = std::move(previous_);
}

void RebuildBookStock(Td& td, std::string_view ArticleFrom, std::string_view ArticleTo,
                      std::string_view Warehouse, std::string_view Groups, std::string_view Table,
                      std::string_view DateFrom, std::string_view DateTo) {
    if (auto rebuild = stockServices().RebuildBookStock)
        rebuild(td, ArticleFrom, ArticleTo, Warehouse, Groups, Table, DateFrom, DateTo);
}

int RecountQuantityCounters(Td& td, std::string_view ArticleCode, std::string_view Warehouse) {
    if (auto recount = stockServices().RecountQuantityCounters)
        return recount(td, ArticleCode, Warehouse);
    // A result of 0 can also mean that no recount is registered.
    return 0;
}

void RecomputeArticleStock(Td& td, std::string_view ArticleCode, std::string_view ArticleKind,
                           std::string_view Warehouse) {
    if (auto recompute = stockServices().RecomputeArticleStock)
        recompute(td, ArticleCode, ArticleKind, Warehouse);
}

}  // namespace zerib::core
