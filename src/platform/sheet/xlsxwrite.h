#pragma once

#include <string>

namespace zerib::sheet {

class Workbook;

// Writes the workbook as .xlsx, through a temporary file in the target folder renamed over the
// target when complete. Throws SheetError.
void writeXlsx(const Workbook& book, const std::string& path);

}  // namespace zerib::sheet
