#include "platform/sheet/xlswrite.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/sheet/formula.h"
#include "platform/sheet/picture.h"
#include "platform/sheet/workbook.h"
#include "platform/sheet/xlsxwrite.h"
#include "platform/text/wholefile.h"

// The old format is two layers. Outside, a compound document: a small file system of 512-byte
// sectors chained through an allocation table, with a directory naming its streams. Inside, the
// "Workbook" stream: a sequence of records (a 2-byte type, a 2-byte length, at most 8 224 bytes
// of data), first the workbook's globals (fonts, number formats, cell styles, the sheets' names
// and positions, the table of every text the cells hold), then one block of records per sheet.
namespace zerib::sheet {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxRecordData = 8224;
constexpr int kMaxTextUnits = 32767;

// Record types.
constexpr std::uint16_t kBof = 0x0809, kEof = 0x000A, kCodepage = 0x0042, kWindow1 = 0x003D,
                        kDateMode = 0x0022, kFont = 0x0031, kFormat = 0x041E, kXf = 0x00E0,
                        kStyle = 0x0293, kBoundSheet = 0x0085, kSst = 0x00FC, kContinue = 0x003C,
                        kDimensions = 0x0200, kColInfo = 0x007D, kRow = 0x0208, kLabelSst = 0x00FD,
                        kNumber = 0x0203, kBoolErr = 0x0205, kBlank = 0x0201, kMergedCells = 0x00E5,
                        kWindow2 = 0x023E, kDrawingGroup = 0x00EB, kDefColWidth = 0x0055,
                        kExtSst = 0x00FF, kDrawing = 0x00EC, kObj = 0x005D,
                        kFormula = 0x0006;

// Little-endian bytes appended to a buffer.
struct Bytes {
    std::string data;

    void u8(unsigned v) { data.push_back(static_cast<char>(v & 0xFF)); }
    void u16(unsigned v) {
        u8(v);
        u8(v >> 8);
    }
    void u32(std::uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void f64(double v) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        u32(static_cast<std::uint32_t>(bits));
        u32(static_cast<std::uint32_t>(bits >> 32));
    }
    // A record's header; its data follows.
    void header(std::uint16_t type, std::size_t length) {
        u16(type);
        u16(static_cast<unsigned>(length));
    }
    void record(std::uint16_t type, const Bytes& body) {
        header(type, body.data.size());
        data += body.data;
    }
    // A drawing record's header: version and instance, type, the length of what follows.
    void art(unsigned version, unsigned instance, unsigned type, std::size_t length) {
        u16(version | instance << 4);
        u16(type);
        u32(static_cast<std::uint32_t>(length));
    }
    // UTF-16 code units, one byte each when the text allows it (every unit below 256).
    void characters(const std::u16string& text, bool wide) {
        for (char16_t c : text) wide ? u16(c) : u8(c);
    }
};

std::u16string utf16Of(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i++]);
        char32_t code = 0xFFFD;
        int following = 0;
        if (lead < 0x80) {
            code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            code = lead & 0x1F;
            following = 1;
        } else if ((lead & 0xF0) == 0xE0) {
            code = lead & 0x0F;
            following = 2;
        } else if ((lead & 0xF8) == 0xF0) {
            code = lead & 0x07;
            following = 3;
        }
        for (int k = 0; k < following; ++k) {
            if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
                code = 0xFFFD;
                break;
            }
            code = (code << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
        }
        if (code >= 0x10000) {
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
    }
    return out;
}

bool needsWide(const std::u16string& text) {
    return std::any_of(text.begin(), text.end(), [](char16_t c) { return c > 0xFF; });
}

// The number shown by a cell style: as it is, a date, a date with its time of day.
enum class Shown { General, Date, DateTime };
constexpr std::uint16_t kDateFormat = 164, kDateTimeFormat = 165;

// The 15 style records every workbook starts with, then the plain cell style.
constexpr int kDefaultXf = 15;

class XlsWriter {
  public:
    explicit XlsWriter(std::string target) : target_(std::move(target)) {}

    std::string workbookStream(const Workbook& book) {
        std::vector<std::string> sheets;
        for (const Sheet& sheet : book.sheets()) sheets.push_back(sheetStream(sheet));
        Bytes globals;
        std::vector<std::size_t> offsetAt;
        writeGlobals(globals, book, offsetAt);
        // Each sheet entry holds the position of the sheet's first record in the stream.
        std::size_t position = globals.data.size();
        for (std::size_t i = 0; i < sheets.size(); ++i) {
            for (int b = 0; b < 4; ++b)
                globals.data[offsetAt[i] + b] = static_cast<char>((position >> (8 * b)) & 0xFF);
            position += sheets[i].size();
        }
        std::string stream = std::move(globals.data);
        stream.reserve(position);
        for (const std::string& s : sheets) stream += s;
        return stream;
    }

