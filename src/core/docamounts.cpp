/*
 * Computes a stored document's net and VAT per VAT code, in forints and in its own currency, with
 * signs that let documents be added up. ReadDocumentAmounts reads the header first, since its
 * rounding, exchange rate and sign govern all that follows. An advance document then has its
 * header gross split by AdvanceRates; another one sums its lines, then its end-value items, then
 * the advances deducted from it. Deducting reads each advance through ReadDocumentAmounts again,
 * so its split follows what that advance invoiced. Both paths end in finish, which must run once,
 * after all sums are in.
 */
#include "docamounts.h"

#include <algorithm>
#include <cmath>

#include "altproc.h"
#include "amounts.h"
#include "customerlookups.h"
#include "dat.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::core {

namespace {

// The left join keeps a document whose type has no row in SZ_BIZTIP. Its side and debt marks are
// then null, read as "not I", and DocumentTypeSign gives it 1, or -1 for a storno.
constexpr const char* kAmountsHeaderSql =
    "Select F.DEVIZANEM, F.ARFOLYAM, F.KEREKNETTO, F.KEREKINPUT, F.STORNOJEL, F.ENGEDSZAZ2, "
    "F.BRUTTO, F.BRUTTOFT, F.AFAS, F.AFAKELT, F.TELJKELT, F.SZAMLAKELT, F.SZAMLASZAM, F.ELOLEG, "
    "F.ELOLEGEK, F.MOZGASKOD, T.VEVOI, T.SZALLITOI, T.TARTOZIK From FORGFEJ F Left Join "
    "SZ_BIZTIP T On T.KOD = F.TIPUS Where F.TIPUS = :tipus and F.BIZONYLAT = :bizonylat and "
    "F.VERZIO = :verzio";
// The version of an advance in force: the active one, else the latest.
constexpr const char* kAdvanceVersionSql =
    "Select First 1 VERZIO From FORGFEJ Where TIPUS = :tipus and BIZONYLAT = :bizonylat "
    "Order By Case When AKTIV = 'I' Then 0 Else 1 End, VERZIO Desc";
// An advance's lines' forint gross per VAT code, their weights in its split.
constexpr const char* kAdvanceLinesSql =
    "Select AFAKULCS, AFASZORZO, MENNYISEG, NETTOAR From FORGSOR Where TIPUS = :tipus and "
    "BIZONYLAT = :bizonylat and VERZIO = :verzio Order By TETELSOR";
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

// Trimmed because fixed-length columns come padded with spaces, which would defeat comparisons
// with marks such as "I" or "S".
std::string textOf(const db::Value& value) {
    return value.isNull() ? std::string() : text::trim(value.asString());
}

// The code alone decides: a later line with the same code joins the element and the first line's
// rate stays. The reference holds only until the next element is added, since the vector may move.
RateAmounts& elementOf(std::vector<RateAmounts>& rates, const std::string& code, double rate) {
    for (RateAmounts& r : rates)
        if (r.code == code) return r;
    RateAmounts& r = rates.emplace_back();
    r.code = code;
    r.rate = rate;
    return r;
}

// The three values that identify a document version; each statement bound here must use exactly
// these parameter names.
void bind(db::Statement& s, std::string_view type, std::string_view number, int version) {
    s.setParam("tipus", type);
    s.setParam("bizonylat", number);
    s.setParam("verzio", version);
}

// A gross split over weighted rates: each share its weight's part of the gross (the last the
// rest), its net the share less the VAT it contains.
struct Weighted {
    std::string code;
    double rate = 0;
    double weight = 0;
};

struct Share {
    double net = 0, vat = 0;
};

// 100 over three equal weights without decimals gives 33, 33 and 34: the last takes what is left,
// so the shares always add up to the gross. At a rate of 0.27 the share 33 has net 26 and VAT 7. A
// single weight takes the whole gross. With more than one, the weights' sum must not be 0, which
// the callers ensure by keeping only positive weights.
std::vector<Share> splitGross(double gross, const std::vector<Weighted>& weights, int decimals) {
    double total = 0;
    for (const Weighted& w : weights) total += w.weight;
    std::vector<Share> out;
    double left = gross;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        const double share = i + 1 == weights.size()
                                 ? RoundDecimals(decimals, left)
                                 : RoundDecimals(decimals, gross * weights[i].weight / total);
        left -= share;
        // The VAT is the rest of the share and not computed from the rate, so net and VAT together
        // give exactly the share.
        const double net = RoundDecimals(decimals, share / (1 + weights[i].rate));
        out.push_back({net, RoundDecimals(decimals, share - net)});
    }
    return out;
}

