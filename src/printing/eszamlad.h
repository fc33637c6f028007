#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/docamounts.h"
#include "printing/layoutframe.h"

namespace zerib::core {
class Td;
}

// The rules the advance layouts in a currency and the advance refunds share, apart from
// drawing: the amount sign, the copy marking by variant, the texts under
// the summary, the amounts read back from their printed texts, the words and the VAT line
// of an advance in a currency.
namespace zerib::printing {

// The amount sign of an advance invoice: "-" on its storno only.
std::string AdvanceSignOf(std::string_view stornoMark);
// A printed amount with the sign in front, every "--" removed: a negative amount of a
// document printed with "-" prints without sign.
std::string SignedAmountText(std::string_view sign, std::string_view printed);
// The size of an amount as printed, its own sign dropped: the document's sign carries the
// direction.
double PrintedMagnitude(std::string_view printed);
// The number of decimals a printed amount shows.
int PrintedDecimals(std::string_view printed);

// Copy marking: the advance invoice and the forint refund mark copies only under the
// company's copy-marking switch; the currency refund always prints its copy line.
enum class CopyMarking { PrintCopiesSwitch, Always };
CopyBlock AdvanceCopyBlock(CopyMarking variant, bool printCopies, int storedPrintCount,
                           int previousPrintCount, int copyCount);

// What a storno adds to the texts under the summary.
enum class StornoNote { RefundSentence, EmptyLine };
// The document type's end text, the storno's note, and for a preview the two notice lines.
std::vector<std::string> AdvanceEndTexts(core::Td& td, std::string_view docType, bool storno,
                                         StornoNote note, bool preview);

// An amount in words with the decimals, a blank and the currency.
std::string CurrencyWords(double amount, int decimals, std::string_view currency);

// A VAT code with its rate (a fraction, 0.27 for 27 %).
struct VatCode {
    std::string code;
    double rate = 0;
};
// The code in force at the date along the chain of codes; a chain that does not resolve
// leaves the code and rate it started from.
VatCode VatCodeInForce(core::Td& td, std::string_view date, VatCode start);

// The VAT line of an advance in a currency: without VAT (afas not "I") the exempt wording on
// the printed amount; with VAT the base and the VAT in the currency and, at the exchange
// rate, in forints, each with the sign; at a zero rate the zero line.
// The VAT line of one rate of an advance in a currency with VAT: the base and the VAT as the
// amounts routine states them (the tax lists' and the online file's figures), in the currency
// and in forints, each with the sign.
std::string CurrencyAdvanceRateText(std::string_view sign, std::string_view currency,
                                    const core::RateAmounts& rate);
std::string CurrencyAdvanceVatText(std::string_view afas, std::string_view sign,
                                   std::string_view printedAdvance, std::string_view currency,
                                   const VatCode& vat, double exchangeRate);

}  // namespace zerib::printing
