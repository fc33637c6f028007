/*
 * Derives the printed page, its frame and its column width from paper sizes in millimetres,
 * converting to layout units on the way out.
 */
#include "pagesetup.h"

#include <algorithm>

namespace zerib::report {

PageSetup PageSetup::a4(Orientation orientation) {
    PageSetup p;
    p.orientation = orientation;
    return p;
}

PageSetup PageSetup::custom(double widthMm, double heightMm) {
    PageSetup p;
    // The shorter side is stored as the width; equal sides count as portrait.
    p.paperWidth = std::min(widthMm, heightMm);
    p.paperHeight = std::max(widthMm, heightMm);
    p.orientation = widthMm > heightMm ? Orientation::Landscape : Orientation::Portrait;
    return p;
}

double PageSetup::width() const {
    return fromMm(orientation == Orientation::Portrait ? paperWidth : paperHeight);
}

double PageSetup::height() const {
    return fromMm(orientation == Orientation::Portrait ? paperHeight : paperWidth);
}

double PageSetup::usableWidth() const {
    return width() - fromMm(leftMargin + rightMargin);
}

double PageSetup::usableHeight() const {
    return height() - fromMm(topMargin + bottomMargin);
}

double PageSetup::columnWidth() const {
    // A column count below one is treated as one. With 190 mm usable, two columns and 10 mm
    // between them, each gets (190 - 10) / 2 = 90 mm.
    int n = std::max(columns, 1);
    return (usableWidth() - fromMm(columnSpace) * (n - 1)) / n;
}

}  // namespace zerib::report
