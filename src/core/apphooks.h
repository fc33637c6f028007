#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace zerib::db {
class Dataset;
}

// The application's error handler and its question dialog, as the core routines reach them.
// They have no window of their own: a handler installed for a while (a test's recorder, a
// peer that answers by itself) comes first; otherwise the program's defaults, which the forms'
// library sets at start-up (the error handler of the data module, the dialog service's
// question dialog). Without either, a failure goes to showUserMessage and a question that
// nobody can answer stops the action (SilentAbort) instead of guessing an answer.
namespace zerib::core {

// The captions of a question's buttons; the index of a caption is the answer.
using TmsgButtons = std::vector<std::string>;

using ExceptionReporter = std::function<void(const db::Dataset* sender, std::exception_ptr error)>;
using ChoiceAsker =
    std::function<int(const std::string& message, int kind, const TmsgButtons& buttons)>;

// Explains a failure to the user and keeps a record of it. sender is the dataset the failure
// came from, when there is one. A SilentAbort shows nothing.
void ReportException(const db::Dataset* sender, std::exception_ptr error);

// Asks the question and returns the 0-based index of the button pressed. No buttons means
// "Igen" and "Nem". kind chooses the window caption (0 decide, 1 warning, 2 error).
int AskChoice(const std::string& message, int kind = 0, const TmsgButtons& buttons = {});

// A message in the error box (the error handler's explanation); without a default it goes to
// showUserMessage.
void ShowErrorText(const std::string& text);

// Asks the program to end (the user chose not to go on after a lost connection).
void RequestProgramEnd();

// What the running program does when no handler is installed for a while.
struct DefaultHooks {
    ExceptionReporter report;
    ChoiceAsker ask;
    std::function<void(const std::string& text)> showError;
    std::function<void()> endProgram;
};
// The defaults, set once at start-up (and by test binaries that drive forms).
DefaultHooks& defaultHooks();

// Install a handler for as long as the guard lives; the previous one comes back afterwards.
class ExceptionReporterInstallation {
  public:
    explicit ExceptionReporterInstallation(ExceptionReporter reporter);
    ~ExceptionReporterInstallation();
    ExceptionReporterInstallation(const ExceptionReporterInstallation&) = delete;
    ExceptionReporterInstallation& operator=(const ExceptionReporterInstallation&) = delete;

  private:
    ExceptionReporter previous_;
};

class ChoiceAskerInstallation {
  public:
    explicit ChoiceAskerInstallation(ChoiceAsker asker);
    ~ChoiceAskerInstallation();
    ChoiceAskerInstallation(const ChoiceAskerInstallation&) = delete;
    ChoiceAskerInstallation& operator=(const ChoiceAskerInstallation&) = delete;

  private:
    ChoiceAsker previous_;
};

}  // namespace zerib::core
