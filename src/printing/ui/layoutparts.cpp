/*
 * Small helpers that layouts use while a document prints: reading the current dataset row,
 * measuring wrapped text, and moving one element below another that grows.
 */
#include "printing/ui/layoutparts.h"

#include <algorithm>

#include "platform/db/dataset.h"
#include "platform/report/report.h"
#include "platform/report/textlayout.h"

namespace zerib::printing {

// A closed or empty dataset, an unknown field and a null value all give an empty string, so
// callers need no checks of their own.
std::string RowText(const db::Dataset& rows, std::string_view field) {
    if (!rows.Active() || rows.IsEmpty()) return {};
    const db::Field* f = rows.FindField(field);
    return f && !f->IsNull() ? f->AsString() : std::string();
}

double RowNumber(const db::Dataset& rows, std::string_view field) {
    if (!rows.Active() || rows.IsEmpty()) return 0;
    const db::Field* f = rows.FindField(field);
    return f && !f->IsNull() ? f->AsFloat() : 0;
}

// The element found is cast and dereferenced unchecked, so name must be that of a label the layout
// has.
report::Label& LabelOf(report::Report& layout, const char* name) {
    return *static_cast<report::Label*>(layout.findElement(name));
}

// Three lines of height 14 in a box at top 20, height 16, end at 20 + max(16, 42) = 62.
double PrintedBottom(const report::TextElement& e, std::string_view text) {
    const report::Font& font = e.effectiveFont();
    const std::size_t lines = report::breakLines(text, font, e.box.width, e.wordWrap).size();
    return e.box.top +
           std::max(e.box.height, static_cast<double>(lines) * report::lineHeight(font));
}

void WrapAbove(report::TextElement& text, report::TextElement& below) {
    constexpr double kTextGap = 2;
    // Takes the starting top once, so shifts do not add up over repeated prints.
    text.stretch = text.wordWrap = true;
    // On one line the text below keeps its place.
    const double top = below.box.top;
    text.onPrint = [&below, top](report::TextElement& line, std::string& printed) {
        below.box.top = std::max(top, PrintedBottom(line, printed) + kTextGap);
    };
}

void SetEndValueCaptions(const EndValueCaptions& labels, const ExportEndValueRows& rows) {
    labels.names->caption = rows.names;
    labels.values->caption = rows.values;
    labels.grosses->caption = rows.grosses;
    labels.forintNets->caption = rows.forintNets;
    labels.forintGrosses->caption = rows.forintGrosses;
}

}  // namespace zerib::printing
