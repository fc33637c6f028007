#include "docamounts.h"

#include <cmath>

#include "altproc.h"
#include "amounts.h"
#include "dat.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::core {

namespace {

constexpr const char* kAmountsHeaderSql =
    "Select F.DEVIZANEM, F.ARFOLYAM, F.KEREKNETTO, F.KEREKINPUT, F.STORNOJEL, F.ENGEDSZAZ2, "
    "T.VEVOI, T.SZALLITOI, T.TARTOZIK From FORGFEJ F Left Join SZ_BIZTIP T On T.KOD = F.TIPUS "
    "Where F.TIPUS = :tipus and F.BIZONYLAT = :bizonylat and F.VERZIO = :verzio";
// A line at its invoiced price: the later cost spread onto a receipt's line is none of it.
constexpr const char* kAmountsLinesSql =
    "Select AFAKULCS, AFASZORZO, MENNYISEG, NETTOAR - Coalesce(PLUSKTG, 0) As NETTOAR, INPUTAR, "
    "ENGEDMENY From FORGSOR Where TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO = "
    ":verzio Order By TETELSOR";
constexpr const char* kAmountsItemsSql =
    "Select KOD, AFAKULCS, AFASZORZO, FAKTOR, FTERTEK, ERTEK From FORGVEG Where TIPUS = :tipus "
    "and BIZONYLAT = :bizonylat and VERZIO = :verzio Order By KOD";

double numberOr0(const db::Value& value) {
    return value.isNull() ? 0.0 : value.asDouble();
}

std::string textOf(const db::Value& value) {
    return value.isNull() ? std::string() : text::trim(value.asString());
}

RateAmounts& elementOf(std::vector<RateAmounts>& rates, const std::string& code, double rate) {
    for (RateAmounts& r : rates)
        if (r.code == code) return r;
    RateAmounts& r = rates.emplace_back();
    r.code = code;
    r.rate = rate;
    return r;
}

void bind(db::Statement& s, std::string_view type, std::string_view number, int version) {
    s.setParam("tipus", type);
    s.setParam("bizonylat", number);
    s.setParam("verzio", version);
}

}  // namespace

const RateAmounts* DocumentAmounts::of(std::string_view code) const {
    for (const RateAmounts& r : rates)
        if (r.code == code) return &r;
    return nullptr;
}

int DocumentTypeSign(bool customerSide, bool owed, bool storno) {
    const int s = customerSide ? (owed ? 1 : -1) : (owed ? -1 : 1);
    return storno ? -s : s;
}

DocumentAmounts ReadDocumentAmounts(Td& td, std::string_view type, std::string_view number,
                                    int version, const DocumentAmountOptions& options) {
    DocumentAmounts a;
    int forintDecimals = 0, currencyDecimals = 2;
    double headerDiscount = 0;
    bool supplierSide = false;
    {
        db::Statement h(td.db1, kAmountsHeaderSql);
        bind(h, type, number, version);
        h.open();
        if (!h.fetch()) return a;
        a.found = true;
        a.currency = textOf(h.value("DEVIZANEM"));
        if (a.currency.empty()) a.currency = "HUF";
        a.exchangeRate = numberOr0(h.value("ARFOLYAM"));
        if (a.exchangeRate <= 0 || a.currency == "HUF") a.exchangeRate = 1;
        forintDecimals = static_cast<int>(numberOr0(h.value("KEREKNETTO")));
        currencyDecimals = h.value("KEREKINPUT").isNull()
                               ? 2
                               : static_cast<int>(h.value("KEREKINPUT").asInteger());
        headerDiscount = numberOr0(h.value("ENGEDSZAZ2"));
        a.storno = textOf(h.value("STORNOJEL")) == "S";
        supplierSide = textOf(h.value("SZALLITOI")) == "I";
        a.sign = DocumentTypeSign(textOf(h.value("VEVOI")) == "I",
                                  textOf(h.value("TARTOZIK")) == "I", a.storno);
        h.close();
    }
    const bool forint = a.currency == "HUF";

    const auto add = [&](const std::string& code, double rate, double quantity, double price,
                         double currencyPrice, bool item) {
        const LineAmounts f = ForintLineAmounts(quantity, price, rate, forintDecimals);
        const LineAmounts c =
            forint ? f : ForintLineAmounts(quantity, currencyPrice, rate, currencyDecimals);
        RateAmounts& r = elementOf(a.rates, code, rate);
        r.net += a.sign * f.net;
        r.vat += a.sign * f.vat;
        r.netCurrency += a.sign * c.net;
        r.vatCurrency += a.sign * c.vat;
        if (item) {
            r.itemsNet += a.sign * f.net;
            r.itemsVat += a.sign * f.vat;
        }
    };
    {
        db::Statement lines(td.db1, kAmountsLinesSql);
        bind(lines, type, number, version);
        lines.open();
        while (lines.fetch()) {
            // The line's net price in the currency: its list price less its own and the
            // header's discount, as the entry prices it.
            const double currencyPrice = numberOr0(lines.value("INPUTAR")) *
                                         (100 - numberOr0(lines.value("ENGEDMENY"))) / 100 *
                                         (100 - headerDiscount) / 100;
            add(textOf(lines.value("AFAKULCS")), numberOr0(lines.value("AFASZORZO")),
                numberOr0(lines.value("MENNYISEG")), numberOr0(lines.value("NETTOAR")),
                currencyPrice, false);
        }
        lines.close();
    }
    if (options.endValueItems && !supplierSide) {
        db::Statement items(td.db1, kAmountsItemsSql);
        bind(items, type, number, version);
        items.open();
        while (items.fetch()) {
            if (!options.withoutItem.empty() && textOf(items.value("KOD")) == options.withoutItem)
                continue;
            // An item's net is its value with its sign (FAKTOR as the quantity).
            add(textOf(items.value("AFAKULCS")), numberOr0(items.value("AFASZORZO")),
                numberOr0(items.value("FAKTOR")), numberOr0(items.value("FTERTEK")),
                numberOr0(items.value("ERTEK")), true);
        }
        items.close();
    }

    // The sums of rounded amounts are rounded once more only to shed the binary residue of the
    // additions, so that amounts cancelling each other come to an exact 0.
    std::erase_if(a.rates, [&](RateAmounts& r) {
        r.net = RoundDecimals(forintDecimals, r.net);
        r.vat = RoundDecimals(forintDecimals, r.vat);
        r.itemsNet = RoundDecimals(forintDecimals, r.itemsNet);
        r.itemsVat = RoundDecimals(forintDecimals, r.itemsVat);
        r.netCurrency = RoundDecimals(currencyDecimals, r.netCurrency);
        r.vatCurrency = RoundDecimals(currencyDecimals, r.vatCurrency);
        return r.net == 0 && r.vat == 0 && r.netCurrency == 0;
    });
    for (const RateAmounts& r : a.rates) {
        a.net += r.net;
        a.vat += r.vat;
        a.netCurrency += r.netCurrency;
        a.vatCurrency += r.vatCurrency;
    }
    a.net = RoundDecimals(forintDecimals, a.net);
    a.vat = RoundDecimals(forintDecimals, a.vat);
    a.netCurrency = RoundDecimals(currencyDecimals, a.netCurrency);
    a.vatCurrency = RoundDecimals(currencyDecimals, a.vatCurrency);
    a.effect = a.net > 0 ? 1 : a.net < 0 ? -1 : (a.sign < 0 ? -1 : 1);
    return a;
}

}  // namespace zerib::core
