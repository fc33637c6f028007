#pragma once

#include <optional>
#include <string>
#include <string_view>

// The dated price rows of AR: the row in force on a day, the newest row of an article, the
// price column a document type is priced from, and the forint value of a currency purchase
// price.
namespace zerib::core {
class Td;
}

namespace zerib::masterdata {

// The general list price's customer group ("anyone").
inline constexpr std::string_view kAnyCustomer = "AKÁRKI";

// The columns of a price row that the other subsystems read.
struct PriceRow {
    std::string articleCode;      // ARUKOD
    std::string validFrom;        // MIKORTOL, "yyyy.mm.dd"
    std::string customerGroup;    // UGYFEL; empty when AR has no such column
    std::string currency;         // DEVIZANEM
    double currencyPurchase = 0;  // DEVBESZAR
    double rate = 0;              // ARFOLYAM
    double purchaseList = 0;      // BESZLISTA
    double discount = 0;          // ENGEDMENY
    double purchase = 0;          // BESZAR
    double sale = 0;              // ELADAR
    double saleGross = 0;         // ELADARB
    double promotional = 0;       // ELADAR2
    double third = 0;             // ELADAR3
    double retail = 0;            // ELADARK
    double retailGross = 0;       // ELADARKB
    double currencySale = 0;      // ELADARDEV
    std::string saleCurrency;     // EDEVIZANEM
};

// The row in force on date ("yyyy.mm.dd"): the greatest MIKORTOL not after it, so a row
// dated on the day is in force that day. Nothing before the article's first row. Rows of
// several customer groups on that date: the general ("AKÁRKI") row, else the lowest group.
std::optional<PriceRow> PriceInForce(core::Td& td, std::string_view articleCode,
                                     std::string_view date);
// The ORDER BY continuation that applies that choice to a query of AR rows already ordered
// by MIKORTOL descending (empty when AR has no customer group).
std::string PriceGroupOrder(core::Td& td);
// The row with the article's greatest MIKORTOL, whatever today is; groups chosen as above.
std::optional<PriceRow> NewestPrice(core::Td& td, std::string_view articleCode);

// The value of a price column ("ELADAR", "BESZAR"...) in a row; 0 for a name it lacks.
double PriceOfColumn(const PriceRow& row, std::string_view column);

// The price column lines of a document type are priced from: its DEFAULT_AR, else by side
// "ELADAR" (customer), "BESZAR" (supplier), "ATLAGAR" (other: the stock row's average
// cost), and "ELADAR" for any other type or an unknown one.
std::string DocTypePriceColumn(core::Td& td, std::string_view docType);
// The display name of a price column (SZ_ARFORMA.NEV); empty when it has none.
std::string PriceColumnName(core::Td& td, std::string_view column);

// The rate and the forint list price of a currency purchase price.
struct CurrencyPurchase {
    double rate = 0;          // ARFOLYAM
    double purchaseList = 0;  // BESZLISTA, unrounded
};
// On a forint row the rate is 1 and the list price the price itself. A foreign currency
// takes the rate of the newest ARFOLYAM row not after the row's date; before the currency's
// first rate the rate and the list price are 0 (a price no one could have meant).
CurrencyPurchase ConvertCurrencyPurchase(core::Td& td, std::string_view currency,
                                         std::string_view validFrom, double currencyPurchase);

}  // namespace zerib::masterdata
