/*
 * Holds the calculations and statements behind a currency invoice. Statement builders return SQL
 * text that still needs its document key bound. Advances are either split from one amount and rate
 * or collected from the document's recorded amounts, merged by VAT code and then totalled.
 * CurrencyVatSums keeps parallel columns indexed by VAT code: lines are added first, advances are
 * taken off afterwards, and table() turns the result into caption texts. The remaining functions
 * choose titles and put the payable into figures and words.
 */
#include "printing/szamlad.h"

#include <algorithm>
#include <cmath>

#include "core/altproc.h"
#include "core/altprocwords.h"
#include "core/docamounts.h"
#include "platform/db/statement.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "printing/layoutframe.h"
#include "printing/szamla.h"

namespace zerib::printing {

// The strings are consecutive pieces of one statement, so their order matters. NETEGYAR applies
// the line discount and then the header discount to INPUTAR: 1000 with 10 and 5 percent gives 1000
// * 0.9 * 0.95 = 855. COALESCE keeps a NULL discount from turning the whole price NULL. FORGFEJ is
// matched on type, number and version, so a line pairs with the header of its own version.
std::vector<std::string> SzamladLinesSql(bool byArticleGroup) {
    return {"SELECT FORGSOR.*, FORGFEJ.ENGEDSZAZ2, ARU.M_EGYSEG, ARU.KSHNEV, ARU.KSHKOD,",
            "  ARU.CSOPORT1, IIF(ARU.BSULY IS NULL, 0, ARU.BSULY) BSULY, ARU.SZKOD, ARU.NAME,",
            "  ARU.ENERGOSZT,",
            "  CAST(FORGSOR.INPUTAR * (1 - COALESCE(FORGSOR.ENGEDMENY, 0) / 100)",
            "    * (1 - COALESCE(FORGFEJ.ENGEDSZAZ2, 0) / 100) AS DOUBLE PRECISION) NETEGYAR",
            LinesWithArticles() + ", FORGFEJ",
            LinesWithArticlesWhere(DocKey{}),
            "AND FORGFEJ.TIPUS = FORGSOR.TIPUS AND FORGFEJ.BIZONYLAT = FORGSOR.BIZONYLAT",
            "AND FORGFEJ.VERZIO = FORGSOR.VERZIO",
            byArticleGroup ? "ORDER BY ARU.CSOPORT1, FORGSOR.ARUKOD" : "ORDER BY FORGSOR.TETELSOR"};
}

// The join to SZ_BESZKTG is an inner one, so an end-value item whose KOD is not found there is
// left out of the result.
std::vector<std::string> SzamladEndValueItemsSql() {
    return {
        "SELECT FORGVEG.ERTEK, FORGVEG.FAKTOR, FORGVEG.SZAZALEK, FORGVEG.AFASZORZO, SZ_BESZKTG.NEV",
        "FROM FORGVEG, SZ_BESZKTG",
        "WHERE " + DocKeyCondition(DocKey{}, "FORGVEG.") + " AND FORGVEG.KOD = SZ_BESZKTG.KOD"};
}

// This changes the stored rows, not just what a query returns.
std::string ZeroNullDiscountsSql() {
    return "UPDATE FORGSOR SET ENGEDMENY = 0 WHERE ENGEDMENY IS NULL AND " +
           DocKeyCondition(DocKey{});
}

// VAT is worked out from the already rounded net, not from the unrounded one. The rate is a
// fraction: 100 at 0.27 gives net 78.74 and VAT 21.26.
CurrencyAdvance SplitCurrencyAdvance(double advance, std::string code, double rate) {
    CurrencyAdvance a{std::move(code), rate, 0, 0};
    a.net = core::RoundDecimals(2, advance / (1 + rate));
    a.vat = core::RoundDecimals(2, a.net * rate);
    return a;
}

std::vector<CurrencyAdvance> DeductedAdvanceRates(core::Td& td, const std::string& type,
                                                  const std::string& number, int version,
                                                  bool inCurrency) {
    // MAX yields a row even when no header matches, with NULL in it; the version then stays as it
    // was passed.
    if (version <= 0) {
        db::Statement latest(td.db1,
                             "SELECT MAX(VERZIO) FROM FORGFEJ WHERE TIPUS = :tipus AND "
                             "BIZONYLAT = :bizonylat");
        latest.setParam("tipus", type);
        latest.setParam("bizonylat", number);
        latest.open();
        if (latest.fetch() && !latest.value(0).isNull())
            version = static_cast<int>(latest.value(0).asInteger());
    }
    // From here the work is a merge: the parts of every advance are grouped by VAT code, in the
    // order the codes are first met.
    const core::DocumentAmounts a = core::ReadDocumentAmounts(td, type, number, version);
    std::vector<CurrencyAdvance> out;
    for (const core::AdvanceDeduction& d : a.advances)
        for (const core::RateAmounts& r : d.rates) {
            // Signed as the document's own amounts: the part taken off is their opposite.
            const double net = -a.sign * (inCurrency ? r.netCurrency : r.net);
            const double vat = -a.sign * (inCurrency ? r.vatCurrency : r.vat);
            auto same = std::find_if(out.begin(), out.end(),
                                     [&](const CurrencyAdvance& x) { return x.code == r.code; });
            // The insert may move the vector's storage, so the iterator is taken again from its
            // result. A code keeps the rate it was first seen with.
            if (same == out.end()) same = out.insert(out.end(), {r.code, r.rate});
            same->net += net;
            same->vat += vat;
            // Forints are summed whatever inCurrency says, so a caller working in the currency
            // gets both figures from one call.
            same->netForints += -a.sign * r.net;
            same->vatForints += -a.sign * r.vat;
            same->forintsKnown = true;
        }
    return out;
}

CurrencyAdvance AdvanceTotal(const std::vector<CurrencyAdvance>& rates) {
    CurrencyAdvance total;
    for (const CurrencyAdvance& r : rates) {
        // The first rate has to seed forintsKnown, which starts false; the AND below would
        // otherwise never become true. After that a single rate without known forints clears it
        // for the total. An empty list gives zeros.
        if (total.code.empty()) {
            total.code = r.code;
            total.rate = r.rate;
            total.forintsKnown = r.forintsKnown;
        }
        total.forintsKnown = total.forintsKnown && r.forintsKnown;
        total.net += r.net;
        total.vat += r.vat;
        total.netForints += r.netForints;
        total.vatForints += r.vatForints;
    }
    return total;
}

// The columns take their size from codes_, because the parameter has been moved from by then. That
// relies on codes_ being declared before them in the class.
CurrencyVatSums::CurrencyVatSums(std::vector<std::string> codes)
    : codes_(std::move(codes)),
      nets_(codes_.size(), 0),
      vats_(codes_.size(), 0),
      forintNets_(codes_.size(), 0),
      forintVats_(codes_.size(), 0) {}

int CurrencyVatSums::indexOf(std::string_view code) const {
    for (std::size_t i = 0; i < codes_.size(); ++i)
        if (codes_[i] == code) return static_cast<int>(i);
    return -1;
}

// An index outside the codes is ignored, so the -1 of indexOf can be passed straight in.
void CurrencyVatSums::add(int index, double net, double vat) {
    if (index < 0 || index >= static_cast<int>(codes_.size())) return;
    nets_[index] += net;
    vats_[index] += vat;
}

void CurrencyVatSums::takeAdvance(const CurrencyAdvance& advance, std::string_view creditSign) {
    const int index = indexOf(advance.code);
    // Lines must be added before advances: a code whose net is still 0 counts as having no line,
    // and its advance would be dropped.
    if (index < 0 || nets_[index] == 0) return;
    const double sign = creditSign == "-" ? 1 : -1;
    add(index, sign * advance.net, sign * advance.vat);
}

void CurrencyVatSums::addForints(int index, double net, double vat) {
    if (index < 0 || index >= static_cast<int>(codes_.size())) return;
    forintNets_[index] += net;
    forintVats_[index] += vat;
}

CurrencyVatTable CurrencyVatSums::table() const {
    CurrencyVatTable t;
    for (std::size_t i = 0; i < codes_.size(); ++i) {
        // Skipping happens before any column is touched, so the five texts keep the same number of
        // rows and line up. A code with net 0 loses its forint figures here too.
        if (nets_[i] == 0) continue;
        AddCaptionRow(t.bases, text::formatFloat("###,###,##0.000", nets_[i]));
        AddCaptionRow(t.taxes, text::formatFloat("###,###,##0.000", vats_[i]));
        AddCaptionRow(t.codes, codes_[i] + " %");
        AddCaptionRow(t.forintBases, text::formatFloat("###,###,##0", forintNets_[i]));
        AddCaptionRow(t.forintTaxes, text::formatFloat("###,###,##0", forintVats_[i]));
    }
    return t;
}

InvoiceTitles CurrencyInvoiceTitles(std::string_view docType, std::string_view typeName,
                                    std::string_view edition, bool correction, bool storno) {
    InvoiceTitles t;
    // An ordinary invoice skips this block and leaves all the titles empty.
    if (docType == "VBD" || correction || storno) {
        if (edition != "DROVIK") {
            t.line1 = "SZÁMLÁVAL EGY TEKINTET";
            t.line2 = "ALÁ ESŐ OKIRAT";
            t.subtitle = std::string(typeName);
        } else if (docType == "VBD") {
            t.line1 = "VISSZÁRU SZÁMLA";
        }
    }
    // The prefixes go on in this order, so a cancelled correction reads "STORNÓ HELYESBÍTŐ "
    // followed by the type name, if one was set.
    if (correction) t.subtitle = "HELYESBÍTŐ " + t.subtitle;
    if (storno) t.subtitle = "STORNÓ " + t.subtitle;
    return t;
}

std::string CurrencyPayableText(double payable, std::string_view creditSign,
                                const std::string& amountMask) {
    return SignedText(text::formatFloat(amountMask, payable), creditSign);
}

std::string CurrencyPayableWords(double printedPayable, int currencyDecimals,
                                 std::string_view currency) {
    // Truncation handles negative amounts as well: -12 is whole and takes 0 decimals, while 12.5
    // takes currencyDecimals.
    const int decimals = printedPayable == std::trunc(printedPayable) ? 0 : currencyDecimals;
    return PayableInWords(decimals, printedPayable) + " " + std::string(currency);
}

}  // namespace zerib::printing
