/*
 * Runs a button of the article panel: the spec's action picks the handler, and the button's param
 * strings tell that handler which table, field or link to use. A dictionary pick writes into an
 * open edit, a sub-table opens only when no edit is open, and a picture is shown in a viewer form
 * and may have its name stored in the row. All three handlers work on the current row of q_torzs.
 */
#include <QLineEdit>

#include <filesystem>

#include "cikktorzsfm.h"
#include "core/dat.h"
#include "core/modefields.h"
#include "core/sqlname.h"
#include "core/ui/codetablesui.h"
#include "core/ui/formcatalog.h"
#include "core/usermessage.h"
#include "masterdata/torzs.h"
#include "platform/text/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/scrollbox.h"

// What the buttons of the article panel do: dictionary picks, the article's sub-tables, its
// picture and value lists.
namespace zerib::masterdata {

void Tcikktorzsfm::panelButton(ui::TParaButton& button, const ButtonSpec& spec,
                               const PickFilter& filter) {
    switch (spec.action) {
        case ButtonAction::DictionaryPick:
            dictionaryPick(button, filter);
            return;
        case ButtonAction::SubTable:
            subTable(button);
            return;
        case ButtonAction::Picture:
            showPicture(button);
            return;
        default:
            return;
    }
}

void Tcikktorzsfm::dictionaryPick(ui::TParaButton& button, const PickFilter& filter) {
    const std::string field = "DBE_" + button.param1;
    // The scroll box is asked first and the whole form second, so an edit placed outside the box
    // still hands its text to the pick.
    const QLineEdit* edit = sbox->findComponent<QLineEdit>(field);
    if (!edit) edit = findChild<QLineEdit*>(ui::qs(field));
    std::string chosen;
    if (!core::PickFromTableWindow(td_, button.param2, button.param3, filter,
                                   edit ? ui::utf8(edit->text()) : std::string(), chosen))
        return;
    // Outside an edit the window serves for looking only: the chosen value is dropped, because a
    // field can be set only while its row is being edited.
    if (db::Field* target = q_torzs.FindField(button.param1); target && editing())
        target->SetAsString(chosen);
}

void Tcikktorzsfm::subTable(ui::TParaButton& button) {
    if (editing()) {
        core::showUserMessage("Előbb fejezze be az adatbevitelt!");
        return;
    }
    if (!q_torzs.Active() || q_torzs.IsEmpty()) return;
    const std::string link = core::checkedSqlName(text::trim(button.param2));
    // A row that names no linking field links by the article's code.
    const std::string linkSource = text::trim(button.param4);
    // Field 0 serves as the code when param4 is blank. A param4 that names no field of the query
    // gives a null source, and the table opens with an empty link value.
    const db::Field* source =
        linkSource.empty() ? &q_torzs.Fields(0) : q_torzs.FindField(linkSource);
    const std::string value = source ? source->AsString() : std::string();
    core::MaintainTable(td_, text::toUpper(button.param1), LinkedRowsFilter(link, value), value,
                        button.param3, true, link);
}

void Tcikktorzsfm::showPicture(ui::TParaButton& button) {
    db::Field* field = q_torzs.FindField(button.param1);
    const std::string name = field ? text::trim(field->AsString()) : std::string();
    const std::string code = q_torzs.FieldByName("KOD").AsString();
    const std::string defaultName = code + ".jpg";
    // A stored name wins over the default: article 1234 with a blank name looks for 1234.jpg. The
    // parts are joined as plain text, so PicturePath must end with its separator.
    const std::string file = td_.PicturePath + (name.empty() ? defaultName : name);
    ui::Form& viewer = core::FormOfClass(td_, "Tkepnezfm");
    core::ModeFieldsOf(viewer).SetModeField("ImageFile", file);
    viewer.showNonModal();
    std::error_code error;
    // The error_code overload makes a path that can't be examined count as no file, where the
    // other overload would throw.
    if (!name.empty() || !field || editing() || q_torzs.IsEmpty() || !q_torzs.CachedUpdates() ||
        !std::filesystem::is_regular_file(std::filesystem::path(file), error))
        return;
    // The picture found under the article's code becomes the article's own.
    q_torzs.Edit();
    field->SetAsString(defaultName);
    q_torzs.Post();
}

}  // namespace zerib::masterdata
