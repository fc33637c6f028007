#pragma once

#include <string>

#include "platform/sheet/worksheet.h"

namespace zerib::sheet {

// The first worksheet of an old binary .xls workbook. Throws SheetError.
Worksheet readXlsFirstSheet(const std::string& path);

class Workbook;

// Every sheet of an old binary .xls workbook with its name and its cells: texts, numbers, and
// dates (a number shown through a date or time format) as dates. A truth value reads as the
// number 1 or 0, and column widths and row heights are not read. A text longer than about
// 8 000 Hungarian or 16 000 plain letters cannot be read. Throws SheetError.
Workbook readXlsWorkbook(const std::string& path);

}  // namespace zerib::sheet