    [[noreturn]] void fail(const std::string& reason) const {
        throw SheetError("A munkafüzet nem menthető: " + target_ + " (" + reason + ")");
    }

  private:
    [[noreturn]] void failAt(const std::string& reason, const Sheet& sheet, int row,
                             int column) const {
        fail(reason + ", " + sheet.name() + "!" + columnLetters(column) + std::to_string(row));
    }

    void checkPlace(const Sheet& sheet, int row, int column) const {
        if (row > maxRows(Format::Xls) || column > maxColumns(Format::Xls))
            failAt("a régi formátum munkalapján legfeljebb 65 536 sor és 256 oszlop lehet", sheet,
                   row, column);
    }

    int xf(Shown shown, Alignment alignment) {
        if (shown == Shown::General && alignment == Alignment{}) return kDefaultXf;
        const auto key = std::tuple(static_cast<int>(shown), static_cast<int>(alignment.horizontal),
                                    static_cast<int>(alignment.vertical));
        const auto [it, added] =
            xfs_.emplace(key, kDefaultXf + 1 + static_cast<int>(xfOrder_.size()));
        if (added) xfOrder_.push_back(key);
        return it->second;
    }

    std::uint32_t sstIndex(const std::string& text) {
        ++sstTotal_;
        const auto [it, added] = sst_.emplace(text, static_cast<std::uint32_t>(sstOrder_.size()));
        if (added) sstOrder_.push_back(&it->first);
        return it->second;
    }

    // A sheet's cells by row and column, in order.
    using Cells = std::map<int, std::map<int, const Value*>>;

    // The sheet's records in the order the format lays them down: column widths, the used
    // range, row heights, cells, pictures, the window, merged ranges.
    std::string sheetStream(const Sheet& sheet) {
        for (const auto& [column, width] : sheet.columnWidths()) checkPlace(sheet, 1, column);
        for (const auto& [row, height] : sheet.rowHeights()) checkPlace(sheet, row, 1);
        for (const Range& r : sheet.merges()) checkPlace(sheet, r.lastRow, r.lastColumn);

        // The cells of a merged range with no value of their own are written empty, so the
        // range shows its first cell's alignment throughout.
        static const Value empty;
        Cells cells;
        for (const auto& [row, values] : sheet.rows()) {
            auto& line = cells[row];
            for (const auto& [column, value] : values) {
                checkPlace(sheet, row, column);
                line.emplace_hint(line.end(), column, &value);
            }
        }
        for (const Range& r : sheet.merges())
            for (int row = r.firstRow; row <= r.lastRow; ++row)
                for (int column = r.firstColumn; column <= r.lastColumn; ++column)
                    cells[row].emplace(column, &empty);

        Bytes out;
        out.header(kBof, 16);
        out.u16(0x0600);
        out.u16(0x0010);  // a worksheet
        out.u16(0x0DBB);
        out.u16(0x07CC);
        out.u32(0);
        out.u32(0x0006);

        out.header(kDefColWidth, 2);
        out.u16(8);  // characters of the default font, without the padding

        for (const auto& [column, width] : sheet.columnWidths()) {
            // The width with the cell's padding, in 1/256 of the default font's digit.
            const double units = columnWidthPixels(width) * 256.0 / 7.0;
            out.header(kColInfo, 12);
            out.u16(column - 1);
            out.u16(column - 1);
            out.u16(static_cast<unsigned>(std::min(units, 65535.0)));
            out.u16(kDefaultXf);
            out.u16(0);
            out.u16(0);
        }
        dimensions(out, cells);

        for (const auto& [row, height] : sheet.rowHeights()) {
            const auto line = cells.find(row);
            out.header(kRow, 16);
            out.u16(row - 1);
            out.u16(line == cells.end() ? 0 : line->second.begin()->first - 1);
            out.u16(line == cells.end() ? 0 : line->second.rbegin()->first);
            out.u16(static_cast<unsigned>(std::clamp(height * 20.0 + 0.5, 1.0, 8192.0)));
            out.u16(0);
            out.u16(0);
            out.u16(0x0140);  // the height is the row's own, not the default one
            out.u16(kDefaultXf);
        }

        SheetCalculator calculator(sheet);
        for (const auto& [row, line] : cells)
            for (const auto& [column, value] : line)
                writeCell(out, sheet, calculator, row, column, *value);

        if (!sheet.pictures().empty()) writeDrawing(out, sheet);

        window(out, sheetCount_++ == 0);
        mergedCells(out, sheet.merges());
        out.header(kEof, 0);
        return std::move(out.data);
    }

