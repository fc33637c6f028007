#include "documents/doclist.h"

namespace zerib::documents {

DocRowColour DocRowColourOf(const std::string& Foglalt, const std::string& Stornojel,
                            const std::string& Helyesbito) {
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
    if (SortIndex < 0 || SortIndex >= static_cast<int>(Choices.size())) return;
    const std::string& line = Choices[static_cast<std::size_t>(SortIndex)].orderLine;
    if (line.empty() || OrderLineIndex >= SqlLines.size()) return;
    SqlLines[OrderLineIndex] = line;
}

std::string HeaderCountText(int Rows) {
    return std::to_string(Rows) + " db. bizonylat";
}

std::string LineCountText(int Rows) {
    return std::to_string(Rows) + " db. tételsor";
}

}  // namespace zerib::documents
