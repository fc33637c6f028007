#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "stock/stockfilter.h"

// The book-stock lists: the book columns of every article and warehouse as they stand, or
// replayed for a period (whole or month by month) into the user's work table, and the
// statements the lists and the export read.
namespace zerib::core {
class Td;
}

namespace zerib::stock {

// The sort keys of the lists, in the order the combo boxes offer them.
enum class BookOrder { None = -1, ArticleCode, ArticleName, MainGroup, Group1, Group2, Warehouse };
// How much the lists show: sums per primary key, sums per secondary key, every row.
enum class BookDetail { Primary, Secondary, Items };

// The code length the filter edits hold in their tag, for the picker's search text.
inline constexpr int kBookFilterCodeLength = 3;

// The filters and the period as the user typed them.
struct BookStockFilter {
    std::string articleFrom, articleTo;
    std::string mainGroups, groups, groups2, warehouses;  // one code or a comma list each
    std::string dateFrom, dateTo;                         // "yyyy.mm.dd"
    bool operator==(const BookStockFilter&) const = default;
};

struct BookStockRequest {
    BookStockFilter filter;
    bool current = true;  // "Aktuális": as KESZLET holds it; else "Időszaki"
    bool monthly = false;
    BookOrder primary = BookOrder::ArticleCode;
    BookOrder secondary = BookOrder::None;
    BookDetail detail = BookDetail::Primary;
};

// What the lists keep between runs: the work table and what it was last computed for.
struct BookStockState {
    std::string table;  // empty until the first computation
    bool tableMonthly = false;
    std::optional<BookStockFilter> lastFilter;
    bool lastMonthly = false;
    std::optional<std::string> firstFulfilment;  // read once
};

// The filter text trimmed; one code loses its trailing commas, a list stays as typed.
std::string NormalizedFilterText(std::string_view text);
// A text with a comma between two codes is a list, however short its codes are ("1,3").
bool IsFilterList(std::string_view text);
BookStockFilter NormalizedFilter(const BookStockFilter& filter);

// "Árukód: mind, Árufőcsoportok: mind, ..." for the layouts.
std::string FilterCaption(const BookStockFilter& filter);

// The names of the columns the filter applies to in a statement.
struct FilterColumns {
    std::string article, warehouse, group, group2, mainGroup;
};
// The filter's conditions, every code a bound parameter.
SqlFilter BookStockSqlFilter(const BookStockFilter& filter, const FilterColumns& columns);

// The smallest fulfilment date of the working year's active, not cancelled booked documents;
// January 1 of the working year when there is none. Read once per state.
std::string FirstFulfilmentDate(core::Td& td, BookStockState& state);
// The fixed period of "Aktuális": from the first fulfilment date to today, at most December 31
// of the working year.
std::pair<std::string, std::string> CurrentPeriod(core::Td& td, BookStockState& state,
                                                  const std::string& today);

// Whether the request needs the work table computed again: always for a period or a monthly
// list whose table is missing, has the other layout, or was made for other filters or dates;
// never for the current list without months.
bool MustCompute(const BookStockState& state, const BookStockRequest& request);

struct BookStockProgress {
    std::function<void(int lineCount)> linesRead;  // "tételszám:"
    std::function<void()> linePosted;
    std::function<void(int rows)> openingRowsAdded;  // the rows of articles without lines
    // A monthly row that could not be stored: warehouse "/" article "/" month; the run goes on.
    std::function<void(const std::string& message)> rowFailed;
};

// Computes the work table for the request (making it, or making it again in the other
// layout) and records the request in the state. Every line is posted without writing
// anything back onto the documents. The rows are written in one transaction of td.db1.
void ComputeBookStock(core::Td& td, BookStockState& state, const BookStockRequest& request,
                      const BookStockProgress& progress = {});

// The select and order lists of the lists and the export.
struct BookListColumns {
    std::vector<std::string> select, order;
};
BookListColumns ListColumnsFor(const BookStockRequest& request, bool hasMainGroups);
// "3. Áru főcsoport" and the group orders print group bands; the article orders do not.
bool IsGroupOrder(BookOrder order);
// The detail level in force: sums per secondary key without a secondary order are sums per
// primary key.
BookDetail EffectiveDetail(const BookStockRequest& request);

struct BookListStatement {
    std::string sql;
    std::vector<std::pair<std::string, db::Value>> params;
};
// The monthly list: the book columns summed per select list over the work table, the average
// that of the goods the summed rows hold, and their oversold quantities at each row's own
// average (TULELADERT).
BookListStatement MonthlyListStatement(const BookStockState& state, const BookListColumns& cols);
// The period list: the work table's rows of stock-kept articles.
BookListStatement PeriodListStatement(const BookStockState& state, const BookListColumns& cols);
// The current list: KESZLET of stock-kept articles with the filters.
BookListStatement CurrentListStatement(const BookStockFilter& filter, const BookListColumns& cols);
// "Tárolás táblába": the sums per select-list key over the work table (fromWorkTable) or over
// KESZLET, with the margin and the average of the goods the summed rows hold.
BookListStatement ExportStatement(const BookStockState& state, const BookStockRequest& request,
                                  bool fromWorkTable, const BookListColumns& cols);

// The band of what is not in the book stock: the net value of the period's booked lines of
// articles that are not stock-kept, and the documents' end-value items, as purchases, sales
// and other movements by the document type's flags.
struct OutsideStockTotals {
    double purchase = 0, sales = 0, other = 0;
    bool any = false;
};
struct OutsideStock {
    OutsideStockTotals nonStockArticles;
    OutsideStockTotals endValueItems;  // left out when any filter is set
};
OutsideStock OutsideStockTotalsFor(core::Td& td, const BookStockFilter& filter);

// The column a group order breaks on ("CSOPORT", "CSOPORT1", "CSOPORT2", "RAKTAR"); the
// article code for the article orders.
std::string GroupColumn(BookOrder order);
// The heading of a group: "Árucsop:" or "Raktár:" with the code and its name.
std::string GroupHeading(core::Td& td, BookOrder order, const std::string& code);

// Whether SZ_AFOCSOP has rows.
bool HasMainGroups(core::Td& td);

}  // namespace zerib::stock
