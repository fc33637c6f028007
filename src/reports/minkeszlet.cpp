/*
 * Builds the SQL that lists the articles short of stock, and puts the same filter into words for
 * the layout's header and into named values for the run. The statement is pieced together from
 * fixed clauses, with the filter's values added as bound parameters. Warehouse conditions extend
 * the join line, while article and group conditions extend the Where clause, so the order of the
 * pieces matters.
 */
#include "reports/minkeszlet.h"

#include "core/sqlinparams.h"

namespace zerib::reports {

namespace {

constexpr const char* kMinkeszletSelect =
    "Select ARU.KOD, ARU.NEV, ARU.NEV2, ARU.CSOPORT1 CSOPORT, SZ_ACSOP1.CSOPORT FOCSOPORT,"
    " ARU.MINKESZLET, Sum(coalesce(KESZLET.RAKTARON, 0)) RAKTARON,"
    " Sum(coalesce(KESZLET.RAKTARON, 0) - coalesce(KESZLET.FOGLALVA, 0)) SZABAD,"
    " Sum(coalesce(KESZLET.SZ_RENDELT, 0)) SZRENDELT";
// The stock rows of the counted warehouses are joined outer: an article with no row in them
// has free stock 0 there, and is the furthest below its minimum. The warehouse condition is
// the join's, so that it picks rows and never drops the article.
constexpr const char* kMinkeszletFrom =
    "From ARU left outer join KESZLET on KESZLET.ARUKOD = ARU.KOD";
constexpr const char* kMinkeszletGroups =
    "left outer join SZ_ACSOP1 on SZ_ACSOP1.KOD = ARU.CSOPORT1";
constexpr const char* kMinkeszletWhere = "Where not ARU.MINKESZLET is null and ARU.MINKESZLET <> 0";
constexpr const char* kMinkeszletLocal =
    " and KESZLET.RAKTAR in (Select KOD From SZ_RAKTAR Where HELYI = 'I')";
// Without a local warehouse the local box watches no stock, and nothing is listed.
constexpr const char* kMinkeszletAnyLocal =
    " and exists (Select KOD From SZ_RAKTAR Where HELYI = 'I')";
constexpr const char* kMinkeszletGroupBy =
    "Group by ARU.KOD, ARU.NEV, ARU.NEV2, ARU.MINKESZLET, ARU.CSOPORT1, SZ_ACSOP1.CSOPORT";
// The comparison is strict: with a minimum of 10, 12 on hand and 5 reserved, the free stock is 7
// and the article is listed; with exactly 10 free it is not.
constexpr const char* kMinkeszletHaving =
    "Having ARU.MINKESZLET > Sum(coalesce(KESZLET.RAKTARON, 0) - coalesce(KESZLET.FOGLALVA, 0))";
constexpr const char* kMinkeszletOrder = "Order by ARU.KOD";

}  // namespace

StockListStatement MinkeszletStatement(const MinkeszletFilter& filter) {
    StockListStatement s;
    std::string from = kMinkeszletFrom;
    const auto warehouses = core::CommaListItems(filter.Warehouses);
    // A warehouse list overrules the local box, which counts only when the parsed list is empty.
    const bool localOnly = warehouses.empty() && filter.LocalOnly;
    if (!warehouses.empty())
        from += " and KESZLET.RAKTAR in " + s.BindList("raktar", warehouses);
    else if (localOnly)
        from += kMinkeszletLocal;
    s.Lines = {kMinkeszletSelect, from, kMinkeszletGroups, kMinkeszletWhere};
    std::string conditions;
    if (const auto groups = core::CommaListItems(filter.Groups); !groups.empty())
        conditions += " and ARU.CSOPORT1 in " + s.BindList("csoport", groups);
    if (!filter.ArticleFrom.empty())
        conditions += " and ARU.KOD >= " + s.Bind("arutol", filter.ArticleFrom);
    if (!filter.ArticleTo.empty())
        conditions += " and ARU.KOD <= " + s.Bind("aruig", filter.ArticleTo);
    // Needed because of the outer join: with no local warehouse each article would have free stock
    // 0, and those with a positive minimum would be listed.
    if (localOnly) conditions += kMinkeszletAnyLocal;
    // The conditions begin with " and" and continue the Where clause, so they have to come before
    // the Group by line.
    if (!conditions.empty()) s.Lines.push_back(conditions);
    s.Lines.insert(s.Lines.end(), {kMinkeszletGroupBy, kMinkeszletHaving, kMinkeszletOrder});
    return s;
}

// With only ArticleFrom "A1" set and the local box on, the text is "Cikk: A1-tól utolsóig,
// árucsoport: mind,  raktár: a helyiek".
std::string MinkeszletConditionText(const MinkeszletFilter& f) {
    std::string text = "Cikk: ";
    if (!f.ArticleFrom.empty() || !f.ArticleTo.empty()) {
        text += f.ArticleFrom.empty() ? "Elsőtől " : f.ArticleFrom + "-tól ";
        text += f.ArticleTo.empty() ? "utolsóig, " : f.ArticleTo + "-ig, ";
    } else {
        text += "mind, ";
    }
    text += "árucsoport: " + (f.Groups.empty() ? std::string("mind, ") : f.Groups + " ");
    text += " raktár: ";
    if (!f.Warehouses.empty())
        text += f.Warehouses + " ";
    else
        text += f.LocalOnly ? "a helyiek" : "mind";
    return text;
}

ReportRunValues MinkeszletRunValues(const MinkeszletFilter& f) {
    ReportRunValues v;
    // The local box is stored as it is set, even when a warehouse list overrules it in the
    // statement.
    v.Filters = {{"e_acsop", f.Groups},
                 {"e_arutol", f.ArticleFrom},
                 {"e_aruig", f.ArticleTo},
                 {"e_raktar", f.Warehouses},
                 {"cb_helyi", f.LocalOnly ? "I" : "N"}};
    return v;
}

}  // namespace zerib::reports
