/*
 * Builds the fixed-width cells of the dot-matrix rows. Padding is measured through charCount, so
 * "Á" takes one column; cutting is left to FirstChars.
 */
#include "printing/matrixformat.h"

#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::printing {

namespace {

int charCount(std::string_view text) {
    return static_cast<int>(text::charCount(text));
}

}  // namespace

std::string LeftAligned(std::string_view text, int width) {
    return std::string(text) + Repeated(" ", width - charCount(text));
}

std::string RightAligned(std::string_view text, int width) {
    return Repeated(" ", width - charCount(text)) + std::string(text);
}

std::string FirstChars(std::string_view text, int width) {
    return text::leftChars(text, static_cast<std::size_t>(width < 0 ? 0 : width));
}

std::string Masked(std::string_view mask, double value) {
    return text::formatFloat(mask, value);
}

// Drops one decimal at a time until the text fits: at width 5, 12.346 needs six characters with
// three decimals and becomes "12.35" with two.
std::string QuantityCell(double quantity, int width) {
    if (Masked("#." + std::string(MatrixQuantityDecimals, '#'), quantity).empty())
        return Repeated(" ", width);
    std::string text;
    for (int decimals = MatrixQuantityDecimals; decimals >= 0; --decimals) {
        text = Masked(decimals > 0 ? "0." + std::string(decimals, '#') : "0", quantity);
        if (charCount(text) <= width) break;
    }
    return RightAligned(text, width);
}

// A zero or negative count gives an empty text, which is how the aligning functions leave an
// overlong text unchanged.
std::string Repeated(std::string_view text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

}  // namespace zerib::printing
