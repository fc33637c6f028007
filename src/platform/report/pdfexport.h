#pragma once

#include <filesystem>

#include "progress.h"

namespace zerib::report {

class Report;

// One run of the layout written as a PDF file. The file is written only once every page is
// made: a cancelled run leaves no file, and one already there as it was.
// Raises ReportError when the file cannot be written.
RunResult exportPdf(Report& report, const std::filesystem::path& file,
                    const ProgressCallback& progress = {});

}  // namespace zerib::report
