#pragma once

#include <QImage>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "expression.h"
#include "pages.h"
#include "style.h"

namespace zerib::report {

class Band;
class DataSource;
class Report;

// What the elements of one band printed, relative to the band's top left corner.
struct BandOutput {
    struct Placed {
        PageItem item;
        // The stretching element the item belongs to (a line of a growing text), -1 for the
        // fixed items. A band that does not fit the page is split between the lines of its
        // stretching elements.
        int flow = -1;
    };
    std::vector<Placed> items;
    double height = 0;  // the band's height after its elements stretched it
};

// Something printed on a band. Elements print in the order they were created, so the print
// event of one may change another that comes after it in the same band.
class Element {
  public:
    virtual ~Element();
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;

    std::string name;  // the component name, e.g. "qrl_user"
    Box box;
    // A hidden element neither prints nor runs its print event; nor does a text element
    // without width. What lies mostly below its band's bottom is cut off.
    bool visible = true;
    Frame frame;

    Band& band() const { return *band_; }
    Report& report() const;

    // The element's own font. Until it is asked for, the element prints in its band's font;
    // afterwards it keeps this one (starting as a copy of the band's).
    Font& font();
    const Font& effectiveFont() const;

  protected:
    Element(Band& band, std::string name, Box box);
    friend class ReportRun;
    // Adds what the element prints to the band's output; flow is the element's index for a
    // stretching element's lines.
    virtual void print(BandOutput& out, int flow) = 0;
    void addFrame(BandOutput& out, double height) const;

  private:
    Band* band_;
    Font font_;
    bool ownFont_ = false;
};

// An element that prints a text: label, data field, expression, system data, memo.
class TextElement : public Element {
  public:
    Align align = Align::Left;
    bool wordWrap = false;
    // A stretching text grows downwards with its lines and makes its band grow; otherwise the
    // lines that do not fit its height are left out (the first line always prints).
    bool stretch = false;
    // A one-line text wider than its box prints in a smaller font that fits the box (down to
    // kSmallestFitSize), so a long name or figure never runs into its neighbour's column. Data
    // fields and expressions shrink: their values come from the data, a label's caption is
    // sized with the layout.
    bool shrinkToFit = false;
    static constexpr double kSmallestFitSize = 5;
    // Receives the formatted text; may replace it and may change the element's font.
    std::function<void(TextElement& element, std::string& text)> onPrint;

    // The text as it would print now, before the print event.
    virtual std::string text() const = 0;

  protected:
    using Element::Element;
    void print(BandOutput& out, int flow) override;
};

// A fixed text; "\r\n" (or "\n") breaks lines.
class Label : public TextElement {
  public:
    Label(Band& band, std::string name, Box box, std::string caption);
    std::string caption;
    std::string text() const override { return caption; }
};

// A field of the band's rows. A field the rows do not have prints nothing.
class DataField : public TextElement {
  public:
    DataField(Band& band, std::string name, Box box, std::string field);
    std::string field;
    std::string mask;  // number mask; empty: the field's own display text
    // Rows to read instead of the band's own (another dataset of the layout).
    DataSource* source = nullptr;
    std::string text() const override;
};

// An expression over the current row, possibly with aggregates (see Expression). Aggregates
// add up the rows of the band's data: the report's rows, or a sub-detail's own. A row whose
// detail band was refused by its before-print event is not added.
class ExpressionField : public TextElement {
  public:
    ExpressionField(Band& band, std::string name, Box box, std::string expression);
    std::string expression;
    std::string mask;
    // Starts the aggregates again after the band's turn has passed (printed or not): a sum in
    // a group footer so totals each group.
    bool resetAfterPrint = false;
    // The mask the rows' own figures print with: each row adds to the aggregates as that mask
    // prints it, so that the total is the sum of the printed rows (empty: as the row holds it).
    std::string rowMask;

    // The value now, e.g. for a band's before-print test.
    ExprValue value() const;
    std::string text() const override;

  private:
    friend class ReportRun;
    Expression& compiled() const;
    mutable std::optional<Expression> compiled_;
};

// Data of the run itself, after an optional leading text ("Oldal: ").
class SystemData : public TextElement {
  public:
    enum class Kind { PageNumber, DetailNumber, Date, Time, DateTime, ReportTitle };
    SystemData(Band& band, std::string name, Box box, Kind kind);
    Kind kind;
    std::string prefix;
    std::string text() const override;
};

// Lines of text, word-wrapped.
class Memo : public TextElement {
  public:
    Memo(Band& band, std::string name, Box box);
    std::vector<std::string> lines;
    void clear() { lines.clear(); }
    void add(std::string line) { lines.push_back(std::move(line)); }
    // Replaces the lines by a text broken at its line breaks; a break at the end opens no
    // further line, and an empty text leaves no line.
    void setText(std::string_view text);
    std::string text() const override;
};

// A picture, stretched into its box or drawn at its own size from the box's top left corner.
class Image : public Element {
  public:
    Image(Band& band, std::string name, Box box);
    QImage picture;
    bool stretch = true;
    // Loads a JPEG or PNG file; false (and no picture) when it cannot be read.
    bool load(const std::filesystem::path& file);
    void clear() { picture = {}; }

  protected:
    void print(BandOutput& out, int flow) override;
};

// A rule or a frame: a horizontal line across the middle of the box, a vertical one down its
// middle, or a rectangle.
class Shape : public Element {
  public:
    enum class Kind { HorizontalLine, VerticalLine, Rectangle };
    Shape(Band& band, std::string name, Box box, Kind kind);
    Kind kind;
    double penWidth = 1;
    QColor colour = Qt::black;
    QColor fill;  // rectangles; invalid: not filled

  protected:
    void print(BandOutput& out, int flow) override;
};

// A barcode drawn into its box. The data comes from `data`, or from a field of the band's
// rows when `field` is set. Data the symbology cannot encode prints as plain text, so the
// number is not lost.
class Barcode : public Element {
  public:
    enum class Kind { Ean13, Code128 };
    Barcode(Band& band, std::string name, Box box, Kind kind);
    Kind kind;
    std::string data;
    std::string field;
    bool showText = true;

  protected:
    void print(BandOutput& out, int flow) override;
};

}  // namespace zerib::report
