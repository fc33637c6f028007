/*
 * Builds the price-list query text for a date choice and an article selection, then opens it on
 * the caller's query object. The same BoundCondition supplies both the conditions in the text and,
 * through BindCondition, their values, so OpenPriceList assigns the text before binding and binds
 * before opening.
 */
#include "masterdata/arlista.h"

#include "core/altproc.h"
#include "platform/db/query.h"

namespace zerib::masterdata {

std::vector<std::string> PriceListQuery(PriceListChoice choice, const BoundCondition& selection) {
    std::string conditions;
    // Parts are appended after the fixed conditions; an empty selection adds none and lists every
    // active article that the joins match.
    for (const std::string& part : selection.parts) conditions += " and " + part;
    std::string dateLine = "  where 1=1";
    if (choice == PriceListChoice::FromDate)
        dateLine = "  where Mikortol >= :qpmikortol";
    else if (choice == PriceListChoice::Current)
        dateLine =
            "where ar.mikortol=(Select Max(mikortol) from ar Amax where "
            "amax.arukod=ar.arukod and amax.mikortol<= :qpmikortol)";
    return {
        "select AR.*, Sz_Acsop1.Arres, Aru.Afakulcs,Sz_ado.Ertek,Aru.Nev,Aru.Nev2,"
        "Sz_Acsop1.Arresk",
        "  from Ar, Aru, Sz_Acsop1, Sz_Ado",
        dateLine,
        "   and Ar.Arukod = Aru.Kod and aru.aktiv='I'",
        "   and Aru.Csoport1 = Sz_acsop1.kod",
        "   and Aru.Afakulcs = Sz_ado.kod",
        conditions,
        "",
        "",
        "",
        "order by Arukod, Mikortol descending"};
}

void OpenPriceList(db::Query& query, PriceListChoice choice, const PriceSelection& selection,
                   const std::string& day) {
    const BoundCondition condition = SelectionCondition(selection, "aru.kod", "aru.Csoport1");
    query.Close();
    query.SQL().Assign(PriceListQuery(choice, condition));
    // The text for All has no :qpmikortol, so nothing is found and nothing is bound.
    if (db::Param* p = query.Params().FindParam("qpmikortol"))
        p->SetValue(db::Value(choice == PriceListChoice::Current ? core::TodayText() : day));
    BindCondition(query, condition);
    query.Open();
}

}  // namespace zerib::masterdata
