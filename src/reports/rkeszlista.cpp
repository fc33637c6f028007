/*
 * Builds the stock list's SELECT from the filter, together with what the form needs around it.
 * RkeszlistaRefusal has to pass first, since the statement relies on a ticked stock level and an
 * existing price column. RkeszlistaStatement then adds select list, joins, conditions and order
 * line by line, binding typed values as parameters while column names come from fixed texts.
 * RkeszlistaPriceColumnOf must name a column which that statement selects for the same level.
 */
#include "reports/rkeszlista.h"

#include "core/sqlinparams.h"

#include <cstddef>

namespace zerib::reports {

namespace {

constexpr const char* kRkeszlistaSelect =
    "Select A.NEV, A.NEV2, A.CSOPORT1, A.CSOPORT2, A.CSOPORT3, A.M_EGYSEG, A.KOD, AR1.ARUKOD,"
    " AR1.DEVIZANEM,";
constexpr const char* kRkeszlistaStockColumns =
    "KESZLET.RAKTAR, KESZLET.RAKTARON, KESZLET.FOGLALVA, KESZLET.IDEGEN, KESZLET.ATLAGAR,"
    " KESZLET.SZ_RENDELT, KESZLET.V_RENDELT,"
    " KESZLET.RAKTAR || ' ' || coalesce(R.NEV, '') RAKTARNEV,";
// The inner join to SZ_JELLEG drops articles that are not stock-kept. The outer join to SZ_RAKTAR
// keeps stock whose warehouse code has no row there, which is why RAKTARNEV wraps the name in
// coalesce: a null would blank the whole concatenation.
constexpr const char* kRkeszlistaFrom =
    "From KESZLET join ARU A on A.KOD = KESZLET.ARUKOD"
    " join SZ_JELLEG SZ on SZ.KOD = A.JELLEG and SZ.KESZLETES = 'I'"
    " left outer join SZ_RAKTAR R on R.KOD = KESZLET.RAKTAR";
// One price row per article: no row of the article valid today may beat it. A list-price row
// beats any other customer's row and a list-price row of an earlier date; among the rows of
// other customers (when the article has no list price yet) the later date wins, then the
// least customer code.
constexpr const char* kRkeszlistaPriceJoin =
    "left outer join AR AR1 on AR1.ARUKOD = A.KOD and AR1.MIKORTOL <= :ma"
    " and not exists (select 1 from AR B where B.ARUKOD = AR1.ARUKOD and B.MIKORTOL <= :ma and ("
    "(B.UGYFEL = :listaar and (AR1.UGYFEL <> :listaar or B.MIKORTOL > AR1.MIKORTOL))"
    " or (B.UGYFEL <> :listaar and AR1.UGYFEL <> :listaar and (B.MIKORTOL > AR1.MIKORTOL"
    " or (B.MIKORTOL = AR1.MIKORTOL and B.UGYFEL < AR1.UGYFEL)))))";
constexpr const char* kRkeszlistaListPriceCustomer = "AKÁRKI";
// Each entry begins with a comma because it is appended after the fixed first key, the warehouse.
constexpr const char* kRkeszlistaOrderColumns[] = {",KESZLET.ARUKOD", ",A.NEV", ",A.CSOPORT1"};

// The price column the level reads.
const char* priceColumnOf(StockPriceLevel level) {
    // ListPurchase leaves the switch for the return below, which also serves a value outside the
    // enum.
    switch (level) {
        case StockPriceLevel::AverageCost:
            return "KESZLET.ATLAGAR";
        case StockPriceLevel::ListForeignPurchase:
            return "AR1.DEVBESZAR";
        case StockPriceLevel::ListSale:
            return "AR1.ELADAR";
        case StockPriceLevel::LastPurchase:
            return "A.UTBESZAR";
        case StockPriceLevel::ListPurchase:
            break;
    }
    return "AR1.BESZAR";
}

// The column AR: the list's price at the level; the purchase price for the levels read elsewhere.
const char* listPriceColumnOf(StockPriceLevel level) {
    if (level == StockPriceLevel::ListForeignPurchase) return "AR1.DEVBESZAR";
    if (level == StockPriceLevel::ListSale) return "AR1.ELADAR";
    return "AR1.BESZAR";
}

// Guards the array index; -1, meaning no key, fails here and adds nothing to the order.
bool validOrder(int key) {
    return key >= 0 && key < static_cast<int>(std::size(kRkeszlistaOrderColumns));
}

}  // namespace

// The missing price column is reported before the missing stock level when both apply.
std::string RkeszlistaRefusal(const RkeszlistaFilter& filter, bool hasLastPurchasePrice) {
    if (filter.PriceLevel == StockPriceLevel::LastPurchase && !hasLastPurchasePrice)
        return kRkeszlistaNoLastPurchasePrice;
    if (!filter.Positive && !filter.Zero && !filter.Negative) return kRkeszlistaNoStockLevel;
    return {};
}

StockListStatement RkeszlistaStatement(const RkeszlistaFilter& filter, const std::string& today) {
    StockListStatement s;
    s.Params["ma"] = today;
    s.Params["listaar"] = kRkeszlistaListPriceCustomer;
    s.Lines.push_back(kRkeszlistaSelect);
    s.Lines.push_back(std::string(listPriceColumnOf(filter.PriceLevel)) + " AR,");
    if (filter.PriceLevel == StockPriceLevel::LastPurchase) s.Lines.push_back("A.UTBESZAR,");
    s.Lines.push_back(kRkeszlistaStockColumns);
    // Null stock or a null price counts as 0, so 12 pieces at 250 give 3000 and 12 pieces without
    // a price give 0 instead of null.
    s.Lines.push_back(std::string("coalesce(KESZLET.RAKTARON, 0) * coalesce(") +
                      priceColumnOf(filter.PriceLevel) + ", 0) ERTEK");
    s.Lines.push_back(kRkeszlistaFrom);
    s.Lines.push_back(kRkeszlistaPriceJoin);

    std::string where = "Where 1 = 1";
    // Both bounds are inclusive, and an empty one leaves its side open.
    if (!filter.ArticleFrom.empty())
        where += " and A.KOD >= " + s.Bind("arukodtol", filter.ArticleFrom);
    if (!filter.ArticleTo.empty()) where += " and A.KOD <= " + s.Bind("arukodig", filter.ArticleTo);
    // The prefixes must differ, because a parameter name bound twice would keep only the later
    // value.
    const struct {
        const std::string& list;
        const char* column;
        const char* prefix;
    } lists[] = {{filter.Groups1, "A.CSOPORT1", "csoport1_"},
                 {filter.Groups2, "A.CSOPORT2", "csoport2_"},
                 {filter.Groups3, "A.CSOPORT3", "csoport3_"},
                 {filter.Warehouses, "KESZLET.RAKTAR", "raktar"}};
    // Groups1 of "A1,B2" becomes " and A.CSOPORT1 in (:csoport1_0,:csoport1_1)". An empty list
    // adds no condition, which also meets BindList's demand for at least one code.
    for (const auto& l : lists)
        if (const auto codes = core::CommaListItems(l.list); !codes.empty())
            where += std::string(" and ") + l.column + " in " + s.BindList(l.prefix, codes);
    // With all three levels ticked no condition is needed. Positive and Negative alone give "> 0
    // or < 0", in parentheses because AND binds tighter than OR. With none ticked the parentheses
    // would be empty and the SQL invalid.
    if (!(filter.Positive && filter.Zero && filter.Negative)) {
        std::string levels;
        const auto add = [&levels](bool ticked, const char* condition) {
            if (ticked) levels += (levels.empty() ? "" : " or ") + std::string(condition);
        };
        add(filter.Positive, "coalesce(KESZLET.RAKTARON, 0) > 0");
        add(filter.Zero, "coalesce(KESZLET.RAKTARON, 0) = 0");
        add(filter.Negative, "coalesce(KESZLET.RAKTARON, 0) < 0");
        where += " and (" + levels + ")";
    }
    if (filter.SupplierOrdersOnly) where += " and KESZLET.SZ_RENDELT > 0";
    s.Lines.push_back(where);

    std::string order = "Order By KESZLET.RAKTAR";
    // Order2 = 1 and Order3 = 0 give "Order By KESZLET.RAKTAR,A.NEV,KESZLET.ARUKOD". A third key
    // equal to the second is dropped, as it could not change the order.
    if (validOrder(filter.Order2)) order += kRkeszlistaOrderColumns[filter.Order2];
    if (validOrder(filter.Order3) && filter.Order3 != filter.Order2)
        order += kRkeszlistaOrderColumns[filter.Order3];
    s.Lines.push_back(order);
    return s;
}

RkeszlistaPriceColumn RkeszlistaPriceColumnOf(StockPriceLevel level) {
    switch (level) {
        case StockPriceLevel::AverageCost:
            // The average cost has its own field, since AR holds the list purchase price at this
            // level.
            return {"ATLAGAR", "Átlagár", "##,###,##0.##", false};
        case StockPriceLevel::ListForeignPurchase:
            return {"AR", "Dev.besz.ár", "##,###,##0.###", true};
        case StockPriceLevel::ListSale:
            return {"AR", "Eladási ár", "##,###,##0", false};
        case StockPriceLevel::LastPurchase:
            return {"UTBESZAR", "Ut.besz.ár (Ft)", "##,###,##0.##", false};
        case StockPriceLevel::ListPurchase:
            break;
    }
    return {"AR", "Besz.ár (Ft)", "##,###,##0", false};
}

// Detailed is left out because the statement does not depend on it. A filter field that starts to
// shape the SQL must be added here, or its change would not cause a new build.
ReportRunValues RkeszlistaRunValues(const RkeszlistaFilter& f) {
    ReportRunValues v;
    v.Filters = {{"e_arukodtol", f.ArticleFrom},
                 {"e_arukodig", f.ArticleTo},
                 {"e_acsop", f.Groups1},
                 {"e_acsop2", f.Groups2},
                 {"e_acsop3", f.Groups3},
                 {"e_raktar", f.Warehouses},
                 {"cb_sorrend1", std::to_string(f.Order2)},
                 {"cb_sorrend2", std::to_string(f.Order3)},
                 {"rg_ar", std::to_string(static_cast<int>(f.PriceLevel))},
                 {"clb_keszlet", std::string(f.Positive ? "P" : "") + (f.Zero ? "N" : "") +
                                     (f.Negative ? "M" : "")},
                 {"cb_szrend", f.SupplierOrdersOnly ? "I" : "N"}};
    return v;
}

}  // namespace zerib::reports
