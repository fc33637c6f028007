/*
 * Implements the hooks of DialogService with Qt dialogs; they are protected here, so callers go
 * through the base class.
 */
#pragma once

#include "dialogs.h"

namespace zerib::ui {

// The dialogs of the running program, on Qt's standard dialogs. Each is modal over the
// active window.
class QtDialogService : public DialogService {
  protected:
    void doShowMessage(const std::string& text) override;
    void doShowError(const std::string& text) override;
    void doShowWarning(const std::string& text) override;
    bool doConfirm(const std::string& text) override;
    // Gives the position of the pressed button from 0, and 0 also when none was pressed; kind has
    // no effect.
    int doAskChoice(const std::string& message, int kind,
                    const std::vector<std::string>& buttons) override;
    // Empty when cancelled; a text that is no valid date starts the calendar on today.
    std::optional<std::string> doPickDate(const std::string& dateText) override;
    std::optional<FileChoice> doOpenFile(const FileDialogOptions& options) override;
    std::optional<FileChoice> doSaveFile(const FileDialogOptions& options) override;
    std::optional<std::string> doChooseFolder(const std::string& title,
                                              const std::string& start) override;
    // Changes font only when it returns true.
    bool doChooseFont(QFont& font) override;
    bool doChoosePrinter(QPrinter& printer) override;
    bool doPrinterSetup(QPrinter& printer) override;
};

}  // namespace zerib::ui
