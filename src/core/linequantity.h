#pragma once

#include "core/altproc.h"

namespace zerib::core {

// A quantity worked as a sum or difference of line quantities (the book's closing quantity, an
// order's remainder, free stock, a count's difference). Line quantities have at most six
// decimals; binary arithmetic leaves a remainder far below that (40 - 0.1 - 0.2 - 2.321 is not
// 37.379), and a remainder is no goods: it must neither be booked, reserved or left over, nor
// carry a value that makes an average of any size.
inline constexpr int kLineQuantityDecimals = 6;
inline double LineQuantity(double quantity) {
    return RoundDecimals(kLineQuantityDecimals, quantity);
}

}  // namespace zerib::core
