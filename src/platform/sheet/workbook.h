#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sheet/worksheet.h"

// The workbook the program writes and reads back: sheets in order, typed cells addressed by a
// 1-based row and column, column widths, row heights, pictures, merged ranges, alignments and
// an auto-filter. One model for every file format, so a list stored as .xlsx or as .xls holds
// the same content.
namespace zerib::sheet {

enum class Format { Xlsx, Xls };

// The rows and columns a sheet of the format holds.
int maxRows(Format format);
int maxColumns(Format format);
// The format of a workbook file, told by its first bytes (a zip archive or the old format's
// compound document), not by its name. Throws SheetError for a file that is neither.
Format formatOfFile(const std::string& path);
// The format a file name asks for: ".xls" (any case) the old one, everything else .xlsx.
Format formatOfName(const std::string& path);

// Column letters of a 1-based column number ("A" 1, "Z" 26, "AA" 27); empty outside
// 1..16384. The inverse of columnNumber.
std::string columnLetters(int column);

struct Value {
    enum class Kind { Empty, Text, Number, Boolean, Date, Formula, Error };
    Kind kind = Kind::Empty;
    // Number; Boolean 1 or 0; Date as days since 1899-12-30 with the time as the fraction;
    // Formula: its last result as read from a file (a writer computes the formulas it knows,
    // see formula.h, and stores this with any other).
    double number = 0;
    // Text; Formula with its "=" ("=SUM(B2:B3)"); Error's code ("#N/A").
    std::string text;

    bool operator==(const Value&) const = default;
};

Value textValue(std::string text);
Value numberValue(double number);
Value booleanValue(bool value);
Value dateValue(int year, int month, int day, int hour = 0, int minute = 0, double second = 0);
Value formulaValue(std::string formula);

// Whether a number format shows a date or a time: the built-in ones by their number, the
// workbook's own by a day, month, year, hour or second code outside quotes, escapes and
// brackets ("[Red]" is a colour, "[h]" an elapsed time). For the readers.
bool isDateFormat(int id, const std::string& code);

// A date value's calendar parts.
struct DateParts {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    double second = 0;
};
DateParts datePartsOf(double serial);

// What the cell shows: a text as it is, a number in its general form, a date as
// "yyyy.mm.dd" (with " hh:mm:ss" when it has a time of day), a truth value as
// "IGAZ"/"HAMIS", a formula and an error as their text.
std::string shownText(const Value& value);

enum class HorizontalAlignment { General, Left, Center, Right };
enum class VerticalAlignment { Bottom, Center, Top };
struct Alignment {
    HorizontalAlignment horizontal = HorizontalAlignment::General;
    VerticalAlignment vertical = VerticalAlignment::Bottom;
    bool operator==(const Alignment&) const = default;
};

// Rows and columns from the first to the last, both included, 1-based.
struct Range {
    int firstRow = 1, firstColumn = 1, lastRow = 1, lastColumn = 1;
    bool operator==(const Range&) const = default;
};

// A JPEG picture whose top left corner lies xOffset/yOffset pixels into the cell, drawn
// width x height pixels (0: the picture's own size).
struct Picture {
    std::string path;
    int row = 1, column = 1;
    double xOffset = 0, yOffset = 0;
    double width = 0, height = 0;
};

class Sheet {
  public:
    explicit Sheet(std::string name) : name_(std::move(name)) {}

    // The name the sheet got: the asked name as the format allows it.
    const std::string& name() const { return name_; }

    // Throws SheetError for a row or column below 1.
    void set(int row, int column, Value value);
    // The values into the row from firstColumn on, one column each.
    void setRow(int row, std::vector<Value> values, int firstColumn = 1);
    // The cell's value; an empty value where nothing was set.
    const Value& at(int row, int column) const;
    // The last row and column holding a value; 0 for an empty sheet.
    int lastRow() const;
    int lastColumn() const;
    // The texts of row 1 up to its last value.
    std::vector<std::string> headings() const;
    // Moves every cell, width, alignment and picture at or right of the column one to the right.
    void insertColumn(int column);

    // Width in characters of the default font; 0 leaves the default.
    void setColumnWidth(int column, double characters);
    double columnWidth(int column) const;
    // Height in points; 0 leaves the default.
    void setRowHeight(int row, double points);
    double rowHeight(int row) const;
    // The column as wide as the longest text its cells show (every letter one character, the
    // Hungarian ones too), never narrower than it is.
    void fitColumn(int column);

    void setAlignment(const Range& range, Alignment alignment);
    Alignment alignment(int row, int column) const;
    void merge(const Range& range);
    const std::vector<Range>& merges() const { return merges_; }
    void setAutoFilter(const Range& range) { autoFilter_ = range; }
    const Range* autoFilter() const { return autoFilter_.firstRow > 0 ? &autoFilter_ : nullptr; }

    // Throws SheetError when the file is no readable JPEG.
    void addPicture(Picture picture);
    // The picture stretched over the cell's rectangle (its column width and row height).
    void addPictureInCell(const std::string& path, int row, int column);
    const std::vector<Picture>& pictures() const { return pictures_; }

    // Rows in order, each with its columns in order, for the writers.
    const std::map<int, std::map<int, Value>>& rows() const { return rows_; }
    const std::map<int, double>& columnWidths() const { return columnWidths_; }
    const std::map<int, double>& rowHeights() const { return rowHeights_; }

  private:
    friend class Workbook;
    std::string name_;
    std::map<int, std::map<int, Value>> rows_;
    std::map<int, double> columnWidths_;
    std::map<int, double> rowHeights_;
    std::map<std::pair<int, int>, Alignment> alignments_;
    std::vector<Range> merges_;
    Range autoFilter_{0, 0, 0, 0};
    std::vector<Picture> pictures_;
};

class Workbook {
  public:
    // A new sheet after the last one. Its name is the asked one where the format allows it:
    // at most 31 characters, none of [ ] : * ? / \ (each becomes "_"), and unique in the
    // workbook regardless of case (a repeated name gets " (2)", " (3)", ...). Read the name
    // back from the sheet.
    Sheet& addSheet(std::string_view name);
    std::deque<Sheet>& sheets() { return sheets_; }
    const std::deque<Sheet>& sheets() const { return sheets_; }
    // The sheet of the name, or nullptr.
    Sheet* sheet(std::string_view name);

    // Writes the workbook under a temporary name in the target folder and renames it when it
    // is complete, so a failed save leaves no half file and keeps the file it would replace.
    // Throws SheetError.
    void save(const std::string& path, Format format) const;
    // Every sheet of an .xlsx or .xls workbook (told apart by the first bytes) with its name,
    // its cells and their types; the column widths and row heights of an .xlsx (the old
    // format's reader does not give them). Throws SheetError.
    static Workbook open(const std::string& path);

  private:
    std::deque<Sheet> sheets_;
};

// Opening a finished workbook for the user, in the desktop's spreadsheet program. The program
// installs the desktop's opener at start-up; tests install a recorder. Without one it throws
// SheetError.
using WorkbookOpener = std::function<void(const std::string& path)>;
// Installs the opener and returns the one it replaces.
WorkbookOpener installWorkbookOpener(WorkbookOpener opener);
void OpenInExcel(const std::string& FileName);

// Pixel sizes as a spreadsheet program lays out its default font (Calibri 11).
double columnWidthPixels(double characters);  // 0: the default width
double rowHeightPixels(double points);        // 0: the default height

}  // namespace zerib::sheet
