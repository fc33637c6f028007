/*
 * Turns the workbook model into an .xlsx file through libxlsxwriter, replacing the target only
 * once a complete file exists. writeXlsx first gets a temporary name, which also rejects a
 * workbook that cannot be saved, then has one XlsxWriter add the sheets in order and finish. The
 * sheets share that writer's library workbook and its cache of cell formats. finish must come
 * last: without it the destructor discards what was written. Rows and columns count from 1 in the
 * model and from 0 in the library.
 */
#include "platform/sheet/xlsxwrite.h"

#include <xlsxwriter.h>

#include <filesystem>
#include <map>
#include <random>
#include <tuple>

#include "platform/sheet/formula.h"
#include "platform/sheet/picture.h"
#include "platform/sheet/workbook.h"
#include "platform/text/wholefile.h"

namespace zerib::sheet {

namespace {

namespace fs = std::filesystem;

// Gives the errors listed here a Hungarian reason for the SheetError; other codes fall back on the
// library's own English text.
std::string reasonOf(lxw_error error) {
    switch (error) {
        case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
            return "egy szöveg hosszabb 32 767 karakternél";
        case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
            return "a cella a munkalap utolsó során vagy oszlopán túl van";
        case LXW_ERROR_CREATING_XLSX_FILE:
        case LXW_ERROR_CREATING_TMPFILE:
            return "a fájl nem hozható létre";
        case LXW_ERROR_IMAGE_DIMENSIONS:
            return "a kép nem olvasható";
        default:
            return lxw_strerror(error);
    }
}

// One workbook being written into a temporary file; the file goes when the write fails.
class XlsxWriter {
  public:
    XlsxWriter(const std::string& target, std::string temporary)
        : target_(target), temporary_(std::move(temporary)) {
        // Zeroed options leave constant_memory off, which write needs: with it on, a row could not
        // be returned to once passed, yet merged ranges are filled first and their cells written
        // later.
        lxw_workbook_options options{};
        book_ = workbook_new_opt(temporary_.c_str(), &options);
        if (!book_) fail("a munkafüzet nem hozható létre");
    }
    // After a successful finish book_ is null and the temporary file has been renamed, so nothing
    // is left to do. After an exception the close must precede the removal, because closing frees
    // the library's memory and also writes the very file that is then removed.
    ~XlsxWriter() {
        if (book_) workbook_close(book_);
        std::error_code ignored;
        fs::remove(temporary_, ignored);
    }
    // A copy would close the same library workbook a second time.
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    void write(const Sheet& sheet) {
        lxw_worksheet* ws = workbook_add_worksheet(book_, sheet.name().c_str());
        if (!ws) fail("hibás munkalapnév: " + sheet.name());
        // Each width belongs to one column, so both ends of the library's range are the same. Row
        // 1 only completes the cell address in an error.
        for (const auto& [column, width] : sheet.columnWidths())
            check(worksheet_set_column(ws, column - 1, column - 1, width, nullptr), sheet, 1,
                  column);
        for (const auto& [row, height] : sheet.rowHeights())
            check(worksheet_set_row(ws, row - 1, height, nullptr), sheet, row, 1);
        // A merged range first: its first cell's value is written over it below.
        for (const Range& r : sheet.merges())
            check(
                worksheet_merge_range(
                    ws, r.firstRow - 1, r.firstColumn - 1, r.lastRow - 1, r.lastColumn - 1, "",
                    format(Value::Kind::Empty, false, sheet.alignment(r.firstRow, r.firstColumn))),
                sheet, r.firstRow, r.firstColumn);
        SheetCalculator calculator(sheet);
        for (const auto& [row, cells] : sheet.rows())
            for (const auto& [column, value] : cells)
                writeCell(ws, sheet, calculator, row, column, value);
        if (const Range* r = sheet.autoFilter())
            check(worksheet_autofilter(ws, r->firstRow - 1, r->firstColumn - 1, r->lastRow - 1,
                                       r->lastColumn - 1),
                  sheet, r->firstRow, r->firstColumn);
        for (const Picture& p : sheet.pictures()) insertPicture(ws, sheet, p);
    }

