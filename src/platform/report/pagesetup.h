#pragma once

#include "style.h"

namespace zerib::report {

enum class Orientation { Portrait, Landscape };

// The paper and the printable frame of a report. Paper sizes and margins are in millimetres,
// the paper given as it is fed (portrait); landscape turns it.
struct PageSetup {
    double paperWidth = 210;
    double paperHeight = 297;
    Orientation orientation = Orientation::Portrait;
    double leftMargin = 10;
    double topMargin = 10;
    double rightMargin = 10;
    double bottomMargin = 10;
    int columns = 1;
    double columnSpace = 0;  // mm between page columns

    static PageSetup a4(Orientation orientation = Orientation::Portrait);
    // A page of the given visible width and height in mm; wider than high means landscape
    // (an envelope of 162 x 115 mm is a 115 x 162 mm paper turned).
    static PageSetup custom(double widthMm, double heightMm);

    // The page as printed, in layout units.
    double width() const;
    double height() const;
    // The frame inside the margins, in layout units.
    double usableWidth() const;
    double usableHeight() const;
    double columnWidth() const;

    bool operator==(const PageSetup&) const = default;
};

}  // namespace zerib::report
