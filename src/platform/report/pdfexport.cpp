/*
 * Prepares all the pages in memory first, and hands them to the PDF writer only if the run was not
 * cancelled.
 */
#include "pdfexport.h"

#include "render.h"
#include "report.h"

namespace zerib::report {

RunResult exportPdf(Report& report, const std::filesystem::path& file,
                    const ProgressCallback& progress) {
    auto pages = report.prepare(progress);
    if (!pages) return RunResult::Cancelled;
    writePdf(*pages, file);
    return RunResult::Completed;
}

}  // namespace zerib::report
