#include "navinfoxml.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/altproc.h"
#include "core/altproccheck.h"
#include "core/amounts.h"
#include "platform/text/utf8.h"

namespace zerib::taxreporting {

namespace {

// The schema's text type holds 1 to 100 characters, its tax numbers 8 to 20, its postcodes
// 4 to 10.
constexpr std::size_t kTextLimit = 100;

// Trimmed, cut to the schema's length; control characters, which XML cannot carry, become
// blanks.
std::string clean(std::string_view value, std::size_t limit = kTextLimit) {
    std::u32string chars = text::decodeUtf8(text::trim(value));
    for (char32_t& c : chars)
        if (c < 0x20) c = U' ';
    if (chars.size() > limit) chars.resize(limit);
    return text::trim(text::encodeUtf8(chars));
}

std::size_t length(std::string_view value) {
    return text::decodeUtf8(value).size();
}

bool isInteger(const std::string& code) {
    if (code.empty()) return false;
    for (char c : code)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string rateCode(const std::string& code) {
    return isInteger(code) ? code : "0";
}

class Builder {
  public:
    explicit Builder(std::vector<std::string>& missing) : missing_(missing) {}

    pugi::xml_node node(pugi::xml_node parent, const char* name) {
        return parent.append_child(name);
    }
    // An optional text: nothing when empty.
    void text(pugi::xml_node parent, const char* name, std::string_view value) {
        const std::string v = clean(value);
        if (!v.empty()) put(parent, name, v);
    }
    // A required text: named as missing when empty.
    void required(pugi::xml_node parent, const char* name, std::string_view value,
                  const std::string& label) {
        const std::string v = clean(value);
        if (v.empty())
            missing_.push_back(label);
        else
            put(parent, name, v);
    }
    void number(pugi::xml_node parent, const char* name, double value) {
        put(parent, name, NavinfoNumber(value));
    }
    void flag(pugi::xml_node parent, const char* name, bool on) {
        put(parent, name, on ? "true" : "false");
    }
    void date(pugi::xml_node parent, const char* name, const std::string& stored,
              const std::string& label) {
        const std::string d = NavinfoDate(stored);
        if (d.empty())
            missing_.push_back(label);
        else
            put(parent, name, d);
    }
    // A tax number: written when it has the schema's length; a required one is named as
    // missing otherwise.
    void taxNumber(pugi::xml_node parent, const char* name, std::string_view value,
                   const std::string& label = {}) {
        const std::string v = clean(value);
        const std::size_t n = length(v);
        if (n >= 8 && n <= 20)
            put(parent, name, v);
        else if (!label.empty())
            missing_.push_back(label);
    }
    void postcode(pugi::xml_node parent, std::string_view value, const std::string& who) {
        const std::string v = clean(value);
        const std::size_t n = length(v);
        if (n >= 4 && n <= 10)
            put(parent, "iranyitoszam", v);
        else
            missing_.push_back(who + " irányítószáma");
    }
    void missing(const std::string& label) { missing_.push_back(label); }

  private:
    void put(pugi::xml_node parent, const char* name, const std::string& value) {
        parent.append_child(name).append_child(pugi::node_pcdata).set_value(value.c_str());
    }
    std::vector<std::string>& missing_;
};

struct Address {
    std::string postcode, settlement, district, streetName, streetKind, houseNumber, building,
        staircase, floor, door;
};

void appendAddress(Builder& b, pugi::xml_node parent, const Address& a, const std::string& who) {
    pugi::xml_node cim = b.node(parent, "cim");
    b.postcode(cim, a.postcode, who);
    b.required(cim, "telepules", a.settlement, who + " települése");
    b.text(cim, "kerulet", a.district);
    b.required(cim, "kozterulet_neve", a.streetName, who + " közterülete");
    b.text(cim, "kozterulet_jellege", a.streetKind);
    b.text(cim, "hazszam", a.houseNumber);
    b.text(cim, "epulet", a.building);
    b.text(cim, "lepcsohaz", a.staircase);
    b.text(cim, "szint", a.floor);
    b.text(cim, "ajto", a.door);
}

void appendSeller(Builder& b, pugi::xml_node szamla, const NavRow& ceg) {
    pugi::xml_node seller = b.node(szamla, "szamlakibocsato");
    b.taxNumber(seller, "adoszam", ceg.str("ADOSZAM"), "eladó adószáma");
    b.taxNumber(seller, "kozadoszam", ceg.str("EUADOSZAM"));
    const std::string small = ceg.trimmed("KISADOZO");
    if (small == "N" || small == "I") b.flag(seller, "kisadozo", small == "I");
    b.required(seller, "nev", ceg.str("NEV"), "eladó neve");
    appendAddress(b, seller,
                  {ceg.str("SZEKHELY_IRSZAM"), ceg.str("SZEKHELY_VAROS"),
                   ceg.str("SZEKHELY_KERULET"), ceg.str("SZEKHELY_KOZTER"),
                   ceg.str("SZEKHELY_KOZJEL"), ceg.str("SZEKHELY_HSZ"), ceg.str("SZEKHELY_EP"),
                   ceg.str("SZEKHELY_LH"), ceg.str("SZEKHELY_EM"), ceg.str("SZEKHELY_AJTO")},
                  "eladó");
    const bool soleTrader = ceg.trimmed("EGYENIVALL") == "I";
    b.flag(seller, "egyeni_vallalkozo", soleTrader);
    if (soleTrader) {
        b.text(seller, "ev_nyilv_tart_szam", ceg.str("EV_NYSZAM"));
        b.text(seller, "ev_neve", ceg.str("EV_NEV"));
    }
}

void appendBuyer(Builder& b, pugi::xml_node szamla, const NavinfoInvoice& inv) {
    const NavRow& h = inv.head;
    pugi::xml_node buyer = b.node(szamla, "vevo");
    const std::string taxNumber = h.trimmed("UGYFELADO");
    b.taxNumber(buyer, "adoszam", taxNumber);
    // Only a Hungarian tax number has a Hungarian community number.
    if (core::IsValidTaxNumber(taxNumber, "HU"))
        b.taxNumber(buyer, "kozadoszam", "HU" + taxNumber.substr(0, 8));
    b.required(buyer, "nev", h.trimmed("UGYFELNEV") + " " + h.trimmed("NEV2"), "vevő neve");
    // A buyer recorded before the structured address keeps its street in one text.
    const std::string street =
        h.trimmed("UGYFELKOZTER").empty() ? h.str("UGYFELUTCA") : h.str("UGYFELKOZTER");
    appendAddress(b, buyer,
                  {inv.buyerPostcode, h.str("UGYFELVARO"), h.str("UGYFELKER"), street,
                   h.str("UGYFELKOZJEL"), h.str("UGYFELHSZ"), h.str("UGYFELEP"), h.str("UGYFELLH"),
                   h.str("UGYFELEM"), h.str("UGYFELAJTO")},
                  "vevő");
}

void appendRepresentative(Builder& b, pugi::xml_node szamla, const NavRow& h) {
    if (h.trimmed("PK_NEV").empty()) return;
    pugi::xml_node rep = b.node(szamla, "kepviselo");
    b.taxNumber(rep, "adoszam", h.str("PK_ADOSZAM"));
    b.required(rep, "nev", h.str("PK_NEV"), "képviselő neve");
    appendAddress(b, rep,
                  {h.str("PK_IRSZAM"), h.str("PK_VAROS"), h.str("PK_KERULET"), h.str("PK_KOZTER"),
                   h.str("PK_KOZJEL"), h.str("PK_HSZ"), h.str("PK_EPULET"), h.str("PK_LEPCSOHAZ"),
                   h.str("PK_EMELET"), h.str("PK_AJTO")},
                  "képviselő");
}

// A line's (or an item's) figures in the invoice's currency.
struct LineFigures {
    double unitPrice = 0;
    core::LineAmounts amounts;
    double discount = 0;
};

// A forint invoice's line at its forint price with the net and VAT the line store computes
// (ForintLineAmounts at the header's decimals); a currency invoice's at its price in the currency
// (its list price less its own and the whole document's discount) at the currency's decimals,
// as the invoice was printed and its rate rows (core::ReadDocumentAmounts) count it, not its
// forints at the rate, which may fall a cent off.
LineFigures lineFigures(const NavRow& line, const core::DocumentAmounts& a) {
    const double quantity = line.num("MENNYISEG"), rate = line.num("AFASZORZO");
    LineFigures f;
    if (a.currency == "HUF") {
        f.unitPrice = line.num("NETTOAR");
        f.amounts = core::ForintLineAmounts(quantity, f.unitPrice, rate,
                                            static_cast<int>(line.num("KEREKNETTO")));
        f.discount = line.num("ENGERT");
        return f;
    }
    const int decimals =
        line.str("KEREKINPUT").empty() ? 2 : static_cast<int>(line.num("KEREKINPUT"));
    f.unitPrice =
        core::CurrencyNetPrice(line.num("INPUTAR"), line.num("ENGEDMENY"), line.num("FEJENGED"));
    f.amounts = core::ForintLineAmounts(quantity, f.unitPrice, rate, decimals);
    f.unitPrice = core::RoundDecimals(decimals, f.unitPrice);
    // The line's own discount a unit, in the currency as its price (the stored ENGERT is of the
    // currency too, at whole units).
    f.discount =
        core::RoundDecimals(decimals, line.num("INPUTAR") * line.num("ENGEDMENY") / 100);
    return f;
}

// An advance's item at one rate, its amounts as the amounts routine signs them.
void appendAdvanceItem(Builder& b, pugi::xml_node szamla, const core::DocumentAmounts& a,
                       const std::string& name, const core::RateAmounts& r) {
    const bool forint = a.currency == "HUF";
    const double net = forint ? r.net : r.netCurrency;
    const double vat = forint ? r.vat : r.vatCurrency;
    pugi::xml_node item = b.node(szamla, "termek_szolgaltatas_tetelek");
    b.required(item, "termeknev", name, "előleg megnevezése");
    b.number(item, "menny", net < 0 ? -1 : 1);
    b.required(item, "mertekegys", "db", "előleg mértékegysége");
    b.number(item, "nettoar", net);
    b.number(item, "nettoegysar", std::fabs(net));
    b.text(item, "adokulcs", rateCode(clean(r.code, 2)));
    b.number(item, "adoertek", vat);
    b.number(item, "bruttoar", net + vat);
    b.number(item, "arengedm", 0);
}

// The lines; an advance invoice's advance at each of its rates instead, and the advances a
// final invoice deducts after its lines (core::ReadDocumentAmounts), so that the items add up
// to the rate rows.
void appendLines(Builder& b, pugi::xml_node szamla, const std::vector<NavRow>& lines,
                 const core::DocumentAmounts& a) {
    const int d = a.sign;
    if (a.advanceDocument) {
        for (const core::RateAmounts& r : a.rates) appendAdvanceItem(b, szamla, a, "Előleg", r);
        if (a.rates.empty()) b.missing("tételsor");
        return;
    }
    if (lines.empty()) b.missing("tételsor");
    for (const NavRow& line : lines) {
        // The figures its rate row adds up.
        const LineFigures figures = lineFigures(line, a);
        const core::LineAmounts& f = figures.amounts;
        const std::string label = line.trimmed("TETELSOR") + ". tétel ";
        pugi::xml_node item = b.node(szamla, "termek_szolgaltatas_tetelek");
        b.required(item, "termeknev", line.str("ARUNEV"), label + "megnevezése");
        b.text(item, "besorszam", line.str("KSHKOD"));
        b.number(item, "menny", line.num("MENNYISEG") * d);
        b.required(item, "mertekegys", line.str("M_EGYSEG"), label + "mértékegysége");
        b.number(item, "nettoar", f.net * d);
        b.number(item, "nettoegysar", figures.unitPrice);
        const std::string code = clean(line.str("AFAKULCS"), 2);
        b.text(item, "adokulcs", rateCode(code));
        b.number(item, "adoertek", f.vat * d);
        b.number(item, "bruttoar", (f.net + f.vat) * d);
        b.number(item, "arengedm", figures.discount * d);
    }
    for (const core::AdvanceDeduction& advance : a.advances)
        for (const core::RateAmounts& r : advance.rates)
            appendAdvanceItem(b, szamla, a, "Előleg (" + advance.invoiceNumber + " számla)", r);
}

// The rate rows and the totals, signed, in the invoice's currency. simplified: an invoice of
// simplified content, the only kind the schema gives the VAT content of the total for.
void appendTotals(Builder& b, pugi::xml_node szamla, const core::DocumentAmounts& a,
                  bool simplified) {
    const bool forint = a.currency == "HUF";
    pugi::xml_node totals = b.node(szamla, "osszesites");
    for (const core::RateAmounts& row : a.rates) {
        pugi::xml_node r = b.node(totals, "afarovat");
        b.number(r, "nettoar", forint ? row.net : row.netCurrency);
        b.text(r, "adokulcs", rateCode(clean(row.code, 2)));
        b.number(r, "adoertek", forint ? row.vat : row.vatCurrency);
        b.number(r, "bruttoar", forint ? row.gross() : row.grossCurrency());
    }
    pugi::xml_node sum = b.node(totals, "vegosszeg");
    const double net = forint ? a.net : a.netCurrency;
    const double gross = forint ? a.gross() : a.grossCurrency();
    // Forint totals in whole forints, halves to even, as the totals were printed.
    const double netWhole = forint ? std::nearbyint(net) : net;
    const double grossWhole = forint ? std::nearbyint(gross) : gross;
    b.number(sum, "nettoarossz", net);
    b.number(sum, "afaertekossz", grossWhole - netWhole);
    b.number(sum, "bruttoarossz", gross);
    if (simplified)
        b.number(sum, "afa_tartalom",
                 netWhole == 0 ? 0.0 : (grossWhole / netWhole - 1) * (netWhole < 0 ? -1 : 1));
}

}  // namespace

std::string NavinfoNumber(double value) {
    const std::int64_t cents = core::RoundHalfAway(static_cast<long double>(value) * 100);
    const std::int64_t whole = std::llabs(cents) / 100;
    const std::int64_t fraction = std::llabs(cents) % 100;
    std::string out = (cents < 0 ? "-" : "") + std::to_string(whole);
    if (fraction != 0) {
        out += '.';
        out += static_cast<char>('0' + fraction / 10);
        if (fraction % 10 != 0) out += static_cast<char>('0' + fraction % 10);
    }
    return out;
}

std::string NavinfoDate(const std::string& stored) {
    const std::string t = text::trim(stored);
    if (t.size() != 10 || t[4] != '.' || t[7] != '.' || !core::IsValidDateText(t, false)) return {};
    return core::DotsToDashes(t);
}

std::string NavinfoPaymentMode(const std::string& code) {
    static const std::pair<const char*, const char*> modes[] = {
        {"0", "Technikai"},   {"1", "Készpénzes fizetés"},
        {"2", "OTP Hitel"},   {"3", "Átutalási megbízás"},
        {"5", "Kompenzáció"}, {"6", "Kénzpénzes fizetés"},
        {"8", "Utánvét"},     {"9", "Pénzügyi rendezést nem igényel"}};
    const std::string c = text::trim(code);
    for (const auto& [key, caption] : modes)
        if (c == key) return caption;
    return {};
}

void AppendNavinfoInvoice(pugi::xml_node root, const NavinfoInvoice& inv,
                          std::vector<std::string>& missing) {
    const NavRow& h = inv.head;
    Builder b(missing);
    const std::string type = h.trimmed("TIPUS");
    // The invoice's kind; its amounts' sign is the document's own (a storno the opposite of
    // what it cancels, whatever kind it copied).
    std::string code = "1";
    if (type == "EBY") {
        code = "2";
    } else if (h.trimmed("HELYESBITO") == "H") {
        code = "3";
    } else if (h.trimmed("STORNOJEL") == "S") {
        code = "4";
    } else if (!type.empty() && type[0] == 'V') {
        code = "6";
    }

    pugi::xml_node szamla = b.node(root, "szamla");
    pugi::xml_node header = b.node(szamla, "fejlec");
    b.required(header, "szlasorszam", h.str("SZAMLASZAM"), "számla sorszáma");
    b.text(header, "szlatipus", code);
    b.date(header, "szladatum", h.str("SZAMLAKELT"), "számla kelte");
    b.date(header, "teljdatum", h.str("TELJKELT"), "teljesítés kelte");

    appendSeller(b, szamla, inv.seller);
    appendBuyer(b, szamla, inv);
    appendRepresentative(b, szamla, h);
    appendLines(b, szamla, inv.lines, inv.amounts);
    if (code == "3")
        b.required(b.node(szamla, "modosito_szla"), "eredeti_sorszam", h.str("ALAPBIZSZ"),
                   "eredeti számla sorszáma");

    pugi::xml_node clauses = b.node(szamla, "zaradekok");
    const std::string vat = h.trimmed("AFAS");
    b.flag(clauses, "onszamla", false);
    b.flag(clauses, "ford_ado", vat == "F");
    b.flag(clauses, "adoment_hiv", vat == "N");

    pugi::xml_node optional = b.node(szamla, "nem_kotelezo");
    b.text(optional, "fiz_hatarido", NavinfoDate(h.str("FIZHATIDO")));
    b.text(optional, "fiz_mod", NavinfoPaymentMode(h.str("FIZMOD")));
    b.text(optional, "penznem", h.str("DEVIZANEM"));

    appendTotals(b, szamla, inv.amounts, code == "2");
}

}  // namespace zerib::taxreporting
