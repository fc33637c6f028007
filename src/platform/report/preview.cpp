#include "preview.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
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

namespace zerib::report {

namespace {

const ui::FileDialogOptions& reportFileOptions(bool save) {
    static const ui::FileDialogOptions saveOptions{
        "Lista mentése", "Mentett lista|*.ZRP", 1, "ZRP", {}, {}, true};
    static const ui::FileDialogOptions openOptions{
        "Korábbi lista", "Mentett lista|*.ZRP", 1, "ZRP", {}, {}, false};
    return save ? saveOptions : openOptions;
}

// The gap around the page inside the scroll area.
constexpr int kMargin = 12;

}  // namespace

PreviewWindow::PreviewWindow(Report& report, PreparedReport pages, QWidget* parent)
    : QDialog(parent), report_(report), pages_(std::move(pages)) {
    setObjectName("PreviewWindow");
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    resize(900, 1000);

    auto* tools = new QHBoxLayout;
    auto button = [&](const char* name, const char* caption, auto action) {
        auto* b = new QPushButton(QString::fromUtf8(caption), this);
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
    pageButtons_.push_back(
        button("b_prior", "Előző", [this] { showPage(index_ > 0 ? index_ - 1 : 0); }));
    pageNumber_ = new QLabel(this);
    pageNumber_->setObjectName("l_page");
    tools->addWidget(pageNumber_);
    pageButtons_.push_back(button("b_next", "Következő", [this] { showPage(index_ + 1); }));
    pageButtons_.push_back(button("b_last", "Utolsó", [this] {
        showPage(pages_.pages.empty() ? 0 : pages_.pages.size() - 1);
    }));
    tools->addStretch();
    button("b_printersetup", "Nyomtató beállítás", [this] { report_.printerSetup(); });
    button("b_print", "Nyomtatás", [this] { printShown(); });
    button("b_save", "Mentés", [this] { saveReport(); });
    button("b_load", "Betöltés", [this] { loadReport(); });
    button("b_close", "&Bezár", [this] { close(); });

    page_ = new QLabel;
    page_->setObjectName("l_pageimage");
    page_->setAlignment(Qt::AlignCenter);
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(page_);
    scroll_->setAlignment(Qt::AlignCenter);
    scroll_->setBackgroundRole(QPalette::Dark);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addWidget(scroll_, 1);
    render();
}

void PreviewWindow::showPage(std::size_t index) {
    if (pages_.pages.empty()) return;
    index_ = std::min(index, pages_.pages.size() - 1);
    render();
}

void PreviewWindow::setZoom(Zoom zoom) {
    zoomMode_ = zoom;
    render();
}

void PreviewWindow::printShown() {
    report_.printPrepared(pages_);
}

void PreviewWindow::saveReport() {
    auto choice = ui::dialogs().saveFile(reportFileOptions(true));
    if (choice) pages_.save(choice->path);
}

void PreviewWindow::loadReport() {
    auto choice = ui::dialogs().openFile(reportFileOptions(false));
    if (!choice) return;
    pages_ = PreparedReport::load(choice->path);
    index_ = 0;
    render();
}

void PreviewWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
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
            QDialog::keyPressEvent(event);
    }
}

void PreviewWindow::render() {
    const QSize room = scroll_->viewport()->size() - QSize(2 * kMargin, 2 * kMargin);
    const double width = pages_.setup.width(), height = pages_.setup.height();
    switch (zoomMode_) {
        case Zoom::Actual:
            zoom_ = 1;
            break;
        case Zoom::PageWidth:
            zoom_ = (room.width() - scroll_->verticalScrollBar()->sizeHint().width()) / width;
            break;
        case Zoom::WholePage:
            zoom_ = std::min(room.width() / width, room.height() / height);
            break;
    }
    zoom_ = std::max(zoom_, 0.1);
    page_->setPixmap(QPixmap::fromImage(pageImage(pages_, index_, zoom_)));
    page_->adjustSize();
    updateControls();
}

void PreviewWindow::updateControls() {
    setWindowTitle(ui::qs("Nyomtatási kép - " + pages_.title));
    std::size_t count = pages_.pages.size();
    pageNumber_->setText(
        ui::qs(count ? std::to_string(index_ + 1) + " / " + std::to_string(count) : "0 / 0"));
    for (QWidget* b : pageButtons_) b->setEnabled(count > 1);
}

}  // namespace zerib::report
