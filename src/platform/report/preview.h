#pragma once

#include <QDialog>

#include "pages.h"

class QLabel;
class QScrollArea;

namespace zerib::report {

class Report;

// The preview window: pages at a zoom (whole page, 100 %, page width), paging, the printer
// set-up of the report, printing of the pages shown, and saving and loading report files.
class PreviewWindow : public QDialog {
    Q_OBJECT
  public:
    enum class Zoom { WholePage, Actual, PageWidth };

    PreviewWindow(Report& report, PreparedReport pages, QWidget* parent = nullptr);

    const PreparedReport& pages() const { return pages_; }
    std::size_t pageIndex() const { return index_; }
    double zoom() const { return zoom_; }

    void showPage(std::size_t index);
    void setZoom(Zoom zoom);
    // The toolbar's actions.
    void printShown();
    void saveReport();
    void loadReport();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void render();
    void updateControls();

    Report& report_;
    PreparedReport pages_;
    std::size_t index_ = 0;
    Zoom zoomMode_ = Zoom::WholePage;
    double zoom_ = 1;
    QScrollArea* scroll_;
    QLabel* page_;
    QLabel* pageNumber_;
    std::vector<QWidget*> pageButtons_;
};

}  // namespace zerib::report
