#pragma once

#include <QPointer>
#include <vector>

#include "progress.h"

namespace zerib::report {

class PreviewWindow;
class Report;
class ReportPrinter;

// Shows runs of a layout in preview windows, which print on the layout's printer. Its owner
// keeps it after the layout and the printer: the windows of non-modal previews still open
// close when it goes.
class ReportPreview {
  public:
    // The printer must be the layout's own.
    ReportPreview(Report& report, ReportPrinter& printer);
    ~ReportPreview();
    ReportPreview(const ReportPreview&) = delete;
    ReportPreview& operator=(const ReportPreview&) = delete;

    // One run shown in a preview window. The window opens at once and, while the report is
    // being made, shows its progress with a "Mégse" button; then the pages. Modal waits until
    // the window closes. Cancelled when the user stopped the run (the window closes with no
    // afterPreview) or when the program was asked to end (nothing opens).
    RunResult show(bool modal = true);

  private:
    Report& report_;
    ReportPrinter& printer_;
    std::vector<QPointer<PreviewWindow>> windows_;  // open windows of non-modal previews
};

}  // namespace zerib::report
