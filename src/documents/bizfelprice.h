#pragma once

#include <string>
#include <string_view>

#include "platform/db/query.h"

namespace zerib::core {
class Td;
}

// The price of a line from the master data: the dated price rows, the customer group's price
// listing, the stock's average cost, the customer's factor and the document's currency; the
// line discount and the conversions a currency or rate change asks for.
namespace zerib::documents {

// The queries a lookup leaves open for its callers: the average cost of the stock row
// (q_atlagar), the price listing searched (q_aruikod) and the price rows of the article
// (q_ar, its first row the one in force).
// The price rows' statement follows the schema of the database connected, so it is set at
// the first lookup after Reset (a new document), not when the queries are made.
struct PriceQueries {
    explicit PriceQueries(core::Td& td);
    db::Query q_ar, q_aruikod, q_atlagar;
    // Closes the queries and forgets the schema they were set for.
    void Reset();
    // Sets the price rows' statement for the schema when it is not set yet.
    void Prepare(core::Td& td);

  private:
    bool prepared_ = false;
};

// The copy map of an article into a line (article column SZOTMEZO -> line field QMEZO) and
// the article's barcodes.
inline constexpr const char* kSelectLineCopyMap = "Select * From PVezerlo Where Panel = 'ARUSOR'";
inline constexpr const char* kSelectArticleBarcodes =
    "Select VONALKOD From ARUEAN Where ARUKOD = :arukod";

// The customer as the lookup sees it.
struct PriceCustomer {
    std::string group = "AKÁRKI";  // UGYFEL.CSOPORT
    std::string group2;            // UGYFEL.CSOPORT2
    double factor = 1.0;           // UGYFEL.SZORZO
};

// One lookup: the document type, the price column, the article, the line's warehouse, the
// date, the type's VEVOI, the header's warehouse, the document's currency and rate.
struct PriceRequest {
    std::string DocType, PriceColumn, ArticleCode, LineWarehouse, Date, SalesFlag, HeaderWarehouse,
        Currency = "HUF";
    double Rate = 1;
    bool supplierType = false;  // SZ_BIZTIP.SZALLITOI 'I'
};

inline constexpr const char* kListedInOtherCurrency =
    "Nem a bizonylat devizanemében van belistázva\rÁtszámoljuk a megadott árfolyamon?";

// The price of the article in the document's currency; 0 when the master data hold none (the
// user types it). A listing in another currency asks whether to convert it.
double LookupPrice(core::Td& td, PriceQueries& q, const PriceCustomer& customer,
                   const PriceRequest& r);

// What a lookup left for the line: the average cost, whether a listing was searched and
// holds a row, its partner code, and the promotional currency purchase price of the row
// in force.
double LookedUpAverageCost(const PriceQueries& q);
bool ListingSearched(const PriceQueries& q);
bool ListingFound(const PriceQueries& q);
std::string ListingPartnerCode(const PriceQueries& q);
double PromotionalCurrencyPrice(const PriceQueries& q);
// The default warehouse of the article's group when the group names one.
std::string GroupDefaultWarehouse(const PriceQueries& q);

// The discount of a sales line by price column: the customer's discount on the article
// (else the header's) for the sale columns, falling back on the customer's own percent; a
// mark-up for the average cost; none for other columns.
double LineDiscountFor(std::string_view priceColumn, double customerArticleDiscount,
                       double customerDiscountPct);
// The columns whose discounted price is capped by ELADAR3.
bool SaleColumn(std::string_view priceColumn);

// The list price of a line after the currency changed from `from` to the document's
// currency and the rate edit was left: forints divided by the rate, a currency multiplied.
double ConvertListPrice(double listPrice, std::string_view from, std::string_view to, double rate);

}  // namespace zerib::documents
