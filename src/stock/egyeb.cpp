/*
 * Supplies the fixed parts of the document list: its header and line queries, the sort choices and
 * the row colours with their legend.
 */
#include "stock/egyeb.h"

#include "platform/text/utf8.h"

namespace zerib::stock {

// The query is kept line by line so that one line can be swapped. "Order by" is the fifth entry,
// index 4 as in kEgyebOrderLine; a condition inserted above it would shift that index.
const std::vector<std::string>& EgyebHeaderSql() {
    static const std::vector<std::string> sql{"Select * From FORGFEJ", "WHERE AKTIV='I'",
                                              "and (TIPUS = :tipus1 or TIPUS = :tipus2)",
                                              "and ev = :ev", "Order by Bizonylat"};
    return sql;
}

// A modified document lists once per active version; its lines are that version's only.
const char* const kEgyebLineSql =
    "Select Raktar, Arukod, ARUNEV, Mennyiseg, nettoar From ForgSor Where Tipus = :tipus and "
    "Bizonylat = :bizonylat and Verzio = :verzio";

// The second text of a choice is a complete "Order by" line, since it takes the place of the
// header query's own. The first choice equals the order built into that query.
const std::vector<documents::DocListSortChoice>& EgyebSortChoices() {
    static const std::vector<documents::DocListSortChoice> choices{
        {"Bizonylatszám", "Order by Bizonylat"},
        {"Bizonylat kelte, bizonylatszám", "Order by Teljkelt, Bizonylat"},
        {"Nettó összeg, bizonylatszám", "Order by NETTOFT, Bizonylat"}};
    return choices;
}

// A lock outranks the cancellation marks: a document with Foglalt filled and Stornojel "S" shows
// as Locked. Blanks alone do not count as a lock.
documents::DocRowColour EgyebRowColourOf(const std::string& Foglalt, const std::string& Stornojel) {
    if (!text::trim(Foglalt).empty()) return documents::DocRowColour::Locked;
    const std::string mark = text::trim(Stornojel);
    if (mark == "S") return documents::DocRowColour::Cancelling;
    if (mark == "X") return documents::DocRowColour::Cancelled;
    return documents::DocRowColour::Normal;
}

const std::vector<documents::DocRowColourLegendEntry>& EgyebRowColourLegend() {
    static const std::vector<documents::DocRowColourLegendEntry> legend{
        {documents::DocRowColour::Locked, "Foglalt bizonylat"},
        {documents::DocRowColour::Cancelling, "Stornó bizonylat"},
        {documents::DocRowColour::Cancelled, "Stornózott bizonylat"},
        {documents::DocRowColour::Normal, "Normál bizonylat"}};
    return legend;
}

}  // namespace zerib::stock
