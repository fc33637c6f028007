#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/report/band.h"
#include "platform/report/datasource.h"
#include "platform/report/element.h"
#include "printing/expszamla.h"

namespace zerib::db {
class Dataset;
}

// Small builders the document layouts share for their bands.
namespace zerib::printing {

// The text of a field of the current row; empty without a row or the field.
std::string RowText(const db::Dataset& rows, std::string_view field);
double RowNumber(const db::Dataset& rows, std::string_view field);

// A data field reading another dataset of the layout (the header, the company row).
inline report::DataField& addFieldOf(report::Band& band, std::string name, report::Box box,
                                     std::string field, report::DataSource& rows) {
    report::DataField& f = band.addDataField(std::move(name), box, std::move(field));
    f.source = &rows;
    return f;
}

// A text element in another size, bold or not.
template <typename T>
T& sized(T& element, double points, bool bold = false) {
    element.font().size = points;
    element.font().bold = bold;
    return element;
}

template <typename T>
T& rightAligned(T& element) {
    element.align = report::Align::Right;
    return element;
}

// A figure or its words set by the layout: on one line, in a smaller font when it is longer
// than its box, so it never runs into the row below or the column beside it.
template <typename T>
T& fitted(T& element) {
    element.stretch = element.wordWrap = false;
    element.shrinkToFit = true;
    return element;
}

// The width inside the margins of an A4 portrait page, in layout units.
inline constexpr double kPageWidth = 718;

// Shows or hides the elements together.
inline void ShowElements(std::initializer_list<report::Element*> elements, bool visible) {
    for (report::Element* e : elements) e->visible = visible;
}

// A label of the layout by name.
report::Label& LabelOf(report::Report& layout, const char* name);

// Where the lines of a text element printing that text end: a stretching text grows below
// its box.
double PrintedBottom(const report::TextElement& e, std::string_view text);

// A text that takes as many lines as it needs (a VAT breakdown of several rates), with the
// text printed below it moved down under its last line.
void WrapAbove(report::TextElement& text, report::TextElement& below);

// The five columns of an export invoice's end-value rows, one text per column.
struct EndValueCaptions {
    report::Label *names, *values, *grosses, *forintNets, *forintGrosses;
};
void SetEndValueCaptions(const EndValueCaptions& labels, const ExportEndValueRows& rows);

}  // namespace zerib::printing