// The code a document's VAT mark gives: "I" the default code in force on the date, "F" the
// domestic reverse charge, else out of VAT.
Weighted markCode(Td& td, const std::string& vatMark, const std::string& vatDate) {
    // The result carries the whole gross as the only weight, so its weight of 1 has no effect on
    // the amounts.
    if (vatMark == "F") return {"FA", 0, 1};
    if (vatMark != "I") return {"00", 0, 1};
    std::string code = td.DefaultVatCode;
    // The defaults go in as starting values, which the lookup may replace with those of the date.
    double rate = td.DefaultVatRate;
    VatCodeAtDate(td, vatDate, code, rate, "", "");
    return {code, rate, 1};
}

// The forints and the currency split alike; with an exchange rate (a currency document) each
// share's forint net and VAT are its currency net and VAT at the rate, as a currency invoice's
// line states its forints.
std::vector<RateAmounts> splitOver(const std::vector<Weighted>& weights, double grossHuf,
                                   double grossCurrency, int forintDecimals, int currencyDecimals,
                                   double exchangeRate = 0) {
    // Both splits use the same weights in the same order, so index i means the same VAT code in
    // each.
    const std::vector<Share> huf = splitGross(grossHuf, weights, forintDecimals);
    const std::vector<Share> currency = splitGross(grossCurrency, weights, currencyDecimals);
    std::vector<RateAmounts> out;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        RateAmounts& r = out.emplace_back();
        r.code = weights[i].code;
        r.rate = weights[i].rate;
        r.net = huf[i].net;
        r.vat = huf[i].vat;
        // 10.00 at 27% splits into 7.87 and 2.13; at an exchange rate of 400 these become 3148 and
        // 852 forints. The forint split above then serves only when the rate is 0.
        if (exchangeRate > 0) {
            r.net = RoundDecimals(forintDecimals, currency[i].net * exchangeRate);
            r.vat = RoundDecimals(forintDecimals, currency[i].vat * exchangeRate);
        }
        r.netCurrency = currency[i].net;
        r.vatCurrency = currency[i].vat;
    }
    return out;
}

// The rates of amounts as the weights of a part of them: each rate's gross in forints, or in
// the document's currency where the part is split in it.
std::vector<Weighted> weightsOf(const std::vector<RateAmounts>& rates, bool inCurrency = false) {
    // The amounts may be negative, as for a storno, so the weight is the absolute gross. Rates of
    // zero gross are left out, which keeps the sum of the weights above 0 whenever the list is not
    // empty.
    std::vector<Weighted> out;
    for (const RateAmounts& r : rates) {
        const double gross = inCurrency ? r.grossCurrency() : r.gross();
        if (gross != 0) out.push_back({r.code, r.rate, std::fabs(gross)});
    }
    return out;
}

// Gives 0 when there is no such document, which deductAdvances takes as "advance not found".
int versionInForce(Td& td, const std::string& type, const std::string& number) {
    db::Statement s(td.db1, kAdvanceVersionSql);
    s.setParam("tipus", type);
    s.setParam("bizonylat", number);
    s.open();
    return s.fetch() ? static_cast<int>(s.value("VERZIO").asInteger()) : 0;
}

// Declared ahead because ReadDocumentAmounts calls it and it calls ReadDocumentAmounts in turn for
// each advance.
void deductAdvances(Td& td, DocumentAmounts& a, const std::string& advanceType,
                    const std::vector<std::string>& numbers, double deducted, int forintDecimals,
                    int currencyDecimals, const std::string& vatMark, const std::string& vatDate);
// Rounds the sums, drops the codes that come to nothing and totals the document.
void finish(DocumentAmounts& a, int forintDecimals, int currencyDecimals);

}  // namespace

