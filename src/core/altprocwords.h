#pragma once

#include <cstdint>
#include <string>

// Amounts written out in Hungarian words, for the "azaz ..." line of printed invoices and
// vouchers. The words are joined without blanks, as the forms print them; "kettő" stands for
// every 2 ("kettőszáz", "huszonkettő", "kettőezer").
namespace zerib::core {

// 0..999 in words; 0 gives an empty text, 100 "egyszáz".
std::string HundredsToWords(int n);

// 0 gives "nulla". From 2000 on the groups of thousands are joined by "-" ("kettőezer-egy");
// below 2000 the number is one word ("egyezerkilencszázkilencvenkilenc").
std::string IntegerToWords(std::uint64_t n);

// The amount rounded to decimals places, in words without its sign. A fraction left after
// rounding follows as " egész " + its digits (at most three, trailing zeros dropped) in words,
// a blank and "tized", "század" or "ezred": (2, -12.5) gives "tizenkettő egész öt tized",
// (2, 50.04) "ötven egész négy század". Amounts above 2147483647 give "Túl nagy szám! Nem
// tudom kiírni!".
std::string AmountToWords(int decimals, double x);

}  // namespace zerib::core
