#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/docamounts.h"

// The rules of the deposit invoice layout that need no drawing: its closing text file, the
// payable of the printed sums, the deposit's words and its VAT line.
namespace zerib::printing {

// The closing text of every deposit invoice, in the program folder.
inline constexpr const char* kDepositEndTextFile = "FOGLALÓVÉG.TXT";

// The payable: the printed net and VAT sums each rounded half away from zero, added.
std::string DepositPayableText(double printedNet, double printedVat);

// The deposit's words with its sign: followed by " forint" for a forint deposit, by its
// currency otherwise.
std::string DepositWords(double deposit, std::string_view currency);
// The currency of the deposit's goods total: its lines are valued from forint prices.
inline constexpr const char* kDepositGoodsCurrency = "HUF";

// The deposit's VAT line at the rate (a fraction), base and VAT with the sign of the document
// and the deposit's currency.
std::string DepositVatText(std::string_view sign, double deposit, std::string_view currency,
                           std::string_view code, double rate);
// The stored deposit's VAT line: per rate of the amounts routine (its gross split over its
// lines' rates, as the tax lists state it) the base and the VAT in the deposit's currency with
// the sign, the lines joined by two blanks; empty without rates.
std::string DepositVatText(std::string_view sign, const std::vector<core::RateAmounts>& rates,
                           std::string_view currency);

}  // namespace zerib::printing
