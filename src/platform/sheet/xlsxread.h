#pragma once

#include <string>

#include "platform/sheet/worksheet.h"

namespace zerib::sheet {

// The first worksheet of an .xlsx workbook. Throws SheetError.
Worksheet readXlsxFirstSheet(const std::string& path);

class Workbook;
// Every worksheet of an .xlsx workbook into the workbook model. Throws SheetError.
Workbook readXlsxWorkbook(const std::string& path);

}  // namespace zerib::sheet