    // Closing writes the file, and the library frees the workbook even when that fails. book_ is
    // therefore cleared before the result is looked at; otherwise fail would unwind into the
    // destructor and close it again.
    void finish() {
        const lxw_error error = workbook_close(book_);
        book_ = nullptr;
        if (error != LXW_NO_ERROR) fail(reasonOf(error));
        std::error_code ec;
        // Reached only after a successful close, so a failed write does not touch the target.
        if (!text::CommitWholeFile(temporary_, target_, ec)) fail("a fájl nem írható felül");
    }

  private:
    // Being noreturn lets numberOf end its catch branch without a value.
    [[noreturn]] void fail(const std::string& reason) const {
        throw SheetError("A munkafüzet nem menthető: " + target_ + " (" + reason + ")");
    }
    void check(lxw_error error, const Sheet& sheet, int row, int column) const {
        if (error != LXW_NO_ERROR)
            fail(reasonOf(error) + ", " + sheet.name() + "!" + columnLetters(column) +
                 std::to_string(row));
    }

    // One format for each kind of number shown and alignment met; none for a plain cell.
    lxw_format* format(Value::Kind kind, bool withTime, Alignment alignment) {
        const bool date = kind == Value::Kind::Date;
        // A date needs a format even with default alignment, since it is stored as a number and
        // would show as one.
        if (!date && alignment == Alignment{}) return nullptr;
        // The kind enters the key only as date or not, so texts, numbers and formulas of the same
        // alignment share one format.
        const auto key = std::tuple(date, withTime, static_cast<int>(alignment.horizontal),
                                    static_cast<int>(alignment.vertical));
        if (const auto it = formats_.find(key); it != formats_.end()) return it->second;
        lxw_format* f = workbook_add_format(book_);
        // In a spreadsheet format mm means minutes after hh and the month elsewhere.
        if (date) format_set_num_format(f, withTime ? "yyyy.mm.dd hh:mm:ss" : "yyyy.mm.dd");
        switch (alignment.horizontal) {
            case HorizontalAlignment::General:
                break;
            case HorizontalAlignment::Left:
                format_set_align(f, LXW_ALIGN_LEFT);
                break;
            case HorizontalAlignment::Center:
                format_set_align(f, LXW_ALIGN_CENTER);
                break;
            case HorizontalAlignment::Right:
                format_set_align(f, LXW_ALIGN_RIGHT);
                break;
        }
        switch (alignment.vertical) {
            case VerticalAlignment::Bottom:
                break;
            case VerticalAlignment::Center:
                format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
                break;
            case VerticalAlignment::Top:
                format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
                break;
        }
        formats_.emplace(key, f);
        return f;
    }

    void writeCell(lxw_worksheet* ws, const Sheet& sheet, SheetCalculator& calculator, int row,
                   int column, const Value& v) {
        // The fraction of a date's number is its time of day: 45000 shows the date alone, 45000.5
        // adds 12:00:00. A time of exactly midnight is therefore not shown.
        const bool withTime =
            v.kind == Value::Kind::Date && v.number != static_cast<long>(v.number);
        lxw_format* f = format(v.kind, withTime, sheet.alignment(row, column));
        const lxw_row_t r = row - 1;
        const lxw_col_t c = column - 1;
        lxw_error error = LXW_NO_ERROR;
        switch (v.kind) {
            case Value::Kind::Empty:
                // The library skips a blank that has no format, so an empty cell is stored only
                // when it is aligned.
                error = worksheet_write_blank(ws, r, c, f);
                break;
            case Value::Kind::Text:
                error = v.text.empty() ? worksheet_write_blank(ws, r, c, f)
                                       : worksheet_write_string(ws, r, c, v.text.c_str(), f);
                break;
            case Value::Kind::Number:
            case Value::Kind::Date:
                error = worksheet_write_number(ws, r, c, numberOf(calculator, sheet, row, column), f);
                break;
            case Value::Kind::Boolean:
                error = worksheet_write_boolean(ws, r, c, v.number != 0, f);
                break;
            case Value::Kind::Formula:
                // With its result, for a reader that does not calculate.
                error = worksheet_write_formula_num(ws, r, c, v.text.c_str(), f,
                                                    numberOf(calculator, sheet, row, column));
                break;
            case Value::Kind::Error:
                // An error value is what a formula gives; written as its text.
                error = worksheet_write_string(ws, r, c, v.text.c_str(), f);
                break;
        }
        check(error, sheet, row, column);
    }

