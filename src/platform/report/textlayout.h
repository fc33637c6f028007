#pragma once

#include <QFont>
#include <string>
#include <string_view>
#include <vector>

#include "style.h"

namespace zerib::report {

// Fonts and text measures, in layout units. Text is measured at a fine resolution without
// hinting, so what fits on the page model fits on paper and in the preview alike.

// The Qt font for a report font at its point size. Layouts name Windows fonts; fontconfig
// gives the metric-compatible ones (Arial -> Liberation Sans, Arial Narrow -> Liberation Sans
// Narrow, Courier New -> Liberation Mono).
QFont toQFont(const Font& font);

double lineHeight(const Font& font);
// From the top of a line to its baseline.
double ascent(const Font& font);
double textWidth(std::string_view text, const Font& font);

// The lines a text prints in: broken at "\r\n", "\n" and "\r" (a break at the end opens no
// further line), and, with wordWrap, wrapped at word boundaries (a word longer than the width
// anywhere) to fit width.
std::vector<std::string> breakLines(std::string_view text, const Font& font, double width,
                                    bool wordWrap);

}  // namespace zerib::report
