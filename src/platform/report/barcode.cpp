/*
 * Encodes a value with the Zint library and converts the library's vector drawing into page items
 * scaled to the box. The checks, the encoding and the vector step all come before the first item
 * is appended, which is what leaves out untouched when the result is false.
 */
#include "barcode.h"

#include <zint.h>

#include <algorithm>
#include <memory>

#include "textlayout.h"

namespace zerib::report {

namespace {

struct SymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

// An empty string passes too; the caller's length test is what refuses it.
bool allDigits(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool drawBarcode(Barcode::Kind kind, const std::string& data, const Box& box, bool showText,
                 const Font& font, std::vector<PageItem>& out) {
    // The EAN symbology of the library also takes EAN-8, UPC and add-on forms; an article's
    // EAN-13 is exactly 12 or 13 digits.
    if (kind == Barcode::Kind::Ean13 && (!allDigits(data) || data.size() < 12 || data.size() > 13))
        return false;
    // The symbol also owns the vector read below, so it must live until the last item is built.
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) return false;
    symbol->symbology = kind == Barcode::Kind::Ean13 ? BARCODE_EANX : BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = showText ? 1 : 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
    // Codes below ZINT_ERROR are warnings, and the symbol is still usable after them.
    if (ZBarcode_Encode(symbol.get(), bytes, int(data.size())) >= ZINT_ERROR) return false;
    if (ZBarcode_Buffer_Vector(symbol.get(), 0) >= ZINT_ERROR || !symbol->vector) return false;

    const zint_vector& v = *symbol->vector;
    if (v.width <= 0 || v.height <= 0) return false;
    // Each axis has its own factor: a drawing 100 by 50 in a box 200 by 75 gives sx 2 and sy 1.5.
    double sx = box.width / v.width;
    double sy = box.height / v.height;
    for (const zint_vector_rect* r = v.rectangles; r; r = r->next) {
        Box bar{box.left + r->x * sx, box.top + r->y * sy, r->width * sx, r->height * sy};
        out.push_back(RectItem{bar, 0, QColor(), Qt::black});
    }
    for (const zint_vector_string* s = v.strings; s; s = s->next) {
        Font digits = font;
        digits.bold = digits.italic = digits.underline = false;
        // The smaller factor keeps the digits inside a box scaled unevenly; 72 / kLayoutDpi turns
        // layout units into points.
        digits.size = s->fsize * std::min(sx, sy) * 72.0 / kLayoutDpi;
        std::string text(reinterpret_cast<const char*>(s->text), std::size_t(s->length));
        double width = textWidth(text, digits);
        double x = box.left + s->x * sx;
        Align align = Align::Center;
        // The library's x is the text's centre, left edge or right edge, depending on halign. For
        // x 100 and width 30, left becomes 85, 100 or 70.
        double left = x - width / 2;
        if (s->halign == 1) {
            align = Align::Left;
            left = x;
        } else if (s->halign == 2) {
            align = Align::Right;
            left = x - width;
        }
        // The library places texts by their baseline.
        double top = box.top + s->y * sy - ascent(digits);
        out.push_back(TextItem{Box{left, top, width, lineHeight(digits)}, text, digits, align, {}});
    }
    return true;
}

}  // namespace zerib::report
