#include <string>

#include "core/altproc.h"
#include "dat2.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::documents {

namespace {

// The document's current version: the greatest one stored under the number.
constexpr const char* kGreatestVersionSql =
    "Select Max(VERZIO) From FORGFEJ Where TIPUS = :tipus and BIZONYLAT = :bizonylat";

// The rounded sums of one version per VAT code and rate, from the lines and from the
// end-value items. UNION ALL keeps a line group and an item group of equal sums apart, so
// both count. The rows come in the order the codes first appear on the document (lines by
// their line number, then the items by code), so the elements do not follow the engine's
// plan.
constexpr const char* kAfabontSql =
    "Select Sum(Round(MENNYISEG * NETTOAR, :kerek)) SUMNETTO, "
    "Sum(Round(MENNYISEG * NETTOAR * AFASZORZO, :kerek)) SUMAFA, AFAKULCS, AFASZORZO, "
    "0 FORRAS, Min(TETELSOR) ELSO "
    "From FORGSOR Where TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO = :verzio "
    "Group By AFAKULCS, AFASZORZO "
    "Union All "
    "Select Sum(Round(FTERTEK * FAKTOR, :kerek)), Sum(Round(FTERTEK * FAKTOR * AFASZORZO, "
    ":kerek)), AFAKULCS, AFASZORZO, 1, 0 "
    "From FORGVEG Where TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO = :verzio "
    "Group By AFAKULCS, AFASZORZO "
    "Order By 5, 6, 3, 4";

constexpr const char* kHeaderTotalsUpdateSql =
    "Update FORGFEJ Set NETTOERT = :nettoert, NETTOFT = :nettoft, BRUTTOERT = :bruttoert, "
    "BRUTTOFT = :bruttoft, BRUTTO = :brutto, ENGEDMENY = :engedmeny "
    "Where TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO = :verzio";

// The rows of the code, or a new element at the end when the code has none yet.
TAFAtombItem& elementOf(TAFAtomb& Rates, const std::string& code, double rate) {
    for (TAFAtombItem& item : Rates)
        if (item.AFAKULCS == code) return item;
    return Rates.emplace_back(TAFAtombItem{code, rate});
}

}  // namespace

// A missing discount is no discount: without the Coalesce a line or header whose discount is
// empty would make the currency totals empty, and the header would be written as 0.
Td2::TotalsQueryText::TotalsQueryText(Td2& d2) {
    d2.q_forgsorsum.SQL().Assign(
        {"Select Sum(S.INPUTAR * S.MENNYISEG) LISTADEV,",
         "Sum(S.INPUTAR * (Coalesce(S.ENGEDMENY, 0) + (100 - Coalesce(S.ENGEDMENY, 0)) * "
         "Coalesce(F.ENGEDSZAZ2, 0) / 100) / 100 * S.MENNYISEG) ENGDEV,",
         "Sum(S.INPUTAR * ((100 - Coalesce(S.ENGEDMENY, 0)) / 100) * "
         "((100 - Coalesce(F.ENGEDSZAZ2, 0)) / 100) * S.MENNYISEG) NETTODEV,",
         "Sum(S.INPUTAR * ((100 - Coalesce(S.ENGEDMENY, 0)) / 100) * "
         "((100 - Coalesce(F.ENGEDSZAZ2, 0)) / 100) * S.MENNYISEG * S.AFASZORZO) AFADEV,",
         "Sum(S.INPUTAR * ((100 - Coalesce(S.ENGEDMENY, 0)) / 100) * "
         "((100 - Coalesce(F.ENGEDSZAZ2, 0)) / 100) * S.MENNYISEG * (1 + S.AFASZORZO)) BRUTTODEV,",
         "Sum(S.NETTOAR * S.MENNYISEG) NETTO,",
         "Cast(Sum(S.NETTOAR * S.MENNYISEG * S.AFASZORZO) as Integer) AFA,",
         "Sum(S.NETTOAR * S.MENNYISEG) + Cast(Sum(S.NETTOAR * S.MENNYISEG * S.AFASZORZO) as "
         "Integer) BRUTTO,",
         "Count(*) SORDB, F.ENGEDSZAZ2, F.DEVIZANEM, F.ARFOLYAM, Sum(A.BSULY * S.MENNYISEG) "
         "BRUTTOSULY",
         "From FORGSOR S",
         "Join FORGFEJ F on F.TIPUS = S.TIPUS and F.BIZONYLAT = S.BIZONYLAT and F.VERZIO = "
         "S.VERZIO",
         "Join ARU A on A.KOD = S.ARUKOD",
         "Where S.TIPUS = :tipus and S.BIZONYLAT = :bizonylat and S.VERZIO = :verzio",
         "Group By F.ENGEDSZAZ2, F.DEVIZANEM, F.ARFOLYAM"});
}

