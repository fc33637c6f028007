/*
 * Turns elements into drawing items placed relative to their band's top left corner. The text
 * kinds differ only in text(); they share one print(), which runs the print event, picks the font,
 * breaks the lines and then either cuts them to the box or lets them raise the band's height.
 * Fields and expressions read whatever row is current at that moment, so the cursor must be in
 * place before printing. Pictures, shapes and barcodes never stretch and add their items with flow
 * -1.
 */
#include "element.h"

#include <algorithm>
#include <cmath>

#include "band.h"
#include "barcode.h"
#include "datasource.h"
#include "format.h"
#include "platform/ui/qtext.h"
#include "report.h"
#include "rowfields.h"
#include "textlayout.h"

namespace zerib::report {

namespace {

// Lines whose height is all but filled still count as fitting.
constexpr double kFitTolerance = 0.01;

// The font, made smaller in quarter points until the widest line of the text fits the width.
Font fittingFont(std::string_view text, Font font, double width) {
    // Measured without word wrap, so only the text's own line breaks separate lines.
    const auto widest = [&text](const Font& f) {
        double most = 0;
        for (const std::string& line : breakLines(text, f, 1e9, false))
            most = std::max(most, textWidth(line, f));
        return most;
    };
    // A size of 5.1 goes to 5, not 4.85. Text still too wide at the smallest size keeps that size,
    // and a font already smaller is left as it is.
    while (font.size > TextElement::kSmallestFitSize && widest(font) > width)
        font.size = std::max(TextElement::kSmallestFitSize, font.size - 0.25);
    return font;
}

}  // namespace

Element::Element(Band& band, std::string name, Box box)
    : name(std::move(name)), box(box), band_(&band) {}

Element::~Element() = default;

Report& Element::report() const {
    return band_->report();
}

Font& Element::font() {
    // The first call freezes a copy of the band's font; later changes to the band's font do not
    // reach this element.
    if (!ownFont_) {
        font_ = band_->effectiveFont();
        ownFont_ = true;
    }
    return font_;
}

const Font& Element::effectiveFont() const {
    return ownFont_ ? font_ : band_->effectiveFont();
}

// The height is passed in because a stretched text is taller than its box; the frame has to
// enclose the printed lines.
void Element::addFrame(BandOutput& out, double height) const {
    if (!frame.any()) return;
    auto line = [&](double x1, double y1, double x2, double y2) {
        out.items.push_back({LineItem{x1, y1, x2, y2, frame.width, frame.colour}, -1});
    };
    double l = box.left, r = box.right(), t = box.top, b = box.top + height;
    if (frame.top) line(l, t, r, t);
    if (frame.bottom) line(l, b, r, b);
    if (frame.left) line(l, t, l, b);
    if (frame.right) line(r, t, r, b);
}

void TextElement::print(BandOutput& out, int flow) {
    // Layouts hide a cell by giving it no width.
    if (box.width <= 0) return;
    std::string printed = text();
    if (onPrint) onPrint(*this, printed);
    // Read after the print event, which may have given the element another font or replaced the
    // text.
    Font f = effectiveFont();
    if (shrinkToFit && !wordWrap) f = fittingFont(printed, f, box.width);
    std::vector<std::string> lines = breakLines(printed, f, box.width, wordWrap);
    double step = lineHeight(f);
    std::size_t count = lines.size();
    double height = box.height;
    if (stretch) {
        // Three lines of 15 in a box 17 high give 45; with box.top 5 the band needs at least 50.
        // The maximum on the next line keeps the height already demanded by a taller element.
        height = std::max(box.height, double(count) * step);
        out.height = std::max(out.height, box.top + height);
    } else {
        // With a step of 15, a box 29.9 high gives 1.993 + 0.01, so two lines print; one 14 high
        // still gets its first line.
        auto fitting = std::size_t(std::max(1.0, std::floor(box.height / step + kFitTolerance)));
        count = std::min(count, fitting);
    }
    for (std::size_t i = 0; i < count; ++i) {
        // Each line is an item of its own, so that a stretched text can be divided between pages.
        TextItem item{Box{box.left, box.top + double(i) * step, box.width, step},
                      std::move(lines[i]), f, align, name};
        out.items.push_back({std::move(item), stretch ? flow : -1});
    }
    addFrame(out, height);
}

Label::Label(Band& band, std::string name, Box box, std::string caption)
    : TextElement(band, std::move(name), box), caption(std::move(caption)) {}

DataField::DataField(Band& band, std::string name, Box box, std::string field)
    : TextElement(band, std::move(name), box), field(std::move(field)) {
    shrinkToFit = true;
}

std::string DataField::text() const {
    DataSource* rows = source ? source : band().rows();
    // Tested first because value() raises ReportError for a field the source lacks.
    if (!rows || !rows->hasField(field)) return {};
    // Without a mask the source chooses the format; with one, the raw value is formatted and the
    // source's own format is ignored.
    if (mask.empty()) return rows->displayText(field);
    return formatValue(rows->value(field), mask);
}

ExpressionField::ExpressionField(Band& band, std::string name, Box box, std::string expression)
    : TextElement(band, std::move(name), box), expression(std::move(expression)) {
    shrinkToFit = true;
}

Expression& ExpressionField::compiled() const {
    // The expression is a public member that may change at any time, so its text is compared on
    // each use. Recompiling replaces the old object along with any state it held; an unchanged
    // text keeps it.
    if (!compiled_ || compiled_->text() != expression) compiled_.emplace(expression);
    return *compiled_;
}

ExprValue ExpressionField::value() const {
    return compiled().evaluate(RowFields(report(), band().rows()));
}

// The mask applies to numbers only; a result that is neither number nor text prints nothing.
std::string ExpressionField::text() const {
    ExprValue v = value();
    switch (v.kind()) {
        case ExprValue::Kind::Number:
            return formatNumber(v.asNumber(), mask);
        case ExprValue::Kind::Text:
            return v.asText();
        default:
            return {};
    }
}

SystemData::SystemData(Band& band, std::string name, Box box, Kind kind)
    : TextElement(band, std::move(name), box), kind(kind) {}

std::string SystemData::text() const {
    const Report& r = report();
    switch (kind) {
        case Kind::PageNumber:
            return prefix + std::to_string(r.pageNumber());
        case Kind::DetailNumber:
            return prefix + std::to_string(r.detailNumber());
        case Kind::Date:
            return prefix + formatPrintDate(r.printedAt());
        case Kind::Time:
            return prefix + formatPrintTime(r.printedAt());
        case Kind::DateTime:
            return prefix + formatPrintDateTime(r.printedAt());
        case Kind::ReportTitle:
            return prefix + r.title;
    }
    // Reached only when kind holds a value outside the enumeration.
    return prefix;
}

Memo::Memo(Band& band, std::string name, Box box) : TextElement(band, std::move(name), box) {
    wordWrap = true;
}

// "a\r\nb\n" gives "a" and "b": the pair counts as one break, and after the last break start
// equals the size. A break in the middle does keep an empty line, so "a\n\nb" gives three. The
// text must not be a view of one of the memo's own lines, which are cleared before it is read.
void Memo::setText(std::string_view text) {
    lines.clear();
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
}

std::string Memo::text() const {
    std::string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) joined += '\n';
        joined += lines[i];
    }
    return joined;
}