    // The rows and columns holding cells: the first, and one past the last, 0-based.
    static void dimensions(Bytes& out, const Cells& cells) {
        int firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0;
        if (!cells.empty()) {
            firstRow = cells.begin()->first;
            lastRow = cells.rbegin()->first;
            firstColumn = maxColumns(Format::Xls);
            for (const auto& [row, line] : cells) {
                firstColumn = std::min(firstColumn, line.begin()->first);
                lastColumn = std::max(lastColumn, line.rbegin()->first);
            }
        }
        out.header(kDimensions, 14);
        out.u32(cells.empty() ? 0 : firstRow - 1);
        out.u32(lastRow);  // one past the last, 0-based
        out.u16(cells.empty() ? 0 : firstColumn - 1);
        out.u16(lastColumn);
        out.u16(0);
    }

    static void window(Bytes& out, bool first) {
        out.header(kWindow2, 18);
        // Grid lines, headers, zeros shown; the first sheet is the selected one.
        out.u16(first ? 0x06B6 : 0x00B6);
        out.u16(0);
        out.u16(0);
        out.u16(0x40);
        out.u16(0);
        out.u16(0);
        out.u16(0);
        out.u16(0);
        out.u16(0);
    }

    static void mergedCells(Bytes& out, const std::vector<Range>& merges) {
        for (std::size_t first = 0; first < merges.size(); first += 1026) {
            const std::size_t count = std::min<std::size_t>(1026, merges.size() - first);
            out.header(kMergedCells, 2 + 8 * count);
            out.u16(static_cast<unsigned>(count));
            for (std::size_t i = first; i < first + count; ++i) {
                out.u16(merges[i].firstRow - 1);
                out.u16(merges[i].lastRow - 1);
                out.u16(merges[i].firstColumn - 1);
                out.u16(merges[i].lastColumn - 1);
            }
        }
    }

    void writeCell(Bytes& out, const Sheet& sheet, SheetCalculator& calculator, int row,
                   int column, const Value& v) {
        const Alignment alignment = sheet.alignment(row, column);
        const unsigned r = row - 1, c = column - 1;
        const auto text = [&](const std::string& s) {
            if (s.empty()) return blank(out, r, c, xf(Shown::General, alignment));
            if (s.size() > kMaxTextUnits && utf16Of(s).size() > kMaxTextUnits)
                failAt("egy szöveg hosszabb 32 767 karakternél", sheet, row, column);
            out.header(kLabelSst, 10);
            out.u16(r);
            out.u16(c);
            out.u16(xf(Shown::General, alignment));
            out.u32(sstIndex(s));
        };
        switch (v.kind) {
            case Value::Kind::Empty:
                blank(out, r, c, xf(Shown::General, alignment));
                break;
            case Value::Kind::Text:
            // An error value is what a formula gives, written as its text.
            case Value::Kind::Error:
                text(v.text);
                break;
            case Value::Kind::Formula: {
                const double result = numberOf(calculator, sheet, row, column);
                const std::optional<std::string> tokens = compiledFormula(v.text);
                if (!tokens) {
                    // A formula of a kind the format's compiled form is not made for here: its
                    // result alone.
                    number(out, r, c, xf(Shown::General, alignment), result);
                    break;
                }
                out.header(kFormula, 22 + tokens->size());
                out.u16(r);
                out.u16(c);
                out.u16(xf(Shown::General, alignment));
                out.f64(result);
                out.u16(0);  // no options: the stored result stands until the user changes a cell
                out.u32(0);
                out.u16(static_cast<unsigned>(tokens->size()));
                out.data += *tokens;
                break;
            }
            case Value::Kind::Number:
            case Value::Kind::Date: {
                Shown shown = Shown::General;
                if (v.kind == Value::Kind::Date)
                    shown = v.number != static_cast<long>(v.number) ? Shown::DateTime : Shown::Date;
                number(out, r, c, xf(shown, alignment), numberOf(calculator, sheet, row, column));
                break;
            }
            case Value::Kind::Boolean:
                out.header(kBoolErr, 8);
                out.u16(r);
                out.u16(c);
                out.u16(xf(Shown::General, alignment));
                out.u8(v.number != 0 ? 1 : 0);
                out.u8(0);
                break;
        }
    }

