#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "documents/doclist.h"

// The list of other stock increases and decreases (and the other decrease of consignment
// stock): the documents of one type of the working year, version by version, with their lines.
namespace zerib::stock {

// The header query; the line at kEgyebOrderLine is the one the sort choice replaces.
const std::vector<std::string>& EgyebHeaderSql();
inline constexpr std::size_t kEgyebOrderLine = 4;
// The lines of the header's own version.
extern const char* const kEgyebLineSql;

const std::vector<documents::DocListSortChoice>& EgyebSortChoices();

// The row colours of this list: locked, cancelling, cancelled, normal.
documents::DocRowColour EgyebRowColourOf(const std::string& Foglalt, const std::string& Stornojel);
const std::vector<documents::DocRowColourLegendEntry>& EgyebRowColourLegend();

}  // namespace zerib::stock
