#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The price panel of the article form: the price rows of the current article with the prices
// a chosen customer pays, and the VEZERLO rows that say which of them the panel shows.
namespace zerib::core {
class Td;
}
namespace zerib::db {
class Dataset;
class Query;
}  // namespace zerib::db

namespace zerib::masterdata {

// The partners a price panel may be shown for.
inline constexpr const char* kActivePartnersFilter = "WHERE AKTIV='I'";

// The article's price rows valid on :qpmikortol, newest first, the rows of one date in the one
// order of price rows (core::PriceRowsNewestFirst, put after "Order By "), so the panel shows
// the row every other reader takes. An article whose group
// or VAT code has no row shows none. MINIMAR is what the engine's CAST makes of the product.
// The stored rate ARFOLYAM is left out: the panel's "arfolyam" is today's rate.
inline constexpr const char* kArticlePriceQuery =
    "Select AR.ARUKOD, AR.MIKORTOL, AR.UGYFEL, AR.DEVIZANEM, AR.DEVBESZAR, AR.BESZLISTA, "
    "AR.ENGEDMENY, AR.BESZAR, AR.ELADAR, AR.ELADARB, AR.ELADAR2, AR.ELADAR3, AR.ELADARK, "
    "AR.ELADARKB, AR.ELADARDEV, AR.EDEVIZANEM, CS.ARRES, CS.MINARRES, CS.ARRESK, "
    "CAST(AR.BESZAR * (1+CS.MINARRES/100) as integer) MINIMAR, ARU.AFAKULCS, SZ_ADO.ERTEK "
    "From AR,ARU,SZ_ACSOP1 CS,SZ_ADO Where AR.ARUKOD = :qparukod and ARU.KOD = ar.arukod and "
    "CS.KOD = aru.csoport1 and SZ_ADO.KOD = aru.afakulcs and AR.MIKORTOL <= :qpmikortol "
    "Order By ";
// The same for the DROVIK edition, with the group's purchase multiplier.
inline constexpr const char* kArticlePriceQueryDrovik =
    "Select AR.*, CS.ARRES, CS.MINARRES, CS.ARRESK, CS.BESZORZO, "
    "CAST(BESZAR * (1+CS.MINARRES/100) as integer) MINIMAR, ARU.AFAKULCS, SZ_ADO.ERTEK "
    "From AR,ARU,SZ_ACSOP1 CS,SZ_ADO Where AR.ARUKOD = :qparukod and ARU.KOD = ar.arukod and "
    "CS.KOD = aru.csoport1 and SZ_ADO.KOD = aru.afakulcs and AR.MIKORTOL <= :qpmikortol "
    "Order By ";
// The partner row of the article for a customer group, newest first.
inline constexpr const char* kPartnerArticleRowQuery =
    "Select ARUIKOD.* From ARUIKOD Where ARUIKOD.ARUKOD = :arukod and ARUIKOD.UGYFEL = :ugyfel "
    "and ARUIKOD.MIKORTOL <= :mikortol Order By ARUIKOD.MIKORTOL desc";

// The edition whose panel shows currency prices of the partner row.
bool IsDrovikEdition(const core::Td& td);

// One row of the panel (VEZERLO, module "ARNEZ"; a row whose view right is "X" is left out).
struct PricePanelRow {
    std::string caption;    // MEGNEVEZES
    std::string field;      // MEZO
    bool purchaseSide;      // TIPUS "B": shown only with the purchase prices
    std::string plusField;  // PLUSFIELD1: a second field right of the first
    int colour = -1;        // PLUSFIELD3H: 0 black, 1 red, 2 blue; -1 none
};
std::vector<PricePanelRow> ReadPricePanelRows(core::Td& td);

// What the customer gets on the article: the discount percent and three bonus percents.
struct CustomerTerms {
    double discount = 0;
    double bonus1 = 0;
    double bonus2 = 0;
    double bonus3 = 0;
    bool applyDiscount = false;  // the customer is active: promotion prices count
};
// The customer's discount rules on the article; when they give 0, the customer's own
// discount. No customer, or one whose discount is not applied: all 0.
CustomerTerms ArticleCustomerTerms(core::Td& td, const std::string& customerCode,
                                   const std::string& articleCode, bool applyDiscount,
                                   double ownDiscount);
// The hint of the discount label: "+b1+b2+b3", empty when every bonus is 0.
std::string BonusHint(const CustomerTerms& terms);

// The customer's prices of a price row (rounded half away from zero).
struct CustomerPrices {
    std::int64_t vevoar = 0;    // the sale price less the discount
    std::int64_t bonuszar = 0;  // that less the bonuses
    std::int64_t akciosar = 0;  // the third sale price
    std::int64_t vevoarb = 0;   // gross: of the promotion price when it is lower and counts
};
CustomerPrices CalcCustomerPrices(double eladar, double eladar3, double vatRate,
                                  const CustomerTerms& terms);

// Gives the price query its statement, its calculated fields and their display formats
// (the query closed), its article empty and its date today.
void PreparePriceQuery(db::Query& prices, bool drovik);
// OnCalcFields of the price query: the customer's prices, today's rate of the sale currency
// and the currency price in forints; DROVIK: the partner row's currency price when it has one.
void CalcPriceFields(core::Td& td, db::Dataset& prices, const CustomerTerms& terms,
                     db::Dataset* partnerRow);

}  // namespace zerib::masterdata
