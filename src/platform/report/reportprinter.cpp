#include "reportprinter.h"

#include <QPrinter>
#include <QPrinterInfo>

#include <optional>

#include "platform/ui/dialogs.h"
#include "render.h"
#include "report.h"
#include "reportpreview.h"

namespace zerib::report {

namespace {

std::optional<bool> hasPrinterOverride;

constexpr const char* kNoPrinter =
    "Ezen a gépen nincs nyomtató beállítva, ezért a nyomtatás nem indítható.";

std::optional<std::filesystem::path> askPdfFile() {
    static const ui::FileDialogOptions options{
        "Mentés PDF fájlba", "PDF fájl|*.PDF", 1, "PDF", {}, {}, true};
    auto choice = ui::dialogs().saveFile(options);
    if (!choice) return std::nullopt;
    return std::filesystem::path(choice->path);
}

}  // namespace

bool systemHasPrinter() {
    if (hasPrinterOverride) return *hasPrinterOverride;
    return !QPrinterInfo::availablePrinters().isEmpty();
}

SystemPrinterOverride::SystemPrinterOverride(bool hasPrinter) : previous_(hasPrinterOverride) {
    hasPrinterOverride = hasPrinter;
}

SystemPrinterOverride::~SystemPrinterOverride() {
    hasPrinterOverride = previous_;
}

ReportPrinter::ReportPrinter(Report& report) : report_(report) {}

ReportPrinter::~ReportPrinter() = default;

QPrinter& ReportPrinter::printer() {
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

bool ReportPrinter::setup() {
    return ui::dialogs().printerSetup(printer());
}

bool ReportPrinter::canPrint() {
    QPrinter& p = printer();
    if (!p.outputFileName().isEmpty()) return true;
    return systemHasPrinter() && p.isValid();
}

RunResult ReportPrinter::print(const ProgressCallback& progress) {
    if (!canPrint()) return printWithoutPrinter(progress);
    // The job starts only once every page is made, so a cancelled run never reaches the
    // printer.
    auto pages = report_.prepare(progress);
    if (!pages) return RunResult::Cancelled;
    deliver(*pages, std::nullopt);
    return RunResult::Completed;
}

RunResult ReportPrinter::printWithoutPrinter(const ProgressCallback& progress) {
    // Closing the question answers its first button: the preview, which changes nothing.
    const int choice = ui::dialogs().askChoice(
        std::string(kNoPrinter) +
            "\rMegnézzük a nyomtatási képen (onnan menthető is), vagy PDF fájlba mentjük?",
        1, {"Nyomtatási kép", "PDF fájlba", "Mégse"});
    if (choice == 0) return ReportPreview(report_, *this).show(true);
    if (choice != 1) return RunResult::Cancelled;
    // The file is asked first: a user who cancels it has not waited for the run.
    const auto file = askPdfFile();
    if (!file) return RunResult::Cancelled;
    auto pages = report_.prepare(progress);
    if (!pages) return RunResult::Cancelled;
    deliver(*pages, file);
    return RunResult::Completed;
}

void ReportPrinter::printPrepared(const PreparedReport& pages) {
    if (pages.pages.empty()) return;
    if (canPrint()) {
        deliver(pages, std::nullopt);
        return;
    }
    if (!ui::dialogs().confirm(std::string(kNoPrinter) + "\rMentsük PDF fájlba?")) return;
    if (const auto file = askPdfFile()) deliver(pages, file);
}

void ReportPrinter::deliver(const PreparedReport& pages,
                            const std::optional<std::filesystem::path>& file) {
    // A run without pages (no rows, not printed when empty) sends no job, and nothing was
    // printed that the after-print event could count.
    if (pages.pages.empty()) return;
    std::optional<PreparedReport> remade;
    if (report_.beforeOutput && !report_.beforeOutput(report_)) {
        remade = report_.prepare();
        if (remade->pages.empty()) return;
        // What it found the first time is in the pages now.
        report_.beforeOutput(report_);
    }
    const PreparedReport& out = remade ? *remade : pages;
    // A file written in place of the job is the printed copy: it counts as one.
    if (file)
        writePdf(out, *file);
    else
        printPages(out, printer());
    if (report_.afterPrint) report_.afterPrint(report_);
}

}  // namespace zerib::report
