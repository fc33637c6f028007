#pragma once

#include <QDialog>

#include "pages.h"
#include "progress.h"

class QLabel;
class QProgressBar;
class QScrollArea;

namespace zerib::report {

class ReportPrinter;

// The preview window: pages at a zoom (whole page, 100 %, page width), paging, the printer
// set-up of the report, printing of the pages shown, and saving and loading report files.
//
// It opens while the report is still being made: until its pages arrive it shows the progress
// of the run with a "Mégse" button; that button, closing the window or Escape cancel the run.
class PreviewWindow : public QDialog {
    Q_OBJECT
  public:
    enum class Zoom { WholePage, Actual, PageWidth };

    explicit PreviewWindow(ReportPrinter& printer, QWidget* parent = nullptr);

    // While the pages are being made: shows where the run stands and, once the run proves
    // long, lets pending events run. False once the user cancelled.
    bool showProgress(const RunProgress& progress);
    bool cancelRequested() const { return cancelRequested_; }
    // The pages of the finished run: the progress gives way to the first page.
    void setPages(PreparedReport pages);
    // Closes a window whose pages were never made (the run was cancelled or failed).
    void discard();

    const PreparedReport& pages() const { return pages_; }
    std::size_t pageIndex() const { return index_; }
    double zoom() const { return zoom_; }

    void showPage(std::size_t index);
    void setZoom(Zoom zoom);
    // The toolbar's actions.
    void printShown();
    void saveReport();
    void loadReport();

  public slots:
    // While the pages are being made, closing the window cancels the run; the window closes
    // when the run has stopped.
    void reject() override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QWidget* makeToolbar();
    QWidget* makeProgress();
    void render();
    void updateControls();

    ReportPrinter& printer_;
    PreparedReport pages_;
    bool making_ = true;
    bool cancelRequested_ = false;
    std::size_t index_ = 0;
    Zoom zoomMode_ = Zoom::WholePage;
    double zoom_ = 1;
    QWidget* toolbar_;
    QWidget* progress_;
    QLabel* progressText_;
    QProgressBar* progressBar_;
    QScrollArea* scroll_;
    QLabel* page_;
    QLabel* pageNumber_;
    std::vector<QWidget*> pageButtons_;
};

}  // namespace zerib::report
