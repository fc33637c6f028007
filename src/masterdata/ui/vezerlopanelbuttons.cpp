#include <QLineEdit>

#include <filesystem>

#include "core/altproc.h"
#include "core/dat.h"
#include "core/modefields.h"
#include "core/ui/formcatalog.h"
#include "core/usermessage.h"
#include "platform/ui/controls.h"
#include "platform/ui/scrollbox.h"
#include "vezerlopanel.h"

// What the buttons of a run-time panel do by themselves; the rest goes to the form's handler.
namespace zerib::masterdata {

namespace {

// The picture named by the field, from the picture folder, in the picture viewer; a name
// with no file behind it is said rather than shown as an empty viewer.
void showPicture(core::Td& td, const std::string& fileName) {
    const std::string name = td.PicturePath + fileName;
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::path(name), error)) {
        core::showUserMessage("A kép:" + name + " nem található");
        return;
    }
    ui::Form& viewer = core::FormOfClass(td, "Tkepnezfm");
    if (auto* fields = dynamic_cast<core::ModeFields*>(&viewer);
        fields && fields->ModeField("ImageFile"))
        fields->SetModeField("ImageFile", name);
    viewer.showNonModal();
}

}  // namespace

void VezerloPanel::buttonClicked(ui::TParaButton& button, const ButtonSpec& spec) {
    switch (spec.action) {
        case ButtonAction::ValueList:
            // The entry form's header moves the focus on after the value as well.
            if (options_.builder == PanelBuilder::DocumentHeader) break;
            if (options_.builder == PanelBuilder::RecordEditor) {
                if (auto* edit = box_.findComponent<QLineEdit>("E_" + button.param1))
                    edit->setText(ui::qs(core::NextInCycle(ui::utf8(edit->text()), button.param2)));
            } else if (source_ && source_->dataSet()) {
                CycleValueList(*source_->dataSet(), button.param1, button.param2);
            }
            return;
        case ButtonAction::Picture:
            // The article master shows a default picture and names it in the row itself.
            if (options_.builder == PanelBuilder::ArticleEditor) break;
            showPicture(td_, currentText(button.param1));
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
            break;
    }
    if (onButton) onButton(button, spec, {});
}

}  // namespace zerib::masterdata
