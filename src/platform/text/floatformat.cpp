/*
 * Formats doubles as decimal text, by a mask or to a number of significant digits. Both ways turn
 * the value into a Decimal, round its digits with roundDigits and split them with integerDigits
 * and fractionDigits. For a mask, parseMask makes a list of items that formatFloat walks to place
 * the digits. A Decimal holds only the magnitude, so the sign is taken from the original value.
 * Infinities and NaN are answered before any of this.
 */
#include "floatformat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace zerib::text {

namespace {

// |value| = 0.d1 d2 d3 ... × 10^exponent; no trailing zeros; empty digits is zero.
struct Decimal {
    // Digits without a point: 123.45 is "12345" with exponent 3, and 0.005 is "5" with exponent
    // -2.
    std::string digits;
    int exponent = 0;
    bool isZero() const { return digits.empty(); }
};

// Amounts are taken to 18 significant digits before a mask rounds them.
constexpr int significantDigits = 18;

void dropTrailingZeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits.empty()) d.exponent = 0;
}

Decimal toDecimal(double value) {
    Decimal d;
    if (value == 0) return d;
    char buf[64];
    // "d.ddddddddddddddddde±xx": glibc gives the correctly rounded digits.
    std::snprintf(buf, sizeof buf, "%.*e", significantDigits - 1, std::fabs(value));
    d.digits += buf[0];
    d.digits.append(buf + 2, significantDigits - 1);
    // The "e" is at index 19, so the signed exponent starts at 20. printf has one digit before the
    // point where Decimal has none, hence the + 1: 1.2345e+02 gives 3.
    d.exponent = std::atoi(buf + significantDigits + 2) + 1;
    dropTrailingZeros(d);
    return d;
}

// Keeps the first `keep` digits, rounding half up on the next one.
void roundDigits(Decimal& d, int keep) {
    if (keep >= static_cast<int>(d.digits.size())) return;
    // The value is then below a tenth of the last place kept, so it cannot round up: 0.05 to a
    // whole number has keep -1 and becomes zero.
    if (keep < 0) {
        d = Decimal{};
        return;
    }
    bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (up) {
        while (!d.digits.empty() && d.digits.back() == '9') d.digits.pop_back();
        // Dropping the 9s was the carry; with no digit left the number gains a place. 9.96 to one
        // decimal goes from "996", exponent 1, to "1", exponent 2, which is 10. With keep 0 this
        // also turns 0.5 into 1.
        if (d.digits.empty()) {
            d.digits.push_back('1');
            ++d.exponent;
        } else {
            ++d.digits.back();
        }
    }
    dropTrailingZeros(d);
}

// The integer and fraction digits of a rounded decimal.
std::string integerDigits(const Decimal& d) {
    if (d.exponent <= 0) return {};
    std::string s = d.digits.substr(0, d.exponent);
    // Puts back zeros that Decimal does not keep: "12" with exponent 4 is "1200".
    s.append(d.exponent - s.size(), '0');
    return s;
}

std::string fractionDigits(const Decimal& d) {
    if (d.exponent >= static_cast<int>(d.digits.size())) return {};
    if (d.exponent >= 0) return d.digits.substr(d.exponent);
    return std::string(-d.exponent, '0') + d.digits;
}

std::string notANumberText(double value) {
    if (std::isnan(value)) return "NAN";
    return value < 0 ? "-INF" : "INF";
}

struct MaskItem {
    enum Kind { IntegerPlace, FractionPlace, Point, Literal } kind;
    char ch = 0;  // the place's "0" or "#", or the literal byte
};

struct Mask {
    std::vector<MaskItem> items;
    int integerPlaces = 0;
    int fractionPlaces = 0;
    int minIntegerDigits = 0;   // places from the first integer "0" to the point
    int minFractionDigits = 0;  // places up to the last fraction "0"
    bool grouping = false;
    bool hasPoint = false;
    bool hasZero = false;
};

Mask parseMask(std::string_view text) {
    Mask m;
    int firstIntegerZero = -1;
    for (char c : text) {
        // A comma turns grouping on wherever it stands and leaves no item, so its position does
        // not matter.
        if (c == ',') {
            m.grouping = true;
        } else if (c == '.' && !m.hasPoint) {
            m.hasPoint = true;
            m.items.push_back({MaskItem::Point});
        } else if (c == '0' || c == '#') {
            if (c == '0') m.hasZero = true;
            if (m.hasPoint) {
                ++m.fractionPlaces;
                if (c == '0') m.minFractionDigits = m.fractionPlaces;
                m.items.push_back({MaskItem::FractionPlace, c});
            } else {
                if (c == '0' && firstIntegerZero < 0) firstIntegerZero = m.integerPlaces;
                ++m.integerPlaces;
                m.items.push_back({MaskItem::IntegerPlace, c});
            }
        } else {
            // A second point also lands here and prints as it is.
            m.items.push_back({MaskItem::Literal, c});
        }
    }
    // "#,##0" has 4 integer places with the first "0" at index 3, so at least 4 - 3 = 1 digit
    // shows.
    if (firstIntegerZero >= 0) m.minIntegerDigits = m.integerPlaces - firstIntegerZero;
    return m;
}

}  // namespace

