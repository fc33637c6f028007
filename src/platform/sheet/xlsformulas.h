#pragma once

#include <string>
#include <vector>

#include "platform/sheet/workbook.h"

// The stored results of the formula cells of an old binary .xls workbook. The library reading
// the other cells passes formula cells by; the file keeps each formula's last result beside it,
// read here from the workbook's own records.
namespace zerib::sheet {

struct FormulaResult {
    int row = 0, column = 0;  // 0-based
    // Number, Date (a number shown through a date or time format), Text, Boolean or Error.
    Value value;
    // False when the result could not be read: a text result without its text, a result of a
    // kind the format does not know, a text of a workbook older than the 1997 format that is
    // not plain ASCII.
    bool readable = true;
};

struct SheetFormulas {
    std::string name;  // as the workbook's list of sheets names it
    std::vector<FormulaResult> cells;
};

// The formula cells of each sheet, in the order of the workbook's list of sheets. Throws
// SheetError for a file that is no readable compound document or has no workbook stream.
std::vector<SheetFormulas> readXlsFormulaResults(const std::string& path);

}  // namespace zerib::sheet
