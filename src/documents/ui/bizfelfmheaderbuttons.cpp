/*
 * Carries out a click on one of the header's small buttons: headerButton sends the button's action
 * to a handler, which works from the button's own parameters. param1 names the header column to
 * fill; for the table picks param2 names the table, and a filled param4 makes CopyPickedRow copy
 * from the picked row instead of setting that one column. The picked row is state shared through
 * td_, so it is read right after the pick. Values written here have not been typed into the edit,
 * so the pick handlers call runExitCheck themselves.
 */
#include <QLineEdit>

#include "bizfelfm.h"
#include "core/altproc.h"
#include "core/dat.h"
#include "core/modefields.h"
#include "core/ui/codetablesui.h"
#include "core/ui/formcatalog.h"
#include "core/ui/getdatumfm.h"
#include "core/usermessage.h"
#include "documents/bizfelheader.h"
#include "masterdata/ui/ugyfeltorzsfm.h"
#include "masterdata/vezerlobuttons.h"
#include "platform/text/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/qtext.h"
#include "platform/ui/scrollbox.h"

// What the small buttons of the header do. They change the header only while its row is in
// edit (the set-up leaves it so for the whole entry).
namespace zerib::documents {

using masterdata::ButtonAction;

void Tbizfelfm::headerButton(ui::TParaButton& button, const masterdata::ButtonSpec& spec) {
    switch (spec.action) {
        case ButtonAction::DictionaryPick:
            DictionaryButtonClick(button);
            return;
        case ButtonAction::DictionaryPickAdd:
            MultiPickButtonClick(button);
            return;
        case ButtonAction::CustomerPick:
            CustomerButtonClick(button);
            return;
        case ButtonAction::ValueList:
            CycleButtonClick(button);
            return;
        case ButtonAction::DatePick:
            DateButtonClick(button);
            return;
        case ButtonAction::Memo:
            MemoButtonClick(button);
            return;
        case ButtonAction::HeaderAmount:
            MarginButtonClick(button);
            return;
        case ButtonAction::EndValueItems:
            EndItemsButtonClick(button);
            return;
        case ButtonAction::Sum:
            QuantitySumButtonClick(button);
            return;
        case ButtonAction::NamePick:
            ShowCashNameList();
            return;
        case ButtonAction::Components:
            ComponentsButtonClick();
            return;
        // An action without a case is ignored silently, so a new kind of button does nothing until
        // it gets one.
        default:
            return;
    }
}

// The filter text in param5 is resolved at the click, through a callback that reads the header's
// current values, so a pick follows what was entered in other fields a moment before.
core::PickFilter Tbizfelfm::headerFilter(const ui::TParaButton& button) {
    return HeaderPickFilter(button.param5, [this](const std::string& field) {
        return q_forgfej.FieldByName(field).AsString();
    });
}

// A pick left without a choice keeps what was typed: the field gets the edit's text.
void Tbizfelfm::keepTypedText(ui::TParaButton& button, QLineEdit* edit) {
    // A column without an edit on the panel has no typed text to keep, so its field stays as it
    // is.
    if (!edit) return;
    ui::focusIfPossible(edit);
    if (headerEditing()) q_forgfej.FieldByName(button.param1).SetAsString(ui::utf8(edit->text()));
}

// The search starts from the value in the field, or from nothing if the header has no such column.
// A pick that returns false ends in keepTypedText, without an exit check.
void Tbizfelfm::DictionaryButtonClick(ui::TParaButton& button) {
    QLineEdit* edit = headerEdit(button.param1);
    const db::Field* field = q_forgfej.FindField(button.param1);
    const std::string search = field ? field->AsString() : std::string();
    if (!core::PickFromTable(td_, text::toUpper(button.param2), headerFilter(button), search, true,
                             "", "")) {
        keepTypedText(button, edit);
        return;
    }
    if (headerEditing()) {
        const db::Dataset* picked = core::PickedRow(td_);
        if (!button.param4.empty() && picked)
            CopyPickedRow(td_, button.param4, q_forgfej, *picked, false);
        else
            q_forgfej.FieldByName(button.param1).SetAsString(core::PickedValue(td_));
    }
    // The focus moves on before the check runs, so a check that refuses and puts the focus back
    // into its edit has the last word.
    focusAfter(&button);
    if (edit && ui::tag(edit) != 0) runExitCheck(edit, true);
}

void Tbizfelfm::MultiPickButtonClick(ui::TParaButton& button) {
    QLineEdit* edit = headerEdit(button.param1);
    const db::Field* field = q_forgfej.FindField(button.param1);
    // The field may hold several keys, so the text to search for is derived from the list instead
    // of being the field's whole value.
    const std::string search = field ? MultiPickSearchText(field->AsString()) : std::string();
    if (!core::PickFromTable(td_, text::toUpper(button.param2), headerFilter(button), search, false,
                             "", "")) {
        keepTypedText(button, edit);
        return;
    }
    if (headerEditing()) {
        const db::Dataset* picked = core::PickedRow(td_);
        if (!button.param4.empty() && picked) {
            CopyPickedRow(td_, button.param4, q_forgfej, *picked, true);
        } else {
            // The picked key is added to those already in the field; the single pick replaces the
            // value instead.
            db::Field& list = q_forgfej.FieldByName(button.param1);
            list.SetAsString(AppendListKey(list.AsString(), core::PickedValue(td_)));
        }
    }
    // The field holds a list of keys, which no look-up text can show; the focus stays.
    if (edit && ui::tag(edit) != 0) runExitCheck(edit, true);
}

// The customer form is fetched by class name and cast by reference, so a form of another class
// under that name raises std::bad_cast at once.
void Tbizfelfm::CustomerButtonClick(ui::TParaButton& button) {
    QLineEdit* edit = headerEdit(button.param1);
    auto& customers =
        dynamic_cast<masterdata::Tugyfeltorzsfm&>(core::FormOfClass(td_, "Tugyfeltorzsfm"));
    // The text in the edit is searched for, not the field's value. For UGYFELNEV it is matched as
    // a name (NEV), for any other column as a code (KOD).
    const std::string typed = edit ? ui::utf8(edit->text()) : std::string();
    if (customers.PickCustomer(typed, button.param1 == "UGYFELNEV" ? "NEV" : "KOD")) {
        if (headerEditing()) {
            if (!button.param4.empty())
                CopyPickedRow(td_, button.param4, q_forgfej, customers.CustomerRows(), false);
            else
                q_forgfej.FieldByName(button.param1).SetAsString(customers.SelectedCode);
        }
        focusAfter(&button);
    }
    // This runs after a pick without a choice as well, unlike in the dictionary picks, which
    // return before their check.
    if (edit && ui::tag(edit) != 0) runExitCheck(edit, true);
}

void Tbizfelfm::CycleButtonClick(ui::TParaButton& button) {
    if (!headerEditing()) return;
    db::Field& field = q_forgfej.FieldByName(button.param1);
    field.SetAsString(core::NextInCycle(field.AsString(), text::trim(button.param2)));
    if (QLineEdit* edit = headerEdit(button.param1)) {
        // The focus goes through the edit and then on to the control behind the button, so
        // handlers tied to entering and leaving the edit get their turn. In the opposite order the
        // focus would end in the edit.
        ui::focusIfPossible(edit);
        focusAfter(&button);
    }
}

void Tbizfelfm::DateButtonClick(ui::TParaButton& button) {
    if (!headerEditing()) return;
    db::Field& field = q_forgfej.FieldByName(button.param1);
    // The result is written back without a test, so whatever PickDate returns when no date is
    // chosen becomes the field's value.
    field.SetAsString(core::PickDate(field.AsString()));
    if (QLineEdit* edit = headerEdit(button.param1)) ui::focusIfPossible(edit);
}

void Tbizfelfm::MemoButtonClick(ui::TParaButton&) {
    if (!headerEditing()) return;
    core::FormOfClass(td_, "Tmemoeditfm").showModal();
}

void Tbizfelfm::MarginButtonClick(ui::TParaButton&) {
    if (lineEditing()) {
        core::showUserMessage("Tételsor módosítás közben ez nem működik.");
        return;
    }
    // The margin of the lines at their average cost is written into the field here once the
    // line prices bring their price look-up.
}

void Tbizfelfm::EndItemsButtonClick(ui::TParaButton&) {
    if (lineEditing()) {
        core::showUserMessage("Tételsor módosítás közben van.");
        return;
    }
    ui::Form& items = core::FormOfClass(td_, "Tforgvegfm");
    // The document's key, currency and rate are handed over before the form opens. A mode field
    // the form does not have is skipped, and a form without mode fields opens as it is.
    if (auto* fields = dynamic_cast<core::ModeFields*>(&items)) {
        const std::pair<const char*, const char*> modes[] = {{"DocTypeCode", "TIPUS"},
                                                             {"DocNumber", "BIZONYLAT"},
                                                             {"DocVersion", "VERZIO"},
                                                             {"DocCurrency", "DEVIZANEM"},
                                                             {"DocExchangeRate", "ARFOLYAM"}};
        for (const auto& [mode, column] : modes)
            if (fields->ModeField(mode))
                fields->SetModeField(mode, q_forgfej.FieldByName(column).AsString());
    }
    items.showModal();
    // The totals are computed again however the form was closed, since its result is not looked
    // at.
    RecalcTotals();
}

void Tbizfelfm::QuantitySumButtonClick(ui::TParaButton& button) {
    if (!headerEditing()) return;
    // The sum is asked for by the document's type, number and version, taken from the header row,
    // and replaces what the param1 column held.
    const double sum =
        LineQuantitySum(td_, q_forgfej.FieldByName("TIPUS").AsString(),
                        q_forgfej.FieldByName("BIZONYLAT").AsString(),
                        static_cast<int>(q_forgfej.FieldByName("VERZIO").AsInteger()));
    q_forgfej.FieldByName(button.param1).SetAsFloat(sum);
}

}  // namespace zerib::documents
