/*
 * Shows the pages of a report in a window that passes through two phases, told apart by making_.
 * While it is true the toolbar is disabled and the run calls showProgress(), whose answer carries
 * a cancel request back to it; setPages() or discard() ends this phase. From then on paging,
 * zooming and loading change index_, zoomMode_ or pages_ and finish in render(), which works out
 * the scale, has pageImage() draw the page and refreshes the title and the paging buttons.
 * Printing passes pages_ on to the ReportPrinter.
 */
#include "preview.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qtext.h"
#include "render.h"
#include "report.h"
#include "reportprinter.h"

namespace zerib::report {

namespace {

// Both option sets are built on first use and live until the program ends, so the reference
// returned stays valid for the caller.
const ui::FileDialogOptions& reportFileOptions(bool save) {
    static const ui::FileDialogOptions saveOptions{
        "Lista mentése", "Mentett lista|*.ZRP", 1, "ZRP", {}, {}, true};
    static const ui::FileDialogOptions openOptions{
        "Korábbi lista", "Mentett lista|*.ZRP", 1, "ZRP", {}, {}, false};
    return save ? saveOptions : openOptions;
}

// The gap around the page inside the scroll area.
constexpr int kMargin = 12;

// A report of one page and a few rows is made before the window could even be drawn; events
// run only once a run got past them, so a short one finishes with nothing else in between.
constexpr int kQuietRows = 50;

// With 120 rows done of 300 and 3 pages this gives "Készül a lista: 120 / 300 sor, 3 oldal"; when
// the source does not know its row count, the "/ 300" is left out.
std::string progressText(const RunProgress& p) {
    std::string rows = std::to_string(p.rows);
    if (p.rowCount) rows += " / " + std::to_string(*p.rowCount);
    return "Készül a lista: " + rows + " sor, " + std::to_string(p.pages) + " oldal";
}

}  // namespace

PreviewWindow::PreviewWindow(ReportPrinter& printer, QWidget* parent)
    : QDialog(parent), printer_(printer) {
    setObjectName("PreviewWindow");
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowTitle(ui::qs("Nyomtatási kép - " + printer_.report().title));
    resize(900, 1000);

    toolbar_ = makeToolbar();
    // pages_ is still empty here, so printing, saving and loading stay out of reach until
    // setPages() turns the toolbar on.
    toolbar_->setEnabled(false);
    progress_ = makeProgress();

    // Has no parent at first: setWidget() below gives the label to the scroll area, which then
    // owns it.
    page_ = new QLabel;
    page_->setObjectName("l_pageimage");
    page_->setAlignment(Qt::AlignCenter);
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(page_);
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setBackgroundRole(QPalette::Dark);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(toolbar_);
    layout->addWidget(progress_);
    layout->addWidget(scroll_, 1);
}

QWidget* PreviewWindow::makeToolbar() {
    auto* bar = new QWidget(this);
    auto* tools = new QHBoxLayout(bar);
    tools->setContentsMargins(0, 0, 0, 0);
    // The action is copied into the connection, as it must outlive this function. Push buttons in
    // a dialog are auto-default unless told otherwise, and Enter would then press one of them.
    auto button = [&](const char* name, const char* caption, auto action) {
        auto* b = new QPushButton(QString::fromUtf8(caption), bar);
        b->setObjectName(name);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, [action] { ui::runGuarded(action); });
        tools->addWidget(b);
        return b;
    };
    button("b_wholepage", "Teljes oldal", [this] { setZoom(Zoom::WholePage); });
    button("b_actualsize", "100 %", [this] { setZoom(Zoom::Actual); });
    button("b_pagewidth", "Oldalszélesség", [this] { setZoom(Zoom::PageWidth); });
    pageButtons_.push_back(button("b_first", "Első", [this] { showPage(0); }));
    // index_ is unsigned: on the first page index_ - 1 would wrap to a huge number, which
    // showPage() would clamp to the last page. The next button needs no such check, because the
    // same clamp stops it at the end.
    pageButtons_.push_back(
        button("b_prior", "Előző", [this] { showPage(index_ > 0 ? index_ - 1 : 0); }));
    pageNumber_ = new QLabel(bar);
    pageNumber_->setObjectName("l_page");
    tools->addWidget(pageNumber_);
    pageButtons_.push_back(button("b_next", "Következő", [this] { showPage(index_ + 1); }));
    pageButtons_.push_back(button("b_last", "Utolsó", [this] {
        showPage(pages_.pages.empty() ? 0 : pages_.pages.size() - 1);
    }));
    tools->addStretch();
    button("b_printersetup", "Nyomtató beállítás", [this] { printer_.setup(); });
    button("b_print", "Nyomtatás", [this] { printShown(); });
    button("b_save", "Mentés", [this] { saveReport(); });
    button("b_load", "Betöltés", [this] { loadReport(); });
    button("b_close", "&Bezár", [this] { close(); });
    return bar;
}

QWidget* PreviewWindow::makeProgress() {
    auto* strip = new QWidget(this);
    strip->setObjectName("w_progress");
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    progressText_ = new QLabel(strip);
    progressText_->setObjectName("l_progress");
    progressBar_ = new QProgressBar(strip);
    progressBar_->setObjectName("pb_progress");
    // An empty range makes the bar show a busy indicator; it stays so unless showProgress() learns
    // a row count.
    progressBar_->setRange(0, 0);
    auto* cancel = new QPushButton(QStringLiteral("Mégse"), strip);
    cancel->setObjectName("b_megse");
    cancel->setAutoDefault(false);
    // Just leaves a mark. The click is handled inside showProgress(), while it lets events run,
    // and that same call then answers false to the run.
    connect(cancel, &QPushButton::clicked, this, [this] { cancelRequested_ = true; });
    row->addWidget(progressText_);
    row->addWidget(progressBar_, 1);
    row->addWidget(cancel);
    return strip;
}

