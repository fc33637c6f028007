/*
 * Keeps the sheets of a workbook in memory, storing only filled cells, with the layout around
 * them, and hands whole books to the readers and writers of the two Excel formats. Dates are day
 * counts from one epoch, shared by dateValue and datePartsOf. The text shownText makes of a value
 * also serves headings and fitColumn. Rows and columns count from 1, and a width or height of 0
 * means that none was set. Column widths and row heights must be settled before a picture is
 * fitted into a cell, since its size is worked out then.
 */
#include "platform/sheet/workbook.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>

#include "platform/sheet/picture.h"
#include "platform/sheet/xlsread.h"
#include "platform/sheet/xlswrite.h"
#include "platform/sheet/xlsxread.h"
#include "platform/sheet/xlsxwrite.h"

namespace zerib::sheet {

namespace {

// Excel accepts no longer sheet name; addSheet counts this in characters.
constexpr int kSheetNameLength = 31;

// Characters, not bytes: a Hungarian letter is one.
std::size_t characterCount(std::string_view text) {
    // In UTF-8 the second and later bytes of a letter have the form 10xxxxxx and are passed over,
    // so the two bytes of "Ő" count once.
    std::size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

// The text cut to at most the characters given, never inside a letter.
std::string firstCharacters(std::string_view text, std::size_t characters) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The count rises only at a byte that begins a letter, so the cut falls just before the
        // first letter too many: "Őr" cut to 1 ends at i = 2, after both bytes of "Ő".
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && count++ == characters)
            return std::string(text.substr(0, i));
    }
    return std::string(text);
}

// Lower case of the ASCII letters and of the accented Hungarian ones, for comparing names as a
// spreadsheet program does.
std::string folded(std::string_view text) {
    static const std::array<std::pair<std::string_view, std::string_view>, 9> upper{{{"Á", "á"},
                                                                                     {"É", "é"},
                                                                                     {"Í", "í"},
                                                                                     {"Ó", "ó"},
                                                                                     {"Ö", "ö"},
                                                                                     {"Ő", "ő"},
                                                                                     {"Ú", "ú"},
                                                                                     {"Ü", "ü"},
                                                                                     {"Ű", "ű"}}};
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        for (const auto& [from, to] : upper) {
            if (text.substr(i, from.size()) == from) {
                out += to;
                i += from.size();
                replaced = true;
                break;
            }
        }
        if (replaced) continue;
        // Bytes of other multibyte letters pass through unchanged, so such letters stay whole but
        // are compared with their case.
        const char c = text[i++];
        out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return out;
}

// Day 0 of the serial numbers. From 1 March 1900, which is 61, they agree with Excel, which counts
// a 29 February 1900 that never was; a later first day would put every date after it off.
std::chrono::sys_days kEpoch =
    std::chrono::sys_days{std::chrono::year{1899} / std::chrono::December / 30};

}  // namespace

int maxRows(Format format) {
    return format == Format::Xls ? 65536 : 1048576;
}
int maxColumns(Format format) {
    return format == Format::Xls ? 256 : 16384;
}

// The first bytes decide, not the name: a zip archive begins with PK, an OLE compound file with D0
// CF 11 E0. A file shorter than four bytes matches neither and is refused.
Format formatOfFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw SheetError("A fájl nem nyitható meg: " + path);
    std::array<unsigned char, 4> magic{};
    file.read(reinterpret_cast<char*>(magic.data()), magic.size());
    if (file.gcount() == 4 && magic[0] == 'P' && magic[1] == 'K') return Format::Xlsx;
    if (file.gcount() == 4 && magic[0] == 0xD0 && magic[1] == 0xCF && magic[2] == 0x11 &&
        magic[3] == 0xE0)
        return Format::Xls;
    throw SheetError("A fájl nem Excel munkafüzet: " + path);
}

