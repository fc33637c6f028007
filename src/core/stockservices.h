#pragma once

#include <functional>
#include <string>
#include <string_view>

// The stock subsystem's repairs that the core and the subsystems below stock call: the book
// stock rebuild, the recount of the quantity counters and the recompute of one article. The
// stock subsystem sits above them, so it registers its routines here at start-up; until it
// has, a call does nothing (the quantities are the stock triggers' and stay right meanwhile,
// the book figures wait for the next rebuild).
namespace zerib::core {

class Td;

struct StockServices {
    // Resets the book figures of the matching rows of Table ("KESZLET") to their opening values
    // and posts every booked line of the working year again; empty texts mean no limit, the
    // dates apply only when both are given.
    std::function<void(Td& td, std::string_view ArticleFrom, std::string_view ArticleTo,
                       std::string_view Warehouse, std::string_view Groups, std::string_view Table,
                       std::string_view DateFrom, std::string_view DateTo)>
        RebuildBookStock;
    // Sets the on-hand quantity and the quantity counters of the article (in one warehouse, or
    // in all when Warehouse is empty) again from the lines; the number of line groups added
    // back, -1 for an article not kept in stock.
    std::function<int(Td& td, std::string_view ArticleCode, std::string_view Warehouse)>
        RecountQuantityCounters;
    // Recomputes the book figures of one article (in one warehouse, or in all) from the year's
    // booked lines. ArticleKind is passed by the callers and not used.
    std::function<void(Td& td, std::string_view ArticleCode, std::string_view ArticleKind,
                       std::string_view Warehouse)>
        RecomputeArticleStock;
};

// What the stock subsystem registered at start-up.
StockServices& stockServices();

// Registers services for as long as the guard lives; the previous ones come back afterwards.
class StockServicesInstallation {
  public:
    explicit StockServicesInstallation(StockServices services);
    ~StockServicesInstallation();
    StockServicesInstallation(const StockServicesInstallation&) = delete;
    StockServicesInstallation& operator=(const StockServicesInstallation&) = delete;

  private:
    StockServices previous_;
};

// The calls; each does nothing (RecountQuantityCounters answers 0) while nothing is registered.
void RebuildBookStock(Td& td, std::string_view ArticleFrom, std::string_view ArticleTo,
                      std::string_view Warehouse, std::string_view Groups, std::string_view Table,
                      std::string_view DateFrom, std::string_view DateTo);
int RecountQuantityCounters(Td& td, std::string_view ArticleCode, std::string_view Warehouse);
void RecomputeArticleStock(Td& td, std::string_view ArticleCode, std::string_view ArticleKind,
                           std::string_view Warehouse);

}  // namespace zerib::core
