#pragma once

#include <memory>

#include "pages.h"
#include "progress.h"

class QPrinter;

namespace zerib::report {

class Report;

// The printer of a layout: its owner keeps one next to the layout for the session, so the
// printer set-up chosen once stays with that layout.
class ReportPrinter {
  public:
    explicit ReportPrinter(Report& report);
    ~ReportPrinter();
    ReportPrinter(const ReportPrinter&) = delete;
    ReportPrinter& operator=(const ReportPrinter&) = delete;

    Report& report() const { return report_; }
    // Created on first use with the system's default printer.
    QPrinter& printer();
    // The printer set-up dialog; false when cancelled.
    bool setup();

    // One run printed, then afterPrint. A run without pages prints nothing and runs no
    // afterPrint; a cancelled run sends no job either.
    RunResult print(const ProgressCallback& progress = {});
    // Prepared pages printed, then afterPrint; the preview window prints what it shows so.
    void printPrepared(const PreparedReport& pages);

  private:
    Report& report_;
    std::unique_ptr<QPrinter> printer_;
};

}  // namespace zerib::report
