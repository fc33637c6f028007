#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QFont;
class QPrinter;

namespace zerib::ui {

// A file dialog as the forms describe it.
struct FileDialogOptions {
    std::string title;
    // Pairs of description and pattern joined by "|": "Excel fájl|*.XLSX|Escel fájl régi|*.XLS".
    // A pattern may list several masks separated by ";".
    std::string filter;
    int filterIndex = 1;  // 1-based: the filter line chosen at first
    // Added to a typed name without extension ("XLS"); no dot.
    std::string defaultExtension;
    std::string initialFolder;
    std::string fileName;
    // Save dialogs only: ask before an existing file is replaced.
    bool overwritePrompt = false;
};

struct FileChoice {
    std::string path;
    int filterIndex = 1;  // the filter line the user ended on, 1-based
};

// Every message box, question, date pick, file, folder, font and printer dialog of the
// program goes through the current service. The program runs with the Qt dialogs; tests
// install a scripted service that answers in order and records what was shown.
//
// After the program was asked to end (Application::terminate) no dialog shows any more:
// each call returns its cancel answer at once, and a question stops the action (SilentAbort)
// rather than answer one of its buttons for a user who never saw it. A service that does not
// wait for anyone (waitsForUser false) still gets every dialog after the end.
class DialogService {
  public:
    virtual ~DialogService() = default;

    void showMessage(const std::string& text);
    void showError(const std::string& text);
    void showWarning(const std::string& text);
    // Yes/No; true for yes.
    bool confirm(const std::string& text);
    // The question with button captions (an empty list means "Igen" and "Nem"); the 0-based
    // index of the pressed button; closing the dialog without a button answers 0. Kind
    // chooses the window caption. Throws SilentAbort after the end of the program.
    int askChoice(const std::string& message, int kind, const std::vector<std::string>& buttons);
    // A month calendar starting on dateText ("yyyy.mm.dd", today when not a date); the
    // chosen date as "yyyy.mm.dd", nothing when the user left without choosing.
    std::optional<std::string> pickDate(const std::string& dateText);
    std::optional<FileChoice> openFile(const FileDialogOptions& options);
    std::optional<FileChoice> saveFile(const FileDialogOptions& options);
    std::optional<std::string> chooseFolder(const std::string& title, const std::string& start);
    // Changes font when the user chose one.
    bool chooseFont(QFont& font);
    // The print dialog: true when the user chose to print with the printer's new settings.
    bool choosePrinter(QPrinter& printer);
    // The printer set-up of a layout: printer, paper and orientation.
    bool printerSetup(QPrinter& printer);

  protected:
    virtual bool waitsForUser() const { return true; }
    virtual void doShowMessage(const std::string& text) = 0;
    virtual void doShowError(const std::string& text) = 0;
    virtual void doShowWarning(const std::string& text) = 0;
    virtual bool doConfirm(const std::string& text) = 0;
    virtual int doAskChoice(const std::string& message, int kind,
                            const std::vector<std::string>& buttons) = 0;
    virtual std::optional<std::string> doPickDate(const std::string& dateText) = 0;
    virtual std::optional<FileChoice> doOpenFile(const FileDialogOptions& options) = 0;
    virtual std::optional<FileChoice> doSaveFile(const FileDialogOptions& options) = 0;
    virtual std::optional<std::string> doChooseFolder(const std::string& title,
                                                      const std::string& start) = 0;
    virtual bool doChooseFont(QFont& font) = 0;
    virtual bool doChoosePrinter(QPrinter& printer) = 0;
    virtual bool doPrinterSetup(QPrinter& printer) = 0;
};

// The service of a run with no one at the screen (an unattended run): nothing waits. Each
// dialog goes to the recorder and to the standard error and is answered at once: a message is
// acknowledged, a yes/no question answers no, a date, file, folder, font or printer dialog is
// cancelled. A question with buttons of its own has no answer that is safe to assume (its
// first button is often "Igen"), so it stops the action with a SilentAbort.
class UnattendedDialogs : public DialogService {
  public:
    struct Record {
        std::string box;     // "Üzenet", "Hiba", "Figyelmeztetés", "Kérdés", "Párbeszéd"
        std::string text;    // the message; "\r" separates its lines
        std::string answer;  // what the run took for the user's answer
    };
    using Recorder = std::function<void(const Record& record)>;

    explicit UnattendedDialogs(Recorder recorder);

  protected:
    bool waitsForUser() const override { return false; }
    void doShowMessage(const std::string& text) override;
    void doShowError(const std::string& text) override;
    void doShowWarning(const std::string& text) override;
    bool doConfirm(const std::string& text) override;
    int doAskChoice(const std::string& message, int kind,
                    const std::vector<std::string>& buttons) override;
    std::optional<std::string> doPickDate(const std::string& dateText) override;
    std::optional<FileChoice> doOpenFile(const FileDialogOptions& options) override;
    std::optional<FileChoice> doSaveFile(const FileDialogOptions& options) override;
    std::optional<std::string> doChooseFolder(const std::string& title,
                                              const std::string& start) override;
    bool doChooseFont(QFont& font) override;
    bool doChoosePrinter(QPrinter& printer) override;
    bool doPrinterSetup(QPrinter& printer) override;

  private:
    void record(const std::string& box, const std::string& text, const std::string& answer);

    Recorder recorder_;
};

// The current service; the Qt dialogs until another is installed.
DialogService& dialogs();

// Installs a service for as long as the returned guard lives; the one before comes back
// afterwards.
class DialogServiceInstallation {
  public:
    explicit DialogServiceInstallation(DialogService& service);
    ~DialogServiceInstallation();
    DialogServiceInstallation(const DialogServiceInstallation&) = delete;
    DialogServiceInstallation& operator=(const DialogServiceInstallation&) = delete;

  private:
    DialogService* previous_;
};

// Makes a service the program's own for the rest of the session (the core's question
// dialog and date picker install themselves this way).
void setDialogService(std::unique_ptr<DialogService> service);

// Translates a filter of description|pattern pairs into Qt's form. Masks match in either
// case, as they do on the workstations the files come from.
std::string qtFileFilter(const std::string& filter);

}  // namespace zerib::ui
