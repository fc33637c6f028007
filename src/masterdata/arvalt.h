#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "masterdata/arvaltsel.h"

// The group price change: for every article of a selection a price row dated on a chosen day,
// made from the row in force with one price column multiplied or re-derived through the price
// rules, and optionally a row after an end day that restores the prices in force before.
namespace zerib::core {
class Td;
}
namespace zerib::db {
class Query;
}

namespace zerib::masterdata {

// The change lines of the form, in its order.
enum class PriceChangeLine {
    None,
    CurrencyPurchase,  // DEVBESZAR
    Rate,              // ARFOLYAM
    PurchaseList,      // BESZLISTA
    SupplierDiscount,  // ENGEDMENY
    Purchase,          // BESZAR
    OwnMultiplier,     // SZORZO (DROVIK)
    GroupWholesale,    // the group margin ARRES
    GroupRetail,       // the group retail margin ARRESK
    OwnMargin,         // the row's own margin
    Wholesale,         // ELADAR
    Retail,            // ELADARK
    CurrencySale,      // ELADARDEV
};

// The change line's name in the price panel's VEZERLO rows ("AR"), as the form also names its
// controls ("devbeszar", "arfolyam" ...).
std::string PriceChangeLineName(PriceChangeLine line);
// Whether the user may change prices through the line, as the form offers it: the own
// multiplier and the own margin always; any other only by a row of the price panel of its name
// that the user may see (RowVisible).
bool MayUsePriceChangeLine(core::Td& td, PriceChangeLine line);
inline constexpr const char* kPriceLineNoRightText =
    "Önnek nincs joga ezeket az árakat változtatni.";

// The columns a change line may write; the ones not ticked keep the source's values.
struct ChangedColumns {
    bool List = false;       // BESZLISTA
    bool Purchase = false;   // BESZAR
    bool Wholesale = false;  // ELADAR
    bool Retail = false;     // ELADARK
};
// The columns a line ticks when it is chosen.
ChangedColumns DefaultChangedColumns(PriceChangeLine line);
// The base the per-cent field is added to: 0 for the supplier discount, else 1.
double PercentBase(PriceChangeLine line);

// The factor of a chosen line from its value and per-cent fields.
struct FactorReading {
    double factor = 1;
    std::string message;     // empty when the factor is good
    bool atPercent = false;  // the message is about the per-cent field
};
FactorReading ReadFactor(std::string_view value, std::string_view percent, double base);

struct GroupPriceChange {
    PriceSelection Selection;
    std::string StartDay;  // "yyyy.mm.dd"
    std::string EndDay;    // empty: no restore row
    bool Overwrite = true;
    bool KeepPromotional = false;  // rows with SZORZO under 1 keep their selling prices
    PriceChangeLine Line = PriceChangeLine::None;
    double Factor = 1;
    double Rate = 0;                 // the rate line's new exchange rate
    std::optional<double> WhereNow;  // the "where now" number of the lines that have one
    ChangedColumns Changes;
};

struct GroupPriceResult {
    int Inserted = 0;
    int Updated = 0;
    int Skipped = 0;
};

// "Rossz dátum intervallum" when the end day lies before the start day, else empty. Both
// days must be valid dates already.
std::string DayRangeMessage(std::string_view startDay, std::string_view endDay);
// The day before and after a "yyyy.mm.dd" day.
std::string ShiftDay(std::string_view day, int days);

// "Select Count(*) Darab" of the selected articles, inactive ones too.
int CountPriceArticles(core::Td& td, const PriceSelection& selection);

// Runs the change through rows, the price form's row dataset (an update object set): it is
// given AR's write statements and the one-article row statement, the price rules are attached
// to it, and its row events are the run's own until it returns. The whole run is one
// transaction: a failure leaves no row of it and propagates. The written rows go to the
// master-data target after the commit. progress(done, total) is called before each article.
GroupPriceResult RunGroupPriceChange(core::Td& td, db::Query& rows, const GroupPriceChange& change,
                                     const std::function<void(int, int)>& progress = {});

// "Az átvezetett árak:" line of the form.
std::string GroupPriceResultText(const GroupPriceResult& result);

}  // namespace zerib::masterdata
