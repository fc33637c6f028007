#pragma once
// The warehouse stock list ("Raktári készlet lista"): the current stock of the stock-kept
// articles per warehouse (on hand, reserved, foreign goods) valued at a chosen price level,
// with totals per warehouse and in all. It reads KESZLET directly.

#include <string>

#include "reports/reportrun.h"
#include "reports/stocklists.h"

namespace zerib::reports {

inline constexpr const char* kRkeszlistaTitle = "Raktári készlet lista";
inline constexpr const char* kRkeszlistaNoLastPurchasePrice =
    "Az utolsó beszerzési ár az Ön cégénél nem választható.";
inline constexpr const char* kRkeszlistaNoStockLevel = "Valamilyen készlet szintet meg kell adni.";

// The items of "Készlet árszintje", in their order.
enum class StockPriceLevel {
    AverageCost = 0,          // "Beszerzési átlagár": KESZLET.ATLAGAR
    ListPurchase = 1,         // "Törzs beszerzési ár": AR.BESZAR
    ListForeignPurchase = 2,  // "Törzs deviza beszerzési ár": AR.DEVBESZAR
    ListSale = 3,             // "Törzs eladási ár": AR.ELADAR
    LastPurchase = 4,         // "Utolsó beszerzési ár": ARU.UTBESZAR
};
inline constexpr const char* kRkeszlistaPriceLevels[] = {
    "Beszerzési átlagár", "Törzs beszerzési ár", "Törzs deviza beszerzési ár", "Törzs eladási ár",
    "Utolsó beszerzési ár"};
// The items of the second and third order keys.
inline constexpr const char* kRkeszlistaOrders[] = {"1. Áru kód", "2. Áru megnevezés",
                                                    "3. Csoport kód"};
// The stock levels of "Raktári készlet szintje".
inline constexpr const char* kRkeszlistaLevels[] = {"Pozitív", "Nulla", "Negatív"};

// What the form's filters say; code lists are comma texts (a trailing comma allowed).
struct RkeszlistaFilter {
    std::string ArticleFrom, ArticleTo;
    std::string Groups1, Groups2, Groups3;
    std::string Warehouses;  // empty: every warehouse
    int Order2 = 0;          // index into kRkeszlistaOrders; -1 none
    int Order3 = -1;
    bool Detailed = true;
    StockPriceLevel PriceLevel = StockPriceLevel::AverageCost;
    bool Positive = true, Zero = true, Negative = true;
    bool SupplierOrdersOnly = false;  // only rows with open supplier orders
};

// Why the run cannot start (empty when it can): the last purchase price without the column
// ARU.UTBESZAR, or no stock level ticked.
std::string RkeszlistaRefusal(const RkeszlistaFilter& filter, bool hasLastPurchasePrice);

// The result statement: one row per stock row of a stock-kept article, with the price columns
// of the level (ATLAGAR, AR with DEVIZANEM, UTBESZAR), the value of the stock on hand at it
// (ERTEK; 0 without a price) and the warehouse as it prints, its code, a blank and its name
// (RAKTARNEV), ordered by warehouse and the order keys. A price from the article's price rows
// is one row per article: the list-price row ("AKÁRKI") of the greatest date not after today,
// else the row of the greatest date not after today of any customer (the least customer code
// of that date).
StockListStatement RkeszlistaStatement(const RkeszlistaFilter& filter, const std::string& today);

// How the layout shows the price of a level.
struct RkeszlistaPriceColumn {
    std::string Field;      // the result column of the price
    std::string Caption;    // under "Ár,készlet"
    std::string Mask;       // of the price, the line value and the totals
    bool Currency = false;  // DEVIZANEM prints beside the price
};
RkeszlistaPriceColumn RkeszlistaPriceColumnOf(StockPriceLevel level);

// The values whose change builds the statement again.
ReportRunValues RkeszlistaRunValues(const RkeszlistaFilter& filter);

}  // namespace zerib::reports
