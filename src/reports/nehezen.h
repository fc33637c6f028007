#pragma once
// The slow-moving articles ("Nehezen mozgó cikkek"): the articles that had no sale in a period
// and have stock now, shown in the text viewer.

#include <string>

#include "reports/stocklists.h"

namespace zerib::reports {

inline constexpr const char* kNehezenCaption = "Nehezen mozgó cikkek";
inline constexpr const char* kNehezenNote =
    "A listában azok a cikkek jelennek meg, a megadott szűkítő paramétereknek megfelelően, "
    "amelyeknek a megadott időszakban nem volt értékesítése és jelenleg van készlete a megadott "
    "raktár(ok)ban. Ha nem ad meg raktárt, akkor minden raktár készletét és forgalmát "
    "figyelembe vesszük.";

struct NehezenFilter {
    std::string Groups;  // comma list of ARU.CSOPORT1 codes
    std::string ArticleFrom, ArticleTo;
    std::string Warehouses;        // comma list; empty: every warehouse
    std::string DateFrom, DateTo;  // the period, "yyyy.mm.dd"
};

// The one warehouse of a list naming exactly one ("K1," or "K1"); empty for none or several.
std::string NehezenSingleWarehouse(const std::string& warehouses);

// The statement: KOD, NEV, NEV2, CSOPORT1, (RAKTAR in the single-warehouse mode), RAKTARON and
// ELADAS, one row per article whose stock summed over the warehouses (the one warehouse, the
// listed ones, or all) is above 0 and that sold nothing in the period: a sale is a line of an
// active, not cancelled version of a customer-side type that takes stock out, fulfilled in the
// period; from the one warehouse in the single-warehouse mode, from any otherwise.
StockListStatement NehezenStatement(const NehezenFilter& filter);

// The viewer's title: the caption, the period, then the filters given.
std::string NehezenTitle(const std::string& caption, const NehezenFilter& filter);

// The period a showing starts with: 1 January of today's year to today.
void NehezenDefaultPeriod(const std::string& today, std::string& from, std::string& to);

}  // namespace zerib::reports
