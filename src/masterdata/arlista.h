#pragma once

#include <string>
#include <vector>

#include "masterdata/arvaltsel.h"

// The price list of the price maintenance form: the rows of a selection with the article's
// names, VAT code and group margins, by article and newest first.
namespace zerib::db {
class Query;
}

namespace zerib::masterdata {

enum class PriceListChoice {
    Current,   // "Az aktuális ár": the rows in force today
    FromDate,  // "A megadott dátumtól kezdve": rows dated on or after the day
    All,       // "Minden ár"
};

std::vector<std::string> PriceListQuery(PriceListChoice choice, const BoundCondition& selection);
// Opens query on the list: the day (FromDate) or today (Current) bound as :qpmikortol.
void OpenPriceList(db::Query& query, PriceListChoice choice, const PriceSelection& selection,
                   const std::string& day);

}  // namespace zerib::masterdata
