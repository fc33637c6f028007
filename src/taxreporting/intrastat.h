#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "core/altproc.h"

namespace zerib::core {
class Td;
}
namespace zerib::db {
class Query;
}

// The Intrastat list: the purchase lines of a period from other member states summed per
// commodity code, currency and the supplier's member state (and per document on request),
// with the quantity, the forint value and the net mass, each signed by the document's stock
// direction so that a purchase return reduces all three.
namespace zerib::taxreporting {

inline constexpr const char* kIntrastatCaption = "Intrastat - EU közösségen belüli árumozgás";

// Every booked, non-domestic, supplier-side document type, each followed by ",".
std::string IntrastatTypeList(core::Td& td);

using IntrastatPeriod = core::DatePeriod;
// The previous month of the day.
IntrastatPeriod DefaultIntrastatPeriod(std::chrono::year_month_day today);

struct IntrastatRequest {
    std::string From;
    std::string To;
    std::string Warehouses;  // codes, each followed by ","
    std::string Site;
    bool PerDocument = false;
    std::string TypeList;
};

// The items of a comma-separated list, trimmed, the empty ones left out.
std::vector<std::string> IntrastatListItems(const std::string& list);

// "csak a(z) <site> telephely" and " csak ezek a raktárak: <list>", as the conditions apply.
std::string IntrastatConditionText(const IntrastatRequest& request);

// Sets a missing second discount to 0 on the period's headers of the listed types, so that
// the list's value does not lose them.
void PrepareIntrastatHeaders(core::Td& td, const IntrastatRequest& request);

// Opens the list: the active versions' lines joined on their own version, each code, site
// and warehouse bound.
void OpenIntrastatList(db::Query& query, const IntrastatRequest& request);

// The sheets of the official form for the rows, 5 rows a sheet.
int IntrastatSheetCount(int rows);

}  // namespace zerib::taxreporting
