#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>

#include "bizfelfm.h"
#include "core/altproc.h"
#include "core/dat.h"
#include "masterdata/ui/vezerlopanel.h"
#include "platform/text/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/scrollbox.h"

// The header panel of the entry form: the fields of the type's control module laid out by the
// one panel builder, with the form's own keys, enter and exit handlers.
namespace zerib::documents {

using masterdata::ButtonAction;
using masterdata::VezerloRow;

Tbizfelfm::~Tbizfelfm() = default;

void Tbizfelfm::buildHeaderPanel() {
    core::Td::OpenQueryParams(q_vezerlo, {"modul"}, false, {db::Value(ControlModule)});
    const std::vector<VezerloRow> rows = masterdata::ReadVezerlo(td_, ControlModule);
    // A row naming no header column stops the set-up with the data layer's error, before
    // anything of the new panel is made.
    for (const VezerloRow& row : rows)
        if (masterdata::RowVisible(row, td_.UserRights) && !row.field.empty() &&
            text::toUpper(row.button) != "MEMO")
            q_forgfej.FieldByName(row.field);
    headerPanel_.reset();
    // The rows are laid out by the box's width, before the window's layout has sized it.
    if (QWidget* area = sb_fej->parentWidget(); area && area->layout()) area->layout()->activate();
    masterdata::PanelOptions options;
    options.builder = masterdata::PanelBuilder::DocumentHeader;
    options.table = "FORGFEJ";
    headerPanel_ = std::make_unique<masterdata::VezerloPanel>(td_, *sb_fej, &ds_forgfej, options);
    headerPanel_->onButton = [this](ui::TParaButton& button, const masterdata::ButtonSpec& spec,
                                    const core::PickFilter&) { headerButton(button, spec); };
    headerPanel_->build(rows);
    masterdata::ApplyEditMasks(q_forgfej, rows);
    HasLongTextButton = false;
    PlusFieldIndexes.clear();
    for (int i = 0; i < sb_fej->componentCount(); ++i) {
        const QWidget* control = sb_fej->component(i);
        if (qobject_cast<const QLabel*>(control) &&
            control->objectName().startsWith(QStringLiteral("PF1_")))
            PlusFieldIndexes.push_back(i);
    }
    ui::setTag(sb_fej, static_cast<int>(PlusFieldIndexes.size()));
    for (const VezerloRow& row : rows) {
        if (!masterdata::RowVisible(row, td_.UserRights) || row.button.empty()) continue;
        if (masterdata::ButtonOfRow(masterdata::PanelBuilder::DocumentHeader, row).action ==
            ButtonAction::Memo)
            HasLongTextButton = true;
    }
    attachHeaderEdits(rows);
}

void Tbizfelfm::attachHeaderEdits(const std::vector<VezerloRow>& rows) {
    for (const VezerloRow& row : rows) {
        QLineEdit* edit = row.field.empty() ? nullptr : headerEdit(row.field);
        if (!edit || !masterdata::RowVisible(row, td_.UserRights)) continue;
        ui::onKeyDown(edit, &Tbizfelfm::b_visszaKeyDown);
        ui::moveFocusWithKeys(edit);
        // The value a field held on entering, for the exit checks that compare with it.
        if (row.field == "ARFOLYAM")
            ui::onEnter(edit, [this, edit](QObject*) {
                CurrentRate = core::ParseNumber(ui::utf8(edit->text()));
            });
        else if (row.field == "DEVIZANEM")
            ui::onEnter(edit, [this, edit](QObject*) { CurrentCurrency = ui::utf8(edit->text()); });
        else if (row.field == "AFAS")
            ui::onEnter(edit, [this, edit](QObject*) { VatMode = ui::utf8(edit->text()); });
        else if (row.field == "ENGEDSZAZ2")
            ui::onEnter(edit, [this, edit](QObject*) {
                HeaderDiscountPct = core::ParseNumber(ui::utf8(edit->text()));
            });
        const int check = ui::tag(edit);
        if (check > 0 && check < static_cast<int>(HeaderExitChecks.size()) &&
            HeaderExitChecks[check])
            ui::onExit(edit, [this, edit](QObject*, QWidget*) { runExitCheck(edit); });
    }
}

// The one place where a header edit's exit check runs: on leaving the edit and after a pick
// into its field.
void Tbizfelfm::runExitCheck(QLineEdit* edit, bool afterPick) {
    if (!edit) return;
    const int check = ui::tag(edit);
    if (check <= 0 || check >= static_cast<int>(HeaderExitChecks.size())) return;
    const HeaderExitCheck& exitCheck = HeaderExitChecks[check];
    if (!exitCheck) return;
    exitAfterPick_ = afterPick;
    try {
        exitCheck(*this, *edit);
    } catch (...) {
        exitAfterPick_ = false;
        throw;
    }
    exitAfterPick_ = false;
}

void Tbizfelfm::b_visszaKeyDown(QObject* sender, int& key, Qt::KeyboardModifiers) {
    if (key != Qt::Key_Up) return;
    auto* control = qobject_cast<QWidget*>(sender);
    const bool back =
        control && (qobject_cast<QLineEdit*>(control) || qobject_cast<QAbstractButton*>(control)) &&
        ui::tabOrder(control) > 0;
    if (!back) key = 0;
}

QLineEdit* Tbizfelfm::headerEdit(const std::string& field) const {
    return sb_fej->findComponent<QLineEdit>("DBE_" + field);
}

bool Tbizfelfm::headerEditing() const {
    const db::DatasetState state = q_forgfej.State();
    return state == db::DatasetState::Edit || state == db::DatasetState::Insert;
}

bool Tbizfelfm::lineEditing() const {
    const db::DatasetState state = q_forgsor.State();
    return state == db::DatasetState::Edit || state == db::DatasetState::Insert;
}

void Tbizfelfm::focusAfter(QWidget* control) {
    for (QWidget* next = control->nextInFocusChain(); next && next != control;
         next = next->nextInFocusChain())
        if ((next->focusPolicy() & Qt::TabFocus) && ui::focusIfPossible(next)) return;
}

}  // namespace zerib::documents
