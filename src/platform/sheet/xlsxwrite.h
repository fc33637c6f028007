#pragma once

#include <string>

namespace zerib::sheet {

class Workbook;

// Writes the workbook as .xlsx, through a temporary file in the target folder renamed over the
// target when complete. Throws SheetError.
void writeXlsx(const Workbook& book, const std::string& path);

// A hidden name beside the target for writing the workbook before it is renamed over the
// target. Throws SheetError when the target's folder does not exist or the workbook has no
// sheet.
std::string temporaryNameForSave(const Workbook& book, const std::string& path);

}  // namespace zerib::sheet
