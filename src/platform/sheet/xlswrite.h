#pragma once

#include <string>

namespace zerib::sheet {

class Workbook;

// Writes the workbook in the old binary .xls format: a compound document holding one workbook
// stream of 65 536 rows and 256 columns a sheet. Through a temporary file in the target folder
// renamed over the target when complete. Throws SheetError, for a cell past the format's last
// row or column too.
void writeXls(const Workbook& book, const std::string& path);

}  // namespace zerib::sheet
