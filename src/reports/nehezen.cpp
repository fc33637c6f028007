/*
 * Builds the statement for articles that have stock but no sale in a period, along with the
 * viewer's title and the starting period. The sales are summed per article in a subquery that is
 * joined outer, so that an article without any sale stays in and can be picked by its missing sum.
 * When the filter names exactly one warehouse, that warehouse restricts both the stock and the
 * sales.
 */
#include "reports/nehezen.h"

#include "core/docentry.h"
#include "core/sqlinparams.h"

#include "platform/text/utf8.h"

namespace zerib::reports {

namespace {

// What customers took in the period on stored documents (one still in entry counts nowhere).
const std::string kNehezenSales =
    "left outer join (Select S.ARUKOD, Sum(S.MENNYISEG) ELADAS"
    " From FORGSOR S join FORGFEJ F on F.TIPUS = S.TIPUS and F.BIZONYLAT = S.BIZONYLAT"
    " and F.VERZIO = S.VERZIO join SZ_BIZTIP T on T.KOD = F.TIPUS"
    " Where T.VEVOI = 'I' and T.RKESZLET = -1 and " +
    core::StoredVersionCondition("F") +
    " and S.AKTIV = 'I'"
    " and F.STORNOJEL = 'N' and F.TELJKELT >= :datumtol and F.TELJKELT <= :datumig";
// An article without sale lines has no row in E, so its sum is null; a sum of 0 arises when the
// quantities cancel out. Both count as no sale.
constexpr const char* kNehezenNoSale = "and (E.ELADAS is null or E.ELADAS = 0)";

}  // namespace

std::string NehezenSingleWarehouse(const std::string& warehouses) {
    const auto codes = core::CommaListItems(warehouses);
    return codes.size() == 1 ? codes.front() : std::string();
}

StockListStatement NehezenStatement(const NehezenFilter& f) {
    StockListStatement s;
    const std::string single = NehezenSingleWarehouse(f.Warehouses);
    // Bound once, and the placeholder is then used twice: in the sales subquery and in the outer
    // Where.
    const std::string warehouse = single.empty() ? "" : s.Bind("raktar", single);
    // The sales text already contains :datumtol and :datumig, so the values are stored under those
    // names directly.
    s.Params["datumtol"] = f.DateFrom;
    s.Params["datumig"] = f.DateTo;
    // Max is there for the grouping: E has one row per article, so its value is the same on each
    // joined warehouse row.
    s.Lines.push_back(std::string("Select A.KOD, A.NEV, A.NEV2, A.CSOPORT1,") +
                      (single.empty() ? "" : " K.RAKTAR,") +
                      " Sum(coalesce(K.RAKTARON, 0)) RAKTARON, coalesce(Max(E.ELADAS), 0) ELADAS");
    s.Lines.push_back("From ARU A join KESZLET K on K.ARUKOD = A.KOD");
    s.Lines.push_back(kNehezenSales);
    // The sales subquery is still open at this point; the next line groups it and closes its
    // bracket, so this condition cannot move below it.
    if (!single.empty()) s.Lines.push_back("and S.RAKTAR = " + warehouse);
    s.Lines.push_back("Group by S.ARUKOD) E on E.ARUKOD = A.KOD");
    // The always true condition lets each later piece, kNehezenNoSale included, start with "and".
    std::string where = "Where 1 = 1";
    if (const auto groups = core::CommaListItems(f.Groups); !groups.empty())
        where += " and A.CSOPORT1 in " + s.BindList("csoport", groups);
    if (!f.ArticleFrom.empty()) where += " and A.KOD >= " + s.Bind("arutol", f.ArticleFrom);
    if (!f.ArticleTo.empty()) where += " and A.KOD <= " + s.Bind("aruig", f.ArticleTo);
    if (!single.empty())
        where += " and K.RAKTAR = " + warehouse;
    else if (const auto warehouses = core::CommaListItems(f.Warehouses); !warehouses.empty())
        where += " and K.RAKTAR in " + s.BindList("raktar", warehouses);
    s.Lines.push_back(where);
    s.Lines.push_back(kNehezenNoSale);
    s.Lines.push_back(std::string("Group by A.KOD, A.NEV, A.NEV2, A.CSOPORT1") +
                      (single.empty() ? "" : ", K.RAKTAR"));
    s.Lines.push_back("Having Sum(coalesce(K.RAKTARON, 0)) > 0");
    s.Lines.push_back("Order by 1");
    return s;
}

std::string NehezenTitle(const std::string& caption, const NehezenFilter& f) {
    std::string title = caption + ", időszak:" + f.DateFrom + "-tól " + f.DateTo + "-ig,";
    if (const std::string warehouses = text::trim(f.Warehouses); !warehouses.empty())
        title += "raktar=" + warehouses;
    if (!f.Groups.empty()) title += " árucsoport=" + f.Groups;
    if (!f.ArticleFrom.empty()) title += " árukódtól:" + f.ArticleFrom;
    if (!f.ArticleTo.empty()) title += " árukódig:" + f.ArticleTo;
    return title;
}

void NehezenDefaultPeriod(const std::string& today, std::string& from, std::string& to) {
    // Takes the year from the first four characters of today. The string passed as today must not
    // be the one passed as from, which is overwritten before today is read again.
    from = today.substr(0, 4) + ".01.01";
    to = today;
}

}  // namespace zerib::reports
