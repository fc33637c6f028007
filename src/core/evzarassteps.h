#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/evzaras.h"

namespace zerib::db {
class Connection;
}

// The statements of the year-end closing's steps. Each runs in the caller's transaction; the
// years and the type lists are bound, one parameter per list item.
namespace zerib::core::yearend {

// The stock triggers that would count the rewritten lines again.
inline constexpr std::array<const char*, 5> kStockTriggers{"RKESZLET", "RKESZLETMOD", "RKESZLETTOR",
                                                           "KESZLETIRANY", "KESZLETIRANYMOD"};

// "ALTER TRIGGER <name> ACTIVE" or "INACTIVE" for each; each commits by itself.
void SetStockTriggers(db::Connection& c, bool active);

// Step 2: every counter of the year taken as "ÉV LEZÁRVA".
void LockCounters(db::Connection& c, std::string_view year);

// Which optional KESZLET columns the schema has.
struct StockColumns {
    bool consumption = false;          // FOGYAS, counted by the document types
    bool consumptionLastYear = false;  // FOGYASEEV beside it
    bool openingAvgPrice = false;      // NYATLAGAR
};
StockColumns ReadStockColumns(Td& td);

// Step 4: the closing book stock becomes the opening stock and the year's movements 0; with
// deleteZero the rows left with nothing in them go. The number of rows deleted.
std::int64_t MakeOpeningStock(db::Connection& c, const StockColumns& columns, bool deleteZero);

// Step 5: settled documents retired, open payable ones set aside as 'X'. The documents of the
// next year (received from a site that has closed already) are in force there: none retired.
// A document still in entry (its temporary number) is left as it is by steps 5 and 6.
void RetireDocuments(db::Connection& c, const YearEndTypeLists& types, std::string_view nextYear);

// Step 6: documents in force carried to the next year, the set-aside ones back in force, open
// advance invoices and payment requests carried too (their versions in force only: a version
// replaced by a later one stays out of force), lines following their headers. withQueue:
// the change queue exists, so the sent marks of carried documents are renewed. subStep names
// each part as it starts.
void CarryDocuments(db::Connection& c, const YearEndTypeLists& types, std::string_view year,
                    std::string_view nextYear, bool withQueue,
                    const std::function<void(const std::string&)>& subStep);

// Steps 7 and 8.
void EmptyExchangeQueue(db::Connection& c);
void EmptyStocktaking(db::Connection& c);

// Step 9's statement: every company row in the next year.
void MoveCompanyToYear(db::Connection& c, std::string_view nextYear);

}  // namespace zerib::core::yearend
