#pragma once

#include <string>
#include <vector>

// What every document list (invoices, delivery notes, advance invoices, orders) shares: the
// ORDER BY line its sort choice puts into the header query, the search in the sort's fields,
// the colour of a header row and the counters under the grids.
namespace zerib::core {
class Td;
}
namespace zerib::db {
class Dataset;
class Query;
}  // namespace zerib::db

namespace zerib::documents {

// The colour of a header row, the first mark that applies: locked, cancelling, cancelled,
// correcting, normal.
enum class DocRowColour { Locked, Cancelling, Cancelled, Correcting, Normal };

DocRowColour DocRowColourOf(const std::string& Foglalt, const std::string& Stornojel,
                            const std::string& Helyesbito);

// The legend of the colours, in the order the list shows it.
struct DocRowColourLegendEntry {
    DocRowColour colour;
    const char* caption;
};
const std::vector<DocRowColourLegendEntry>& DocRowColourLegend();

// One item of a list's sort combo box and the ORDER BY line it puts into the header query;
// an empty line keeps the line in force.
struct DocListSortChoice {
    std::string caption;
    std::string orderLine;
};

// Puts the ORDER BY line of Choices[SortIndex] in place of the query's line at OrderLineIndex;
// no choice (an index out of range) or a choice without a line leaves the query as it is.
void ApplyDocListSort(std::vector<std::string>& SqlLines, std::size_t OrderLineIndex,
                      const std::vector<DocListSortChoice>& Choices, int SortIndex);

// The search of a list: the text typed for the sort's first field and, where the sort has a
// second field, the text typed for that one.
struct DocListSearch {
    std::string field;
    std::string text;
    std::string field2;
    std::string text2;
};

// Moves the list to the first header whose field begins with the text, in any letter case;
// when a second field is given and both texts are not blank, the header must begin with both.
// A blank first text goes back to the first header; a closed list stays as it is.
void LocateDocListPrefix(db::Dataset& Headers, const DocListSearch& Search);

// "12 db. bizonylat" and "3 db. tételsor".
std::string HeaderCountText(int Rows);
std::string LineCountText(int Rows);
// Lines counted as items (" db. tétel"), where a list shows them without their comments.
std::string ItemCountText(int Rows);

// The filters of a list's settings menu: only the user's own documents, only the documents of
// the own site and those without a site. Each is a whole line of the header query at the list's
// own position; the user and the site are parameters (juzer, telephely), never part of the text.
struct OwnLocalFilters {
    bool ownOnly = false;
    bool localOnly = true;
};
inline constexpr const char* kOwnDocumentsLine = "and JUZER = :juzer";
inline constexpr const char* kLocalDocumentsLine =
    "and (TELEPHELY = :telephely or TELEPHELY is null or TELEPHELY = '')";
void ApplyOwnLocalFilters(std::vector<std::string>& SqlLines, std::size_t OwnLine,
                          std::size_t LocalLine, const OwnLocalFilters& Filters);
// Binds the parameters of the filters that are on: LoginUserCode and SiteCode.
void BindOwnLocalFilters(db::Query& Headers, const core::Td& td, const OwnLocalFilters& Filters);

}  // namespace zerib::documents