    double numberOf(SheetCalculator& calculator, const Sheet& sheet, int row, int column) const {
        try {
            return calculator.number(row, column);
        } catch (const SheetError& e) {
            failAt(e.what(), sheet, row, column);
        }
    }

    static void number(Bytes& out, unsigned row, unsigned column, int xf, double value) {
        out.header(kNumber, 14);
        out.u16(row);
        out.u16(column);
        out.u16(xf);
        out.f64(value);
    }

    static void blank(Bytes& out, unsigned row, unsigned column, int xf) {
        out.header(kBlank, 6);
        out.u16(row);
        out.u16(column);
        out.u16(xf);
    }

    static void font(Bytes& out) {
        Bytes f;
        f.u16(220);  // 11 points, in twentieths
        f.u16(0);
        f.u16(0x7FFF);
        f.u16(400);  // normal weight
        f.u16(0);
        f.u8(0);
        f.u8(2);  // a sans-serif family
        f.u8(0);
        f.u8(0);
        const std::u16string name = u"Calibri";
        f.u8(static_cast<unsigned>(name.size()));
        f.u8(0);
        f.characters(name, false);
        out.record(kFont, f);
    }

    static void format(Bytes& out, std::uint16_t index, const std::u16string& code) {
        Bytes f;
        f.u16(index);
        f.u16(static_cast<unsigned>(code.size()));
        f.u8(0);
        f.characters(code, false);
        out.record(kFormat, f);
    }

    static void xfRecord(Bytes& out, bool style, std::uint16_t numberFormat, Alignment alignment,
                         unsigned used) {
        unsigned horizontal = 0;
        switch (alignment.horizontal) {
            case HorizontalAlignment::General:
                break;
            case HorizontalAlignment::Left:
                horizontal = 1;
                break;
            case HorizontalAlignment::Center:
                horizontal = 2;
                break;
            case HorizontalAlignment::Right:
                horizontal = 3;
                break;
        }
        const unsigned vertical = alignment.vertical == VerticalAlignment::Top      ? 0
                                  : alignment.vertical == VerticalAlignment::Center ? 1
                                                                                    : 2;
        out.header(kXf, 20);
        out.u16(0);  // the font
        out.u16(numberFormat);
        out.u16(style ? 0xFFF5 : 0x0001);  // locked; a style record has no parent
        out.u8(horizontal | (vertical << 4));
        out.u8(0);
        out.u8(0);
        out.u8(used);
        out.u32(0);  // no borders
        out.u32(0);
        out.u16(0x20C0);  // the window's colours for the pattern
    }

    void writeGlobals(Bytes& out, const Workbook& book, std::vector<std::size_t>& offsetAt) {
        out.header(kBof, 16);
        out.u16(0x0600);
        out.u16(0x0005);  // the workbook globals
        out.u16(0x0DBB);
        out.u16(0x07CC);
        out.u32(0);
        out.u32(0x0006);

        out.header(kCodepage, 2);
        out.u16(1200);  // texts in UTF-16

        out.header(kWindow1, 18);
        out.u16(0);
        out.u16(0);
        out.u16(0x3A5C);
        out.u16(0x23BE);
        out.u16(0x0038);
        out.u16(0);  // the first sheet is the active one
        out.u16(0);
        out.u16(1);
        out.u16(0x0258);

        out.header(kDateMode, 2);
        out.u16(0);  // days from 1900, the serial numbers of the workbook model

        // Font number 4 is never used; five records make the fonts 0 to 3 and 5.
        for (int i = 0; i < 5; ++i) font(out);

        format(out, kDateFormat, u"yyyy.mm.dd");
        format(out, kDateTimeFormat, u"yyyy.mm.dd hh:mm:ss");

        xfRecord(out, true, 0, {}, 0x00);
        for (int i = 1; i < kDefaultXf; ++i) xfRecord(out, true, 0, {}, 0xF4);
        xfRecord(out, false, 0, {}, 0x00);
        for (const auto& [shown, horizontal, vertical] : xfOrder_) {
            const std::uint16_t numberFormat = shown == static_cast<int>(Shown::Date) ? kDateFormat
                                               : shown == static_cast<int>(Shown::DateTime)
                                                   ? kDateTimeFormat
                                                   : 0;
            const Alignment alignment{static_cast<HorizontalAlignment>(horizontal),
                                      static_cast<VerticalAlignment>(vertical)};
            // Marks what the cell style sets apart from the plain style.
            const unsigned used =
                (numberFormat ? 0x04 : 0x00) | (alignment == Alignment{} ? 0x00 : 0x10);
            xfRecord(out, false, numberFormat, alignment, used);
        }

        out.header(kStyle, 4);
        out.u16(0x8000);  // the built-in "Normal" style on the first style record
        out.u8(0);
        out.u8(0xFF);

        for (const Sheet& sheet : book.sheets()) {
            const std::u16string name = utf16Of(sheet.name());
            const bool wide = needsWide(name);
            out.header(kBoundSheet, 8 + name.size() * (wide ? 2 : 1));
            offsetAt.push_back(out.data.size());
            out.u32(0);  // the sheet's position, known when the globals are complete
            out.u8(0);   // visible
            out.u8(0);   // a worksheet
            out.u8(static_cast<unsigned>(name.size()));
            out.u8(wide ? 1 : 0);
            out.characters(name, wide);
        }

        writeDrawingGroup(out);
        writeSst(out);
        out.header(kEof, 0);
    }

