/*
 * Builds the InvoiceData tree of one loaded invoice and collects whatever in it would be refused.
 * BuildInvoiceData runs a Writer, which appends the root values, the reference to a modified
 * invoice, the head, the lines and the summary in the order the file will hold them. Line amounts
 * pass through amounts(), which writes the rounded figures and adds the same figures to
 * build.vatTotals; summary() reads those totals, so it has to run last. A faulty value is still
 * written into the tree and noted in build.problems, so the caller must look at that list before
 * using the tree.
 */
#include "navxmlbody.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <regex>

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/dat.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::taxreporting {

namespace {

// The exemption of a 0 % line on an invoice of a sale abroad: "EAM" out of the Union (EEK and
// its return VEK), "KBAET" within it (EUK, VUK); nullptr for any other type.
const char* exemptSaleAbroad(const std::string& type) {
    if (type == "EEK" || type == "VEK") return "EAM";
    if (type == "EUK" || type == "VUK") return "KBAET";
    return nullptr;
}

// An amount as the file states it: to the cent.
double cents(double value) {
    return core::RoundDecimals(2, value);
}

const text::NumberFormat kPointFormat{'.', ' '};

// The unit codes a line may state. OWN is the fallback for a unit without a code, and the unit's
// own name is then written beside it.
const char* const kUnitCodes[] = {
    "PIECE", "KILOGRAM",  "TON",         "KWH",   "DAY",          "HOUR",   "MINUTE", "MONTH",
    "LITER", "KILOMETER", "CUBIC_METER", "METER", "LINEAR_METER", "CARTON", "PACK",   "OWN"};
const char* const kPaymentMethods[] = {"TRANSFER", "CASH", "CARD", "VOUCHER", "OTHER"};
const char* const kAppearances[] = {"PAPER", "ELECTRONIC", "EDI", "UNKNOWN"};

// The comparison is by content and case-sensitive, so "cash" does not match CASH.
template <std::size_t N>
bool oneOf(const std::string& value, const char* const (&list)[N]) {
    for (const char* item : list)
        if (value == item) return true;
    return false;
}

// Taking a substring from beyond the end would throw, so a text that is too short gives an empty
// part: position 9 of an eight-digit number yields "", which the pattern in taxNumber() then
// refuses.
std::string part(std::string_view text, std::size_t from, std::size_t count) {
    return from < text.size() ? std::string(text.substr(from, count)) : std::string();
}

// Writes the tree of one invoice and notes every value the schema would refuse.
class Writer {
  public:
    Writer(core::Td& td, const NavInvoice& inv, NavXmlBuild& build)
        : td_(td), inv_(inv), build_(build) {}

    void write();

  private:
    pugi::xml_node el(pugi::xml_node parent, const char* name) { return parent.append_child(name); }
    // Writes the element even when the value is empty; opt() is the variant that leaves it out.
    pugi::xml_node val(pugi::xml_node parent, const char* name, const std::string& value) {
        pugi::xml_node node = parent.append_child(name);
        node.append_child(pugi::node_pcdata).set_value(value.c_str());
        return node;
    }
    // An element the schema requires: a blank value is a problem.
    void req(pugi::xml_node parent, const char* name, const std::string& value,
             const std::string& label) {
        // A missing value is noted and the element written all the same, so the build runs on and
        // can find further problems.
        if (text::trim(value).empty()) problem(label + " hiányzik");
        val(parent, name, value);
    }
    // A line's (or an item's) forint net and VAT as the line store writes them: quantity x forint
    // net price at the header's forint decimals.
    core::LineAmounts currencyLineForints(double quantity, double forintPrice, double vatRate) const {
        return core::ForintLineAmounts(quantity, forintPrice, vatRate,
                                       static_cast<int>(inv_.head.num("KEREKNETTO")));
    }
    // An optional element: left out when blank.
    void opt(pugi::xml_node parent, const char* name, const std::string& value) {
        if (!text::trim(value).empty()) val(parent, name, value);
    }
    // The whole value has to match the pattern, not just a part of it. It is tested as passed,
    // without trimming, and a missing value gets a different message from a malformed one.
    void checked(pugi::xml_node parent, const char* name, const std::string& value,
                 const char* pattern, const std::string& label) {
        if (value.empty())
            problem(label + " hiányzik");
        else if (!std::regex_match(value, std::regex(pattern)))
            problem(label + " hibás: \"" + value + "\"");
        val(parent, name, value);
    }
    // Takes the stored date with dots, such as 2024.03.15, and writes 2024-03-15. The lower limit
    // is a plain text comparison, which agrees with date order because the pattern tested just
    // before it fixes the width and puts the year first; 2009-12-31 is refused.
    void date(pugi::xml_node parent, const char* name, const std::string& stored,
              const std::string& label) {
        const std::string value = core::DotsToDashes(text::trim(stored));
        if (value.empty())
            problem(label + " hiányzik");
        else if (!std::regex_match(value, std::regex(R"(\d{4}-\d{2}-\d{2})")) ||
                 value < "2010-01-01")
            problem(label + " hibás: \"" + text::trim(stored) + "\"");
        val(parent, name, value);
    }
    void problem(const std::string& text) { build_.problems.push_back(text); }

    void taxNumber(pugi::xml_node parent, const std::string& number, const std::string& label);
    void supplier(pugi::xml_node head);
    void customer(pugi::xml_node head);
    // The customer is a taxable person of another member state: a supply within the Union.
    bool supplyWithinTheUnion() const;
    void address(pugi::xml_node parent, const std::string& country);
    void detail(pugi::xml_node head);
    void lines(pugi::xml_node invoice);
    pugi::xml_node line(pugi::xml_node lines);
    // Writes a line's amounts, rounded to the cent as the schema states them, and adds them as
    // written to the VAT totals: every summary figure is the sum of the lines it summarises.
    // grossHuf: a gross in forints rounded on its own rather than summed from its parts.
    void amounts(pugi::xml_node line, double net, double netHuf, const std::string& code,
                 double rate, double vat, double vatHuf,
                 std::optional<double> grossHuf = std::nullopt);
    void WriteVatRate(pugi::xml_node parent, const char* tag, const std::string& code, double rate);
    void summary(pugi::xml_node invoice);

    core::Td& td_;
    const NavInvoice& inv_;
    NavXmlBuild& build_;
    // Runs through the whole invoice, across advance lines, goods, deductions and end items alike.
    int lineNumber_ = 0;
    // The last line number used so far in the chain of the modified invoice. write() sets it
    // before lines() runs; it stays unused for other kinds of invoice.
    int lineReference_ = 0;
};

// Cuts the number by position: 12345678-2-41 gives 12345678, 2 and 41, the characters at positions
// 8 and 10 being skipped. However many parts are wrong, one problem is noted, and it quotes the
// whole number.
void Writer::taxNumber(pugi::xml_node parent, const std::string& number, const std::string& label) {
    const std::string taxpayer = part(number, 0, 8), vatCode = part(number, 9, 1),
                      county = part(number, 11, 2);
    if (number.empty())
        problem(label + " hiányzik");
    else if (!std::regex_match(taxpayer, std::regex("[0-9]{8}")) ||
             !std::regex_match(vatCode, std::regex("[1-5]")) ||
             !std::regex_match(county, std::regex("[0-9]{2}")))
        problem(label + " hibás: \"" + number + "\"");
    val(parent, "base:taxpayerId", taxpayer);
    val(parent, "base:vatCode", vatCode);
    val(parent, "base:countyCode", county);
}

// The seller's data come from the company settings, while the bank account comes from the invoice.
// The address is written in its detailed form, so the street name and the kind of public place are
// required here, unlike for the customer.
void Writer::supplier(pugi::xml_node head) {
    pugi::xml_node info = el(head, "supplierInfo");
    taxNumber(el(info, "supplierTaxNumber"), text::trim(td_.CegValue("ADOSZAM")),
              "A saját adószám");
    // A supply to a taxable person of another member state states both community numbers.
    if (supplyWithinTheUnion())
        checked(info, "communityVatNumber", text::trim(td_.CegValue("EUADOSZAM")),
                "[A-Z]{2}[0-9A-Z]{2,13}", "A saját közösségi adószám");
    req(info, "supplierName", td_.CegValue("NEV"), "A saját cégnév");
    pugi::xml_node a = el(el(info, "supplierAddress"), "base:detailedAddress");
    val(a, "base:countryCode", "HU");
    checked(a, "base:postalCode", text::trim(td_.CegValue("IRSZAM")),
            R"([A-Z0-9][A-Z0-9\s\-]{1,8}[A-Z0-9])", "A saját irányítószám");
    req(a, "base:city", td_.CegValue("VAROS"), "A saját város");
    req(a, "base:streetName", td_.CegValue("SZEKHELY_KOZTER"), "A székhely közterülete");
    req(a, "base:publicPlaceCategory", td_.CegValue("SZEKHELY_KOZJEL"),
        "A székhely közterület jellege");
    opt(a, "base:number", td_.CegValue("SZEKHELY_HSZ"));
    opt(a, "base:building", td_.CegValue("SZEKHELY_EP"));
    opt(a, "base:staircase", td_.CegValue("SZEKHELY_LH"));
    opt(a, "base:floor", td_.CegValue("SZEKHELY_EM"));
    opt(a, "base:door", td_.CegValue("SZEKHELY_AJTO"));
    const std::string iban = inv_.bank.trimmed("IBAN");
    // An IBAN that does not begin with HU is stated as it is. With a Hungarian IBAN, or with none,
    // the account number of the bank row is used instead. Searching backwards from position 0 is a
    // test of the beginning only.
    const std::string account =
        !iban.empty() && iban.rfind("HU", 0) != 0 ? iban : inv_.bank.trimmed("SZAMLASZAM");
    // The account is optional: a blank one is left out and is no problem.
    if (!account.empty())
        checked(info, "supplierBankAccountNumber", account,
                "[0-9]{8}[-][0-9]{8}[-][0-9]{8}|[0-9]{8}[-][0-9]{8}|"
                "[A-Z]{2}[0-9]{2}[0-9A-Za-z]{11,30}",
                "A bankszámlaszám");
}

// These are the same conditions under which customer() writes the buyer's community number. They
// have to change together, or one party's number would be stated without the other's.
bool Writer::supplyWithinTheUnion() const {
    const NavRow& h = inv_.head;
    return inv_.vatStatus != "PRIVATE_PERSON" && inv_.vatStatus != "DOMESTIC" &&
           !h.trimmed("UGYFELADO").empty() && h.str("UGYFELADOALANY") != "O" &&
           inv_.customer.str("EUTAG") == "I";
}

void Writer::customer(pugi::xml_node head) {
    const NavRow& h = inv_.head;
    pugi::xml_node info = el(head, "customerInfo");
    val(info, "customerVatStatus", inv_.vatStatus);
    // For a private person the status is all that is written: no name, address or tax number
    // enters the file.
    if (inv_.vatStatus == "PRIVATE_PERSON") return;
    const std::string taxNo = h.trimmed("UGYFELADO");
    if (!taxNo.empty() && h.str("UGYFELADOALANY") != "O") {
        pugi::xml_node data = el(info, "customerVatData");
        if (inv_.vatStatus == "DOMESTIC") {
            const std::string group = inv_.customer.trimmed("ADOCSOPORT");
            pugi::xml_node number = el(data, "customerTaxNumber");
            // Thirteen characters is the length of the form nnnnnnnn-n-nn. With such a group
            // number, the group takes the place of the customer's tax number and the customer's
            // own number follows as that of the member; a group value of another length is
            // ignored.
            if (text::charCount(group) == 13) {
                taxNumber(number, group, "A vevő csoportazonosítója");
                taxNumber(el(number, "groupMemberTaxNumber"), taxNo, "A vevő adószáma");
            } else {
                taxNumber(number, taxNo, "A vevő adószáma");
            }
        } else if (inv_.customer.str("EUTAG") == "I") {
            checked(data, "communityVatNumber", taxNo, "[A-Z]{2}[0-9A-Z]{2,13}",
                    "A vevő közösségi adószáma");
        } else {
            // A number from outside the Union has no pattern to meet and is written as stored.
            val(data, "thirdStateTaxId", taxNo);
        }
    }
    req(info, "customerName", h.str("UGYFELNEV"), "A vevő neve");
    // A domestic customer's country is fixed as HU; for others it comes from the customer record,
    // and address() notes a problem if it is not two capital letters.
    address(el(info, "customerAddress"),
            inv_.vatStatus == "DOMESTIC" ? "HU" : inv_.customer.trimmed("TAGALLAM"));
}

void Writer::address(pugi::xml_node parent, const std::string& country) {
    const NavRow& h = inv_.head;
    std::string postal = h.trimmed("UGYFELIRSZ");
    const std::size_t length = text::charCount(postal);
    // The pattern below accepts three to ten characters, so a missing or unsuitably long code is
    // replaced before the check: "12" becomes 0000, while 1051 stays. A code of fitting length
    // with wrong characters is still reported.
    if (length < 3 || length > 10) postal = "0000";
    // The detailed form needs both the street name and the kind of public place. If either is
    // blank, the address falls back to the one-line street text.
    const bool detailed = !h.trimmed("UGYFELKOZTER").empty() && !h.trimmed("UGYFELKOZJEL").empty();
    pugi::xml_node a = el(parent, detailed ? "base:detailedAddress" : "base:simpleAddress");
    checked(a, "base:countryCode", country, "[A-Z]{2}", "A vevő országkódja");
    checked(a, "base:postalCode", postal, R"([A-Z0-9][A-Z0-9\s\-]{1,8}[A-Z0-9])",
            "A vevő irányítószáma");
    req(a, "base:city", h.str("UGYFELVARO"), "A vevő városa");
    if (detailed) {
        val(a, "base:streetName", h.str("UGYFELKOZTER"));
        val(a, "base:publicPlaceCategory", h.trimmed("UGYFELKOZJEL"));
        opt(a, "base:number", h.str("UGYFELHSZ"));
        opt(a, "base:building", h.str("UGYFELEP"));
        opt(a, "base:staircase", h.str("UGYFELLH"));
        opt(a, "base:floor", h.str("UGYFELEM"));
        opt(a, "base:door", h.str("UGYFELAJTO"));
    } else {
        const std::string street = h.trimmed("UGYFELUTCA");
        // A missing street is stated as a point, so that the element is not left empty.
        val(a, "base:additionalAddressDetail", street.empty() ? "." : street);
    }
}

void Writer::detail(pugi::xml_node head) {
    const NavRow& h = inv_.head;
    pugi::xml_node d = el(head, "invoiceDetail");
    val(d, "invoiceCategory", inv_.aggregate ? "AGGREGATE" : "NORMAL");
    date(d, "invoiceDeliveryDate", h.str("TELJKELT"), "A teljesítés dátuma");
    // The start decides whether a period is stated. Once it is, a missing end is a problem.
    if (!inv_.periodStart.empty()) {
        date(d, "invoiceDeliveryPeriodStart", inv_.periodStart, "Az elszámolási időszak kezdete");
        date(d, "invoiceDeliveryPeriodEnd", inv_.periodEnd, "Az elszámolási időszak vége");
    }
    if (inv_.aggregate) val(d, "periodicalSettlement", "true");
    checked(d, "currencyCode", inv_.currency, "[A-Z]{3}", "A devizanem");
    // The rate the forint amounts were computed with, to the six decimals the schema allows.
    val(d, "exchangeRate", navRate(inv_.rate));
    std::string method = h.trimmed("NAME");
    // A blank method counts as OTHER, but a filled one that is not in the list is reported instead
    // of being replaced. The appearance below follows the same rule, with PAPER as its fallback.
    if (method.empty()) method = "OTHER";
    if (!oneOf(method, kPaymentMethods)) problem("A fizetési mód kódja hibás: \"" + method + "\"");
    val(d, "paymentMethod", method);
    // The due date may be missing, but one that is filled in has to be valid.
    if (!h.trimmed("FIZHATIDO").empty())
        date(d, "paymentDate", h.str("FIZHATIDO"), "A fizetési határidő");
    std::string appearance = h.trimmed("MEGJELENES");
    if (appearance.empty()) appearance = "PAPER";
    if (!oneOf(appearance, kAppearances))
        problem("A számla megjelenési formája hibás: \"" + appearance + "\"");
    val(d, "invoiceAppearance", appearance);

    const std::string shop = inv_.customer.trimmed("BOLTKOD");
    const std::string note = h.trimmed("SZALLEVSZ");
    // Leaves before conventionalInvoiceInfo is created, since an ordinary invoice without a
    // delivery note or a shop code has nothing to put into it.
    if (!inv_.aggregate && note.empty() && shop.empty()) return;
    pugi::xml_node info = el(d, "conventionalInvoiceInfo");
    // The numbers and the dates go into two separate lists. Both loops run over deliveryNotes in
    // the same order, so the nth date belongs to the nth number.
    if (inv_.aggregate && !inv_.deliveryNotes.empty()) {
        pugi::xml_node notes = el(info, "deliveryNotes");
        for (const DeliveryNote& n : inv_.deliveryNotes) val(notes, "deliveryNote", n.number);
        pugi::xml_node dates = el(info, "shippingDates");
        for (const DeliveryNote& n : inv_.deliveryNotes)
            date(dates, "shippingDate", n.date, "A szállítólevél dátuma");
    } else if (!note.empty()) {
        val(el(info, "deliveryNotes"), "deliveryNote", note);
        // A single delivery note comes without a date of its own here, so the invoice's delivery
        // date is given as its shipping date.
        date(el(info, "shippingDates"), "shippingDate", h.str("TELJKELT"), "A teljesítés dátuma");
    }
    if (!shop.empty()) val(el(info, "costCenters"), "costCenter", shop);
}

// Opens a line and gives it its numbers; the caller appends the rest. On a modification or a
// cancellation the line also gets the next number in the chain: if the chain already has 5 lines,
// the first line here is number 1 with reference 6. The operation is CREATE throughout, so lines
// are added to the chain and earlier ones are not rewritten.
pugi::xml_node Writer::line(pugi::xml_node lines) {
    pugi::xml_node l = el(lines, "line");
    val(l, "lineNumber", std::to_string(++lineNumber_));
    if (inv_.kind == NavKind::Modify || inv_.kind == NavKind::Storno) {
        pugi::xml_node ref = el(l, "lineModificationReference");
        val(ref, "lineNumberReference", std::to_string(++lineReference_));
        val(ref, "lineOperation", "CREATE");
    }
    return l;
}

// The order of the tests decides. Reverse charge comes first, whatever the rate; then any rate
// other than zero; then the sale abroad, which overrides the line's code; and only then the codes
// of the remaining 0 % lines. Lines and summary both use this method, so the two state a rate
// alike.
void Writer::WriteVatRate(pugi::xml_node parent, const char* tag, const std::string& code,
                          double rate) {
    pugi::xml_node r = el(parent, tag);
    if (code == "FA") {
        val(r, "vatDomesticReverseCharge", "true");
    } else if (rate != 0) {
        // The rate is written as stored, without scaling and with at most three decimals: 0.27
        // stays 0.27.
        val(r, "vatPercentage", text::formatFloat("0.###", rate, kPointFormat));
    } else if (const char* exemption = exemptSaleAbroad(inv_.type)) {
        // A sale abroad is exempt by where it goes, whatever code its line carries: insurance or
        // freight typed "NA" on it is part of that exempt sale.
        pugi::xml_node e = el(r, "vatExemption");
        val(e, "case", exemption);
        val(e, "reason", std::string(exemption) == "EAM"
                             ? "Adómentes Közösség kívüli termékértékesítés"
                             : "Adómentes Közösségen belüli termékértékesítés");
    } else if (code == "NA") {
        // Outside the scope of VAT: no exemption.
        pugi::xml_node o = el(r, "vatOutOfScope");
        val(o, "case", "ATK");
        val(o, "reason", "Áfa tárgyi hatályán kívüli");
    } else if (code == "AM") {
        pugi::xml_node e = el(r, "vatExemption");
        val(e, "case", "AAM");
        val(e, "reason", "Alanyi adómentes");
    } else {
        // The catch-all: a 0 % line whose code is none of those above goes out as TAM.
        pugi::xml_node e = el(r, "vatExemption");
        val(e, "case", "TAM");
        val(e, "reason", "Tárgyi adómentes");
    }
}

// Net and VAT are rounded first and the gross is added up from the rounded values, so that the
// three agree in the file. A net of 10.004 with a VAT of 2.704 gives 10.00 + 2.70 = 12.70, while
// rounding their sum would give 12.71.
void Writer::amounts(pugi::xml_node line, double net, double netHuf, const std::string& code,
                     double rate, double vat, double vatHuf, std::optional<double> grossHuf) {
    NavLineAmounts w;
    w.net = cents(net);
    w.vat = cents(vat);
    w.gross = w.net + w.vat;
    w.netHuf = cents(netHuf);
    w.vatHuf = cents(vatHuf);
    w.grossHuf = grossHuf ? cents(*grossHuf) : w.netHuf + w.vatHuf;
    pugi::xml_node a = el(line, "lineAmountsNormal");
    pugi::xml_node n = el(a, "lineNetAmountData");
    val(n, "lineNetAmount", navAmount(w.net));
    val(n, "lineNetAmountHUF", navAmount(w.netHuf));
    WriteVatRate(a, "lineVatRate", code, rate);
    pugi::xml_node v = el(a, "lineVatData");
    val(v, "lineVatAmount", navAmount(w.vat));
    val(v, "lineVatAmountHUF", navAmount(w.vatHuf));
    pugi::xml_node g = el(a, "lineGrossAmountData");
    val(g, "lineGrossAmountNormal", navAmount(w.gross));
    val(g, "lineGrossAmountNormalHUF", navAmount(w.grossHuf));
    // The 0 % lines of a sale abroad are one exemption whatever their codes: one summary entry.
    const char* abroad = rate == 0 && code != "FA" ? exemptSaleAbroad(inv_.type) : nullptr;
    // On a sale abroad the exemption itself becomes the key, so on a EUK invoice 0 % lines coded
    // NA and AM both add to KBAET. When summary() passes that key back to WriteVatRate, the
    // invoice type selects the same exemption again. Reverse charge keeps its own code, as it is
    // stated differently.
    build_.vatTotals.AddVatTotals(abroad ? abroad : code, rate, w);
}

void Writer::lines(pugi::xml_node invoice) {
    const NavRow& h = inv_.head;
    // The file's sign is applied to quantities and amounts but not to unit prices: a cancelled
    // line of 2 pieces at 100 is written as quantity -2, unit price 100, net -200.
    const int s = inv_.sign;
    const int d = inv_.decimals;
    const double rate = inv_.rate;
    const bool huf = inv_.currency == "HUF";
    pugi::xml_node lines = el(invoice, "invoiceLines");
    val(lines, "mergedItemIndicator", "false");

    // An advance invoice states one advance line per rate of its lines (its gross split as the
    // tax lists read it); the amounts unsigned by the routine's sign and signed by the file's.
    const int as = inv_.amounts.sign;
    // An advance invoice does not list its stored lines; the rates of the computed amounts take
    // their place, and neither quantity nor unit price is stated.
    if (inv_.advance) {
        for (const core::RateAmounts& r : inv_.amounts.rates) {
            pugi::xml_node l = line(lines);
            val(el(l, "advanceData"), "advanceIndicator", "true");
            val(l, "lineExpressionIndicator", "false");
            val(l, "lineNatureIndicator", "PRODUCT");
            val(l, "lineDescription", "Előleg");
            // Multiplying by both signs first removes the routine's and then applies the file's:
            // with a routine sign of -1, a net of -100 becomes 100, and a file sign of -1 makes it
            // -100 again.
            amounts(l, s * as * r.netCurrency, s * as * r.net, r.code, r.rate,
                    s * as * r.vatCurrency, s * as * r.vat);
        }
    } else {
        // A refund's lines are the advance's, whole: each is stated at its code's share of the
        // amount to repay, and the last line of a code takes what the rounding of the others
        // left, so a code's lines come to the refund's amounts at that code to the cent.
        struct RefundRest {
            int lines = 0;
            double net = 0, vat = 0, netHuf = 0, vatHuf = 0;
        };
        std::map<std::string, RefundRest> refundRest;
        // The lines of a code must all be counted before the main loop starts, because counting
        // down to zero is how that loop recognises the last one.
        if (inv_.refund)
            for (const NavRow& r : inv_.lines) ++refundRest[r.trimmed("AFAKULCS")].lines;
        for (const NavRow& r : inv_.lines) {
            // In a currency document the stored currency price is used; if it is zero, the forint
            // price is converted back, so 4000 at a rate of 400 gives 10. That division needs a
            // rate other than zero.
            double unitPrice =
                huf ? r.num("NETTOAR")
                    : (r.num("DEVAR") != 0 ? r.num("DEVAR") : r.num("NETTOAR") / rate);
            double net = s * (huf ? r.num("HUFNETTO") : r.num("DEVNETTO"));
            double vat = s * (huf ? r.num("HUFAFA") : r.num("DEVAFA"));
            // A currency line's forints are the line's own, as the stored header and every tax
            // list count them, not its euros at the rate.
            const core::LineAmounts forints = currencyLineForints(
                r.num("MENNYISEG"), r.num("NETTOAR"), r.num("AFASZORZO"));
            double netHuf = huf ? net : s * forints.net;
            double vatHuf = core::RoundDecimals(d, huf ? vat : s * forints.vat);
            if (inv_.refund) {
                const std::string code = r.trimmed("AFAKULCS");
                const auto share = inv_.refundShares.find(code);
                // A code without a share is repaid nothing, so its unit price becomes zero.
                const double part = share == inv_.refundShares.end() ? 0 : share->second;
                RefundRest& rest = refundRest[code];
                // The price is scaled and the quantity is not, so quantity times price still
                // follows the reduced net.
                unitPrice *= part;
                // Every line of a code but its last is rounded on its own. Take three lines of 100
                // with a share of one third and 100 to repay: the first two are stated at 33.33
                // each, and the last gets 100 - 66.66 = 33.34.
                if (--rest.lines > 0) {
                    net = cents(net * part);
                    vat = cents(vat * part);
                    netHuf = cents(netHuf * part);
                    vatHuf = cents(vatHuf * part);
                } else {
                    // Stays at its default if the computed amounts hold no such code; otherwise it
                    // holds the whole refund at that code, from which the lines already written
                    // are subtracted.
                    core::RateAmounts refunded;
                    for (const core::RateAmounts& a : inv_.amounts.rates)
                        if (a.code == code) refunded = a;
                    net = cents(s * as * refunded.netCurrency) - rest.net;
                    vat = cents(s * as * refunded.vatCurrency) - rest.vat;
                    netHuf = cents(s * as * refunded.net) - rest.netHuf;
                    vatHuf = cents(s * as * refunded.vat) - rest.vatHuf;
                }
                // What has been stated so far at this code, kept for the subtraction on its last
                // line.
                rest.net += net;
                rest.vat += vat;
                rest.netHuf += netHuf;
                rest.vatHuf += vatHuf;
            }
            pugi::xml_node l = line(lines);
            const std::string category = text::toUpper(r.trimmed("KSHNEV"));
            const std::string ksh = AlphaNumOnly(r.str("KSHKOD"));
            const std::string own = AlphaNumOnly(r.str("ARUKOD"));
            // The statistical code is stated only for a listed category, when the stored code is
            // longer than three characters and has letters or digits left after cleaning. The
            // semicolon added to the category keeps a mere beginning such as VT from being found
            // in the list.
            const bool statistical =
                !category.empty() &&
                std::string("VTSZ;SZJ;KN;AHK;CSK;KT;EJ;").find(category + ";") !=
                    std::string::npos &&
                text::charCount(r.trimmed("KSHKOD")) > 3 && !ksh.empty();
            // The enclosing element is created only when at least one code will go into it.
            if (statistical || !own.empty()) {
                pugi::xml_node codes = el(l, "productCodes");
                if (statistical) {
                    pugi::xml_node c = el(codes, "productCode");
                    val(c, "productCodeCategory", category);
                    val(c, "productCodeValue", ksh);
                }
                if (!own.empty()) {
                    pugi::xml_node c = el(codes, "productCode");
                    val(c, "productCodeCategory", "OWN");
                    val(c, "productCodeOwnValue", own);
                }
            }
            const std::string unit = r.trimmed("M_EGYSEG");
            val(l, "lineExpressionIndicator", unit.empty() ? "false" : "true");
            // The two halves of the name are joined with a blank; if both are blank, opt() leaves
            // the description out.
            opt(l, "lineDescription", r.str("ARUNEV") + " " + r.str("ARUNEV2"));
            // Zero is written directly, since multiplying it by a sign of -1 would give a negative
            // zero.
            val(l, "quantity", r.num("MENNYISEG") == 0 ? "0" : navQuantity(s * r.num("MENNYISEG")));
            if (!unit.empty()) {
                std::string code = r.trimmed("MEGYSEGNAME");
                // A unit without an assigned code is stated as OWN together with its own name; a
                // code outside the list is reported.
                if (code.empty()) code = "OWN";
                if (!oneOf(code, kUnitCodes))
                    problem("A(z) " + unit + " mennyiségi egység kódja hibás: \"" + code + "\"");
                val(l, "unitOfMeasure", code);
                if (code == "OWN") val(l, "unitOfMeasureOwn", unit);
            }
            val(l, "unitPrice", navQuantity(unitPrice));
            amounts(l, net, netHuf, r.str("AFAKULCS"), r.num("AFASZORZO"), vat, vatHuf);
            if (inv_.aggregate) {
                const std::string origin = r.trimmed("EREDET_BIZ");
                // The invoice's delivery date stands unless the line's delivery note is found in
                // the list, in which case the date of that note is used.
                std::string day = h.str("TELJKELT");
                for (const DeliveryNote& n : inv_.deliveryNotes)
                    if (n.number == origin) day = n.date;
                date(el(l, "aggregateInvoiceLineData"), "lineDeliveryDate", day,
                     "A szállítólevél dátuma");
                if (!origin.empty()) {
                    pugi::xml_node add = el(l, "additionalLineData");
                    val(add, "dataName", "D00001_SZSZ");
                    val(add, "dataDescription", "Szállítólevél száma");
                    val(add, "dataValue", r.str("EREDET_BIZ"));
                }
            }
        }
    }

    // Each advance the final invoice deducts, at each of its rates, as the one amounts routine
    // states it: the part split as the advance is, its forints at the advance's own rate.
    for (const core::AdvanceDeduction& a : inv_.amounts.advances) {
        for (const core::RateAmounts& r : a.rates) {
            pugi::xml_node l = line(lines);
            pugi::xml_node advance = el(l, "advanceData");
            val(advance, "advanceIndicator", "true");
            pugi::xml_node payment = el(advance, "advancePaymentData");
            req(payment, "advanceOriginalInvoice", a.invoiceNumber, "Az előlegszámla sorszáma");
            date(payment, "advancePaymentDate", a.paid, "Az előleg fizetésének dátuma");
            // A stored rate of zero is stated as 1.
            val(payment, "advanceExchangeRate", navRate(a.exchangeRate != 0 ? a.exchangeRate : 1));
            val(l, "lineExpressionIndicator", "false");
            val(l, "lineDescription", "Előleg (" + a.invoiceNumber + " számla )");
            amounts(l, s * as * r.netCurrency, s * as * r.net, r.code, r.rate,
                    s * as * r.vatCurrency, s * as * r.vat);
        }
    }

    for (const NavRow& r : inv_.endItems) {
        // The price is chosen as for the goods lines: the forint value in a forint document,
        // otherwise the currency value, or the forint value divided by the rate when no currency
        // value is stored.
        const double unitPrice =
            huf ? r.num("FTERTEK")
                : (r.num("ERTEK") != 0 ? r.num("ERTEK") : r.num("FTERTEK") / rate);
        // One piece at its value, its net rounded and the VAT that of the rounded net, as the
        // store and the tax lists count an item.
        const core::LineAmounts item = core::ForintLineAmounts(1, unitPrice, r.num("AFASZORZO"), d);
        const double net = s * item.net;
        const double vat = s * item.vat;
        // An item's forints in a currency document: its own forint value, as the lines'.
        const core::LineAmounts forints =
            currencyLineForints(1, r.num("FTERTEK"), r.num("AFASZORZO"));
        const double netHuf = huf ? net : s * forints.net;
        const double vatHuf = huf ? vat : s * forints.vat;
        pugi::xml_node l = line(lines);
        const std::string own = AlphaNumOnly(r.str("KOD"));
        // An item without a usable code gets no productCodes element at all.
        if (!own.empty()) {
            pugi::xml_node c = el(el(l, "productCodes"), "productCode");
            val(c, "productCodeCategory", "OWN");
            val(c, "productCodeOwnValue", own);
        }
        val(l, "lineExpressionIndicator", "false");
        opt(l, "lineDescription", r.str("NEV"));
        val(l, "quantity", "1");
        val(l, "unitPrice", navQuantity(unitPrice));
        amounts(l, net, netHuf, r.str("AFAKULCS"), r.num("AFASZORZO"), vat,
                core::RoundDecimals(d, vatHuf));
    }
}

void Writer::summary(pugi::xml_node invoice) {
    auto& entries = build_.vatTotals.entries();
    // An invoice that wrote no line still needs one entry by rate, so a zero entry at the default
    // VAT code is added. The reference taken above sees it, and the loop below writes it.
    if (entries.empty()) build_.vatTotals.AddVatTotals(td_.DefaultVatCode, td_.DefaultVatRate, {});
    pugi::xml_node s = el(el(invoice, "invoiceSummary"), "summaryNormal");
    NavLineAmounts total;
    for (NavVatTotal& e : entries) {
        // A negative VAT beside a non-negative net is the rounding remainder of a
        // correction; the authority takes it as no VAT.
        if (e.net >= 0 && e.vat < 0) {
            // The gross is set back to the net so that the entry still adds up: net 0, VAT -0.01
            // and gross -0.01 become three zeros. The entry is changed in place, before it is
            // written and added to the invoice totals.
            e.vat = 0;
            e.vatHuf = 0;
            e.gross = e.net;
            e.grossHuf = e.netHuf;
        }
        pugi::xml_node byRate = el(s, "summaryByVatRate");
        WriteVatRate(byRate, "vatRate", e.code, e.rate);
        pugi::xml_node n = el(byRate, "vatRateNetData");
        val(n, "vatRateNetAmount", navAmount(e.net));
        val(n, "vatRateNetAmountHUF", navAmount(e.netHuf));
        pugi::xml_node v = el(byRate, "vatRateVatData");
        val(v, "vatRateVatAmount", navAmount(e.vat));
        val(v, "vatRateVatAmountHUF", navAmount(e.vatHuf));
        pugi::xml_node g = el(byRate, "vatRateGrossData");
        val(g, "vatRateGrossAmount", navAmount(e.gross));
        val(g, "vatRateGrossAmountHUF", navAmount(e.grossHuf));
        // The invoice totals are summed from the entries as corrected above, so they equal the sum
        // of the figures by rate in the file.
        total.net += e.net;
        total.vat += e.vat;
        total.gross += e.gross;
        total.netHuf += e.netHuf;
        total.vatHuf += e.vatHuf;
        total.grossHuf += e.grossHuf;
    }
    val(s, "invoiceNetAmount", navAmount(total.net));
    val(s, "invoiceNetAmountHUF", navAmount(total.netHuf));
    val(s, "invoiceVatAmount", navAmount(total.vat));
    val(s, "invoiceVatAmountHUF", navAmount(total.vatHuf));
    // The gross totals stand beside summaryNormal rather than inside it, so the parent element is
    // fetched again.
    pugi::xml_node g = el(invoice.child("invoiceSummary"), "summaryGrossData");
    val(g, "invoiceGrossAmount", navAmount(total.gross));
    val(g, "invoiceGrossAmountHUF", navAmount(total.grossHuf));
}

void Writer::write() {
    const NavRow& h = inv_.head;
    pugi::xml_node root = build_.doc.append_child("InvoiceData");
    // The order of these attributes shapes the file: SerializeInvoiceData breaks the start tag
    // before the fourth one. An attribute inserted earlier would move that break.
    root.append_attribute("xmlns") = kNavDataNamespace;
    root.append_attribute("xmlns:xsi") = kXsiNamespace;
    root.append_attribute("xsi:schemaLocation") =
        (std::string(kNavDataNamespace) + " invoiceData.xsd").c_str();
    root.append_attribute("xmlns:common") = kNavCommonNamespace;
    root.append_attribute("xmlns:base") = kNavBaseNamespace;

    req(root, "invoiceNumber", h.trimmed("SZAMLASZAM"), "A számla sorszáma");
    date(root, "invoiceIssueDate", h.str("SZAMLAKELT"), "A számla kelte");
    // The appearance is compared in capitals, and any value other than ELECTRONIC, a blank one
    // included, gives false.
    val(root, "completenessIndicator",
        text::toUpper(h.trimmed("MEGJELENES")) == "ELECTRONIC" ? "true" : "false");
    pugi::xml_node invoice = el(el(root, "invoiceMain"), "invoice");
    if (inv_.kind == NavKind::Modify || inv_.kind == NavKind::Storno) {
        pugi::xml_node ref = el(invoice, "invoiceReference");
        const bool noBase = text::trim(inv_.chain.BaseNumber).empty();
        pugi::xml_node original = val(ref, "originalInvoiceNumber", inv_.chain.BaseNumber);
        // Without a base number the element is written blank and its handle is passed to the
        // caller, which draws a number and fills it in before the tree is serialized.
        if (noBase) build_.pendingOriginalNumber = original;
        val(ref, "modifyWithoutMaster", noBase || inv_.withoutMaster ? "true" : "false");
        // The index does not fall below 1: with no base number it is 1, a chain count of 0 also
        // gives 1, and a count of 3 gives 3.
        val(ref, "modificationIndex", std::to_string(noBase ? 1 : std::max(inv_.chain.Heads, 1)));
        // Has to be set before lines() runs, because line() counts on from it.
        lineReference_ = inv_.chain.Lines;
    }
    pugi::xml_node head = el(invoice, "invoiceHead");
    supplier(head);
    customer(head);
    detail(head);
    // End-value items are lines of their own: an invoice of a fee alone states it too.
    if (!inv_.lines.empty() || inv_.advance || !inv_.amounts.advances.empty() ||
        !inv_.endItems.empty())
        lines(invoice);
    // Reads the totals that lines() has gathered, so it cannot be moved ahead of it.
    summary(invoice);
}

}  // namespace

// Entries are told apart by the code alone. The rate stored is that of the first line with the
// code, and later lines only add their amounts. New codes go to the end, so the summary lists them
// in the order in which the lines brought them.
void TNAVAFAtomb::AddVatTotals(const std::string& Code, double Rate, const NavLineAmounts& Line) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [&](const NavVatTotal& e) { return e.code == Code; });
    if (it == entries_.end()) {
        entries_.push_back({Code, Rate});
        // Appending may move the vector's storage, so the iterator is taken anew.
        it = entries_.end() - 1;
    }
    it->net += Line.net;
    it->vat += Line.vat;
    it->gross += Line.gross;
    it->netHuf += Line.netHuf;
    it->vatHuf += Line.vatHuf;
    it->grossHuf += Line.grossHuf;
}

std::string navAmount(double value) {
    return text::formatFloat("#############0.##", value, kPointFormat);
}

// Up to six decimals, against two for amounts: a rate cut to cents would no longer reproduce the
// forint figures.
std::string navRate(double value) {
    return text::formatFloat("########0.######", value, kPointFormat);
}

std::string navQuantity(double value) {
    return text::formatFloat("##############0.######", value, kPointFormat);
}

// Turns a to z into capitals and drops whatever is not a plain letter or digit: "ab-12.3" becomes
// AB123. The bytes of an accented UTF-8 letter fall outside both ranges, so such a letter
// disappears. A code made up of signs alone gives an empty text, which the callers treat as no
// code.
std::string AlphaNumOnly(std::string_view text) {
    std::string result;
    for (char c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) result += c;
    }
    return result;
}

// Expects a fresh build: the root is appended to its document and the line amounts are added to
// its totals, so a second call on the same one would give two roots and doubled sums. The Writer
// keeps references to its arguments and lives only for this call.
void BuildInvoiceData(core::Td& td, const NavInvoice& invoice, NavXmlBuild& build) {
    Writer(td, invoice, build).write();
}

}  // namespace zerib::taxreporting
