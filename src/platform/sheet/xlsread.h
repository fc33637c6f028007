#pragma once

#include <string>

#include "platform/sheet/worksheet.h"

namespace zerib::sheet {

// The first worksheet of an old binary .xls workbook. Throws SheetError.
Worksheet readXlsFirstSheet(const std::string& path);

}  // namespace zerib::sheet
