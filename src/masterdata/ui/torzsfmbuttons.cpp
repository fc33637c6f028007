/*
 * Opens the window a panel button asks for and, for picks and dates, puts the outcome in a field
 * of the current row without posting it. panelButton chooses the handler by the button's action.
 * Picks and sub-tables both get a fresh Ttorzsfm from buttonEditor, set its mode fields before
 * showModal, and drop it on return. A pick comes back through WasSelected and SelectedValue, while
 * a sub-table hands nothing back to the row.
 */
#include <QLineEdit>

#include "core/apphooks.h"
#include "core/dat.h"
#include "core/menujog.h"
#include "core/sqlname.h"
#include "core/ui/getdatumfm.h"
#include "core/usermessage.h"
#include "masterdata/torzs.h"
#include "platform/text/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/scrollbox.h"
#include "torzsfm.h"

// What the buttons of the editor's panel do on the editor's behalf: dictionary picks,
// sub-tables and dates, each acting on the rows of the form that owns the button.
namespace zerib::masterdata {

std::unique_ptr<Ttorzsfm> Ttorzsfm::buttonEditor(const std::string& table,
                                                 const std::string& deniedText) {
    auto editor = std::make_unique<Ttorzsfm>(td_);
    editor->create();
    editor->BrowseTable = text::toUpper(text::trim(table));
    editor->ControlModule = editor->BrowseTable;
    const std::optional<core::TableCatalogueRow> row =
        core::ReadTableCatalogue(td_, core::checkedSqlName(editor->BrowseTable));
    // A table without a catalogue row passes both right checks: it opens, may be edited, and has
    // its own name as title.
    if (row && !core::HasRight(td_, row->viewRight)) {
        core::showUserMessage(deniedText + row->title);
        return nullptr;
    }
    editor->TableTitle = row ? row->title : editor->BrowseTable;
    editor->AllowEdit = !row || core::HasRight(td_, row->editRight);
    return editor;
}

void Ttorzsfm::panelButton(ui::TParaButton& button, const ButtonSpec& spec,
                           const PickFilter& filter) {
    switch (spec.action) {
        case ButtonAction::DictionaryPick:
        case ButtonAction::DictionaryPickAppend:
        case ButtonAction::DictionaryPickAdd:
            dictionaryPick(button, spec, filter);
            return;
        case ButtonAction::SubTable:
            subTable(button);
            return;
        case ButtonAction::DatePick:
            datePick(button);
            return;
        default:
            return;
    }
}

void Ttorzsfm::dictionaryPick(ui::TParaButton& button, const ButtonSpec& spec,
                              const PickFilter& filter) {
    // The edit is found by the button's name without its first character: a button "XKOD" leads to
    // "DBEKOD". Its text starts the search; without such an edit the search starts empty.
    const std::string name = ui::utf8(button.objectName()).substr(1, 20);
    const auto* target = sbox->findComponent<QLineEdit>("DBE" + name);
    std::unique_ptr<Ttorzsfm> picker =
        buttonEditor(button.param2, "Sajnos Önnek nincs joga az táblát megtekinteni:\r");
    if (!picker) return;
    picker->SearchText = target ? ui::utf8(target->text()) : std::string();
    picker->KeyFieldCount = std::to_string(button.param3);
    picker->FilterText = filter.where.empty() ? " " : filter.where;
    picker->filterValues_ = filter.values;
    picker->AllowEdit = false;  // a pick never changes the dictionary
    picker->SelectShown = true;
    picker->setCaption("Választás szótárból * Szótár neve : " + picker->TableTitle);
    picker->showModal();
    // The row is checked after the modal window closes: the pick is dropped if nothing was chosen,
    // the row is not in edit or insert state, or param1 names no field.
    db::Field* field = q_torzs.FindField(button.param1);
    if (!picker->WasSelected || !editing(q_torzs) || !field) return;
    const std::string key = picker->SelectedValue;
    // Appending keeps a list in which each key ends with a comma: picking "C" on "A,B," gives
    // "A,B,C,", while picking "B" again asks and removes it on answer 0. The other two pick
    // actions replace the whole value.
    if (spec.action != ButtonAction::DictionaryPickAppend) {
        field->SetAsString(key);
    } else if (!ListHoldsKey(field->AsString(), key)) {
        field->SetAsString(field->AsString() + key + ",");
    } else if (core::AskChoice("Ezt már kiválasztotta: " + key + ", törli?", 0, {"Igen", "Nem"}) ==
               0) {
        field->SetAsString(RemoveListKey(field->AsString(), key));
    }
}

void Ttorzsfm::subTable(ui::TParaButton& button) {
    // The sub-table's rows hang on the first field of this row, which is not stored yet during an
    // insert.
    if (q_torzs.State() == db::DatasetState::Insert) {
        core::showUserMessage("Előbb fejezze be az új felvitelt");
        return;
    }
    if (!q_torzs.Active() || q_torzs.IsEmpty()) return;
    std::unique_ptr<Ttorzsfm> sub =
        buttonEditor(button.param1, "Sajnos Önnek nincs joga az alábbi táblát megtekinteni:\r");
    if (!sub) return;
    const std::string link = core::checkedSqlName(text::trim(button.param2));
    sub->KeyFieldCount = std::to_string(button.param3);
    // One value serves twice: it limits the sub-table to the linked rows and is handed over as
    // NewRowValue, with KeyFieldName naming the link column.
    sub->NewRowValue = q_torzs.Fields(0).AsString();
    sub->KeyFieldName = link;
    const core::PickFilter linked = LinkedRowsFilter(link, sub->NewRowValue);
    sub->FilterText = linked.where;
    sub->filterValues_ = linked.values;
    sub->SelectShown = false;
    sub->setCaption("Változási állomány kezelés * Tábla neve : " + sub->TableTitle);
    sub->showModal();
}

void Ttorzsfm::datePick(ui::TParaButton& button) {
    db::Field* field = q_torzs.FindField(button.param1);
    // The state is tested first, so the date window does not even open unless the row is being
    // typed.
    if (field && editing(q_torzs)) field->SetAsString(core::PickDate(field->AsString()));
}

}  // namespace zerib::masterdata
