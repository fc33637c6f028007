#pragma once

namespace zerib::printing {

// The fields only some document layouts take (quotes their forint prices, import supplier
// orders their line order and line comments); the print routine sets them on a layout that
// has them.
struct ExtraLayoutFields {
    virtual ~ExtraLayoutFields() = default;
    bool ShowForintPrices = false;
    int LineOrder = 0;  // 0 entry order, 1 article code, 2 supplier code
    bool ShowLineComments = false;
};

}  // namespace zerib::printing
