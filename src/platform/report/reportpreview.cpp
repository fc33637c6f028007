#include "reportpreview.h"

#include <stdexcept>

#include "platform/ui/application.h"
#include "preview.h"
#include "report.h"
#include "reportprinter.h"

namespace zerib::report {

ReportPreview::ReportPreview(Report& report, ReportPrinter& printer)
    : report_(report), printer_(printer) {
    if (&printer.report() != &report)
        throw std::logic_error("a preview prints on the printer of its own layout");
}

ReportPreview::~ReportPreview() {
    for (const auto& window : windows_) delete window.data();
}

RunResult ReportPreview::show(bool modal) {
    // Once the program was asked to end no window opens any more, and open ones close.
    auto* app = ui::Application::instance();
    if (app && app->terminated()) return RunResult::Cancelled;
    QPointer<PreviewWindow> window = new PreviewWindow(printer_);
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (app) QObject::connect(app, &ui::Application::terminating, window, &QWidget::close);
    // Modal while the pages are being made, whatever comes after: no other window can start
    // anything while the run lets events through.
    window->setWindowModality(Qt::ApplicationModal);
    window->show();

    std::optional<PreparedReport> pages;
    try {
        pages = report_.prepare(
            [&](const RunProgress& progress) { return window && window->showProgress(progress); });
    } catch (...) {
        if (window) window->discard();
        throw;
    }
    if (!window) return RunResult::Cancelled;
    if (!pages || window->cancelRequested()) {
        window->discard();
        return RunResult::Cancelled;
    }

    window->setPages(std::move(*pages));
    QObject::connect(window, &QDialog::finished, window, [&report = report_] {
        if (report.afterPreview) report.afterPreview(report);
    });
    if (modal) {
        window->exec();
        return RunResult::Completed;
    }
    // Modality changes only while the window is hidden.
    window->hide();
    window->setWindowModality(Qt::NonModal);
    window->show();
    std::erase_if(windows_, [](const QPointer<PreviewWindow>& w) { return w.isNull(); });
    windows_.push_back(window);
    return RunResult::Completed;
}

}  // namespace zerib::report
