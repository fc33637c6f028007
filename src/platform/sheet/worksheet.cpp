/*
 * Turns cell addresses and stored cells into the texts and numbers a caller asks for, and opens
 * the first sheet with the reader that the file's first bytes call for. Readers fill the sheet
 * through put and extendUsedRange; afterwards text, value and readable convert the letters with
 * columnNumber and look the cell up through find. A bad address and an empty cell look alike to
 * find, and the three callers differ in what they make of that: text stays quiet where value
 * throws.
 */
#include "platform/sheet/worksheet.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/sheet/workbook.h"
#include "platform/sheet/xlsread.h"
#include "platform/sheet/xlsxread.h"

namespace zerib::sheet {

namespace {

constexpr int kLastColumn = 16384;  // "XFD"

std::string address(std::string_view column, int row) {
    return std::string(column) + std::to_string(row);
}

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// A blank text counts as 0. "1,5" reads as 1.5, but "1.234,5" becomes "1.234.5", where from_chars
// stops at the second point, so ptr misses the end and the text is refused. from_chars ignores the
// locale.
bool parseNumber(std::string_view text, double& out) {
    std::string plain(trimmed(text));
    for (char& c : plain)
        if (c == ',') c = '.';
    if (plain.empty()) {
        out = 0;
        return true;
    }
    const char* end = plain.data() + plain.size();
    const auto [ptr, ec] = std::from_chars(plain.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

}  // namespace

// Base 26 with digits 1 to 26 and no zero: "AA" is 1 * 26 + 1 = 27, "XFD" is (24 * 26 + 6) * 26 +
// 4 = 16384. The limit of three letters also keeps the int from overflowing.
int columnNumber(std::string_view letters) {
    if (letters.empty() || letters.size() > 3) return 0;
    int number = 0;
    for (char c : letters) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c < 'A' || c > 'Z') return 0;
        number = number * 26 + (c - 'A' + 1);
    }
    return number <= kLastColumn ? number : 0;
}

std::string generalNumberText(double value) {
    if (!std::isfinite(value)) return value != value ? "NAN" : (value < 0 ? "-INF" : "INF");
    // 15 significant digits first, as a spreadsheet keeps them, so that 0.1 + 0.2 shows 0.3;
    // then the shortest fixed-point text of what is left.
    std::array<char, 32> rounded{};
    std::snprintf(rounded.data(), rounded.size(), "%.15g", value);
    const double kept = std::strtod(rounded.data(), nullptr);
    // Fixed notation of the smallest doubles takes over 300 zeros after the point, so the buffer
    // needs far more than the 32 characters above.
    std::array<char, 400> out{};
    const auto result =
        std::to_chars(out.data(), out.data() + out.size(), kept, std::chars_format::fixed);
    std::string text(out.data(), result.ptr);
    return text == "-0" ? "0" : text;
}

Worksheet Worksheet::openFirst(const std::string& path) {
    return formatOfFile(path) == Format::Xlsx ? readXlsxFirstSheet(path) : readXlsFirstSheet(path);
}

std::string Worksheet::text(std::string_view column, int row) const {
    const Cell* cell = find(columnNumber(column), row);
    if (!cell) return {};
    switch (cell->kind) {
        case Cell::Kind::Number:
            return generalNumberText(cell->number);
        case Cell::Kind::Boolean:
            return cell->number != 0 ? "TRUE" : "FALSE";
        case Cell::Kind::Unreadable:
            return {};
        case Cell::Kind::Text:
        case Cell::Kind::Error:
            break;
    }
    return cell->text;
}

double Worksheet::value(std::string_view column, int row) const {
    const int number = columnNumber(column);
    // Has to come before find, whose nullptr would make a bad address read as 0 like an empty
    // cell.
    if (number == 0 || row < 1) throw SheetError("Hibás cellacím: " + address(column, row));
    const Cell* cell = find(number, row);
    if (!cell) return 0;
    double out = 0;
    switch (cell->kind) {
        case Cell::Kind::Number:
        case Cell::Kind::Boolean:
            if (std::isfinite(cell->number)) return cell->number;
            break;
        case Cell::Kind::Text:
            if (parseNumber(cell->text, out)) return out;
            break;
        case Cell::Kind::Error:
            break;
        case Cell::Kind::Unreadable:
            throw SheetError(unreadableMessage(column, row));
    }
    // Reached by each kind that broke out of the switch; text() supplies the offending content,
    // such as "#N/A" or "NAN".
    throw SheetError("A(z) " + address(column, row) + " cella nem szám: " + text(column, row));
}

bool Worksheet::readable(std::string_view column, int row) const {
    const Cell* cell = find(columnNumber(column), row);
    // An empty cell and a bad address count as readable, since there is no value that was lost.
    return !cell || cell->kind != Cell::Kind::Unreadable;
}

std::string Worksheet::unreadableMessage(std::string_view column, int row) {
    return "A(z) " + address(column, row) + " cella értéke nem olvasható";
}

const Cell* Worksheet::find(int column, int row) const {
    if (column < 1 || row < 1) return nullptr;
    const auto it = cells_.find(key(column, row));
    return it == cells_.end() ? nullptr : &it->second;
}

void Worksheet::put(int column, int row, Cell cell) {
    // Cells outside the sheet are dropped without an error and do not move the used range. A
    // second put to the same address replaces the first.
    if (column < 1 || column > kLastColumn || row < 1) return;
    cells_[key(column, row)] = std::move(cell);
    extendUsedRange(row);
}

// Only ever grows, so declared rows and cells may arrive in any order.
void Worksheet::extendUsedRange(int row) {
    if (row > lastRow_) lastRow_ = row;
}

}  // namespace zerib::sheet
