/*
 * Helpers for the report tests: they read prepared pages back as text, drive the preview window
 * through its buttons and answer dialogs from a script. Queued answers are used up from the front,
 * and a file dialog or question with no answer left throws, so an unplanned one fails the test and
 * does not wait for a user.
 */
#include "reporttest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <algorithm>
#include <array>
#include <cstdio>
#include <stdexcept>

#include "platform/report/preview.h"
#include "platform/ui/application.h"
#include "reporttexts.h"

namespace zerib::report::test {

// Qt needs argc and argv to stay valid as long as the application object, hence the statics. The
// object is created on the first call and never deleted.
void ensureApplication() {
    static int argc = 1;
    static char name[] = "test_report";
    static char* argv[] = {name, nullptr};
    static ui::Application* app = new ui::Application(argc, argv);
    (void)app;
}

std::vector<std::string> readingOrder(const PreparedPage& page) {
    auto texts = page.texts();
    // Tops up to half a unit apart count as one line: 10.0 and 10.4 are ordered by their left
    // edges, 10.0 and 10.6 by height.
    std::stable_sort(texts.begin(), texts.end(), [](const TextItem* a, const TextItem* b) {
        if (a->box.top + 0.5 < b->box.top) return true;
        if (b->box.top + 0.5 < a->box.top) return false;
        return a->box.left < b->box.left;
    });
    std::vector<std::string> out;
    for (const auto* t : texts) out.push_back(t->text);
    return out;
}

std::vector<std::string> textsOf(const PreparedReport& report, const std::string& element) {
    return zerib::test::textsOf(report, element);
}

std::string allText(const PreparedReport& report) {
    std::string out;
    for (const auto& page : report.pages)
        for (const auto& t : readingOrder(page)) out += t + "\n";
    return out;
}

PreviewWindow* openPreview() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<PreviewWindow*>(w); p && p->isVisible()) return p;
    return nullptr;
}

// The assertion returns only from this function; the caller goes on after a missing button.
void click(QWidget& window, const char* button) {
    auto* b = window.findChild<QPushButton*>(button);
    ASSERT_NE(b, nullptr) << button;
    b->click();
}

// Records the dialog before looking for an answer, so an unexpected one is listed too. An empty
// path is used up like any other and reported as a cancelled dialog.
std::optional<ui::FileChoice> ScriptedDialogs::nextFile(const char* what) {
    shown.push_back(what);
    if (files.empty()) throw std::logic_error(std::string("unexpected dialog: ") + what);
    std::string path = files.front();
    files.erase(files.begin());
    if (path.empty()) return {};
    return ui::FileChoice{path, 1};
}

int ScriptedDialogs::doAskChoice(const std::string& text, int, const std::vector<std::string>&) {
    shown.push_back("choice: " + text);
    if (choices.empty()) throw std::logic_error("unexpected question: " + text);
    const int answer = choices.front();
    choices.erase(choices.begin());
    return answer;
}

std::optional<ui::FileChoice> ScriptedDialogs::doOpenFile(const ui::FileDialogOptions&) {
    return nextFile("openFile");
}

std::optional<ui::FileChoice> ScriptedDialogs::doSaveFile(const ui::FileDialogOptions&) {
    return nextFile("saveFile");
}

bool ScriptedDialogs::doPrinterSetup(QPrinter&) {
    shown.push_back("printerSetup");
    return printerSetupAnswer;
}

}  // namespace zerib::report::test
