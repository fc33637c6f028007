#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The stock repairs of one article: the recount of the warehouse quantities (on hand and the
// counters the document types feed) and the recompute of the book columns in every warehouse
// of the article, or in one.
namespace zerib::core {
class Td;
}

namespace zerib::stock {

// Sets RAKTARON and the quantity counters of the article (Warehouse empty: every warehouse)
// again from the active lines of the working year and later: the counters are reset first and
// the summed quantities of each warehouse and document type added back as the type
// prescribes, so the result equals what the stock triggers keep. Returns the number of sums
// read, or -1 for an article that is not kept in stock (its quantities all become 0).
// One unit of work: a transaction of td.db1 (a savepoint of the caller's).
int RecountQuantityCounters(core::Td& td, std::string_view ArticleCode, std::string_view Warehouse);

// The quantity of the article on hand in the warehouse at the end of the day ("yyyy.mm.dd"),
// counted as the recount counts RAKTARON, from the stored documents' lines performed on or
// before that day (a document still in entry counts for nothing); a delivery note made into a
// document performed after that day still counts as it stood, its goods gone on its own date;
// nothing written. None without a stock row; 0 for an article not kept in stock.
std::optional<double> QuantityOnHandAt(core::Td& td, std::string_view ArticleCode,
                                       std::string_view Warehouse, std::string_view Date);

struct RecomputeOptions {
    // Writes one tab-separated line per posted line, with the counters after it and the check
    // value (opening + purchases + other movements - cost of sales - closing value), into
    // WorkPath + "trace.txt".
    bool Trace = false;
    // Receives the line "<year> <article> <number of lines> records" when set.
    std::function<void(const std::string&)> Log;
};

// Replays the article's booked lines of the working year (Warehouse empty: in every warehouse),
// as the book-stock rebuild replays them (the same lines, order and rule, so
// both leave the same figures), writing each line's average and cost price back; rows of the
// article without lines are set to their opening values. ArticleKind is passed by the callers
// and not used. One unit of work, as the recount.
void RecomputeArticleStock(core::Td& td, std::string_view ArticleCode, std::string_view ArticleKind,
                           std::string_view Warehouse, const RecomputeOptions& options = {});

// The name of the trace file in the work folder.
std::string recomputeTracePath(const core::Td& td);

}  // namespace zerib::stock
