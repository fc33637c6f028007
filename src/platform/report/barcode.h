#pragma once

#include <string>
#include <vector>

#include "element.h"

namespace zerib::report {

// Draws data as a barcode filling box: the bars as filled rectangles and, with showText, the
// human-readable digits under them in the family of font. EAN-13 takes 12 digits, or 13 with
// a correct check digit. False, with nothing added, when the data cannot be encoded.
bool drawBarcode(Barcode::Kind kind, const std::string& data, const Box& box, bool showText,
                 const Font& font, std::vector<PageItem>& out);

}  // namespace zerib::report