    // --- Pictures ---
    //
    // The pictures' files sit once in the workbook's picture store, in the drawing group of the
    // globals; each sheet with pictures has a drawing of its own: a group shape and one picture
    // shape per picture, each with its anchor to the cells and an object record after it.

    static double columnPixels(const Sheet& sheet, int column) {
        return columnWidthPixels(sheet.columnWidth(column));
    }
    static double rowPixels(const Sheet& sheet, int row) {
        return rowHeightPixels(sheet.rowHeight(row));
    }

    // A point of the sheet as a cell and the offset into it: 0-based, the offset across in
    // 1/1024 of the column's width, down in 1/256 of the row's height. The point on the
    // border of two cells lies in the second, at its start.
    struct Corner {
        int column = 0, dx = 0, row = 0, dy = 0;
    };
    static Corner corner(const Sheet& sheet, int column, int row, double x, double y) {
        while (column < maxColumns(Format::Xls) && x >= columnPixels(sheet, column)) {
            x -= columnPixels(sheet, column);
            ++column;
        }
        while (row < maxRows(Format::Xls) && y >= rowPixels(sheet, row)) {
            y -= rowPixels(sheet, row);
            ++row;
        }
        const auto part = [](double offset, double size, int whole) {
            return std::clamp(static_cast<int>(offset / size * whole + 0.5), 0, whole - 1);
        };
        return {column - 1, part(x, columnPixels(sheet, column), 1024), row - 1,
                part(y, rowPixels(sheet, row), 256)};
    }