Image::Image(Band& band, std::string name, Box box) : Element(band, std::move(name), box) {}

bool Image::load(const std::filesystem::path& file) {
    // A failed load replaces the earlier picture with a null one.
    picture = QImage(ui::qs(file.string()));
    return !picture.isNull();
}

void Image::print(BandOutput& out, int) {
    if (!picture.isNull()) {
        if (stretch) {
            out.items.push_back({PictureItem{box, picture}, -1});
        } else {
            // One pixel of the picture is one layout unit; the box cuts off the rest.
            int w = std::min(picture.width(), int(box.width));
            // A 300 by 100 picture in a box 200.5 by 150 prints its top left 200 by 100 pixels. A
            // box less than one unit wide or high shows no picture.
            int h = std::min(picture.height(), int(box.height));
            if (w > 0 && h > 0)
                out.items.push_back({PictureItem{Box{box.left, box.top, double(w), double(h)},
                                                 picture.copy(0, 0, w, h)},
                                     -1});
        }
    }
    // The frame prints even when there is no picture.
    addFrame(out, box.height);
}

Shape::Shape(Band& band, std::string name, Box box, Kind kind)
    : Element(band, std::move(name), box), kind(kind) {}

void Shape::print(BandOutput& out, int) {
    switch (kind) {
        case Kind::HorizontalLine: {
            // The box only positions the line: top 10 and height 4 put it at 12, while penWidth
            // alone sets its thickness.
            double y = box.top + box.height / 2;
            out.items.push_back({LineItem{box.left, y, box.right(), y, penWidth, colour}, -1});
            break;
        }
        case Kind::VerticalLine: {
            double x = box.left + box.width / 2;
            out.items.push_back({LineItem{x, box.top, x, box.bottom(), penWidth, colour}, -1});
            break;
        }
        case Kind::Rectangle:
            out.items.push_back({RectItem{box, penWidth, colour, fill}, -1});
            break;
    }
    addFrame(out, box.height);
}

Barcode::Barcode(Band& band, std::string name, Box box, Kind kind)
    : Element(band, std::move(name), box), kind(kind) {}

void Barcode::print(BandOutput& out, int) {
    std::string value = data;
    // A set field takes precedence over data, and there is no falling back: a field the rows lack
    // leaves the value empty, so only the frame prints.
    if (!field.empty()) {
        DataSource* rows = band().rows();
        value = rows && rows->hasField(field) ? rows->value(field).asString() : std::string();
    }
    if (!value.empty()) {
        // Collected separately because drawBarcode yields bare page items; here they get their
        // flow, and the texts get the element's name.
        std::vector<PageItem> items;
        if (drawBarcode(kind, value, box, showText, effectiveFont(), items)) {
            for (auto& item : items) {
                if (auto* t = std::get_if<TextItem>(&item)) t->element = name;
                out.items.push_back({std::move(item), -1});
            }
        } else {
            // The fallback text goes out as a single item over the whole box, neither shrunk nor
            // broken into lines.
            out.items.push_back({TextItem{box, value, effectiveFont(), Align::Left, name}, -1});
        }
    }
    addFrame(out, box.height);
}

}  // namespace zerib::report
