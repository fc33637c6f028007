#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "pages.h"
#include "progress.h"

class QPrinter;

namespace zerib::report {

class Report;

// Whether the system has a printer set up (the print system knows one).
bool systemHasPrinter();

// For as long as it lives, systemHasPrinter answers as told: a test plays a machine with or
// without a printer whatever machine it runs on.
class SystemPrinterOverride {
  public:
    explicit SystemPrinterOverride(bool hasPrinter);
    ~SystemPrinterOverride();
    SystemPrinterOverride(const SystemPrinterOverride&) = delete;
    SystemPrinterOverride& operator=(const SystemPrinterOverride&) = delete;

  private:
    std::optional<bool> previous_;
};

// The printer of a layout: its owner keeps one next to the layout for the session, so the
// printer set-up chosen once stays with that layout.
//
// A machine without a printer is no failure: a job that has nowhere to go says so and offers
// what is left, the preview (printed or saved from there) or a PDF file the user names. A file
// set as the printer's output is a target on any machine.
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
    // Whether a job has somewhere to go: an output file, or a printer the system has.
    bool canPrint();

    // One run printed, then afterPrint. A run without pages prints nothing and runs no
    // afterPrint; a cancelled run sends no job either. Without a printer the user chooses the
    // preview (its result) or a PDF file (written in place of the job, then afterPrint);
    // Cancelled when the user chose neither.
    RunResult print(const ProgressCallback& progress = {});
    // Prepared pages printed, then afterPrint; the preview window prints what it shows so.
    // Without a printer the pages go to a PDF file when the user names one.
    void printPrepared(const PreparedReport& pages);

  private:
    RunResult printWithoutPrinter(const ProgressCallback& progress);
    // The pages to the file when one is given, else to the printer; then afterPrint.
    void deliver(const PreparedReport& pages, const std::optional<std::filesystem::path>& file);

    Report& report_;
    std::unique_ptr<QPrinter> printer_;
};

}  // namespace zerib::report
