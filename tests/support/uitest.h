#pragma once

#include <filesystem>
#include <string>
#include <string_view>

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

// Saves a picture of a window under /tmp/zerib-ui/<name>.png so it can be looked at.
std::filesystem::path saveImage(QWidget* window, const std::string& name);

}  // namespace zerib::test