void Td2::VatBreakdown(std::string_view Tipus, std::string_view Bizonylat, double& TotalNet,
                       double& TotalVat, TAFAtomb& Rates, int Decimals, std::optional<int> Verzio) {
    TotalNet = 0;
    TotalVat = 0;
    Rates.clear();
    if (!Verzio) {
        db::Statement greatest(d.db1, kGreatestVersionSql);
        greatest.setParam("tipus", Tipus);
        greatest.setParam("bizonylat", Bizonylat);
        greatest.open();
        const bool found = greatest.fetch() && !greatest.value(0).isNull();
        if (found) Verzio = static_cast<int>(greatest.value(0).asInteger());
        greatest.close();
        if (!found) return;
    }

    db::Statement sums(d.db1, kAfabontSql);
    sums.setParam("tipus", Tipus);
    sums.setParam("bizonylat", Bizonylat);
    sums.setParam("verzio", *Verzio);
    sums.setParam("kerek", Decimals);
    sums.open();
    while (sums.fetch()) {
        const double net = sums.value("SUMNETTO").asDouble();
        const double vat = sums.value("SUMAFA").asDouble();
        TAFAtombItem& item = elementOf(Rates, text::trim(sums.value("AFAKULCS").asString()),
                                       sums.value("AFASZORZO").asDouble());
        item.net += net;
        item.VAT += vat;
        TotalNet += net;
        TotalVat += vat;
    }

    // The sums of rounded amounts are rounded once more only to shed the binary residue of
    // the additions, so that amounts cancelling each other come to an exact 0.
    std::erase_if(Rates, [Decimals](TAFAtombItem& item) {
        item.net = core::RoundDecimals(Decimals, item.net);
        item.VAT = core::RoundDecimals(Decimals, item.VAT);
        item.gross = item.net + item.VAT;
        return item.net == 0;
    });
    TotalNet = core::RoundDecimals(Decimals, TotalNet);
    TotalVat = core::RoundDecimals(Decimals, TotalVat);
}

void Td2::UpdateDocumentTotals(std::string_view Tipus, std::string_view Bizonylat, int Verzio) {
    q_forgsorsum.Close();
    q_forgsorsum.ParamByName("tipus").SetAsString(Tipus);
    q_forgsorsum.ParamByName("bizonylat").SetAsString(Bizonylat);
    q_forgsorsum.ParamByName("verzio").SetAsInteger(Verzio);
    q_forgsorsum.Open();
    if (q_forgsorsum.IsEmpty() || q_forgsorsum.FieldByName("SORDB").AsInteger() <= 0) {
        q_forgsorsum.Close();
        return;
    }
    db::Statement update(d.db1, kHeaderTotalsUpdateSql);
    update.setParam("nettoert", q_forgsorsum.FieldByName("NETTODEV").AsFloat());
    update.setParam("nettoft", q_forgsorsum.FieldByName("NETTO").AsFloat());
    update.setParam("bruttoert", q_forgsorsum.FieldByName("BRUTTODEV").AsFloat());
    update.setParam("bruttoft", q_forgsorsum.FieldByName("BRUTTO").AsFloat());
    update.setParam("brutto", q_forgsorsum.FieldByName("BRUTTO").AsFloat());
    update.setParam("engedmeny", q_forgsorsum.FieldByName("ENGDEV").AsFloat());
    update.setParam("tipus", Tipus);
    update.setParam("bizonylat", Bizonylat);
    update.setParam("verzio", Verzio);
    q_forgsorsum.Close();
    update.execute();
}

}  // namespace zerib::documents