    // The picture's index in the store, from 1; a file met again is stored once.
    std::uint32_t blip(const Picture& picture) {
        readJpegInfo(picture.path);
        std::ifstream file(picture.path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (!file && !file.eof()) fail("a kép nem olvasható: " + picture.path);
        const auto [it, added] =
            blipIndex_.emplace(std::move(bytes), static_cast<std::uint32_t>(blips_.size()));
        if (added) blips_.push_back({&it->first, 0});
        ++blips_[it->second].references;
        return it->second + 1;
    }

    void writeDrawing(Bytes& out, const Sheet& sheet) {
        const auto& pictures = sheet.pictures();
        if (pictures.size() > 1023)
            fail("egy munkalapon legfeljebb 1023 kép lehet: " + sheet.name());
        const std::uint32_t drawing = static_cast<std::uint32_t>(drawingShapes_.size()) + 1;
        const std::uint32_t group = drawing * 1024;
        drawingShapes_.push_back(static_cast<std::uint32_t>(pictures.size()) + 1);

        std::vector<std::string> shapes;
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            const Picture& p = pictures[i];
            checkPlace(sheet, p.row, p.column);
            const JpegInfo info = readJpegInfo(p.path);
            // Drawn at its pixels scaled to 96 dots per inch unless a size is asked.
            const double width = p.width > 0 ? p.width : info.width * 96.0 / info.xDpi;
            const double height = p.height > 0 ? p.height : info.height * 96.0 / info.yDpi;
            const Corner from = corner(sheet, p.column, p.row, p.xOffset, p.yOffset);
            const Corner to =
                corner(sheet, from.column + 1, from.row + 1,
                       from.dx / 1024.0 * columnPixels(sheet, from.column + 1) + width,
                       from.dy / 256.0 * rowPixels(sheet, from.row + 1) + height);
            Bytes body;
            body.art(2, 75, 0xF00A, 8);  // a picture frame
            body.u32(group + 1 + static_cast<std::uint32_t>(i));
            body.u32(0x0A00);  // has an anchor and a shape type
            body.art(3, 1, 0xF00B, 6);
            body.u16(0x4104);  // the picture, by its index in the store
            body.u32(blip(p));
            body.art(0, 0, 0xF010, 18);
            body.u16(0x0002);  // moves with the cells, keeps its size
            for (const Corner& c : {from, to}) {
                body.u16(c.column);
                body.u16(c.dx);
                body.u16(c.row);
                body.u16(c.dy);
            }
            body.art(0, 0, 0xF011, 0);
            Bytes shape;
            shape.art(0xF, 0, 0xF004, body.data.size());
            shape.data += body.data;
            shapes.push_back(std::move(shape.data));
        }

        Bytes groupShape;
        groupShape.art(0xF, 0, 0xF004, 40);
        groupShape.art(1, 0, 0xF009, 16);
        groupShape.data.append(16, '\0');
        groupShape.art(2, 0, 0xF00A, 8);
        groupShape.u32(group);
        groupShape.u32(0x0005);  // the group holding every shape of the sheet
        std::size_t groupLength = groupShape.data.size();
        for (const std::string& shape : shapes) groupLength += shape.size();

        // The containers' lengths take in the shapes of the records that follow.
        Bytes first;
        first.art(0xF, 0, 0xF002, 16 + 8 + groupLength);
        first.art(0, drawing, 0xF008, 8);
        first.u32(static_cast<std::uint32_t>(pictures.size()) + 1);
        first.u32(group + static_cast<std::uint32_t>(pictures.size()));
        first.art(0xF, 0, 0xF003, groupLength);
        first.data += groupShape.data;
        for (std::size_t i = 0; i < shapes.size(); ++i) {
            if (i == 0) {
                first.data += shapes[0];
                out.record(kDrawing, first);
            } else {
                out.header(kDrawing, shapes[i].size());
                out.data += shapes[i];
            }
            out.header(kObj, 38);
            out.u16(0x0015);  // common object data
            out.u16(0x0012);
            out.u16(0x0008);  // a picture
            out.u16(static_cast<unsigned>(i + 1));
            out.u16(0x6011);  // locked, printed
            out.data.append(12, '\0');
            out.u16(0x0007);  // clipboard format: neither metafile nor bitmap
            out.u16(2);
            out.u16(0xFFFF);
            out.u16(0x0008);  // picture options
            out.u16(2);
            out.u16(0x0001);
            out.u16(0);  // end
            out.u16(0);
        }
    }

    // A 16-byte identifier of a picture's bytes.
    static std::string identifier(const std::string& bytes) {
        std::uint64_t a = 0xcbf29ce484222325ULL, b = 0x84222325cbf29ce4ULL;
        for (unsigned char c : bytes) {
            a = (a ^ c) * 0x100000001b3ULL;
            b = (b ^ c) * 0x100000001b3ULL + 1;
        }
        Bytes out;
        out.u32(static_cast<std::uint32_t>(a));
        out.u32(static_cast<std::uint32_t>(a >> 32));
        out.u32(static_cast<std::uint32_t>(b));
        out.u32(static_cast<std::uint32_t>(b >> 32));
        return std::move(out.data);
    }

    void writeDrawingGroup(Bytes& out) {
        if (blips_.empty()) return;
        Bytes store;
        for (const Blip& b : blips_) {
            const std::string id = identifier(*b.bytes);
            const std::size_t blipLength = 8 + 17 + b.bytes->size();
            store.art(2, 5, 0xF007, 36 + blipLength);  // a JPEG picture
            store.u8(5);
            store.u8(5);
            store.data += id;
            store.u16(0xFF);
            store.u32(static_cast<std::uint32_t>(blipLength));
            store.u32(b.references);
            store.u32(0);
            store.u32(0);
            store.art(0, 0x46A, 0xF01D, 17 + b.bytes->size());
            store.data += id;
            store.u8(0xFF);
            store.data += *b.bytes;
        }
        std::uint32_t shapes = 0, maxShape = 0;
        for (std::size_t d = 0; d < drawingShapes_.size(); ++d) {
            shapes += drawingShapes_[d];
            maxShape = static_cast<std::uint32_t>(d + 1) * 1024 + drawingShapes_[d];
        }
        Bytes body;
        body.art(0, 0, 0xF006, 16 + 8 * drawingShapes_.size());
        body.u32(maxShape);
        body.u32(static_cast<std::uint32_t>(drawingShapes_.size()) + 1);
        body.u32(shapes);
        body.u32(static_cast<std::uint32_t>(drawingShapes_.size()));
        for (std::size_t d = 0; d < drawingShapes_.size(); ++d) {
            body.u32(static_cast<std::uint32_t>(d + 1));
            body.u32(drawingShapes_[d] + 1);
        }
        body.art(0xF, static_cast<unsigned>(blips_.size()), 0xF001, store.data.size());
        body.data += store.data;
        body.art(3, 3, 0xF00B, 18);  // the shapes' default fill and line
        body.u16(0x00BF);
        body.u32(0x00080008);
        body.u16(0x0181);
        body.u32(0x08000041);
        body.u16(0x01C0);
        body.u32(0x08000040);
        Bytes group;
        group.art(0xF, 0, 0xF000, body.data.size());
        group.data += body.data;
        // Longer than a record: continued in further records.
        for (std::size_t at = 0; at < group.data.size(); at += kMaxRecordData) {
            const std::size_t length = std::min(kMaxRecordData, group.data.size() - at);
            out.header(at == 0 ? kDrawingGroup : kContinue, length);
            out.data.append(group.data, at, length);
        }
    }

