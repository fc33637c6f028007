#pragma once
// The list of articles below minimum stock ("Minimális alatti készletű cikkek"): every article
// with a minimum stock level whose free stock (on hand less reserved) summed over the chosen
// warehouses is below it, with the stock on hand and the quantity on order from suppliers.

#include <string>

#include "reports/reportrun.h"
#include "reports/stocklists.h"

namespace zerib::reports {

inline constexpr const char* kMinkeszletTitle = "Minimális alatti készletű cikkek";

struct MinkeszletFilter {
    std::string Groups;  // comma list of ARU.CSOPORT1 codes
    std::string ArticleFrom, ArticleTo;
    std::string Warehouses;  // comma list; empty: by LocalOnly
    bool LocalOnly = true;   // without a list, only the local warehouses count
};

// The result statement: KOD, NEV, NEV2, CSOPORT, FOCSOPORT (the group's main group, empty for
// an article whose group has no row), MINKESZLET, RAKTARON, SZABAD, SZRENDELT, by article code.
// Missing quantities count as 0. With the local box and no local warehouse nothing is listed.
StockListStatement MinkeszletStatement(const MinkeszletFilter& filter);

// The condition line of the layout's header (qrl_feltetel).
std::string MinkeszletConditionText(const MinkeszletFilter& filter);

ReportRunValues MinkeszletRunValues(const MinkeszletFilter& filter);

}  // namespace zerib::reports
