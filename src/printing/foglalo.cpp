#include "printing/foglalo.h"

#include "core/altprocwords.h"
#include "platform/text/floatformat.h"
#include "printing/dijbeker.h"
#include "printing/eszamla.h"

namespace zerib::printing {

namespace {

constexpr const char* kVatLineMaskFoglalo = "###,###,###";

}  // namespace

std::string DepositPayableText(double printedNet, double printedVat) {
    return Request2PayableText("HUF", printedNet, printedVat);
}

std::string DepositWords(double deposit, std::string_view currency) {
    if (currency.empty() || WordsInForints(currency)) return ForintWords(deposit);
    return core::AmountToWords(0, deposit) + " " + std::string(currency);
}

std::string DepositVatText(std::string_view sign, double deposit, std::string_view currency,
                           std::string_view code, double rate) {
    const std::string s(sign);
    const std::string unit = currency.empty() ? "" : " " + std::string(currency);
    return " alap: " + s + text::formatFloat(kVatLineMaskFoglalo, deposit / (1 + rate)) + unit +
           " kulcs: " + std::string(code) + " %" + " adó értéke: " + s +
           text::formatFloat(kVatLineMaskFoglalo, (1 - 1 / (1 + rate)) * deposit) + unit;
}

}  // namespace zerib::printing
