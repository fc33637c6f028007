/*
 * Prepares the copy block, end texts and VAT texts of an advance invoice whose amounts appear in a
 * currency with their forint values beside them. The minus of a cancelled document travels as a
 * separate sign text, so amounts are stripped of their own sign before it is put in front. The VAT
 * text is made either from the printed advance with one rate and an exchange rate, or from a ready
 * split for one rate. No state is kept between calls.
 */
#include "printing/eszamlad.h"

#include <cmath>

#include "core/altproc.h"
#include "core/altprocwords.h"
#include "core/customerlookups.h"
#include "core/yearfiles.h"
#include "platform/text/floatformat.h"
#include "platform/text/numberformat.h"
#include "printing/eszamla.h"
#include "printing/szamla.h"

namespace zerib::printing {

namespace {

constexpr const char* kVatLineMask = "###,###,###.###";

}  // namespace

std::string AdvanceSignOf(std::string_view stornoMark) {
    return stornoMark == "S" ? "-" : "";
}

// The printed figure may bring its own minus, so joining it to the sign can put two in a row;
// WithoutDoubleMinus is there for that case.
std::string SignedAmountText(std::string_view sign, std::string_view printed) {
    return WithoutDoubleMinus(std::string(sign) + std::string(printed));
}

// Keeps the decimals, unlike PrintedDigits: with a point as decimal separator "-12.50" gives 12.5,
// not 1250.
double PrintedMagnitude(std::string_view printed) {
    const double value = core::ParseNumber(printed);
    return value < 0 ? -value : value;
}

// Counts every character after the first decimal separator, so the text must end with its digits:
// "12.50" gives 2, but "12.50 EUR" would give 6.
int PrintedDecimals(std::string_view printed) {
    const std::size_t point = printed.find(text::numberFormat().decimalSeparator);
    return point == std::string_view::npos ? 0 : static_cast<int>(printed.size() - point - 1);
}

CopyBlock AdvanceCopyBlock(CopyMarking variant, bool printCopies, int storedPrintCount,
                           int previousPrintCount, int copyCount) {
    // CopyMarking::Always overrides printCopies; even then AdvanceCopyBlockOf holds the mark back
    // until there is more than one earlier print.
    const bool marking = variant == CopyMarking::Always || printCopies;
    return AdvanceCopyBlockOf(storedPrintCount, previousPrintCount, copyCount, marking);
}

std::vector<std::string> AdvanceEndTexts(core::Td& td, std::string_view docType, bool storno,
                                         StornoNote note, bool preview) {
    std::vector<std::string> lines;
    core::LoadDocTypeEndText(td, docType, lines, true);
    // Without the refund sentence a cancelled document still gets an empty line here, ahead of the
    // preview lines.
    if (storno) lines.emplace_back(note == StornoNote::RefundSentence ? kAdvanceRefundText : "");
    if (preview) lines.insert(lines.end(), PreviewLines().begin(), PreviewLines().end());
    return lines;
}

std::string CurrencyWords(double amount, int decimals, std::string_view currency) {
    return core::AmountToWords(decimals, amount) + " " + std::string(currency);
}

// The start value is a copy, so what VatCodeAtDate writes into its code and rate reaches the
// caller only through the result.
VatCode VatCodeInForce(core::Td& td, std::string_view date, VatCode start) {
    core::VatCodeAtDate(td, std::string(date), start.code, start.rate, {}, {});
    return start;
}

std::string CurrencyAdvanceVatText(std::string_view afas, std::string_view sign,
                                   std::string_view printedAdvance, std::string_view currency,
                                   const VatCode& vat, double exchangeRate) {
    const std::string s(sign);
    const std::string cur(currency);
    if (afas != "I")
        return " alap: " + SignedAmountText(sign, printedAdvance) + " " + cur +
               " , mentes az ÁFA alól";
    const double advance = PrintedMagnitude(printedAdvance);
    auto f = [](double x) { return text::formatFloat(kVatLineMask, x); };
    if (vat.rate == 0) return " kulcs: 0% alap: " + f(advance) + " adó értéke: 0";
    // Base and tax stay unrounded until they are formatted, and the forint figures come from these
    // unrounded values: 127 at a rate of 0.27 and an exchange rate of 400 gives 100 and 27, then
    // 40000 and 10800 HUF.
    const double base = advance / (1 + vat.rate);
    const double tax = (1 - 1 / (1 + vat.rate)) * advance;
    return " kulcs:  " + vat.code + "%" + " alap: " + s + f(base) + " " + cur + " (" + s +
           f(exchangeRate * base) + " HUF) " + " adó értéke: " + s + f(tax) + " " + cur + " (" + s +
           f(exchangeRate * tax) + " HUF)";
}

std::string CurrencyAdvanceRateText(std::string_view sign, std::string_view currency,
                                    const core::RateAmounts& rate) {
    const std::string s(sign);
    const std::string cur(currency);
    // The mask has optional digit places only, so zero is written out as "0". The amount's own
    // sign is dropped because the sign text already stands before each figure.
    auto f = [](double x) {
        return x == 0 ? std::string("0") : text::formatFloat(kVatLineMask, std::fabs(x));
    };
    return " kulcs:  " + rate.code + "%" + " alap: " + s + f(rate.netCurrency) + " " + cur + " (" +
           s + f(rate.net) + " HUF) " + " adó értéke: " + s + f(rate.vatCurrency) + " " + cur +
           " (" + s + f(rate.vat) + " HUF)";
}

}  // namespace zerib::printing
