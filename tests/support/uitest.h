#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class QTableView;
class QWidget;

namespace zerib::ui {
class Application;
}

namespace zerib::test {

// The application object of a test binary, made on first use and kept until it ends.
ui::Application& uiApplication();

// Shows a window and waits until it is the active one, so focus and keys reach it.
void showActive(QWidget* window);

// Types text into the focused control, one key event per character carrying the character
// (accented letters included).
void typeText(QWidget* control, std::string_view utf8);

// Runs act on the modal window of type T once a modal showing has started its event loop; the
// test fails when no such window shows.
template <class T>
void whenModalShown(std::function<void(T*)> act) {
    QTimer::singleShot(0, [act] {
        auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr) << "the modal window did not show";
        act(window);
    });
}

// The cells of a column whose text the view would cut (elide), as "row N: text": the
// delegate's own size hint of each cell against the column's width, less the grid line.
std::vector<std::string> cutCells(const QTableView& view, int column);

// Saves a picture of a window under /tmp/zerib-ui/<name>.png so it can be looked at.
std::filesystem::path saveImage(QWidget* window, const std::string& name);

}  // namespace zerib::test
