#pragma once

#include <string>
#include <string_view>

// Checks of texts the users type or the documents carry: tax numbers and program versions.
namespace zerib::core {

// countryCode "HU": 8 characters, or 13 in the form 8 digits, "-", 1 digit, "-", 2 digits (the
// digits after the eighth are not tested); the eighth digit is the check digit of the first
// seven, weighted 9, 7, 3, 1, 9, 7, 3 ((10 - sum mod 10) mod 10). Any other country: 3 to 15
// characters beginning with two capital letters A to Z (the prefix of an EU VAT number).
bool IsValidTaxNumber(std::string_view taxNumber, std::string_view countryCode);

// The higher of two dotted version texts, compared component by component as whole numbers
// after trimming ("5.10" beats "5.9"; a missing or empty component counts 0, a component
// counts by its leading digits). Gives back the winning argument as it was passed, a when
// they are equal, so "HigherVersion(v, "5.7.9.0") == v" tests that v is at least 5.7.9.0.
std::string HigherVersion(std::string_view a, std::string_view b);

}  // namespace zerib::core