// Blank items are dropped and spaces trimmed, so "A1, ,B2" gives A1 and B2. The order is kept, and
// it matters: advances are used up in this order, and the last one is treated differently.
std::vector<std::string> AdvanceNumbersOf(const std::string& list) {
    std::vector<std::string> out;
    std::size_t from = 0;
    while (from <= list.size()) {
        const std::size_t comma = list.find(',', from);
        const std::string item = text::trim(
            list.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (!item.empty()) out.push_back(item);
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    return out;
}

// The comparison is exact, so the type must come trimmed and in upper case.
bool IsAdvanceDocumentType(std::string_view type) {
    for (std::string_view t : {"EBE", "EUE", "EEE", "EBG", "VBE", "VUE", "VEE"})
        if (type == t) return true;
    return false;
}

// The lines give only the proportions; the amounts come from the two gross values passed in. The
// result carries no sign of the document, so ReadDocumentAmounts multiplies it afterwards.
std::vector<RateAmounts> AdvanceRates(Td& td, std::string_view type, std::string_view number,
                                      int version, double grossHuf, double grossCurrency,
                                      int forintDecimals, int currencyDecimals,
                                      const std::string& vatMark, const std::string& vatDate,
                                      double exchangeRate) {
    std::vector<Weighted> weights;
    {
        db::Statement lines(td.db1, kAdvanceLinesSql);
        bind(lines, type, number, version);
        lines.open();
        while (lines.fetch()) {
            const std::string code = textOf(lines.value("AFAKULCS"));
            const double rate = numberOr0(lines.value("AFASZORZO"));
            // Six decimals keep the weights fine; rounding to the document's own decimals comes
            // only when the gross is split.
            const LineAmounts f = ForintLineAmounts(numberOr0(lines.value("MENNYISEG")),
                                                    numberOr0(lines.value("NETTOAR")), rate, 6);
            auto w = std::find_if(weights.begin(), weights.end(),
                                  [&](const Weighted& x) { return x.code == code; });
            if (w == weights.end()) w = weights.insert(weights.end(), Weighted{code, rate, 0});
            w->weight += f.net + f.vat;
        }
    }
    // A code whose lines cancel out or turn negative cannot take a share of the gross. If no code
    // is left, the whole gross goes to the one the document's VAT mark gives.
    std::erase_if(weights, [](const Weighted& w) { return w.weight <= 0; });
    if (weights.empty()) weights.push_back(markCode(td, vatMark, vatDate));
    return splitOver(weights, grossHuf, grossCurrency, forintDecimals, currencyDecimals,
                     exchangeRate);
}

// The same gross serves as forints and as currency, so both sets of amounts in the result are
// equal. The shares take the sign of gross, not that of the rates. Rates that are all zero give an
// empty list, which the caller must expect.
std::vector<RateAmounts> SplitGrossOverRates(const std::vector<RateAmounts>& rates, double gross,
                                             int decimals) {
    const std::vector<Weighted> weights = weightsOf(rates);
    if (weights.empty()) return {};
    return splitOver(weights, gross, gross, decimals, decimals);
}

// The pointer leads into rates and is valid only until that list changes; null means that the
// document has nothing under the code.
const RateAmounts* DocumentAmounts::of(std::string_view code) const {
    for (const RateAmounts& r : rates)
        if (r.code == code) return &r;
    return nullptr;
}

// Owed on the customer side gives 1 and not owed -1; on the other side it is the reverse. A storno
// turns the result round, so an owed customer document's storno counts -1 and cancels the original
// in a sum.
int DocumentTypeSign(bool customerSide, bool owed, bool storno) {
    const int s = customerSide ? (owed ? 1 : -1) : (owed ? -1 : 1);
    return storno ? -s : s;
}

// A missing header returns with found false and no amounts, so callers must look at found before
// they take zero for a real total. The sign enters every amount as it is added, not at the end.
DocumentAmounts ReadDocumentAmounts(Td& td, std::string_view type, std::string_view number,
                                    int version, const DocumentAmountOptions& options) {
    DocumentAmounts a;
    int forintDecimals = 0, currencyDecimals = 2;
    double headerDiscount = 0;
    bool supplierSide = false;
    double grossHuf = 0, grossCurrency = 0, deducted = 0;
    std::string vatMark, vatDate, advanceType, advanceNumbers;
    {
        db::Statement h(td.db1, kAmountsHeaderSql);
        bind(h, type, number, version);
        h.open();
        if (!h.fetch()) return a;
        a.found = true;
        // Forints by the one rule, stated as their code whatever spelling the header has.
        a.currency = textOf(h.value("DEVIZANEM"));
        if (IsForintCurrency(a.currency)) a.currency = "HUF";
        a.exchangeRate = numberOr0(h.value("ARFOLYAM"));
        // A missing or unusable rate becomes 1, so later multiplications leave the amount as it is
        // instead of wiping it out.
        if (a.exchangeRate <= 0 || a.currency == "HUF") a.exchangeRate = 1;
        forintDecimals = static_cast<int>(numberOr0(h.value("KEREKNETTO")));
        // Null is tested apart from 0, because 0 is a real setting for a currency without decimals
        // and must not turn into the default 2.
        currencyDecimals = h.value("KEREKINPUT").isNull()
                               ? 2
                               : static_cast<int>(h.value("KEREKINPUT").asInteger());
        headerDiscount = numberOr0(h.value("ENGEDSZAZ2"));
        a.storno = textOf(h.value("STORNOJEL")) == "S";
        supplierSide = textOf(h.value("SZALLITOI")) == "I";
        grossHuf = numberOr0(h.value("BRUTTOFT"));
        grossCurrency = numberOr0(h.value("BRUTTO"));
        vatMark = textOf(h.value("AFAS"));
        vatDate = textOf(h.value("AFAKELT"));
        // Without a VAT date of its own the document takes the date in TELJKELT for finding the
        // default VAT code.
        if (vatDate.empty()) vatDate = textOf(h.value("TELJKELT"));
        deducted = numberOr0(h.value("ELOLEG"));
        advanceType = textOf(h.value("MOZGASKOD"));
        advanceNumbers = textOf(h.value("ELOLEGEK"));
        a.sign = DocumentTypeSign(textOf(h.value("VEVOI")) == "I",
                                  textOf(h.value("TARTOZIK")) == "I", a.storno);
        h.close();
    }
    const bool forint = IsForintCurrency(a.currency);
    // A forint document's amounts in its currency are its forints.
    if (forint) currencyDecimals = forintDecimals;
    // A header without its forint gross states it at its rate.
    if (grossHuf == 0) grossHuf = RoundDecimals(forintDecimals, grossCurrency * a.exchangeRate);
    // From here a forint document has one gross for both roles, whatever BRUTTO held, so its two
    // splits cannot differ.
    if (forint) grossCurrency = grossHuf;

    if (IsAdvanceDocumentType(type)) {
        // An advance document: its gross at its lines' rates.
        a.advanceDocument = true;
        // The exchange rate 0 for a forint document keeps the forint split as it is, instead of
        // deriving it from the currency one.
        a.rates = AdvanceRates(td, type, number, version, grossHuf, grossCurrency, forintDecimals,
                               currencyDecimals, vatMark, vatDate, forint ? 0 : a.exchangeRate);
        for (RateAmounts& r : a.rates) {
            r.net *= a.sign;
            r.vat *= a.sign;
            r.netCurrency *= a.sign;
            r.vatCurrency *= a.sign;
        }
        finish(a, forintDecimals, currencyDecimals);
        return a;
    }

    // Each line is rounded by itself before it is added, so the totals are sums of rounded line
    // amounts. For an end-value item the same amounts also go into itemsNet and itemsVat, which
    // are therefore a part of net and vat and must not be added to them again.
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
            // NETTOAR is used as the forint price as it stands, but INPUTAR is the price before
            // discounts, so the line's and the header's discount are taken off here.
            const double currencyPrice =
                CurrencyNetPrice(numberOr0(lines.value("INPUTAR")),
                                 numberOr0(lines.value("ENGEDMENY")), headerDiscount);
            add(textOf(lines.value("AFAKULCS")), numberOr0(lines.value("AFASZORZO")),
                numberOr0(lines.value("MENNYISEG")), numberOr0(lines.value("NETTOAR")),
                currencyPrice, false);
        }
        lines.close();
    }
    // For a type marked as the supplier's the items are left out even when the options ask for
    // them.
    if (options.endValueItems && !supplierSide) {
        db::Statement items(td.db1, kAmountsItemsSql);
        bind(items, type, number, version);
        items.open();
        while (items.fetch()) {
            // An empty option leaves nothing out; without the first test, an item with a blank KOD
            // would be skipped.
            if (!options.withoutItem.empty() && textOf(items.value("KOD")) == options.withoutItem)
                continue;
            // An item's net is its value with its sign (FAKTOR as the quantity).
            add(textOf(items.value("AFAKULCS")), numberOr0(items.value("AFASZORZO")),
                numberOr0(items.value("FAKTOR")), numberOr0(items.value("FTERTEK")),
                numberOr0(items.value("ERTEK")), true);
        }
        items.close();
    }
    // Comes after lines and items and before finish, so that a code fully covered by advances
    // comes to 0 and is dropped there.
    if (options.advancesDeducted && deducted > 0 && !advanceType.empty())
        deductAdvances(td, a, advanceType, AdvanceNumbersOf(advanceNumbers), deducted,
                       forintDecimals, currencyDecimals, vatMark, vatDate);
    finish(a, forintDecimals, currencyDecimals);
    return a;
}

