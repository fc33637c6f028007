#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/dialogs.h"

namespace zerib::test {

// The dialog service of the tests. Each dialog the code shows takes the next scripted
// answer, which must be of the same kind; every dialog is recorded with its texts. A dialog
// without a scripted answer, or of another kind (which spends that answer), fails the test
// and gets the answer of a dialog closed without a choice. Answers left over when the script ends
// fail the test too. Installed for as long as it lives.
class ScriptedDialogs : public ui::DialogService {
  public:
    enum class Kind {
        Message,
        Error,
        Warning,
        Confirm,
        Choice,
        Date,
        OpenFile,
        SaveFile,
        Folder,
        Font,
        Printer,
        PrinterSetup
    };

    struct Shown {
        Kind kind;
        std::string text = {};                  // message, question or dialog title
        std::vector<std::string> buttons = {};  // AskChoice captions
        int choiceKind = 0;                     // AskChoice kind
        ui::FileDialogOptions file = {};        // file dialogs
    };

    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // A message, error or warning box acknowledged with OK.
    ScriptedDialogs& message(std::optional<std::string> expectedText = {});
    ScriptedDialogs& error(std::optional<std::string> expectedText = {});
    ScriptedDialogs& warning(std::optional<std::string> expectedText = {});
    ScriptedDialogs& confirm(bool yes);
    ScriptedDialogs& choice(int index);
    ScriptedDialogs& date(std::optional<std::string> chosen);
    ScriptedDialogs& openFile(std::optional<std::string> path, int filterIndex = 1);
    ScriptedDialogs& saveFile(std::optional<std::string> path, int filterIndex = 1);
    ScriptedDialogs& folder(std::optional<std::string> path);
    // Font and printer dialogs: the function changes what the user would; nothing when the
    // user cancels.
    ScriptedDialogs& font(std::function<void(QFont&)> choose);
    ScriptedDialogs& printer(std::function<void(QPrinter&)> choose);
    ScriptedDialogs& printerSetup(std::function<void(QPrinter&)> choose);

    const std::vector<Shown>& shown() const { return shown_; }
    std::vector<std::string> texts() const;
    bool finished() const { return script_.empty(); }

  protected:
    void doShowMessage(const std::string& text) override;
    void doShowError(const std::string& text) override;
    void doShowWarning(const std::string& text) override;
    bool doConfirm(const std::string& text) override;
    int doAskChoice(const std::string& message, int kind,
                    const std::vector<std::string>& buttons) override;
    std::optional<std::string> doPickDate(const std::string& dateText) override;
    std::optional<ui::FileChoice> doOpenFile(const ui::FileDialogOptions& options) override;
    std::optional<ui::FileChoice> doSaveFile(const ui::FileDialogOptions& options) override;
    std::optional<std::string> doChooseFolder(const std::string& title,
                                              const std::string& start) override;
    bool doChooseFont(QFont& font) override;
    bool doChoosePrinter(QPrinter& printer) override;
    bool doPrinterSetup(QPrinter& printer) override;

  private:
    struct Answer {
        Kind kind;
        std::optional<std::string> expectedText = {};
        bool yes = false;
        int index = 0;
        std::optional<std::string> text = {};
        std::function<void(QFont&)> font = {};
        std::function<void(QPrinter&)> printer = {};
    };

    ScriptedDialogs& add(Answer answer);
    // The next answer when it is of this kind; records the dialog either way.
    const Answer* take(Shown shown);
    std::optional<ui::FileChoice> file(Kind kind, const ui::FileDialogOptions& options);

    std::deque<Answer> script_;
    std::vector<Shown> shown_;
    std::optional<Answer> current_;
    ui::DialogServiceInstallation installation_;
};

}  // namespace zerib::test