    // Turns a SheetError from the calculator into the save's own, keeping its text and adding the
    // cell. A formula whose calculation throws therefore stops the whole save.
    double numberOf(SheetCalculator& calculator, const Sheet& sheet, int row, int column) const {
        try {
            return calculator.number(row, column);
        } catch (const SheetError& e) {
            fail(std::string(e.what()) + ", " + sheet.name() + "!" + columnLetters(column) +
                 std::to_string(row));
        }
    }

    void insertPicture(lxw_worksheet* ws, const Sheet& sheet, const Picture& p) {
        const JpegInfo info = readJpegInfo(p.path);
        // The writer draws a picture at its pixels scaled to 96 dots per inch.
        const double naturalWidth = info.width * 96.0 / info.xDpi;
        const double naturalHeight = info.height * 96.0 / info.yDpi;
        lxw_image_options options{};
        options.x_offset = static_cast<int32_t>(p.xOffset);
        options.y_offset = static_cast<int32_t>(p.yOffset);
        // The library takes a scale, not a size. A picture 600 pixels wide at 300 dpi is naturally
        // 600 * 96 / 300 = 192 wide, so a wanted width of 96 gives 0.5. A side of zero or less
        // keeps its natural size, and the two sides scale independently.
        options.x_scale = p.width > 0 ? p.width / naturalWidth : 1;
        options.y_scale = p.height > 0 ? p.height / naturalHeight : 1;
        check(worksheet_insert_image_opt(ws, p.row - 1, p.column - 1, p.path.c_str(), &options),
              sheet, p.row, p.column);
    }

    std::string target_;
    std::string temporary_;
    // Null before creation and after finish; the destructor closes it only when set.
    lxw_workbook* book_ = nullptr;
    // The pointers are borrowed: the library workbook owns the formats and frees them when it
    // closes.
    std::map<std::tuple<bool, bool, int, int>, lxw_format*> formats_;
};

}  // namespace

std::string temporaryNameForSave(const Workbook& book, const std::string& path) {
    // A bare file name has no parent path; the absolute form gives the current folder, which can
    // be checked and joined.
    const fs::path target = fs::absolute(fs::path(path));
    std::error_code ec;
    if (!fs::is_directory(target.parent_path(), ec))
        throw SheetError("A munkafüzet nem menthető: " + path + " (a mappa nem létezik)");
    // The library would otherwise add an empty sheet of its own on closing.
    if (book.sheets().empty())
        throw SheetError("A munkafüzet nem menthető: " + path + " (nincs munkalapja)");
    static std::mt19937_64 random{std::random_device{}()};
    // Staying in the target's folder keeps both names on one file system, as a rename needs. For
    // lista.xlsx the name looks like .lista.xlsx.123456789.tmp.
    return (target.parent_path() / ("." + target.filename().string() + "." +
                                    std::to_string(random() % 1000000000) + ".tmp"))
        .string();
}

void writeXlsx(const Workbook& book, const std::string& path) {
    // The name is made before the writer, so a missing folder or an empty workbook throws before
    // the library is called.
    XlsxWriter writer(path, temporaryNameForSave(book, path));
    for (const Sheet& sheet : book.sheets()) writer.write(sheet);
    writer.finish();
}

}  // namespace zerib::sheet
