#include "uitest.h"

#include <QAbstractItemDelegate>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPixmap>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QWidget>

#include <unistd.h>

#include <cstdio>

#include "platform/ui/application.h"
#include "platform/ui/qtext.h"

namespace zerib::test {

namespace {

QtMessageHandler previousHandler = nullptr;

// The offscreen platform says at every window that it cannot raise it; that is no news.
void quietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("This plugin does not support"))) return;
    if (previousHandler)
        previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

}  // namespace

// Made once and never destroyed: the test binary ends with it.
ui::Application& uiApplication() {
    static const bool quiet = [] {
        previousHandler = qInstallMessageHandler(quietOffscreen);
        return true;
    }();
    (void)quiet;
    // Qt wants a private runtime folder; a test run may come without one.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const std::filesystem::path runtime = std::filesystem::temp_directory_path() /
                                              ("zerib-runtime-" + std::to_string(::getuid()));
        std::filesystem::create_directories(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(runtime.string()));
    }
    static int argc = 1;
    static char name[] = "zerib-test";
    static char* argv[] = {name, nullptr};
    static ui::Application* app = new ui::Application(argc, argv);
    return *app;
}

void showActive(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    (void)QTest::qWaitForWindowActive(window);
}

void typeText(QWidget* control, std::string_view utf8) {
    for (const QChar c : ui::qs(utf8)) {
        const QString text(c);
        // A keyboard gives the key's code too (the capital's code point for a printable key):
        // a key handler that reads it must see a key, not the "swallowed" 0.
        const int key = c.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(control, &press);
        QApplication::sendEvent(control, &release);
    }
}

std::filesystem::path saveImage(QWidget* window, const std::string& name) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "zerib-ui";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / (name + ".png");
    // Layouts laid out since the last event loop turn are settled first, as on screen.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    window->grab().save(QString::fromStdString(file.string()));
    return file;
}

std::vector<std::string> cutCells(const QTableView& view, int column) {
    std::vector<std::string> cut;
    const QAbstractItemModel* model = view.model();
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.font = view.font();
    option.widget = &view;
    const int room = view.columnWidth(column) - (view.showGrid() ? 1 : 0);
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, column);
        if (view.itemDelegateForIndex(index)->sizeHint(option, index).width() > room)
            cut.push_back("row " + std::to_string(row) + ": " +
                          index.data().toString().toStdString());
    }
    return cut;
}

}  // namespace zerib::test
