#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "documents/dat2.h"

// The book-stock rebuild: the book columns of the stock rows (closing quantity and value,
// moving average, cost of goods sold, oversold quantity, the year's movements) derived again
// from the opening values and the year's booked lines, replayed in date order.
namespace zerib::core {
class Td;
}

namespace zerib::stock {

// Rebuilds the matching rows of Table ("KESZLET", or any table with its columns): an inclusive
// article-code range (either end may be empty), one warehouse or all, a comma list of article
// groups (CSOPORT1) or all, and a fulfilment-date range ("yyyy.mm.dd") applied only when both
// dates are given. Every replayed line gets the average it left behind (FORGSOR.ATLAGAR) and
// the cost it moved at (NETTOAR2); a missing stock row is created.
//
// All or nothing: runs in one transaction of td.db1, a savepoint of the caller's when one is
// active, so a failure leaves every row and line as it was and reaches the caller.
void RebuildBookStock(core::Td& td, std::string_view ArticleFrom, std::string_view ArticleTo,
                      std::string_view Warehouse, std::string_view Groups, std::string_view Table,
                      std::string_view DateFrom, std::string_view DateTo);

// What one replay of the book stock covers. The rebuild and the article recompute are both a
// replay; only their scope differs, so they leave the same figures.
struct BookStockReplay {
    std::string ArticleFrom, ArticleTo;  // inclusive; either may be empty
    std::string Warehouse;               // empty: every warehouse
    std::string Groups;                  // comma list of CSOPORT1 codes; empty: all
    std::string Table = "KESZLET";
    std::string DateFrom, DateTo;  // applied only when both are given
    std::string Year;              // FORGFEJ.EV of the replayed lines
    bool FromYearOn = false;       // also the lines of later years
    // The number of lines selected, before the first is posted.
    std::function<void(int)> OnSelected;
    // Each line as posted, with the counters of its warehouse after it.
    std::function<void(const db::Dataset&, const documents::TStockCounters&)> OnPosted;
};

// The lines that count are those of stored documents' versions in force
// (core::StoredVersionCondition: a document still in entry counts nowhere), uncancelled, of
// booked types, whose article
// has a known kind, less the lines replaced by a correction. They are replayed article by
// article in one order across the warehouses: fulfilment date, document date, document time,
// then within one moment issues before receipts (the sending side of a transfer before its
// receiving side), type, number and line number. Every matching row first returns to its
// opening figures, with the opening average (opening value / quantity, else the average the
// year-end closing kept); rows without lines stay so.
void ReplayBookStock(core::Td& td, const BookStockReplay& replay);

// The opening average of a stock row as an SQL expression over its columns: its opening value
// over its opening quantity, else the average the year-end closing kept for it. Never the
// current average, which a replay itself rewrites: a replay depends on the opening figures and
// the lines alone. Alias, when given ("K"), qualifies the columns for a statement that joins
// the stock row to other tables.
std::string OpeningAverageSql(const core::Td& td, std::string_view Alias = {});

// The average cost of the article in the warehouse at the end of the day ("yyyy.mm.dd"): the
// stock row's opening figures and opening average with the working year's lines performed on
// or before that day posted onto them by the replay's rule and in its order, nothing written.
// A document dated that day and stored now moves at this average. 0 without a stock row.
double BookAverageAt(core::Td& td, std::string_view ArticleCode, std::string_view Warehouse,
                     std::string_view Date);

// The replay's order of lines as an SQL order clause over F (FORGFEJ), S (FORGSOR) and B
// (SZ_BIZTIP), without the article.
inline constexpr const char* kReplayLineOrder =
    "F.TELJKELT, F.BIZKELT, F.BIZTIME, B.KKESZLET, F.TIPUS, F.BIZONYLAT, S.TETELSOR";

}  // namespace zerib::stock
