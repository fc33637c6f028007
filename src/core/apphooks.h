#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace zerib::db {
class Dataset;
}

// The application's error handler and its question dialog, as the core routines reach them.
// Unless a test installs its own, a failure goes to the error handler of the data module
// (errorhandler.h; while no data module exists, to showUserMessage) and a question goes to the
// dialog service, where the program shows its question dialog (msg.h) and tests answer from
// their script.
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
