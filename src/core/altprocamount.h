#pragma once

#include <string>
#include <string_view>

// Amounts as they are typed or pasted into an amount field. Either "," or "." is the decimal
// mark, whatever the workstation uses; any other text is refused with its reason, never
// cleaned into another number (the lenient ParseNumber is for printed texts).
namespace zerib::core {

// What is wrong with the text; empty when it is an amount: digits with at most one decimal
// mark, blanks around it allowed, an empty text too. Two marks, a sign, letters or blanks
// inside are refused.
std::string AmountTextRefusal(std::string_view text);
// The amount of such a text (empty gives 0); a refused text raises text::ConversionError with
// the refusal as its message.
double ParseAmount(std::string_view text);

}  // namespace zerib::core
