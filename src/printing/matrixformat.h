#pragma once

#include <string>
#include <string_view>

// The column templates the dot-matrix builders write their texts with. Widths count
// characters, not bytes: the screen text is UTF-8, and an accented name must keep its columns.
namespace zerib::printing {

// The text left-aligned and filled with blanks to width characters; a longer text stays whole.
std::string LeftAligned(std::string_view text, int width);
// The text right-aligned in width characters; a longer text stays whole.
std::string RightAligned(std::string_view text, int width);
// The first width characters of the text.
std::string FirstChars(std::string_view text, int width);
// The number by the mask of text::formatFloat: thousands with the configured blank, and an
// empty text for a zero under a mask without "0".
std::string Masked(std::string_view mask, double value);
// Quantities are stored without a fixed scale; the printed documents show up to three decimals,
// as the page layouts of the invoices do.
inline constexpr int MatrixQuantityDecimals = 3;
// The quantity cell of an item row: the quantity right-aligned in width characters with the
// decimals it has, up to MatrixQuantityDecimals, so that quantity times price gives the printed
// value. A whole quantity prints its digits alone and zero prints empty, as the whole-number
// columns always did. When the decimals do not fit, the last ones are rounded away so that the
// rest of the row keeps its place; digits of the whole part are never dropped.
std::string QuantityCell(double quantity, int width);
// count copies of the text (a frame character or a blank).
std::string Repeated(std::string_view text, int count);

}  // namespace zerib::printing
