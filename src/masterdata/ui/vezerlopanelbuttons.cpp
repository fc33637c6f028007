#include <QLineEdit>

#include "core/altproc.h"
#include "core/ui/formcatalog.h"
#include "platform/ui/controls.h"
#include "platform/ui/scrollbox.h"
#include "vezerlopanel.h"

// What the buttons of a run-time panel do by themselves; the rest goes to the form's handler.
namespace zerib::masterdata {

void VezerloPanel::buttonClicked(ui::TParaButton& button, const ButtonSpec& spec) {
    switch (spec.action) {
        case ButtonAction::ValueList:
            if (options_.builder == PanelBuilder::RecordEditor) {
                if (auto* edit = box_.findComponent<QLineEdit>("E_" + button.param1))
                    edit->setText(ui::qs(core::NextInCycle(ui::utf8(edit->text()), button.param2)));
            } else if (source_ && source_->dataSet()) {
                CycleValueList(*source_->dataSet(), button.param1, button.param2);
            }
            return;
        case ButtonAction::Picture:
            core::FormOfClass(td_, "Tkepnezfm").showNonModal();
            return;
        case ButtonAction::DictionaryPick:
        case ButtonAction::DictionaryPickAppend:
        case ButtonAction::DictionaryPickAdd: {
            PickFilter filter;
            if (options_.builder == PanelBuilder::DocumentHeader) {
                filter.where = button.param5;
            } else {
                filter = DictionaryFilter(button.param5, [this](const std::string& name) {
                    const auto* edit = box_.findComponent<QLineEdit>("E_" + name);
                    return edit ? std::optional<std::string>(ui::utf8(edit->text())) : std::nullopt;
                });
            }
            if (onButton) onButton(button, spec, filter);
            return;
        }
        default:
            if (onButton) onButton(button, spec, {});
            return;
    }
}

}  // namespace zerib::masterdata
