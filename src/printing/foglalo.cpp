/*
 * Builds the texts of a deposit: the payable amount, the amount in words and the VAT line. Both
 * DepositVatText forms share one line layout; one derives net and VAT from the gross deposit, the
 * other takes them per rate from the amounts routine.
 */
#include "printing/foglalo.h"

#include <cmath>

#include "core/altprocwords.h"
#include "platform/text/floatformat.h"
#include "printing/dijbeker.h"
#include "printing/eszamla.h"
#include "printing/szamla.h"

namespace zerib::printing {

namespace {

constexpr const char* kVatLineMaskFoglalo = "###,###,###";

}  // namespace

std::string DepositPayableText(double printedNet, double printedVat) {
    return Request2PayableText("HUF", printedNet, printedVat);
}

std::string DepositWords(double deposit, std::string_view currency) {
    // An empty currency is treated as forints, so no currency name is added here.
    if (currency.empty() || WordsInForints(currency)) return ForintWords(deposit);
    return PayableInWords(0, deposit) + " " + std::string(currency);
}

namespace {

std::string vatLine(std::string_view sign, double net, double vat, std::string_view currency,
                    std::string_view code) {
    const std::string s(sign);
    // The blank belongs to the unit, so without a currency no stray blank follows the amounts.
    const std::string unit = currency.empty() ? "" : " " + std::string(currency);
    return " alap: " + s + text::formatFloat(kVatLineMaskFoglalo, net) + unit +
           " kulcs: " + std::string(code) + " %" + " adó értéke: " + s +
           text::formatFloat(kVatLineMaskFoglalo, vat) + unit;
}

}  // namespace

std::string DepositVatText(std::string_view sign, double deposit, std::string_view currency,
                           std::string_view code, double rate) {
    // The deposit is gross: 127 at 0.27 gives a net of 100 and VAT of 27.
    return vatLine(sign, deposit / (1 + rate), (1 - 1 / (1 + rate)) * deposit, currency, code);
}

std::string DepositVatText(std::string_view sign, const std::vector<core::RateAmounts>& rates,
                           std::string_view currency) {
    std::string out;
    for (const core::RateAmounts& r : rates) {
        // Rates follow each other on one line, two blanks apart; no rates give an empty text.
        if (!out.empty()) out += "  ";
        out += vatLine(sign, std::abs(r.netCurrency), std::abs(r.vatCurrency), currency, r.code);
    }
    return out;
}

}  // namespace zerib::printing
