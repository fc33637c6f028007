#include "altprocwords.h"

#include <array>
#include <cmath>

#include "core/altproc.h"

namespace zerib::core {

namespace {

constexpr std::array<const char*, 10> kUnits = {"",   "egy", "kettő", "három", "négy",
                                                "öt", "hat", "hét",   "nyolc", "kilenc"};
constexpr std::array<const char*, 10> kWholeTens = {
    "", "tíz", "húsz", "harminc", "negyven", "ötven", "hatvan", "hetven", "nyolcvan", "kilencven"};
// Ten and twenty take another form when a unit follows them ("tizenegy", "huszonegy").
constexpr std::array<const char*, 10> kTensBeforeUnit = {
    "",      "tizen",  "huszon", "harminc",  "negyven",
    "ötven", "hatvan", "hetven", "nyolcvan", "kilencven"};
// The words of the groups of three digits, from the thousands up (long scale).
constexpr std::array<const char*, 7> kGroupWords = {"",       "ezer",     "millió", "milliárd",
                                                    "billió", "billiárd", "trillió"};

}  // namespace

std::string HundredsToWords(int n) {
    const int unit = n % 10;
    const int tens = n / 10 % 10;
    std::string words = unit > 0 ? std::string(kTensBeforeUnit[tens]) + kUnits[unit]
                                 : std::string(kWholeTens[tens]);
    if (n > 99) words = std::string(kUnits[n / 100 % 10]) + "száz" + words;
    return words;
}

std::string IntegerToWords(std::uint64_t n) {
    if (n == 0) return "nulla";
    const std::string separator = n >= 2000 ? "-" : "";
    std::string words;
    for (std::size_t group = 0; n > 0; ++group, n /= 1000) {
        const int value = static_cast<int>(n % 1000);
        if (value != 0) words = HundredsToWords(value) + kGroupWords[group] + separator + words;
    }
    while (!words.empty() && words.back() == '-') words.pop_back();
    return words;
}

std::string AmountToWords(int decimals, double x) {
    constexpr double kLargest = 2147483647.0;
    constexpr const char* kTooLarge = "Túl nagy szám! Nem tudom kiírni!";
    // Nothing above the limit can round below it; checking first keeps huge amounts from the
    // rounding, which has no whole number for them.
    if (x > kLargest + 1) return kTooLarge;
    x = RoundDecimals(decimals, x);
    if (x > kLargest) return kTooLarge;

    // The words have room for three decimals; a longer fraction is written as its rounded
    // three, so its last digit never carries past the whole part unnoticed.
    const int places = decimals > 3 ? 3 : decimals;
    if (decimals > places) x = RoundDecimals(places, x);
    const double magnitude = std::fabs(x);
    const auto whole = static_cast<std::uint64_t>(magnitude);
    std::string words = IntegerToWords(whole);
    if (places <= 0) return words;

    std::int64_t fraction =
        RoundHalfAway((magnitude - static_cast<double>(whole)) * std::pow(10.0L, places));
    if (fraction == 0) return words;
    int digits = places;
    while (fraction % 10 == 0) {
        fraction /= 10;
        --digits;
    }
    // The count of tenths, hundredths or thousandths stands apart from its unit: joined, "négy"
    // and "század" would read "négyszázad", a four-hundredth.
    static constexpr std::array<const char*, 4> kFractionWords = {"", "tized", "század", "ezred"};
    return words + " egész " + IntegerToWords(static_cast<std::uint64_t>(fraction)) + " " +
           kFractionWords[digits];
}

}  // namespace zerib::core
