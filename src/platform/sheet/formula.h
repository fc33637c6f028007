#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "platform/sheet/workbook.h"

// The formulas the program writes into its workbooks, computed where they are written: a
// spreadsheet program that does not calculate on opening (and every reader of the file's
// values) shows the result stored with the formula. The kinds known: numbers, cell references
// ("B2", "$B$2"), + - * / with signs and brackets, and SUM over references and ranges.
namespace zerib::sheet {

// The numbers a sheet's cells hold as a writer stores them.
class SheetCalculator {
  public:
    explicit SheetCalculator(const Sheet& sheet) : sheet_(sheet) {}

    // A number or date cell's number, a formula cell's result: computed from the cells a known
    // formula names, the result the value carries for any other (one read from a file). Throws
    // SheetError with the reason alone for a number that is not finite (NaN, an infinity, a
    // division by 0) or a formula naming a text or an error cell in its arithmetic. A formula
    // met again while it is computed counts 0 there.
    double number(int row, int column);

  private:
    const Sheet& sheet_;
    std::map<std::pair<int, int>, double> results_;
    std::set<std::pair<int, int>> computing_;
};

// A formula of the known kinds in the old format's compiled form (its tokens, to be stored with
// their length in a formula record); nothing for any other formula or one naming a cell past
// the old format's last row or column.
std::optional<std::string> compiledFormula(std::string_view formula);

}  // namespace zerib::sheet
