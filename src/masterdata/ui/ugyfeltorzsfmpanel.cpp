/*
 * Sets up the partner master's edit panel and answers its buttons. buildPanel lets VezerloPanel
 * place the controls, then finds them again by name, "DBE_" plus the field or "B_" plus the row
 * name, to add this form's rules. It also fills the sort fields, sort captions and sort combo,
 * which must stay in the same order. Button clicks arrive in panelButton, and picked values are
 * written to q_torzs only while a row is being typed.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <algorithm>

#include "core/apphooks.h"
#include "core/dat.h"
#include "core/menujog.h"
#include "core/ui/codetablesui.h"
#include "core/ui/getdatumfm.h"
#include "core/usermessage.h"
#include "platform/text/utf8.h"
#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/qtext.h"
#include "platform/ui/scrollbox.h"
#include "ugyfeltorzsfm.h"

// The master's edit panel: built once from the VEZERLO rows of "UGYFEL", with this form's own
// rules for the postal codes and the dictionary check, and what its buttons do.
namespace zerib::masterdata {

namespace {

constexpr int rowPitch = 22;
constexpr int panelMaxHeight = 354;

// VezerloPanel disables the edit of a row that has a picking button; buildPanel uses this test to
// open these two again for users with the edit right.
bool isPostalCode(const std::string& field) {
    return field == "IRSZAM" || field == "SZIRSZAM";
}

}  // namespace

void Tugyfeltorzsfm::buildPanel() {
    panelBuilt_ = true;
    PanelOptions options;
    options.table = kCustomerTable;
    panel_ = std::make_unique<VezerloPanel>(td_, *sbox, &ds_torzs, options);
    panel_->onButton = [this](ui::TParaButton& button, const ButtonSpec& spec,
                              const PickFilter& filter) { panelButton(button, spec, filter); };
    vezerlo_ = ReadVezerlo(td_, kCustomerTable);
    // Combo and both vectors are emptied together, because a combo index is used as an index into
    // the vectors.
    cb_sorrend->clear();
    SortFields.clear();
    SortCaptions.clear();
    int rows = 0;
    // Without VEZERLO rows the sort choices come from the query's own fields, and the grid keeps
    // the columns it has.
    if (vezerlo_.empty()) {
        for (const db::Field* field : q_torzs.fieldList()) {
            SortFields.push_back(field->FieldName());
            SortCaptions.push_back(field->DisplayLabel());
        }
    } else {
        grid->clearColumns();
        // Must precede the two uses below: build fills the lists that addGridColumns and
        // sortEntries hand out.
        panel_->build(vezerlo_);
        panel_->addGridColumns(*grid);
        for (const PanelColumn& entry : panel_->sortEntries()) {
            SortFields.push_back(entry.field);
            SortCaptions.push_back(entry.title);
        }
        for (const VezerloRow& row : vezerlo_) {
            // The same test build applies, so hidden rows, which have no controls, are neither
            // searched for nor counted in the height.
            if (!RowVisible(row, td_.UserRights)) continue;
            auto* edit = sbox->findComponent<QLineEdit>("DBE_" + row.field);
            if (edit) ui::moveFocusWithKeys(edit);
            // The first visible row is taken as the code. Its enabled state is read here, once the
            // panel has applied the rights; a row without a line edit counts as not allowed.
            if (rows++ == 0) {
                codeEdit_ = edit;
                codeEditAllowed_ = edit && edit->isEnabled();
            }
            // The postal codes are typed as well as picked.
            if (edit && isPostalCode(row.field))
                edit->setEnabled(core::HasRight(row.editRight, td_.UserRights));
            // Leaving the edit checks the typed code only if the row has a dictionary button with
            // a copy map, since dictionaryCheck fills the fields through that map.
            auto* button = sbox->findComponent<ui::TParaButton>("B_" + row.name());
            if (edit && button && row.check == 0 && text::toUpper(row.button) == "SZOT" &&
                !row.copyMap.empty())
                ui::onExit(edit, [this, button](QObject*, QWidget*) { dictionaryCheck(*button); });
        }
    }
    for (const std::string& caption : SortCaptions) cb_sorrend->addItem(ui::qs(caption));
    // Ten rows give 22 * 10 + 8 = 228; sixteen would give 360 and are held at 354.
    sbox->setFixedHeight(std::min(rowPitch * rows + 8, panelMaxHeight));
}

void Tugyfeltorzsfm::applyFieldFormats() {
    ApplyEditMasks(q_torzs, vezerlo_);
}

// The meaning of the parameters depends on the action: for a sub-table they are table, link field
// and key count, for a date the field to fill.
void Tugyfeltorzsfm::panelButton(ui::TParaButton& button, const ButtonSpec& spec,
                                 const PickFilter& filter) {
    switch (spec.action) {
        case ButtonAction::DictionaryPick:
            dictionaryPick(button, filter);
            return;
        case ButtonAction::SubTable:
            maintainSubTable(text::toUpper(text::trim(button.param1)), button.param2,
                             button.param3);
            return;
        case ButtonAction::DatePick:
            if (db::Field* field = q_torzs.FindField(button.param1); field && editing())
                field->SetAsString(core::PickDate(field->AsString()));
            return;
        default:
            return;
    }
}

// Opens the chooser with the typed text as its start. With a copy map the picked row fills several
// fields; otherwise the picked value goes into the button's own field.
void Tugyfeltorzsfm::dictionaryPick(ui::TParaButton& button, const PickFilter& filter) {
    if (!editing()) return;
    const auto* edit = sbox->findComponent<QLineEdit>("DBE_" + button.param1);
    const std::string typed = edit ? ui::utf8(edit->text()) : std::string();
    if (!core::PickFromTable(td_, text::toUpper(button.param2), filter, typed, true, "", ""))
        return;
    // Asked again because the chooser has run in between and the row may no longer be in edit.
    if (!editing()) return;
    const db::Dataset* picked = core::PickedRow(td_);
    if (!button.param4.empty() && picked) {
        copyPickedRow(button.param4, *picked);
    } else if (db::Field* field = q_torzs.FindField(button.param1)) {
        field->SetAsString(core::PickedValue(td_));
    }
}

// Runs when the edit is left: a known code fills the mapped fields from q_szotvan, an unknown one
// clicks the row's button so that the user picks instead.
void Tugyfeltorzsfm::dictionaryCheck(ui::TParaButton& button) {
    if (!editing()) return;
    const auto* edit = sbox->findComponent<QLineEdit>("DBE_" + button.param1);
    if (!edit) return;
    ui::runGuarded([&] {
        if (core::CodeExists(td_, ui::utf8(edit->text()), text::toUpper(button.param2), "KOD",
                             false))
            copyPickedRow(button.param4, td_.q_szotvan);
        else
            button.click();
    });
}

// Source values come from the picked row or from the current partner row. A column missing from
// either reads as an empty value, and a target missing from q_torzs is skipped.
void Tugyfeltorzsfm::copyPickedRow(const std::string& panel, const db::Dataset& picked) {
    const auto valueOf = [](const db::Dataset& rows) {
        return [&rows](const std::string& column) {
            const db::Field* field = rows.FindField(column);
            return field ? field->value() : db::Value();
        };
    };
    for (const auto& [target, value] : CopyMapValues(td_, ReadCopyMap(td_, panel), kCustomerTable,
                                                     valueOf(picked), valueOf(q_torzs)))
        if (db::Field* field = q_torzs.FindField(target)) field->SetValue(value);
}

// An edit exists only if its row is visible to the user, so false can mean a missing row or a
// missing right. The order must match the members of CustomerPanelEdits.
CustomerPanelEdits Tugyfeltorzsfm::panelEdits() const {
    return {sbox->findComponent<QLineEdit>("DBE_TAGALLAM") != nullptr,
            sbox->findComponent<QLineEdit>("DBE_ADOALANY") != nullptr,
            sbox->findComponent<QLineEdit>("DBE_ADOSZAM") != nullptr};
}

// Does nothing when the field has no bound edit; memos are named "M_" and are not found here.
void Tugyfeltorzsfm::focusField(const std::string& field) {
    if (auto* edit = sbox->findComponent<QWidget>("DBE_" + field)) ui::focusIfPossible(edit);
}

void Tugyfeltorzsfm::focusPanel() {
    // The panel's first component is a row's label, which takes no focus.
    for (int i = 0; i < sbox->componentCount(); ++i)
        if (ui::focusIfPossible(sbox->component(i))) return;
}

}  // namespace zerib::masterdata