namespace {

void deductAdvances(Td& td, DocumentAmounts& a, const std::string& advanceType,
                    const std::vector<std::string>& numbers, double deducted, int forintDecimals,
                    int currencyDecimals, const std::string& vatMark, const std::string& vatDate) {
    // Counts down the sum still to deduct, in the invoice's currency. With 150 to deduct and
    // advances of 100 and 80, the first gives 100 and the second 50. With 200 the second, being
    // the last, takes 100, so the list always accounts for the full sum.
    double remaining = deducted;
    for (std::size_t i = 0; i < numbers.size() && remaining > 0; ++i) {
        AdvanceDeduction d;
        d.type = advanceType;
        d.number = numbers[i];
        d.version = versionInForce(td, advanceType, d.number);
        DocumentAmounts advance;
        // Without a version the advance stays empty, and it is then handled as not found.
        if (d.version > 0) advance = ReadDocumentAmounts(td, advanceType, d.number, d.version);
        d.found = advance.found && !advance.rates.empty();
        const bool last = i + 1 == numbers.size();
        const double available = std::fabs(advance.grossCurrency());
        // An advance that cannot be found also takes all that remains, which ends the loop after
        // it.
        d.grossCurrency = last || !d.found ? remaining : std::min(remaining, available);
        remaining = RoundDecimals(currencyDecimals, remaining - d.grossCurrency);
        // An advance keeps the exchange rate it was invoiced at: 100.00 invoiced at 400 deducts
        // 40000 forints, even when the final invoice stands at 410.
        d.exchangeRate = d.found ? advance.exchangeRate : a.exchangeRate;
        // A forint invoice deducts forints, whatever currency the advance was invoiced in.
        const bool forint = IsForintCurrency(a.currency);
        // The part is split in the currency it is deducted in, weighed by the advance's own
        // gross per rate in that currency: deducting the whole advance gives back to the cent
        // the per-rate amounts it invoiced (its forint grosses, each rounded on its own, would
        // shift a cent from one rate to the other).
        std::vector<Weighted> weights = weightsOf(advance.rates, !forint);
        // With no rates to weigh by, the part goes under the single code given by the VAT mark of
        // the invoice being read, not of the advance.
        if (!d.found || weights.empty()) weights = {markCode(td, vatMark, vatDate)};
        d.rates = splitOver(
            weights,
            forint ? d.grossCurrency
                   : RoundDecimals(forintDecimals, d.grossCurrency * d.exchangeRate),
            d.grossCurrency, forintDecimals, currencyDecimals, forint ? 0 : d.exchangeRate);
        if (d.found) {
            // The header is read again for the invoice number and the date, which the amounts do
            // not carry.
            db::Statement h(td.db1, kAmountsHeaderSql);
            bind(h, std::string_view(advanceType), std::string_view(d.number), d.version);
            h.open();
            if (h.fetch()) {
                d.invoiceNumber = textOf(h.value("SZAMLASZAM"));
                d.paid = textOf(h.value("TELJKELT"));
                if (d.paid.empty()) d.paid = textOf(h.value("SZAMLAKELT"));
            }
        }
        // Without an invoice number the document's own number identifies the advance.
        if (d.invoiceNumber.empty()) d.invoiceNumber = d.number;
        // A deduction runs against the document: it is negative on an invoice of sign 1 and
        // positive on its storno. The advance fields repeat the same amounts, so they are a part
        // of net and vat. A code the lines do not have gets an element of its own, holding only
        // the deduction.
        for (RateAmounts& r : d.rates) {
            r.net *= -a.sign;
            r.vat *= -a.sign;
            r.netCurrency *= -a.sign;
            r.vatCurrency *= -a.sign;
            r.advanceNet = r.net;
            r.advanceVat = r.vat;
            r.advanceNetCurrency = r.netCurrency;
            r.advanceVatCurrency = r.vatCurrency;
            RateAmounts& into = elementOf(a.rates, r.code, r.rate);
            into.net += r.net;
            into.vat += r.vat;
            into.netCurrency += r.netCurrency;
            into.vatCurrency += r.vatCurrency;
            into.advanceNet += r.net;
            into.advanceVat += r.vat;
            into.advanceNetCurrency += r.netCurrency;
            into.advanceVatCurrency += r.vatCurrency;
        }
        // Moved only now, since the loop above still reads its rates.
        a.advances.push_back(std::move(d));
    }
}

void finish(DocumentAmounts& a, int forintDecimals, int currencyDecimals) {
    // The sums of rounded amounts are rounded once more only to shed the binary residue of the
    // additions, so that amounts cancelling each other come to an exact 0.
    std::erase_if(a.rates, [&](RateAmounts& r) {
        r.net = RoundDecimals(forintDecimals, r.net);
        r.vat = RoundDecimals(forintDecimals, r.vat);
        r.itemsNet = RoundDecimals(forintDecimals, r.itemsNet);
        r.itemsVat = RoundDecimals(forintDecimals, r.itemsVat);
        r.advanceNet = RoundDecimals(forintDecimals, r.advanceNet);
        r.advanceVat = RoundDecimals(forintDecimals, r.advanceVat);
        r.advanceNetCurrency = RoundDecimals(currencyDecimals, r.advanceNetCurrency);
        r.advanceVatCurrency = RoundDecimals(currencyDecimals, r.advanceVatCurrency);
        r.netCurrency = RoundDecimals(currencyDecimals, r.netCurrency);
        r.vatCurrency = RoundDecimals(currencyDecimals, r.vatCurrency);
        return r.net == 0 && r.vat == 0 && r.netCurrency == 0;
    });
    // The totals are added to what the document already holds, so it must come in with zero
    // totals; a second call would double them.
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
    // The sign of the net decides, so an invoice whose deductions exceed its lines gets -1. When
    // advances cover it exactly the net is 0, and the sign of the document's type decides instead.
    a.effect = a.net > 0 ? 1 : a.net < 0 ? -1 : (a.sign < 0 ? -1 : 1);
}

}  // namespace

// Gives per VAT code how much of the lines' gross the rates refund: 200 on the lines and -50 in
// the rates give 0.25. Codes come from the lines alone: one without a refund gets 0, and one found
// only in the rates is ignored.
std::map<std::string, double> RefundLineShares(const std::map<std::string, double>& linesGross,
                                               const std::vector<RateAmounts>& rates) {
    std::map<std::string, double> shares;
    for (const auto& [code, gross] : linesGross) {
        double refunded = 0;
        for (const RateAmounts& r : rates)
            if (r.code == code) refunded += std::fabs(r.grossCurrency());
        // A zero gross gives the share 0, as there is nothing to divide by.
        shares[code] = gross != 0 ? refunded / std::fabs(gross) : 0;
    }
    return shares;
}

}  // namespace zerib::core
