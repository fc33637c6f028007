#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

namespace zerib::sheet {

// A workbook that cannot be opened or read, or a cell that does not hold what was asked of it.
// The message is Hungarian, for the user.
class SheetError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct Cell {
    // Unreadable: the workbook holds a value there that could not be read (a formula whose
    // stored result is missing or of a kind the reader does not know).
    enum class Kind { Text, Number, Boolean, Error, Unreadable };
    Kind kind = Kind::Text;
    double number = 0;
    std::string text;  // a text cell's text; an error cell's code ("#N/A")
};

// The 1-based column of column letters ("A" 1, "Z" 26, "AA" 27, lower case too); 0 when the
// text is empty or holds anything but letters, or names a column past "XFD".
int columnNumber(std::string_view letters);

// A number as a spreadsheet's general format shows it: at most 15 significant digits, no
// exponent, no trailing zeros and no trailing "." ("5991234567890", "12.5", "0.3").
std::string generalNumberText(double value);

// The first worksheet of a workbook, read whole into memory. Cells are addressed by column
// letters and a 1-based row number. Number formats are not applied: a date or a currency
// amount reads as its stored number, so a cell's text may differ from what a spreadsheet
// program shows. A formula cell reads as the result the file stores with it.
class Worksheet {
  public:
    // Opens an .xlsx workbook (a zip archive) or an old .xls workbook, told apart by their
    // first bytes, not by the file name. Throws SheetError.
    static Worksheet openFirst(const std::string& path);

    // The last row of the used range: the last row holding a cell (an empty one with a format
    // too) or the last row the workbook declares as used, whichever is further down.
    int usedLastRow() const { return lastRow_; }

    // The cell's text: a text as it is, a number in its general form, a truth value as
    // "TRUE"/"FALSE", an error as its code; empty for an empty cell, an unreadable one (see
    // readable) or a bad address.
    std::string text(std::string_view column, int row) const;
    // The cell's value as a number: 0 for an empty cell, a truth value 1 or 0, a text after
    // trimming read with "." or "," as decimal mark (empty: 0). Throws SheetError for a text
    // that is no number, a value that is not finite ("nan", "inf"), an error cell, an
    // unreadable cell and a bad address.
    double value(std::string_view column, int row) const;
    // False for a cell whose value the workbook holds but the reader could not read: a reader
    // of the sheet refuses what depends on it (unreadableMessage) rather than taking it as
    // empty.
    bool readable(std::string_view column, int row) const;
    // "A(z) C12 cella értéke nem olvasható".
    static std::string unreadableMessage(std::string_view column, int row);

    // The cell, or nullptr when it is empty.
    const Cell* find(int column, int row) const;

    // Every cell that is not empty, in no particular order: f(column, row, cell).
    template <class F>
    void forEach(F f) const {
        for (const auto& [k, cell] : cells_)
            f(static_cast<int>(static_cast<std::uint32_t>(k)), static_cast<int>(k >> 32), cell);
    }

    // For the readers.
    void put(int column, int row, Cell cell);
    void extendUsedRange(int row);

  private:
    static std::uint64_t key(int column, int row) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(row)) << 32) |
               static_cast<std::uint32_t>(column);
    }

    std::unordered_map<std::uint64_t, Cell> cells_;
    int lastRow_ = 0;
};

}  // namespace zerib::sheet