bool PreviewWindow::showProgress(const RunProgress& progress) {
    progressText_->setText(ui::qs(progressText(progress)));
    if (progress.rowCount && *progress.rowCount > 0) {
        progressBar_->setRange(0, *progress.rowCount);
        // QProgressBar ignores a value outside its range, so a run that walks more rows than were
        // counted is held at the full bar.
        progressBar_->setValue(std::min(progress.rows, *progress.rowCount));
    }
    // At 49 rows on the first page no events run yet; the 50th row or a second page starts them.
    // Without them the window would neither repaint nor notice a cancel.
    if (progress.pages > 1 || progress.rows >= kQuietRows) ui::Application::processMessages();
    return !cancelRequested_;
}

void PreviewWindow::setPages(PreparedReport pages) {
    pages_ = std::move(pages);
    index_ = 0;
    // Must be cleared before render(), which returns at once while the run is on.
    making_ = false;
    progress_->hide();
    toolbar_->setEnabled(true);
    render();
}

void PreviewWindow::discard() {
    // close() ends up in reject(), which would only note a cancel request and keep the window open
    // if making_ were still true.
    making_ = false;
    close();
}

// Escape and the window's close button both arrive here. During a run the window has to stay,
// since the run still reports to it; the caller of the run closes it through discard() once the
// run has stopped.
void PreviewWindow::reject() {
    if (making_) {
        cancelRequested_ = true;
        return;
    }
    QDialog::reject();
}

void PreviewWindow::showPage(std::size_t index) {
    // Besides leaving nothing to show, an empty list would make size() - 1 below wrap around. With
    // 5 pages, an index of 7 becomes 4.
    if (pages_.pages.empty()) return;
    index_ = std::min(index, pages_.pages.size() - 1);
    render();
}

void PreviewWindow::setZoom(Zoom zoom) {
    zoomMode_ = zoom;
    render();
}

// Passes on whatever pages the window holds, made by the run or loaded from a file;
// printPrepared() returns at once when there are none.
void PreviewWindow::printShown() {
    printer_.printPrepared(pages_);
}

void PreviewWindow::saveReport() {
    auto choice = ui::dialogs().saveFile(reportFileOptions(true));
    if (choice) pages_.save(choice->path);
}

void PreviewWindow::loadReport() {
    auto choice = ui::dialogs().openFile(reportFileOptions(false));
    if (!choice) return;
    pages_ = PreparedReport::load(choice->path);
    // The old index may lie beyond the end of the loaded pages: page 8 of a long report means
    // nothing in a file of 3.
    index_ = 0;
    render();
}

void PreviewWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // At actual size the scale does not depend on the room in the window, so the picture drawn
    // before still holds.
    if (zoomMode_ != Zoom::Actual) render();
}

void PreviewWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_PageDown:
            showPage(index_ + 1);
            return;
        case Qt::Key_PageUp:
            showPage(index_ > 0 ? index_ - 1 : 0);
            return;
        case Qt::Key_Home:
            showPage(0);
            return;
        case Qt::Key_End:
            showPage(pages_.pages.empty() ? 0 : pages_.pages.size() - 1);
            return;
        default:
            // Other keys must reach QDialog, which turns Escape into reject().
            QDialog::keyPressEvent(event);
    }
}

void PreviewWindow::render() {
    // Until the run has made them there are no pages, nor a paper size, to draw.
    if (making_) return;
    const QSize room = scroll_->viewport()->size() - QSize(2 * kMargin, 2 * kMargin);
    const double width = pages_.setup.width(), height = pages_.setup.height();
    switch (zoomMode_) {
        case Zoom::Actual:
            zoom_ = 1;
            break;
        case Zoom::PageWidth:
            // The width of the vertical scroll bar is set aside even when it is hidden: a page as
            // wide as the window is usually taller than it, and the bar appearing would otherwise
            // bring up a horizontal one too.
            zoom_ = (room.width() - scroll_->verticalScrollBar()->sizeHint().width()) / width;
            break;
        case Zoom::WholePage:
            // The tighter direction decides. For a page of 800 by 1200 in a room of 800 by 600 the
            // ratios are 1 and 0.5, so it is drawn at 0.5.
            zoom_ = std::min(room.width() / width, room.height() / height);
            break;
    }
    // In a very small window the room less its margins can reach zero or below; the floor keeps
    // the picture from vanishing.
    zoom_ = std::max(zoom_, 0.1);
    page_->setPixmap(QPixmap::fromImage(pageImage(pages_, index_, zoom_)));
    // The scroll area does not resize its widget by itself, so the label has to take the size of
    // the new picture for the scroll bars to follow.
    page_->adjustSize();
    updateControls();
}

void PreviewWindow::updateControls() {
    // Taken from the pages, not from the printer's report, because a loaded file brings its own
    // title.
    setWindowTitle(ui::qs("Nyomtatási kép - " + pages_.title));
    std::size_t count = pages_.pages.size();
    pageNumber_->setText(
        ui::qs(count ? std::to_string(index_ + 1) + " / " + std::to_string(count) : "0 / 0"));
    // With one page or none there is nowhere to go, so all four paging buttons are disabled
    // together.
    for (QWidget* b : pageButtons_) b->setEnabled(count > 1);
}

}  // namespace zerib::report