// Only the ending .xls, in any case, chooses the old format; a name with another ending or none
// gets the new one. The file need not exist.
Format formatOfName(const std::string& path) {
    const auto dot = path.rfind('.');
    if (dot == std::string::npos) return Format::Xlsx;
    std::string extension = path.substr(dot);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return extension == ".xls" ? Format::Xls : Format::Xlsx;
}

std::string columnLetters(int column) {
    if (column < 1 || column > maxColumns(Format::Xlsx)) return {};
    std::string letters;
    while (column > 0) {
        // The letters are digits from 1 to 26 with no zero, hence the column - 1 in both steps: 28
        // gives 27 % 26 = 1, "B", then 27 / 26 = 1, "A", so "AB"; 26 gives "Z" and stops.
        const int digit = (column - 1) % 26;
        letters.insert(letters.begin(), static_cast<char>('A' + digit));
        column = (column - 1) / 26;
    }
    return letters;
}

Value textValue(std::string text) {
    return {Value::Kind::Text, 0, std::move(text)};
}
Value numberValue(double number) {
    return {Value::Kind::Number, number, {}};
}
Value booleanValue(bool value) {
    return {Value::Kind::Boolean, value ? 1.0 : 0.0, {}};
}
// The result carried is 0 until a reader of the value computes one, as SheetCalculator does for
// the formulas it knows.
Value formulaValue(std::string formula) {
    return {Value::Kind::Formula, 0, std::move(formula)};
}

Value dateValue(int year, int month, int day, int hour, int minute, double second) {
    using namespace std::chrono;
    const sys_days date{std::chrono::year{year} / std::chrono::month(static_cast<unsigned>(month)) /
                        std::chrono::day(static_cast<unsigned>(day))};
    // Whole days, to which the time is added as a fraction: 1 March 1900 at 06:00 is 61 + 21600 /
    // 86400 = 61.25.
    const double days = static_cast<double>((date - kEpoch).count());
    return {Value::Kind::Date, days + (hour * 3600.0 + minute * 60.0 + second) / 86400.0, {}};
}

