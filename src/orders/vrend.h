#pragma once

#include <string>
#include <vector>

#include "documents/doclist.h"
#include "documents/rendmarad.h"

// The list of customer orders and reservations: its statements, the filter lines the settings
// put in, the sort choices, the search text of a sort, the row colours, and what the list
// writes (retiring one version, counting a picking list printed for several reservations).
namespace zerib::core {
class Td;
}
namespace zerib::db {
class Query;
}

namespace zerib::orders {

// The header query (parameters tipus: the order type, tipus2: the reservation type). Line
// kVrendOwnLine and line kVrendLocalLine are the filter lines the settings replace, line
// kVrendOrderLine the ORDER BY line the sort choice replaces.
const std::vector<std::string>& VrendHeaderSql();
inline constexpr std::size_t kVrendOwnLine = 3;
inline constexpr std::size_t kVrendLocalLine = 4;
inline constexpr std::size_t kVrendOrderLine = 5;
// The lines of the header's version with the article's storage row and second name
// (parameters tipus, bizonylat, verzio).
extern const std::string kVrendLineSql;

// The rows of the list's four document types (parameters kod1 to kod4): the numbering of the
// type a reservation or a merge makes is read from them.
extern const char* const kVrendDocTypesSql;

const std::vector<documents::DocListSortChoice>& VrendSortChoices();
// The sort by net amount: its search text is a number.
inline constexpr int kVrendNetAmountSort = 4;

// The two filters of the settings menu: only the user's own documents, only the documents of
// the own site and those without a site.
using VrendFilters = documents::OwnLocalFilters;
// Puts both filter lines into the header SQL; the user and the site are parameters
// (juzer, telephely), never part of the text.
void ApplyVrendFilters(std::vector<std::string>& SqlLines, const VrendFilters& Filters);
// Binds the parameters of the filters that are on: LoginUserCode and SiteCode.
void BindVrendFilters(db::Query& Headers, const core::Td& td, const VrendFilters& Filters);

// The text searched for a sort: the net amount sort searches a number, so any other text
// becomes "0"; an empty text stays empty (back to the first row).
std::string VrendSearchText(int SortIndex, const std::string& Text);

// The colour of a header row: locked red, orders navy, reservations black. The marks of a
// cancelled or cancelling row never occur here (orders are retired, not cancelled).
enum class OrderRowColour { Locked, Cancelling, Cancelled, Order, Normal };
OrderRowColour OrderRowColourOf(const std::string& Foglalt, const std::string& RowType,
                                const std::string& OrderType);
struct OrderRowColourLegendEntry {
    OrderRowColour colour;
    const char* name;  // the label's component name
    const char* caption;
};
const std::vector<OrderRowColourLegendEntry>& OrderRowColourLegend();

// The question before a version is deleted.
std::string VrendDeleteQuestion(const std::string& Tipus, const std::string& Bizonylat,
                                const std::string& Ugyfelnev);
// Retires the one version: its lines and its header inactive, SORS "Töröl:" + user + ":" +
// today. One transaction, which first locks the version's row: a version another workstation
// holds (its lock) or has converted or retired since the list showed it is left as it is, and
// the refusal (core::LockedOrInactiveRefusal) is returned; empty when the version was retired.
// On failure nothing is changed and the error reaches the caller. Nothing else is undone: no
// storno, no stock effect, links of other documents stay.
std::string RetireOrderVersion(core::Td& td, const std::string& Tipus, const std::string& Bizonylat,
                               int Verzio);

// A picking list printed for several reservations counts as one more copy of each of them;
// one transaction.
void RaisePrintCounts(core::Td& td, const documents::TSzelekted& Keys);

}  // namespace zerib::orders
