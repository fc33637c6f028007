/*
 * Finds the unit price of an article for a document line and keeps the queries it used open, so
 * the small readers below can take further facts from the same rows. LookupPrice must run first:
 * it closes all three queries, reads the stock row, then takes the average cost, a customer group
 * listing or the dated price rows, and finishes with rounding and currency conversion. Which
 * queries are open afterwards depends on the path taken, so an accessor may return zero, false or
 * blank simply because its query was not needed. The last functions are plain arithmetic on
 * discounts and rates and touch no query.
 */
#include "documents/bizfelprice.h"

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "masterdata/arak.h"
#include "platform/text/utf8.h"

namespace zerib::documents {

namespace {

// The article's group joins without being required: a price row must not vanish because the
// article's group has no row.
std::string priceRowsStatement(core::Td& td) {
    // DEFRAKTAR is selected only where the schema has it, so readers must look it up with
    // FindField. The newest date sorts first because callers read only the first row.
    return "Select AR.*, ARU.CSOPORT1, SZ_ACSOP1.ARRES, SZ_ACSOP1.MINARRES, "
           "CAST(BESZAR * (1 + SZ_ACSOP1.MINARRES / 100) AS INTEGER) MINIMAR" +
           std::string(td.HasGroupDefaultWarehouse ? ", SZ_ACSOP1.DEFRAKTAR" : "") +
           " From AR Join ARU on ARU.KOD = AR.ARUKOD"
           " Left Join SZ_ACSOP1 on SZ_ACSOP1.KOD = ARU.CSOPORT1"
           " Where AR.ARUKOD = :qparukod And AR.MIKORTOL <= :qpmikortol"
           " Order By AR.MIKORTOL desc" +
           masterdata::PriceGroupOrder(td);
}

constexpr const char* kSelectListing =
    "Select ARUIKOD.* From ARUIKOD Where ARUIKOD.ARUKOD = :arukod and ARUIKOD.UGYFEL = :ugyfel "
    "and ARUIKOD.MIKORTOL <= :mikortol Order By ARUIKOD.MIKORTOL desc";
constexpr const char* kSelectAverageCost =
    "Select atlagar From Keszlet Where arukod= :qparukod and raktar = :qpraktar";

// A closed query, an empty result and a missing column all give 0, so callers cannot tell them
// from a stored zero.
double column(const db::Dataset& rows, std::string_view name) {
    if (!rows.Active() || rows.IsEmpty()) return 0;
    const db::Field* field = rows.FindField(name);
    return field ? field->AsFloat() : 0;
}

void openPriceRows(db::Query& q_ar, const std::string& article, const std::string& date) {
    core::Td::OpenQueryParams(q_ar, {"qparukod", "qpmikortol"}, false, {article, date});
}

bool openListing(db::Query& q_aruikod, const std::string& article, const std::string& group,
                 const std::string& date) {
    core::Td::OpenQueryParams(q_aruikod, {"arukod", "ugyfel", "mikortol"}, false,
                              {article, group, date});
    return !q_aruikod.IsEmpty();
}

}  // namespace

PriceQueries::PriceQueries(core::Td& td)
    : q_ar(td.db1, "q_ar"), q_aruikod(td.db1, "q_aruikod"), q_atlagar(td.db1, "q_atlagar") {
    q_aruikod.SQL().Assign({kSelectListing});
    q_atlagar.SQL().Assign({kSelectAverageCost});
}

void PriceQueries::Reset() {
    for (db::Query* q : {&q_ar, &q_aruikod, &q_atlagar}) q->Close();
    prepared_ = false;
}

void PriceQueries::Prepare(core::Td& td) {
    if (prepared_) return;
    q_ar.SQL().Assign({priceRowsStatement(td)});
    prepared_ = true;
}

// Rates are forints per unit of currency: 4000 forints at rate 400 become 10.
double LookupPrice(core::Td& td, PriceQueries& q, const PriceCustomer& customer,
                   const PriceRequest& r) {
    q.Prepare(td);
    std::string stockWarehouse = r.LineWarehouse;
    if (r.SalesFlag == "I" && !text::trim(r.HeaderWarehouse).empty())
        stockWarehouse = r.HeaderWarehouse;
    // Closing all three keeps the previous article's rows from reaching the accessors when this
    // lookup skips a query.
    q.q_atlagar.Close();
    q.q_ar.Close();
    q.q_aruikod.Close();
    core::Td::OpenQueryParams(q.q_atlagar, {"qparukod", "qpraktar"}, false,
                              {r.ArticleCode, stockWarehouse});
    bool found = false;
    double price = 0;
    // Average cost bypasses listings and the customer's factor; a missing stock row or a cost
    // under 0.01 falls back on BESZAR.
    if (r.PriceColumn == "ATLAGAR") {
        price = column(q.q_atlagar, "ATLAGAR");
        if (q.q_atlagar.IsEmpty() || price < 0.01) {
            openPriceRows(q.q_ar, r.ArticleCode, r.Date);
            price = column(q.q_ar, "BESZAR");
        }
    } else {
        // group2 takes precedence; group is searched only when group2 is blank or has no listing.
        bool listed = !customer.group2.empty() &&
                      openListing(q.q_aruikod, r.ArticleCode, customer.group2, r.Date);
        if (!listed) listed = openListing(q.q_aruikod, r.ArticleCode, customer.group, r.Date);
        // A listing with a non-zero ENGEDMENY sets no price here; the price rows do, though
        // ListingFound still reports it.
        if (listed && column(q.q_aruikod, "ENGEDMENY") == 0 &&
            q.q_aruikod.FindField(r.PriceColumn)) {
            const std::string listedCurrency = q.q_aruikod.FieldByName("EDEVIZANEM").AsString();
            if (core::IsForintCurrency(r.Currency))
                price = column(q.q_aruikod, "ELADAR");
            else if (core::SameCurrency(listedCurrency, r.Currency))
                price = column(q.q_aruikod, "ELADARDEV");
            // Zero means no listed price fits the document's currency; any answer but 1 ends the
            // lookup with 0.
            if (price == 0) {
                if (core::AskChoice(kListedInOtherCurrency, 0, {"Nem", "Igen"}) != 1) return 0;
                if (core::IsForintCurrency(r.Currency))
                    price = core::SameCurrency(listedCurrency, r.Currency)
                                ? column(q.q_aruikod, "ELADARDEV") * r.Rate
                                : 0;
                else if (r.Rate != 0)
                    price = column(q.q_aruikod, "ELADAR") / r.Rate;
            }
            found = true;
        } else {
            openPriceRows(q.q_ar, r.ArticleCode, r.Date);
            // A document dated before the article's first price row uses the row in force today.
            if (q.q_ar.IsEmpty()) openPriceRows(q.q_ar, r.ArticleCode, core::TodayText());
            price = q.q_ar.FindField(r.PriceColumn) ? column(q.q_ar, r.PriceColumn) : 0;
            const double promotional = column(q.q_ar, "DEVARAKCIO");
            if (r.PriceColumn == "DEVBESZAR" && td.CegValue("KOD") == "DROVIK" && r.supplierType &&
                promotional > 0)
                price = promotional;
            // A factor of 0 counts as unset, so it leaves the price alone instead of wiping it
            // out.
            if (customer.factor != 0 && customer.factor != 1) price *= customer.factor;
        }
    }
    if (price == 0 && r.PriceColumn == "ELADARDEV" && r.Rate != 0 && !found)
        price = column(q.q_ar, "ELADAR") / r.Rate;
    price = core::RoundForDocType(td, r.Currency, r.DocType, price);
    // Listed prices and ELADARDEV are exempt because they were already settled in the document's
    // currency; dividing again would turn 10 into 0.025 at rate 400.
    if (!core::IsForintCurrency(r.Currency) && r.SalesFlag == "I" && r.Rate != 0 &&
        r.PriceColumn != "ELADARDEV" && !found)
        price = core::RoundForDocType(td, r.Currency, r.DocType, price / r.Rate);
    return price;
}

double LookedUpAverageCost(const PriceQueries& q) {
    return column(q.q_atlagar, "ATLAGAR");
}

// False after an ATLAGAR lookup, which never opens the listing.
bool ListingSearched(const PriceQueries& q) {
    return q.q_aruikod.Active();
}

bool ListingFound(const PriceQueries& q) {
    return q.q_aruikod.Active() && !q.q_aruikod.IsEmpty();
}

std::string ListingPartnerCode(const PriceQueries& q) {
    return ListingFound(q) ? q.q_aruikod.FieldByName("PARUKOD").AsString() : std::string();
}

double PromotionalCurrencyPrice(const PriceQueries& q) {
    return column(q.q_ar, "DEVARAKCIO");
}

// Blank too when a listing or the average cost supplied the price, since the price rows then stay
// closed.
std::string GroupDefaultWarehouse(const PriceQueries& q) {
    if (!q.q_ar.Active() || q.q_ar.IsEmpty()) return {};
    const db::Field* field = q.q_ar.FindField("DEFRAKTAR");
    return field ? text::trim(field->AsString()) : std::string();
}

bool SaleColumn(std::string_view priceColumn) {
    return priceColumn == "ELADAR" || priceColumn == "ELADARK" || priceColumn == "ELADARDEV";
}

// For ATLAGAR only a negative article discount, a mark-up, overrides the customer's percent: -15
// with 10 gives -15, but 5 with 10 gives 10. A sale column would take the 5.
double LineDiscountFor(std::string_view priceColumn, double customerArticleDiscount,
                       double customerDiscountPct) {
    if (SaleColumn(priceColumn))
        return customerArticleDiscount != 0 ? customerArticleDiscount : customerDiscountPct;
    if (priceColumn == "ATLAGAR")
        return customerArticleDiscount < 0 ? customerArticleDiscount : customerDiscountPct;
    return 0;
}

// With rate 0 a forint price is returned unchanged, while a currency price becomes 0.
double ConvertListPrice(double listPrice, std::string_view from, std::string_view to, double rate) {
    if (core::SameCurrency(from, to)) return listPrice;
    if (core::IsForintCurrency(from)) return rate != 0 ? listPrice / rate : listPrice;
    return listPrice * rate;
}

}  // namespace zerib::documents
