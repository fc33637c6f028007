/*
 * Puts the shared parameter menu on a form and runs the dialogs behind storing and loading a
 * parameter file. Saving asks for a path and hands the entries to the writer together with the
 * login name. Both loads go through one template that opens, shows, checks and then asks, and they
 * differ only in texts, question, loader and whether the lines are shown. A cancelled, refused or
 * declined load comes back as an empty optional, so a caller changes its filters only when it gets
 * a value.
 */
#include "reports/ui/prmfilemenu.h"

#include <QMenu>

#include "core/apphooks.h"
#include "core/dat.h"
#include "core/usermessage.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menus.h"

namespace zerib::reports {

namespace {

constexpr const char* kPeriodSplitQuestion = "Betöltjük ezeket a paramétereket?";
constexpr const char* kPlanQuestion = "Betöltjük a paramétereket?";

ui::FileDialogOptions optionsOf(const PrmDialogTexts& texts, const char* title) {
    ui::FileDialogOptions options;
    options.title = title;
    options.filter = texts.Filter;
    options.defaultExtension = texts.DefaultExt;
    return options;
}

// The file chosen, read and checked, then the question: nothing is taken before the answer.
template <class Params>
std::optional<Params> askLoad(const PrmDialogTexts& texts, const char* question,
                              const std::function<std::optional<Params>(const std::string&,
                                                                        std::string*)>& load,
                              const PrmLinesShown& shown = {}) {
    const auto chosen = ui::dialogs().openFile(optionsOf(texts, texts.OpenTitle));
    if (!chosen) return std::nullopt;
    // The file's lines stay in view while it is checked and the question is asked.
    const std::vector<std::string> lines =
        shown ? PrmFileLines(chosen->path) : std::vector<std::string>{};
    // The viewer gets a pointer to this function's local vector, so it may use it only until it is
    // called again with nullptr.
    if (shown) shown(&lines);
    // Declared after the lines and therefore destroyed before them: every way out from here on, an
    // exception included, hides the view while the vector still exists.
    struct Hide {
        const PrmLinesShown& shown;
        ~Hide() {
            if (shown) shown(nullptr);
        }
    } hide{shown};
    std::string refusal;
    std::optional<Params> params = load(chosen->path, &refusal);
    if (!params) {
        // A loader that gives its own reason has it shown; an empty reason falls back to the
        // general text.
        core::showUserMessage(refusal.empty() ? std::string(kPrmBadFile) : refusal);
        return std::nullopt;
    }
    // Choice 0 is the yes; any other answer drops the parameters already read.
    if (core::AskChoice(question, 0) != 0) return std::nullopt;
    return params;
}

}  // namespace

QMenu* AddPrmMenu(QWidget* menuBar, const char* saveCaption, PrmMenuActions actions) {
    QMenu* menu = ui::addSubmenu(menuBar, "Parameterek", "Paraméterek");
    // Each item copies its own callback, because the by-value actions end with this call while the
    // menu lives on. All three have to be set: calling an empty std::function throws
    // std::bad_function_call.
    ui::addItem(menu, "Parametertorles", "Paraméterek törlése",
                [clear = actions.Clear](QObject*) { clear(); });
    ui::addItem(menu, "Parametertarolas", saveCaption, [save = actions.Save](QObject*) { save(); });
    ui::addItem(menu, "Parameterbetoltes", "Paraméterek betöltése",
                [load = actions.Load](QObject*) { load(); });
    return menu;
}

bool SavePrmFileAsked(core::Td& td, const PrmDialogTexts& texts, const std::string& formId,
                      const PrmEntries& entries) {
    const auto chosen = ui::dialogs().saveFile(optionsOf(texts, texts.SaveTitle));
    if (!chosen) return false;
    WritePrmFile(chosen->path, formId, td.LoginUserName, entries);
    return true;
}

std::optional<PeriodSplitParams> AskPeriodSplitParams(core::Td& td, const std::string& formId,
                                                      const PrmLinesShown& shown) {
    // The parameter type is spelled out because it cannot be deduced from a lambda. Capturing by
    // reference is enough, as the loader runs before this call returns.
    return askLoad<PeriodSplitParams>(
        kPrmPeriodSplitDialogs, kPeriodSplitQuestion,
        [&](const std::string& path, std::string* refusal) {
            return LoadPeriodSplitParams(td, path, formId, refusal);
        },
        shown);
}

std::optional<PlanParams> AskPlanParams(core::Td& td) {
    // Without a viewer the file's lines are neither read for display nor shown.
    return askLoad<PlanParams>(kPrmPlanDialogs, kPlanQuestion,
                               [&](const std::string& path, std::string* refusal) {
                                   return LoadPlanParams(td, path, refusal);
                               });
}

}  // namespace zerib::reports