std::string formatFloat(std::string_view maskText, double value, const NumberFormat& format) {
    if (!std::isfinite(value)) return notANumberText(value);
    const Mask mask = parseMask(maskText);
    Decimal d = toDecimal(value);
    // The exponent counts the integer digits, so they are kept along with the mask's decimals:
    // 123.456 with "0.00" keeps 3 + 2 digits, "12346".
    roundDigits(d, d.exponent + mask.fractionPlaces);
    // Without a "0" in the mask, zero gives an empty text, and the literals go too.
    if (d.isZero() && !mask.hasZero) return {};

    std::string intDigits = integerDigits(d);
    if (static_cast<int>(intDigits.size()) < mask.minIntegerDigits)
        intDigits.insert(0, mask.minIntegerDigits - intDigits.size(), '0');
    std::string fracDigits = fractionDigits(d);
    if (static_cast<int>(fracDigits.size()) < mask.minFractionDigits)
        fracDigits.append(mask.minFractionDigits - fracDigits.size(), '0');

    const int n = static_cast<int>(intDigits.size());
    std::string out;
    // Tested after rounding, so -0.004 with "0.00" prints no minus. The sign comes ahead of
    // leading literals.
    if (value < 0 && !d.isZero()) out += '-';
    // Position 0 is the units digit.
    auto putDigit = [&](int position) {
        out += intDigits[n - 1 - position];
        if (mask.grouping && position > 0 && position % 3 == 0) out += format.thousandSeparator;
    };
    auto putIntegerFrom = [&](int highest, int lowest) {
        for (int p = highest; p >= lowest; --p)
            if (p < n) putDigit(p);
    };

    int integerPlace = 0, fractionPlace = 0;
    bool integerDone = mask.integerPlaces > 0;
    for (const MaskItem& item : mask.items) {
        switch (item.kind) {
            case MaskItem::IntegerPlace: {
                int position = mask.integerPlaces - 1 - integerPlace;
                // The first place also takes the digits that the mask has no room for: 12345 with
                // "00-00" gives "123-45". Places above the number's top digit print nothing.
                putIntegerFrom(integerPlace == 0 ? std::max(n - 1, position) : position, position);
                ++integerPlace;
                break;
            }
            case MaskItem::Point:
                // A mask without integer places still shows the integer digits.
                if (!integerDone) putIntegerFrom(n - 1, 0), integerDone = true;
                // 3 with "0.##" has no fraction digits, so it prints as "3" without a separator.
                if (!fracDigits.empty()) out += format.decimalSeparator;
                break;
            case MaskItem::FractionPlace:
                if (fractionPlace < static_cast<int>(fracDigits.size()))
                    out += fracDigits[fractionPlace];
                ++fractionPlace;
                break;
            case MaskItem::Literal:
                out += item.ch;
                break;
        }
    }
    // With neither integer places nor a point in the mask, the integer digits follow the literals.
    if (!integerDone) putIntegerFrom(n - 1, 0);
    return out;
}

std::string formatFloat(std::string_view mask, double value) {
    return formatFloat(mask, value, numberFormat());
}

std::string formatFloatGeneral(double value, int precision, const NumberFormat& format) {
    if (!std::isfinite(value)) return notANumberText(value);
    Decimal d = toDecimal(value);
    roundDigits(d, precision);
    if (d.isZero()) return "0";
    std::string out = value < 0 ? "-" : "";
    // Tested on the rounded exponent: at precision 6, 999999.5 rounds up to "1" with exponent 7
    // and prints "1E6". At the small end 0.00001 has exponent -4 and stays in plain form, while
    // 0.000001 becomes "1E-6".
    if (d.exponent > precision || d.exponent < -4) {
        out += d.digits[0];
        if (d.digits.size() > 1) out += format.decimalSeparator + d.digits.substr(1);
        out += 'E' + std::to_string(d.exponent - 1);
        return out;
    }
    std::string intDigits = integerDigits(d);
    std::string fracDigits = fractionDigits(d);
    out += intDigits.empty() ? "0" : intDigits;
    if (!fracDigits.empty()) out += format.decimalSeparator + fracDigits;
    return out;
}

std::string formatFloatGeneral(double value, int precision) {
    return formatFloatGeneral(value, precision, numberFormat());
}

}  // namespace zerib::text
