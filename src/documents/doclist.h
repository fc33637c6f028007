#pragma once

#include <string>
#include <vector>

// What every document list (invoices, delivery notes, advance invoices) shares: the ORDER BY
// line its sort choice puts into the header query, the colour of a header row and the
// counters under the grids.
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

// "12 db. bizonylat" and "3 db. tételsor".
std::string HeaderCountText(int Rows);
std::string LineCountText(int Rows);

}  // namespace zerib::documents
