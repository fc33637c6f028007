#pragma once

#include <string>
#include <vector>

#include "masterdata/arvaltsel.h"

// The prices of one day over a selection: listed, exported or deleted. Rows of every
// customer group are included.
namespace zerib::core {
class Td;
}
namespace zerib::db {
class Query;
}

namespace zerib::masterdata {

// The day's rows with the article's group and names, by group and code; the day bound as
// :mikortol, the selection's values bound.
std::vector<std::string> DayPricesQuery(const BoundCondition& selection);
// Opens query on the day's rows of the selection.
void OpenDayPrices(db::Query& query, const PriceSelection& selection, const std::string& day);
// The article's newest row dated before the day, for the "régi ár" line (:arukod, :mikortol).
std::vector<std::string> OlderPriceQuery();
// The condition line of the list: " árukód >= 'X'", " árukód <= 'Y'", " az áru csoportja: "
// with the groups quoted; empty without a condition.
std::string DayPricesConditionText(const PriceSelection& selection);
// The form and menu item whose right the delete of a day's prices needs.
inline constexpr const char* kDayPriceForm = "arfm";
inline constexpr const char* kDayPriceDeleteItem = "Amegadottnapiaraktorlese1";
inline constexpr const char* kDayPriceNoRightText = "Önnek nincs joga ezeket az árakat törölni.";

// Deletes the day's rows of the selection as one statement; the number deleted. The rights are
// read here, whatever let the form offer the item: AR's delete right (core::TableDeleteRefusal)
// and the item's (kDayPriceDeleteItem); without them std::runtime_error with the refusal and
// nothing deleted.
int DeleteDayPrices(core::Td& td, const PriceSelection& selection, const std::string& day);

}  // namespace zerib::masterdata
