#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "pdftext.h"
#include "platform/report/pages.h"
#include "platform/ui/dialogs.h"

class QWidget;

namespace zerib::report {
class PreviewWindow;
}

namespace zerib::report::test {

// Creates the application object the report layer measures and paints with (once per test
// program).
void ensureApplication();

// The texts of a page in reading order: top to bottom, then left to right.
std::vector<std::string> readingOrder(const PreparedPage& page);
// The texts one element printed, page after page.
std::vector<std::string> textsOf(const PreparedReport& report, const std::string& element);
// Every text of the report joined by "\n", page after page in reading order.
std::string allText(const PreparedReport& report);

// The preview window on the screen; nullptr when none is open.
PreviewWindow* openPreview();
// Clicks the named button of the window; a test failure when it has none.
void click(QWidget& window, const char* button);

using zerib::test::commandOutput;
using zerib::test::pdfText;

// Dialogs answered from a script: the next file name for file dialogs, the next button of a
// question, a fixed answer for yes/no and for the printer set-up; every call is recorded.
class ScriptedDialogs : public ui::DialogService {
  public:
    std::vector<std::string> files;  // answers of openFile / saveFile, in order; "" cancels
    std::vector<int> choices;        // answers of askChoice, in order
    bool confirmAnswer = false;
    bool printerSetupAnswer = false;
    // "error: ...", "choice: ...", "confirm: ...", "saveFile", "openFile", "printerSetup"
    std::vector<std::string> shown;

  protected:
    void doShowMessage(const std::string& text) override { shown.push_back("message: " + text); }
    void doShowError(const std::string& text) override { shown.push_back("error: " + text); }
    void doShowWarning(const std::string& text) override { shown.push_back("warning: " + text); }
    bool doConfirm(const std::string& text) override {
        shown.push_back("confirm: " + text);
        return confirmAnswer;
    }
    int doAskChoice(const std::string& text, int, const std::vector<std::string>&) override;
    std::optional<std::string> doPickDate(const std::string&) override { return {}; }
    std::optional<ui::FileChoice> doOpenFile(const ui::FileDialogOptions&) override;
    std::optional<ui::FileChoice> doSaveFile(const ui::FileDialogOptions&) override;
    std::optional<std::string> doChooseFolder(const std::string&, const std::string&) override {
        return {};
    }
    bool doChooseFont(QFont&) override { return false; }
    bool doChoosePrinter(QPrinter&) override { return false; }
    bool doPrinterSetup(QPrinter&) override;

  private:
    std::optional<ui::FileChoice> nextFile(const char* what);
};

}  // namespace zerib::report::test
