/*
 * Reads an old binary .xls workbook in two passes: FreeXL walks each sheet's grid for the ordinary
 * cells, then the formula results, read separately from the same path, are laid over them. Both
 * readers share the handle that closes the library's file, the matching of formula results to
 * sheets, and the Hungarian error text. They differ in what they keep: one builds a whole Workbook
 * with dates as date values, the other a single Worksheet with dates as text. FreeXL and the
 * formula results count rows and columns from 0, the models filled here from 1, so each store adds
 * 1.
 */
#include "platform/sheet/xlsread.h"

#include <freexl.h>

#include <cmath>
#include <cstdio>

#include "platform/sheet/workbook.h"
#include "platform/sheet/xlsformulas.h"

namespace zerib::sheet {

namespace {

// Owns one FreeXL handle for the length of a read, so a SheetError thrown midway still closes the
// file. Copying is barred because two owners would close the same handle twice.
class Handle {
  public:
    explicit Handle(const std::string& path) {
        if (freexl_open(path.c_str(), &handle_) != FREEXL_OK) {
            // A failed open can still leave a handle behind, and a constructor that throws never
            // gets its destructor run, so it is closed here.
            if (handle_) freexl_close(handle_);
            throw SheetError("Hibás régi Excel munkafüzet: " + path);
        }
    }
    ~Handle() { freexl_close(handle_); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    const void* get() const { return handle_; }

  private:
    const void* handle_ = nullptr;
};

// A date cell's value from the text the reader gives it: "yyyy-mm-dd", "yyyy-mm-dd hh:mm:ss"
// or, for a time of day alone, "hh:mm:ss".
Value dateFromText(const char* text, int type) {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!text) return {};
    // A time alone becomes a fraction of a day: "18:00:00" is 64800 / 86400 = 0.75.
    if (type == FREEXL_CELL_TIME) {
        if (std::sscanf(text, "%d:%d:%d", &hour, &minute, &second) != 3) return textValue(text);
        return {Value::Kind::Date, (hour * 3600.0 + minute * 60.0 + second) / 86400.0, {}};
    }
    const int parts =
        std::sscanf(text, "%d-%d-%d %d:%d:%d", &year, &month, &day, &hour, &minute, &second);
    // sscanf returns how many fields it filled: 3 for a date alone, whose time stays zero, 6 with
    // a time. Another count, such as 5 for "2020-01-02 10:30", keeps the text as it is.
    if (parts != 3 && parts != 6) return textValue(text);
    return dateValue(year, month, day, hour, minute, second);
}

[[noreturn]] void badFile(const std::string& path) {
    throw SheetError("Hibás régi Excel munkafüzet: " + path);
}

// The library passes formula cells by: their stored results come from our own reading of the
// file, found by the sheet's name (by its place when no name matches).
const std::vector<FormulaResult>& formulasFor(const std::vector<SheetFormulas>& all,
                                              std::string_view name, std::size_t index) {
    // Static, since the function returns a reference that must outlive the call. For the same
    // reason the other results point into the caller's vector, which both readers hold in a local
    // variable while they loop.
    static const std::vector<FormulaResult> none;
    for (const SheetFormulas& sheet : all)
        if (sheet.name == name) return sheet.cells;
    // Reached only when no name matches. An index past the end gives the empty list, so the sheet
    // simply gets no formula results.
    return index < all.size() ? all[index].cells : none;
}

// A date as the library gives a date cell's text.
std::string dateText(double serial) {
    const DateParts p = datePartsOf(serial);
    const int second = static_cast<int>(std::lround(p.second));
    char text[32];
    // A serial from 0 up to but not including 1 has no day part and is written as a time: 0.75
    // gives "18:00:00", and 0 gives "00:00:00", not a date.
    if (serial >= 0 && serial < 1)
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", p.hour, p.minute, second);
    else if (p.hour == 0 && p.minute == 0 && second == 0)
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", p.year, p.month, p.day);
    else
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", p.year, p.month, p.day,
                      p.hour, p.minute, second);
    return text;
}

}  // namespace

