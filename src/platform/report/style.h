#pragma once

#include <QColor>
#include <string>

namespace zerib::report {

// Layout units are pixels at 96 dpi: the units in which layouts give positions and heights.
inline constexpr double kLayoutDpi = 96.0;
constexpr double fromMm(double mm) {
    return mm * kLayoutDpi / 25.4;
}
constexpr double toMm(double units) {
    return units * 25.4 / kLayoutDpi;
}

struct Font {
    std::string family = "Arial";
    double size = 10;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor colour = Qt::black;

    bool operator==(const Font&) const = default;
};

enum class Align { Left, Center, Right };

// A rectangle in layout units.
struct Box {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    double right() const { return left + width; }
    double bottom() const { return top + height; }
    bool operator==(const Box&) const = default;
};

// Rules drawn on the sides of a band or an element.
struct Frame {
    bool top = false;
    bool bottom = false;
    bool left = false;
    bool right = false;
    double width = 1;
    QColor colour = Qt::black;

    bool any() const { return top || bottom || left || right; }
};

}  // namespace zerib::report
