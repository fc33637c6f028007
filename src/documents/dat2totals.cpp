#include <string>

#include "core/altproc.h"
#include "core/amounts.h"
#include "dat2.h"
#include "documents/bizfellines.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::documents {

namespace {

// The document's current version: the greatest one stored under the number.
constexpr const char* kGreatestVersionSql =
    "Select Max(VERZIO) From FORGFEJ Where TIPUS = :tipus and BIZONYLAT = :bizonylat";

// What the amounts of one version's lines and end-value items are computed from, each line
// or item on its own as it is stored, never the columns other paths may have left unrounded:
// a line's quantity and net price, an item's factor and forint value. Both in one read: the
// lines come by their number, then the items by code, so that the elements follow the order
// the codes first appear on the document, not the engine's plan.
constexpr const char* kBreakdownAmountsSql =
    "Select 0 ITEM, TETELSOR, AFAKULCS, AFASZORZO, MENNYISEG QUANTITY, NETTOAR PRICE From FORGSOR "
    "Where TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO = :verzio "
    "Union All "
    "Select 1, 0, AFAKULCS, AFASZORZO, FAKTOR, FTERTEK From FORGVEG "
    "Where TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO = :verzio "
    "Order By 1, 2, 3, 4";

constexpr const char* kHeaderCurrencySql =
    "Select DEVIZANEM From FORGFEJ Where TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO = "
    ":verzio";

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

double numberOr0(const db::Value& value) {
    return value.isNull() ? 0.0 : value.asDouble();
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

    // A line's amounts are those the line store computes; an item's net is its forint value
    // with its sign, and its VAT follows from that net the same way.
    db::Statement rows(d.db1, kBreakdownAmountsSql);
    rows.setParam("tipus", Tipus);
    rows.setParam("bizonylat", Bizonylat);
    rows.setParam("verzio", *Verzio);
    rows.open();
    while (rows.fetch()) {
        const double rate = numberOr0(rows.value("AFASZORZO"));
        const core::LineAmounts a = core::ForintLineAmounts(
            numberOr0(rows.value("QUANTITY")), numberOr0(rows.value("PRICE")), rate, Decimals);
        TAFAtombItem& item = elementOf(Rates, text::trim(rows.value("AFAKULCS").asString()), rate);
        item.net += a.net;
        item.VAT += a.vat;
        TotalNet += a.net;
        TotalVat += a.vat;
    }
    rows.close();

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
    // The forint totals are the sums of the lines' own amounts at the header's decimals, the
    // figures the VAT breakdown of the version adds up too.
    const EntryKey key{std::string(Tipus), std::string(Bizonylat), Verzio};
    const int forintDecimals = ReadHeaderForintDecimals(d, key);
    const core::LineAmounts forints = ReadForintLineTotals(d, key, forintDecimals);

    // BRUTTO is the gross payable in the document's own currency, as the entry store writes
    // it: the forint gross for a forint document, the currency gross (BRUTTOERT) otherwise.
    const std::string currency = text::trim(q_forgsorsum.FieldByName("DEVIZANEM").AsString());
    const bool forint = core::IsForintCurrency(currency);
    // The end-value items the version carries (freight, charges, later discounts) count in its
    // totals as the entry store counts them.
    const int currencyDecimals =
        forint ? forintDecimals : core::RoundingDecimals(d, currency, Tipus);
    const EndItemSums ends = ReadEndItemSums(d, key, forintDecimals, currencyDecimals);
    double currencyNet = q_forgsorsum.FieldByName("NETTODEV").AsFloat() + ends.VEGERTEK;
    double currencyGross = q_forgsorsum.FieldByName("BRUTTODEV").AsFloat() + ends.VEGERTEKBR;
    double currencyDiscount = q_forgsorsum.FieldByName("ENGDEV").AsFloat();
    if (!forint) {
        // A currency version's totals are those the entry store gives it: each line's amounts
        // rounded to the currency's decimals, then the header's discount.
        const int decimals = currencyDecimals;
        TotalsHeader header;
        header.E2 = q_forgsorsum.FieldByName("ENGEDSZAZ2").AsFloat();
        header.R = q_forgsorsum.FieldByName("ARFOLYAM").AsFloat();
        header.currencyDecimals = decimals;
        header.currency = currency;
        header.docType = std::string(Tipus);
        header.date = core::TodayText();
        const EntryTotals totals = ComputeEntryTotals(
            d, ReadEntryLineSums(d, key, decimals, ReadHeaderForintDecimals(d, key)), {}, header);
        currencyNet = totals.DocNetTotal + ends.DEVVEGERTEK;
        currencyGross = totals.DocGrossTotal + ends.DEVVEGERTEKBR;
        currencyDiscount = totals.DocDiscountTotal;
    }
    const double forintNet = forints.net + ends.VEGERTEK;
    const double forintGross = forints.net + forints.vat + ends.VEGERTEKBR;
    if (forint) {
        // A forint version's currency is the forint: its currency totals are its forint ones,
        // as the entry store writes them, not the list prices' unrounded sums.
        currencyNet = forintNet;
        currencyGross = forintGross;
    }

    db::Statement update(d.db1, kHeaderTotalsUpdateSql);
    update.setParam("nettoert", currencyNet);
    update.setParam("nettoft", forintNet);
    update.setParam("bruttoert", currencyGross);
    update.setParam("bruttoft", forintGross);
    update.setParam("brutto", forint ? forintGross : currencyGross);
    update.setParam("engedmeny", currencyDiscount);
    update.setParam("tipus", Tipus);
    update.setParam("bizonylat", Bizonylat);
    update.setParam("verzio", Verzio);
    q_forgsorsum.Close();
    update.execute();
}

void Td2::UpdateCurrencyDocumentTotals(std::string_view Tipus, std::string_view Bizonylat,
                                       int Verzio) {
    db::Statement currency(d.db1, kHeaderCurrencySql);
    currency.setParam("tipus", Tipus);
    currency.setParam("bizonylat", Bizonylat);
    currency.setParam("verzio", Verzio);
    currency.open();
    const bool found = currency.fetch();
    const std::string code =
        found && !currency.value(0).isNull() ? currency.value(0).asString() : std::string();
    currency.close();
    if (found && !core::IsForintCurrency(code)) UpdateDocumentTotals(Tipus, Bizonylat, Verzio);
}

}  // namespace zerib::documents
