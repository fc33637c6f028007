#include "finance/szamlavalaszt.h"

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/stornolinks.h"
#include "finance/cashvoucherprint.h"
#include "platform/db/query.h"

namespace zerib::finance {

std::vector<std::string> q_szamlaBaseLines() {
    return {
        "SELECT F.UGYFELNEV, F.SZAMLASZAM, F.TELJKELT, F.SZAMLAKELT, F.FIZHATIDO, F.AKTIV,",
        // A cancelled invoice is worth nothing: what was paid on it is all it owes back.
        core::CountedHeaderAmount("F", "F.BRUTTO") +
            " BRUTTO, F.SZAMLAJEL, F.DEVIZANEM, F.TIPUS, F.BIZONYLAT, F.UGYFELKOD, F.KOMMENT,",
        // What the valid items paid and discounted, signed as the open balance counts them, and
        // the advance the document deducts: paid before it, as the open balance takes it off.
        "COALESCE(SUM(PB.ELOJEL * FB.ELOJEL * " + core::SettledByItem("P", "F") + "), 0) + " +
            core::CountedHeaderAmount("F", "COALESCE(F.ELOLEG, 0)") + " KIEGYENLITES",
        "FROM FORGFEJ F join SZ_BIZTIP FB ON FB.KOD = F.TIPUS left outer join PENZUGY P ON "
        "P.FTIPUS=F.TIPUS AND " + core::SettlingItemsCondition("P", "F") +
            " AND P.STORNOJEL = 'N' left outer join SZ_BIZTIP PB ON PB.KOD = P.PTIPUS",
        "WHERE F.TIPUS = :tipus",
        "",
        // Only the version that counts: the active one, else the latest.
        // Not cancelled, or cancelled while what was paid on it is not given back.
        "and (F.STORNOJEL ='' or F.STORNOJEL is null or " +
            core::StandsOrOwesBackCondition("F") + ") and F.VERZIO = "
        "(select first 1 G.VERZIO from FORGFEJ G where G.TIPUS = F.TIPUS and G.BIZONYLAT = "
        "F.BIZONYLAT order by case when coalesce(G.AKTIV, '') in ('I', '') then 0 else 1 end, "
        "G.VERZIO desc)",
        "and (F.TILOSAP is null  OR  F.TILOSAP= '')",
        "",
        "",
        "GROUP BY F.UGYFELNEV, F.SZAMLASZAM, F.TELJKELT, F.SZAMLAKELT, F.FIZHATIDO, F.AKTIV,",
        "F.BRUTTO, F.ELOLEG, F.STORNOJEL, F.SZAMLAJEL, F.DEVIZANEM, F.TIPUS, F.BIZONYLAT, "
        "F.UGYFELKOD, F.KOMMENT",
        "ORDER BY UGYFELNEV, FIZHATIDO",
    };
}

std::vector<std::string> q_szamlaLines(const OpenInvoiceSearch& search) {
    std::vector<std::string> lines = q_szamlaBaseLines();
    if (!search.UgyfelKod.empty()) lines[kq_szamlaCustomerLine] = "and F.UGYFELKOD = :ugyfelkod";
    if (search.HideSettled)
        lines[kq_szamlaSettledLine] =
            "   and (not F.SZAMLAJEL = 'T'  or F.SZAMLAJEL is null or F.SZAMLAJEL = '')";
    if (!search.ExcludedPaymentModes.empty())
        lines[kq_szamlaPayModeLine] = " and (fizmod is null or NOT FIZMOD in " +
                                      core::SqlInList(search.ExcludedPaymentModes) + ")";
    return lines;
}

void SearchOpenInvoices(db::Query& q_szamla, const OpenInvoiceSearch& search) {
    q_szamla.Close();
    q_szamla.SQL().Assign(q_szamlaLines(search));
    q_szamla.ParamByName("tipus").SetAsString(search.Tipus);
    if (!search.UgyfelKod.empty()) q_szamla.ParamByName("ugyfelkod").SetAsString(search.UgyfelKod);
    q_szamla.Open();
}

std::string OpenInvoiceAmountMask(const db::Query& q_szamla) {
    const bool foreign = !q_szamla.IsEmpty() &&
                         !core::IsForintCurrency(q_szamla.FieldByName("DEVIZANEM").AsString());
    return core::NumberFormatMask(12, foreign ? 3 : 0, true, true);
}

}  // namespace zerib::finance
