/*
 * Prepares a document list's header query and reads its result. The caller keeps the SQL as
 * separate lines: sorting and the two filters overwrite whole lines at positions it passes in, and
 * the filter parameters are bound afterwards. Row colours, prefix search and counter texts work
 * independently of that.
 */
#include "documents/doclist.h"

#include <algorithm>

#include "core/dat.h"
#include "platform/db/dataset.h"
#include "platform/db/query.h"
#include "platform/text/utf8.h"

namespace zerib::documents {

DocRowColour DocRowColourOf(const std::string& Foglalt, const std::string& Stornojel,
                            const std::string& Helyesbito) {
    // The order of the tests decides: a locked document with Stornojel "S" comes out Locked, not
    // Cancelling.
    if (!Foglalt.empty()) return DocRowColour::Locked;
    if (Stornojel == "S") return DocRowColour::Cancelling;
    if (Stornojel == "X") return DocRowColour::Cancelled;
    if (Helyesbito == "H") return DocRowColour::Correcting;
    return DocRowColour::Normal;
}

const std::vector<DocRowColourLegendEntry>& DocRowColourLegend() {
    static const std::vector<DocRowColourLegendEntry> legend = {
        {DocRowColour::Locked, "FOGLALT"},        {DocRowColour::Normal, "NORMÁL"},
        {DocRowColour::Cancelling, "STORNO"},     {DocRowColour::Cancelled, "STORNOZOTT"},
        {DocRowColour::Correcting, "HELYESBÍTŐ"},
    };
    return legend;
}

void ApplyDocListSort(std::vector<std::string>& SqlLines, std::size_t OrderLineIndex,
                      const std::vector<DocListSortChoice>& Choices, int SortIndex) {
    // Tested while still signed: with 3 choices, -1 and 3 both return here, before the cast could
    // turn -1 into a huge index.
    if (SortIndex < 0 || SortIndex >= static_cast<int>(Choices.size())) return;
    const std::string& line = Choices[static_cast<std::size_t>(SortIndex)].orderLine;
    if (line.empty() || OrderLineIndex >= SqlLines.size()) return;
    SqlLines[OrderLineIndex] = line;
}

void LocateDocListPrefix(db::Dataset& Headers, const DocListSearch& Search) {
    if (!Headers.Active()) return;
    const std::string key = text::trim(Search.text);
    if (key.empty()) {
        Headers.First();
        return;
    }
    const std::string key2 = text::trim(Search.text2);
    // A blank second text falls through to the search on the first field alone.
    if (!Search.field2.empty() && !key2.empty()) {
        Headers.Locate(Search.field + ";" + Search.field2, {db::Value(key), db::Value(key2)},
                       {true, true});
        return;
    }
    Headers.Locate(Search.field, key, {true, true});
}

std::string HeaderCountText(int Rows) {
    return std::to_string(Rows) + " db. bizonylat";
}

std::string LineCountText(int Rows) {
    return std::to_string(Rows) + " db. tételsor";
}

std::string ItemCountText(int Rows) {
    return std::to_string(Rows) + " db. tétel";
}

void ApplyOwnLocalFilters(std::vector<std::string>& SqlLines, std::size_t OwnLine,
                          std::size_t LocalLine, const OwnLocalFilters& Filters) {
    // Both positions must exist or neither line is touched: positions 5 and 6 need at least 7
    // lines.
    if (SqlLines.size() <= std::max(OwnLine, LocalLine)) return;
    // A filter that is off leaves an empty line instead of removing it, so the positions of the
    // later lines stay valid.
    SqlLines[OwnLine] = Filters.ownOnly ? kOwnDocumentsLine : "";
    SqlLines[LocalLine] = Filters.localOnly ? kLocalDocumentsLine : "";
}

void BindOwnLocalFilters(db::Query& Headers, const core::Td& td, const OwnLocalFilters& Filters) {
    // Needs the same Filters as ApplyOwnLocalFilters: a filter's line, and with it the parameter,
    // is in the text only while that filter is on.
    if (Filters.ownOnly) Headers.ParamByName("juzer").SetValue(td.LoginUserCode);
    if (Filters.localOnly) Headers.ParamByName("telephely").SetValue(td.SiteCode);
}

}  // namespace zerib::documents