    // The shared texts, continued in further records past a record's size. A text's length
    // and flags stay in one record; a text split between records starts its continuation with
    // its flags again, and a two-byte character is never split.
    void writeSst(Bytes& out) {
        Bytes current;
        std::uint16_t type = kSst;
        current.u32(sstTotal_);
        current.u32(static_cast<std::uint32_t>(sstOrder_.size()));
        const auto flush = [&] {
            out.record(type, current);
            current.data.clear();
            type = kContinue;
        };
        // Where every bucket's first text starts, for a reader seeking a text by its index:
        // its position in the stream and in its record, the record's header counted.
        const std::size_t perBucket = std::max<std::size_t>(8, sstOrder_.size() / 128 + 1);
        Bytes buckets;
        for (std::size_t n = 0; n < sstOrder_.size(); ++n) {
            const std::u16string units = utf16Of(*sstOrder_[n]);
            const bool wide = needsWide(units);
            const std::size_t unit = wide ? 2 : 1;
            if (current.data.size() + 3 + unit > kMaxRecordData) flush();
            if (n % perBucket == 0) {
                buckets.u32(static_cast<std::uint32_t>(out.data.size() + 4 + current.data.size()));
                buckets.u16(static_cast<unsigned>(4 + current.data.size()));
                buckets.u16(0);
            }
            current.u16(static_cast<unsigned>(units.size()));
            current.u8(wide ? 1 : 0);
            for (std::size_t i = 0; i < units.size();) {
                std::size_t room = (kMaxRecordData - current.data.size()) / unit;
                if (room == 0) {
                    flush();
                    current.u8(wide ? 1 : 0);
                    room = (kMaxRecordData - 1) / unit;
                }
                const std::size_t count = std::min(room, units.size() - i);
                for (std::size_t k = i; k < i + count; ++k)
                    wide ? current.u16(units[k]) : current.u8(units[k]);
                i += count;
            }
        }
        flush();
        out.header(kExtSst, 2 + buckets.data.size());
        out.u16(static_cast<unsigned>(perBucket));
        out.data += buckets.data;
    }

    std::string target_;
    int sheetCount_ = 0;
    std::map<std::tuple<int, int, int>, int> xfs_;
    std::vector<std::tuple<int, int, int>> xfOrder_;
    std::unordered_map<std::string, std::uint32_t> sst_;
    std::vector<const std::string*> sstOrder_;
    std::uint32_t sstTotal_ = 0;
    struct Blip {
        const std::string* bytes;
        std::uint32_t references;
    };
    std::map<std::string, std::uint32_t> blipIndex_;
    std::vector<Blip> blips_;
    std::vector<std::uint32_t> drawingShapes_;  // shapes of each sheet's drawing, its group too
};