bool isDateFormat(int id, const std::string& code) {
    // An id in these ranges is a date whatever its code says; for the others the code is scanned
    // for a day, month, year or time letter outside literal text.
    if ((id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) ||
        (id >= 50 && id <= 58))
        return true;
    bool quoted = false;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (quoted) {
            quoted = c != '"';
        } else if (c == '"') {
            quoted = true;
        } else if (c == '\\' || c == '_' || c == '*') {
            // The character after these is a literal, a width to leave blank or a fill, so the d
            // in "_d" must not count as a day.
            ++i;
        } else if (c == '[') {
            // Elapsed time such as [h] is a date format, while a colour such as [Red] is skipped
            // whole, or its d would be taken for a day.
            const auto end = code.find(']', i);
            if (end == std::string::npos) return false;
            const std::string inside = code.substr(i + 1, end - i - 1);
            if (!inside.empty() && (inside[0] == 'h' || inside[0] == 'H' || inside[0] == 'm' ||
                                    inside[0] == 'M' || inside[0] == 's' || inside[0] == 'S'))
                return true;
            i = end;
        } else if (c == ';') {
            return false;  // the first section decides
        } else if (std::string_view("dDmMyYhHsS").find(c) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

DateParts datePartsOf(double serial) {
    using namespace std::chrono;
    // To the millisecond, so 0.999999 of a day is the next midnight and not 23:59:59.9999.
    const long long millis = std::llround(serial * 86400000.0);
    long long days = millis / 86400000;
    long long rest = millis % 86400000;
    // Division rounds towards zero, so a time before the epoch leaves a negative rest. For -0.25
    // it is -21600000; a day is borrowed, giving 29 December 1899 at 18:00.
    if (rest < 0) {
        rest += 86400000;
        --days;
    }
    const year_month_day ymd{kEpoch + std::chrono::days(days)};
    DateParts parts;
    parts.year = static_cast<int>(ymd.year());
    parts.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    parts.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    parts.hour = static_cast<int>(rest / 3600000);
    parts.minute = static_cast<int>(rest / 60000 % 60);
    parts.second = static_cast<double>(rest % 60000) / 1000.0;
    return parts;
}

// A formula or an error shows its stored text; nothing is computed here.
std::string shownText(const Value& value) {
    switch (value.kind) {
        case Value::Kind::Empty:
            return {};
        case Value::Kind::Number:
            return generalNumberText(value.number);
        case Value::Kind::Boolean:
            return value.number != 0 ? "IGAZ" : "HAMIS";
        case Value::Kind::Date: {
            // Midnight shows the date alone. Fractions of a second are cut off, so 59.9 seconds
            // show as 59.
            const DateParts p = datePartsOf(value.number);
            std::array<char, 40> out{};
            if (p.hour == 0 && p.minute == 0 && p.second == 0)
                std::snprintf(out.data(), out.size(), "%04d.%02d.%02d", p.year, p.month, p.day);
            else
                std::snprintf(out.data(), out.size(), "%04d.%02d.%02d %02d:%02d:%02d", p.year,
                              p.month, p.day, p.hour, p.minute, static_cast<int>(p.second));
            return out.data();
        }
        case Value::Kind::Text:
        case Value::Kind::Formula:
        case Value::Kind::Error:
            break;
    }
    return value.text;
}

double columnWidthPixels(double characters) {
    // This is the width for a column with none set, the same as 8.43 characters give: floor(59.01
    // + 0.5) + 5 = 64.
    if (characters <= 0) return 64;
    // The maximum digit width of the default font and the cell's padding.
    if (characters < 1) return std::floor(characters * 12 + 0.5);
    return std::floor(characters * 7 + 0.5) + 5;
}

double rowHeightPixels(double points) {
    // A point is 1/72 inch and a pixel 1/96, so the default 15 points make 20 pixels.
    return (points <= 0 ? 15 : points) * 4.0 / 3.0;
}

// --- Sheet ---

void Sheet::set(int row, int column, Value value) {
    if (row < 1 || column < 1)
        throw SheetError("Hibás cellacím: " + std::to_string(row) + ". sor, " +
                         std::to_string(column) + ". oszlop");
    // Setting an empty value clears the cell. A row left without cells must go too, because
    // lastColumn and headings take the last cell of a row without asking whether there is one.
    if (value.kind == Value::Kind::Empty) {
        const auto r = rows_.find(row);
        if (r == rows_.end()) return;
        r->second.erase(column);
        if (r->second.empty()) rows_.erase(r);
        return;
    }
    rows_[row][column] = std::move(value);
}

// An empty value in the list clears the cell it falls on. If set throws, the cells before it stay
// written.
void Sheet::setRow(int row, std::vector<Value> values, int firstColumn) {
    for (std::size_t i = 0; i < values.size(); ++i)
        set(row, firstColumn + static_cast<int>(i), std::move(values[i]));
}

const Value& Sheet::at(int row, int column) const {
    // One shared value stands for missing cells, so a lookup adds nothing to the sheet. A
    // reference to a filled cell lasts only until that cell is cleared or insertColumn rebuilds
    // its row.
    static const Value empty;
    const auto r = rows_.find(row);
    if (r == rows_.end()) return empty;
    const auto c = r->second.find(column);
    return c == r->second.end() ? empty : c->second;
}

int Sheet::lastRow() const {
    return rows_.empty() ? 0 : rows_.rbegin()->first;
}

int Sheet::lastColumn() const {
    int last = 0;
    for (const auto& [row, cells] : rows_) last = std::max(last, cells.rbegin()->first);
    return last;
}

std::vector<std::string> Sheet::headings() const {
    std::vector<std::string> out;
    const auto r = rows_.find(1);
    if (r == rows_.end()) return out;
    // The list reaches to the last filled cell of row 1, with empty texts for gaps: cells in A and
    // C give three entries, column 1 at index 0.
    out.resize(r->second.rbegin()->first);
    for (const auto& [column, value] : r->second) out[column - 1] = shownText(value);
    return out;
}

void Sheet::insertColumn(int column) {
    // What stands at the new column or right of it moves by one. A range beginning before it and
    // ending at or after it grows: inserting at 3 turns columns 2 to 4 into 2 to 5.
    const auto shifted = [column](int c) { return c >= column ? c + 1 : c; };
    for (auto& [row, cells] : rows_) {
        // The keys of a map cannot be changed in place, so each row is built anew; the shift never
        // brings two cells together.
        std::map<int, Value> moved;
        for (auto& [c, value] : cells) moved.emplace(shifted(c), std::move(value));
        cells = std::move(moved);
    }
    std::map<int, double> widths;
    for (const auto& [c, width] : columnWidths_) widths.emplace(shifted(c), width);
    columnWidths_ = std::move(widths);
    std::map<std::pair<int, int>, Alignment> alignments;
    for (const auto& [at, alignment] : alignments_)
        alignments.emplace(std::pair{at.first, shifted(at.second)}, alignment);
    alignments_ = std::move(alignments);
    const auto shiftRange = [&](Range& range) {
        range.firstColumn = shifted(range.firstColumn);
        range.lastColumn = shifted(range.lastColumn);
    };
    for (Range& range : merges_) shiftRange(range);
    // Rows count from 1, so a first row of 0 stands for no filter.
    if (autoFilter_.firstRow > 0) shiftRange(autoFilter_);
    for (Picture& picture : pictures_) picture.column = shifted(picture.column);
}

// A width of 0 or less removes the setting, after which columnWidth answers 0 and
// columnWidthPixels falls back to its default.
void Sheet::setColumnWidth(int column, double characters) {
    if (characters > 0)
        columnWidths_[column] = characters;
    else
        columnWidths_.erase(column);
}

double Sheet::columnWidth(int column) const {
    const auto it = columnWidths_.find(column);
    return it == columnWidths_.end() ? 0 : it->second;
}

void Sheet::setRowHeight(int row, double points) {
    if (points > 0)
        rowHeights_[row] = points;
    else
        rowHeights_.erase(row);
}

double Sheet::rowHeight(int row) const {
    const auto it = rowHeights_.find(row);
    return it == rowHeights_.end() ? 0 : it->second;
}

void Sheet::fitColumn(int column) {
    std::size_t longest = 0;
    for (const auto& [row, cells] : rows_) {
        const auto c = cells.find(column);
        // A formula would be measured by its own text and not by its result, so it has no say in
        // the width.
        if (c == cells.end() || c->second.kind == Value::Kind::Formula) continue;
        const std::string text = shownText(c->second);
        std::size_t start = 0;
        // Each line of a cell counts by itself. A text ending in a line break leaves start equal
        // to its size, which substr accepts and takes as an empty last line.
        while (start <= text.size()) {
            const auto end = text.find('\n', start);
            const std::string_view line =
                std::string_view(text).substr(start, end == std::string::npos ? end : end - start);
            longest = std::max(longest, characterCount(line));
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    if (longest == 0) return;
    // A character more than the text, so the last letter does not touch the cell's border.
    const double wanted = static_cast<double>(longest) + 1;
    // The column only ever widens: 12 characters ask for 13, and a width of 20 stays. 255 is the
    // widest column Excel allows.
    if (wanted > columnWidth(column)) setColumnWidth(column, std::min(wanted, 255.0));
}

// Each cell gets its own entry, so a later call wins cell by cell, and a large range costs one
// entry for every cell in it, filled or not.
void Sheet::setAlignment(const Range& range, Alignment alignment) {
    for (int r = range.firstRow; r <= range.lastRow; ++r)
        for (int c = range.firstColumn; c <= range.lastColumn; ++c) alignments_[{r, c}] = alignment;
}

Alignment Sheet::alignment(int row, int column) const {
    const auto it = alignments_.find({row, column});
    return it == alignments_.end() ? Alignment{} : it->second;
}

void Sheet::merge(const Range& range) {
    for (const Range& other : merges_) {
        // Bounds belong to the range, so A1:B2 and B2:C3 overlap in B2, while A1:B2 and C1:D2 are
        // apart because 2 < 3. The check runs before the range is added, so a refused one changes
        // nothing.
        const bool apart = range.lastRow < other.firstRow || other.lastRow < range.firstRow ||
                           range.lastColumn < other.firstColumn ||
                           other.lastColumn < range.firstColumn;
        if (!apart)
            throw SheetError("Az összevont cellák átfedik egymást: " +
                             columnLetters(range.firstColumn) + std::to_string(range.firstRow));
    }
    merges_.push_back(range);
}

void Sheet::addPicture(Picture picture) {
    // Called only for its exception: a file that cannot be read or is no JPEG is refused before
    // the list changes.
    readJpegInfo(picture.path);
    pictures_.push_back(std::move(picture));
}

// The picture takes the size of the cell at this moment, 64 by 20 pixels by default; widening the
// column afterwards does not stretch it.
void Sheet::addPictureInCell(const std::string& path, int row, int column) {
    addPicture({path, row, column, 0, 0, columnWidthPixels(columnWidth(column)),
                rowHeightPixels(rowHeight(row))});
}

// --- Workbook ---

Sheet& Workbook::addSheet(std::string_view name) {
    std::string base;
    for (char c : name) {
        const bool forbidden =
            c == '[' || c == ']' || c == ':' || c == '*' || c == '?' || c == '/' || c == '\\';
        base += forbidden ? '_' : c;
    }
    // A name may not begin or end with an apostrophe.
    if (!base.empty() && base.front() == '\'') base.front() = '_';
    if (!base.empty() && base.back() == '\'') base.back() = '_';
    // The first sheet added without a name becomes "Munka1".
    if (base.empty()) base = "Munka" + std::to_string(sheets_.size() + 1);
    std::string candidate = firstCharacters(base, kSheetNameLength);
    // Names differing only in case clash, so "Adatok" beside "ADATOK" becomes "Adatok (2)".
    for (int n = 2; sheet(candidate); ++n) {
        const std::string suffix = " (" + std::to_string(n) + ")";
        // The base gives way to the suffix, so the number is never cut off: " (2)" leaves 31 - 4 =
        // 27 characters.
        candidate = firstCharacters(base, kSheetNameLength - suffix.size()) + suffix;
    }
    return sheets_.emplace_back(candidate);
}

Sheet* Workbook::sheet(std::string_view name) {
    const std::string wanted = folded(name);
    for (Sheet& s : sheets_)
        if (folded(s.name()) == wanted) return &s;
    return nullptr;
}

void Workbook::save(const std::string& path, Format format) const {
    if (format == Format::Xls)
        writeXls(*this, path);
    else
        writeXlsx(*this, path);
}

Workbook Workbook::open(const std::string& path) {
    // The contents choose the reader, so a book with the wrong ending still opens.
    return formatOfFile(path) == Format::Xlsx ? readXlsxWorkbook(path) : readXlsWorkbook(path);
}

// --- Opening for the user ---

namespace {
WorkbookOpener& opener() {
    // Made at the first call, so an opener can be installed even while other globals are being
    // initialised.
    static WorkbookOpener installed;
    return installed;
}
}  // namespace

// The caller gets the opener it replaces and can install it again later.
WorkbookOpener installWorkbookOpener(WorkbookOpener next) {
    WorkbookOpener previous = std::move(opener());
    opener() = std::move(next);
    return previous;
}

void OpenInExcel(const std::string& FileName) {
    if (!opener()) throw SheetError("Nincs program a munkafüzet megnyitásához: " + FileName);
    opener()(FileName);
}

}  // namespace zerib::sheet
