#pragma once

#include <string>
#include <vector>

// "Könyvelt készlet": the book-stock figures of one article, one row per warehouse. The
// statement is held as lines; the warehouse choice rewrites its FROM line and its condition
// line, and the article goes in as the bound parameter arukod.
namespace zerib::db {
class Query;
}

namespace zerib::stock {

// The line indexes (from 0) that the warehouse choice rewrites.
inline constexpr std::size_t BookStockFromLine = 5;
inline constexpr std::size_t BookStockConditionLine = 7;

enum class BookStockWarehouses { All, Marked };

std::vector<std::string> BookStockStatement();

// Puts the FROM and condition lines of the choice into the statement's lines.
void SetBookStockWarehouses(std::vector<std::string>& lines, BookStockWarehouses choice);

// How the grid shows a column: its caption, its display mask (empty: as the field says) and
// its text colour.
enum class BookStockColour { Black, Red, Blue };
struct BookStockColumn {
    const char* field;
    const char* caption;
    const char* mask;
    BookStockColour colour;
};
const std::vector<BookStockColumn>& BookStockColumns();

// Re-reads the article's rows and stands on the first warehouse that begins with the user's
// (not case-sensitive); without one the first row stays current.
void OpenBookStock(db::Query& rows, const std::string& article, const std::string& userWarehouse);

// Whether the open rows already belong to the article.
bool ShowsBookStockOf(db::Query& rows, const std::string& article);

}  // namespace zerib::stock