// The compound document around one stream named "Workbook". Sectors of 512 bytes: the stream
// first, then the directory, the allocation table and, past 109 sectors of the table, the
// sectors listing the table's further sectors. A stream shorter than 4 096 bytes would belong
// to the small-stream area; it is padded to that size instead.
std::string compoundDocument(std::string stream) {
    constexpr std::uint32_t kFree = 0xFFFFFFFF, kEndOfChain = 0xFFFFFFFE, kFatSector = 0xFFFFFFFD,
                            kDifatSector = 0xFFFFFFFC, kNoStream = 0xFFFFFFFF;
    constexpr std::size_t kSector = 512;
    if (stream.size() < 4096) stream.resize(4096, '\0');
    const std::size_t streamSize = stream.size();
    const auto streamSectors = static_cast<std::uint32_t>((streamSize + kSector - 1) / kSector);
    const std::uint32_t directorySector = streamSectors;
    std::uint32_t fatSectors = 0, difatSectors = 0;
    for (;;) {
        const std::uint32_t total = streamSectors + 1 + fatSectors + difatSectors;
        const std::uint32_t fat = (total + 127) / 128;
        const std::uint32_t difat = fat > 109 ? (fat - 109 + 126) / 127 : 0;
        if (fat == fatSectors && difat == difatSectors) break;
        fatSectors = fat;
        difatSectors = difat;
    }
    const std::uint32_t firstFat = directorySector + 1;
    const std::uint32_t firstDifat = firstFat + fatSectors;

    std::vector<std::uint32_t> fat(static_cast<std::size_t>(fatSectors) * 128, kFree);
    for (std::uint32_t i = 0; i < streamSectors; ++i)
        fat[i] = i + 1 < streamSectors ? i + 1 : kEndOfChain;
    fat[directorySector] = kEndOfChain;
    for (std::uint32_t i = 0; i < fatSectors; ++i) fat[firstFat + i] = kFatSector;
    for (std::uint32_t i = 0; i < difatSectors; ++i) fat[firstDifat + i] = kDifatSector;

    Bytes out;
    out.data.reserve((static_cast<std::size_t>(firstDifat) + difatSectors + 1) * kSector);
    for (unsigned b : {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1}) out.u8(b);
    out.data.append(16, '\0');
    out.u16(0x003E);
    out.u16(0x0003);  // 512-byte sectors
    out.u16(0xFFFE);
    out.u16(9);
    out.u16(6);
    out.data.append(6, '\0');
    out.u32(0);
    out.u32(fatSectors);
    out.u32(directorySector);
    out.u32(0);
    out.u32(4096);
    out.u32(kEndOfChain);  // no small streams
    out.u32(0);
    out.u32(difatSectors ? firstDifat : kEndOfChain);
    out.u32(difatSectors);
    for (std::uint32_t i = 0; i < 109; ++i) out.u32(i < fatSectors ? firstFat + i : kFree);

    out.data += stream;
    out.data.resize(out.data.size() + (kSector - streamSize % kSector) % kSector, '\0');

    const auto entry = [&](std::u16string_view name, unsigned type, std::uint32_t child,
                           std::uint32_t start, std::uint32_t size) {
        const std::size_t at = out.data.size();
        for (char16_t c : name) out.u16(c);
        out.data.resize(at + 64, '\0');
        out.u16(name.empty() ? 0 : static_cast<unsigned>(name.size() + 1) * 2);
        out.u8(type);
        out.u8(name.empty() ? 0 : 1);  // black in the directory's tree
        out.u32(kNoStream);
        out.u32(kNoStream);
        out.u32(child);
        out.data.append(16 + 4 + 8 + 8, '\0');
        out.u32(start);
        out.u32(size);
        out.u32(0);
    };
    entry(u"Root Entry", 5, 1, kEndOfChain, 0);
    entry(u"Workbook", 2, kNoStream, 0, static_cast<std::uint32_t>(streamSize));
    entry(u"", 0, kNoStream, 0, 0);
    entry(u"", 0, kNoStream, 0, 0);

    for (std::uint32_t v : fat) out.u32(v);
    const std::size_t listed = std::min<std::size_t>(fatSectors, 109);
    for (std::uint32_t d = 0; d < difatSectors; ++d) {
        for (std::size_t i = 0; i < 127; ++i) {
            const std::size_t n = listed + d * 127 + i;
            out.u32(n < fatSectors ? firstFat + static_cast<std::uint32_t>(n) : kFree);
        }
        out.u32(d + 1 < difatSectors ? firstDifat + d + 1 : kEndOfChain);
    }
    return std::move(out.data);
}

}  // namespace

void writeXls(const Workbook& book, const std::string& path) {
    const std::string temporary = temporaryNameForSave(book, path);
    XlsWriter writer(path);
    const std::string document = compoundDocument(writer.workbookStream(book));
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(document.data(), static_cast<std::streamsize>(document.size()));
        out.close();
        if (!out) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            writer.fail("a fájl nem hozható létre");
        }
    }
    std::error_code ec;
    if (!text::CommitWholeFile(temporary, path, ec)) writer.fail("a fájl nem írható felül");
}

}  // namespace zerib::sheet
