/*
 * Checks tax numbers by form and, for "HU", by check digit, and ranks dotted version texts.
 * HigherVersion cuts one component at a time off both texts with takeComponent and lets
 * compareNumbers decide at the first difference. Components stay texts throughout, so their length
 * cannot overflow an integer.
 */
#include "altproccheck.h"

#include <array>

#include "platform/text/utf8.h"

namespace zerib::core {

namespace {

bool isDigit(char32_t c) {
    return c >= '0' && c <= '9';
}

bool isCapital(char32_t c) {
    return c >= 'A' && c <= 'Z';
}

bool validHungarianTaxNumber(const std::u32string& t) {
    if (t.size() != 8 && t.size() != 13) return false;
    if (t.size() == 13 && (t[8] != '-' || t[10] != '-')) return false;
    // Must come before the sum below, which subtracts '0' from these characters unchecked.
    for (std::size_t i = 0; i < 8; ++i)
        if (!isDigit(t[i])) return false;
    constexpr std::array<int, 7> kWeights = {9, 7, 3, 1, 9, 7, 3};
    int sum = 0;
    for (std::size_t i = 0; i < kWeights.size(); ++i)
        sum += static_cast<int>(t[i] - '0') * kWeights[i];
    // For 1234567 the sum is 144, so the check digit is 10 - 4 = 6. The outer remainder turns 10
    // into 0 when the sum ends in 0.
    const int check = (10 - sum % 10) % 10;
    return static_cast<int>(t[7] - '0') == check;
}

// The leading digits of a version component without leading zeros; "" for 0.
std::string_view componentValue(std::string_view component) {
    std::size_t end = 0;
    while (end < component.size() && component[end] >= '0' && component[end] <= '9') ++end;
    std::size_t start = component.find_first_not_of('0');
    // A component of zeros only has no first nonzero digit and becomes "", the same as a missing
    // one, so "5.0" equals "5".
    if (start == std::string_view::npos || start > end) start = end;
    return component.substr(start, end - start);
}

// Cuts the first component off a version text; what follows its "." is kept to 40 characters.
std::string_view takeComponent(std::string_view& version) {
    const std::size_t dot = version.find('.');
    const std::string_view head = version.substr(0, dot);
    version = dot == std::string_view::npos ? std::string_view() : version.substr(dot + 1, 40);
    return componentValue(head);
}

// Compares whole numbers written without leading zeros.
int compareNumbers(std::string_view x, std::string_view y) {
    // Without leading zeros the longer number is the greater: "10" beats "9". Only equal lengths
    // can be compared as text.
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    return x.compare(y);
}

}  // namespace

bool IsValidTaxNumber(std::string_view taxNumber, std::string_view countryCode) {
    const std::u32string t = text::decodeUtf8(taxNumber);
    if (countryCode == "HU") return validHungarianTaxNumber(t);
    return t.size() >= 3 && t.size() <= 15 && isCapital(t[0]) && isCapital(t[1]);
}

std::string HigherVersion(std::string_view a, std::string_view b) {
    const std::string trimmedA = text::trim(a);
    const std::string trimmedB = text::trim(b);
    std::string_view restA = trimmedA;
    std::string_view restB = trimmedB;
    while (!restA.empty() || !restB.empty()) {
        const int order = compareNumbers(takeComponent(restA), takeComponent(restB));
        if (order != 0) return std::string(order > 0 ? a : b);
    }
    return std::string(a);
}

}  // namespace zerib::core
