#include "reportprinter.h"

#include <QPrinter>

#include "platform/ui/dialogs.h"
#include "render.h"
#include "report.h"

namespace zerib::report {

ReportPrinter::ReportPrinter(Report& report) : report_(report) {}

ReportPrinter::~ReportPrinter() = default;

QPrinter& ReportPrinter::printer() {
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

bool ReportPrinter::setup() {
    return ui::dialogs().printerSetup(printer());
}

RunResult ReportPrinter::print(const ProgressCallback& progress) {
    // The job starts only once every page is made, so a cancelled run never reaches the
    // printer.
    auto pages = report_.prepare(progress);
    if (!pages) return RunResult::Cancelled;
    printPrepared(*pages);
    return RunResult::Completed;
}

void ReportPrinter::printPrepared(const PreparedReport& pages) {
    // A run without pages (no rows, not printed when empty) sends no job, and nothing was
    // printed that the after-print event could count.
    if (pages.pages.empty()) return;
    printPages(pages, printer());
    if (report_.afterPrint) report_.afterPrint(report_);
}

}  // namespace zerib::report
