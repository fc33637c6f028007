#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "reports/prmfile.h"

class QMenu;
class QWidget;

// The "Paraméterek" menu the analysis forms share: clearing the filters, storing them into a
// parameter file and loading them back, with the file dialogs, the question and the message
// of refused files.
namespace zerib::reports {

struct PrmMenuActions {
    std::function<void()> Clear;
    std::function<void()> Save;
    std::function<void()> Load;
};

// Adds the submenu "Paraméterek" with its three items to a menu bar; saveCaption is
// "Paraméterek tárolása" or "Paraméterek mentése".
QMenu* AddPrmMenu(QWidget* menuBar, const char* saveCaption, PrmMenuActions actions);

// Asks for the file through the dialog service and writes the entries; false when the user
// cancelled.
bool SavePrmFileAsked(core::Td& td, const PrmDialogTexts& texts, const std::string& formId,
                      const PrmEntries& entries);

// Shows a chosen file's lines while it is checked and the question is asked (nullptr: hide).
using PrmLinesShown = std::function<void(const std::vector<std::string>* lines)>;

// Asks for a file, refuses one the form cannot take with kPrmBadFile, and asks whether to
// load it; the settings when the user said yes.
std::optional<PeriodSplitParams> AskPeriodSplitParams(core::Td& td, const std::string& formId,
                                                      const PrmLinesShown& shown = {});
std::optional<PlanParams> AskPlanParams(core::Td& td);

}  // namespace zerib::reports