Workbook readXlsWorkbook(const std::string& path) {
    Handle xls(path);
    unsigned int count = 0;
    if (freexl_get_info(xls.get(), FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) badFile(path);
    // Read once for all sheets, before the loop picks out each sheet's part.
    const std::vector<SheetFormulas> formulas = readXlsFormulaResults(path);
    Workbook book;
    for (unsigned short index = 0; index < count; ++index) {
        const char* name = nullptr;
        unsigned int rows = 0;
        unsigned short columns = 0;
        // The sheet must be selected before its size is asked: the dimensions and the cell values
        // below are those of the active worksheet.
        if (freexl_get_worksheet_name(xls.get(), index, &name) != FREEXL_OK ||
            freexl_select_active_worksheet(xls.get(), index) != FREEXL_OK ||
            freexl_worksheet_dimensions(xls.get(), &rows, &columns) != FREEXL_OK)
            badFile(path);
        Sheet& sheet = book.addSheet(name ? name : "");
        for (unsigned int row = 0; row < rows; ++row) {
            for (unsigned short column = 0; column < columns; ++column) {
                FreeXL_CellValue cell;
                // The library reads a text over at most two records of the file: about 8 000
                // Hungarian or 16 000 plain letters.
                if (freexl_get_cell_value(xls.get(), row, column, &cell) != FREEXL_OK)
                    throw SheetError("Hibás régi Excel munkafüzet: " + path + " (" + sheet.name() +
                                     "!" + columnLetters(column + 1) + std::to_string(row + 1) +
                                     " nem olvasható)");
                Value value;
                switch (cell.type) {
                    case FREEXL_CELL_INT:
                        value = numberValue(cell.value.int_value);
                        break;
                    case FREEXL_CELL_DOUBLE:
                        value = numberValue(cell.value.double_value);
                        break;
                    case FREEXL_CELL_TEXT:
                    case FREEXL_CELL_SST_TEXT:
                        value = textValue(cell.value.text_value ? cell.value.text_value : "");
                        break;
                    case FREEXL_CELL_DATE:
                    case FREEXL_CELL_DATETIME:
                    case FREEXL_CELL_TIME:
                        value = dateFromText(cell.value.text_value, cell.type);
                        break;
                    default:
                        // Continues the column loop, not the switch: a cell without a value is
                        // left unset, which also leaves its place free for a formula result.
                        continue;
                }
                if (value.kind == Value::Kind::Text && value.text.empty()) continue;
                // Row first, then column, both moved to count from 1: row 0, column 2 is stored as
                // (1, 3), the cell C1.
                sheet.set(static_cast<int>(row) + 1, column + 1, std::move(value));
            }
        }
        for (const FormulaResult& f : formulasFor(formulas, name ? name : "", index)) {
            // Only a result known to be empty text is dropped. An unreadable one goes on, whatever
            // its value holds, to become an error cell.
            if (f.readable && f.value.kind == Value::Kind::Text && f.value.text.empty()) continue;
            // A result that cannot be read is no value: it reads as "not available".
            sheet.set(f.row + 1, f.column + 1,
                      f.readable ? f.value : Value{Value::Kind::Error, 0, "#N/A"});
        }
    }
    return book;
}

Worksheet readXlsFirstSheet(const std::string& path) {
    Handle xls(path);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(xls.get(), 0) != FREEXL_OK ||
        freexl_worksheet_dimensions(xls.get(), &rows, &columns) != FREEXL_OK)
        throw SheetError("Hibás régi Excel munkafüzet: " + path);
    Worksheet sheet;
    for (unsigned int row = 0; row < rows; ++row) {
        for (unsigned short column = 0; column < columns; ++column) {
            FreeXL_CellValue value;
            if (freexl_get_cell_value(xls.get(), row, column, &value) != FREEXL_OK)
                throw SheetError("Hibás régi Excel munkafüzet: " + path);
            Cell cell;
            switch (value.type) {
                case FREEXL_CELL_INT:
                    cell.kind = Cell::Kind::Number;
                    cell.number = value.value.int_value;
                    break;
                case FREEXL_CELL_DOUBLE:
                    cell.kind = Cell::Kind::Number;
                    cell.number = value.value.double_value;
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    // Dates keep the library's text here instead of becoming serial numbers, and
                    // an empty text is still stored as a cell.
                    cell.text = value.value.text_value ? value.value.text_value : "";
                    break;
                default:
                    continue;
            }
            // Column first, then row, the reverse of the order Sheet::set takes in the workbook
            // reader.
            sheet.put(column + 1, static_cast<int>(row) + 1, std::move(cell));
        }
    }
    const char* name = nullptr;
    if (freexl_get_worksheet_name(xls.get(), 0, &name) != FREEXL_OK) badFile(path);
    const std::vector<SheetFormulas> formulas = readXlsFormulaResults(path);
    for (const FormulaResult& f : formulasFor(formulas, name ? name : "", 0)) {
        Cell cell;
        switch (f.value.kind) {
            case Value::Kind::Number:
                cell.kind = Cell::Kind::Number;
                cell.number = f.value.number;
                break;
            case Value::Kind::Boolean:
                cell.kind = Cell::Kind::Boolean;
                cell.number = f.value.number;
                break;
            case Value::Kind::Error:
                cell.kind = Cell::Kind::Error;
                cell.text = f.value.text;
                break;
            case Value::Kind::Date:
                // Turned back into text so that a date from a formula looks like one typed into a
                // cell.
                cell.text = dateText(f.value.number);
                break;
            default:
                cell.text = f.value.text;
        }
        // Comes after the switch so that it replaces whatever was filled in from a value that
        // could not be read.
        if (!f.readable) cell = {Cell::Kind::Unreadable, 0, {}};
        sheet.put(f.column + 1, f.row + 1, std::move(cell));
    }
    // Valueless cells were skipped and never reached put, so the sheet's full row count from the
    // library is handed over separately.
    sheet.extendUsedRange(static_cast<int>(rows));
    return sheet;
}

}  // namespace zerib::sheet
