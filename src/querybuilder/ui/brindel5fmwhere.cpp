// The condition dialog of the query builder: the operator list, the value boxes, the value
// picker and the condition buttons.

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>

#include "core/usermessage.h"
#include "masterdata/torzsbrindel.h"
#include "platform/db/errors.h"
#include "platform/ui/events.h"
#include "platform/ui/qtext.h"
#include "querybuilder/brindelfeltetel.h"
#include "querybuilder/ui/brindel5fm.h"

namespace zerib::querybuilder {

// The pointer leads into defs_.fields itself, so edits reach the stored definitions and callers
// get the index back by subtracting defs_.fields.data(). It is null when the grid's row stands for
// no field, so callers test it first.
FieldEntry* Tbrindel5fm::currentEntry() {
    const int index = entryOfRow(SG->currentRow());
    return index < 0 ? nullptr : &defs_.fields[index];
}

// The row of lb_muv is used directly as an index into kBrindelOperatorLines, so the list must keep
// that table's order. Without a selected row the operator is empty.
std::string Tbrindel5fm::chosenOperator() const {
    const int row = lb_muv->currentRow();
    return row < 0 ? std::string() : masterdata::OperatorOf(kBrindelOperatorLines[row]);
}

void Tbrindel5fm::b_whereClick() {
    p_klikkek->hide();
    p_where->show();
    e_szuro->clear();
    e_ig->clear();
    lb_valaszt->hide();
    lb_muv->show();
    // The second box and its labels belong to the between operator only; lb_muvExit shows them
    // again when that is chosen.
    for (QWidget* w : std::initializer_list<QWidget*>{e_ig, b_values2, l_tol, l_ig}) w->hide();
    ui::focusIfPossible(lb_muv);
}

void Tbrindel5fm::lb_muvExit() {
    const FieldEntry* entry = currentEntry();
    // A line that AllowedOperatorLine returns must itself be allowed for the field, or the call
    // below would repeat without end.
    const int line = AllowedOperatorLine(entry ? entry->jomuvelet : "", lb_muv->currentRow());
    if (line != lb_muv->currentRow()) {
        lb_muv->setCurrentRow(line);  // runs this again with the line allowed
        return;
    }
    const bool range = chosenOperator() == kBrindelBetween;
    for (QWidget* w : std::initializer_list<QWidget*>{e_ig, b_values2, l_tol, l_ig})
        w->setVisible(range && !p_where->isHidden());
}

void Tbrindel5fm::b_okfeltClick() {
    if (!lb_valaszt->isHidden()) {
        // In a range, accepting a value for the first box only moves on to the second one. The
        // condition is stored by a later press, when both ends can be filled.
        const bool secondBoxNext = pickerBox_ == 1 && !e_ig->isHidden();
        lb_valasztDblClick();
        if (secondBoxNext) return;
    }
    FieldEntry* entry = currentEntry();
    if (entry) {
        const StoreOutcome outcome = StoreCondition(
            *entry, chosenOperator(), ui::utf8(e_szuro->text()), ui::utf8(e_ig->text()));
        if (!outcome.message.empty()) core::showUserMessage(outcome.message);
        if (outcome.stored) showEntry(static_cast<int>(entry - defs_.fields.data()));
    }
    closeWhere();
}

void Tbrindel5fm::closeWhere() {
    lb_valaszt->hide();
    p_where->hide();
    lb_muv->show();
    p_klikkek->show();
}

void Tbrindel5fm::b_values1Click(int box) {
    const FieldEntry* entry = currentEntry();
    if (!entry || !OffersValues(*entry)) return;
    pickerBox_ = box;
    const std::string typed = ui::utf8((box == 1 ? e_szuro : e_ig)->text());
    const std::string key = ValuePickerKey(*entry, typed);
    // The same key means the list already holds these values, so it is shown again without a
    // query.
    if (key != pickerKey_) {
        lb_valaszt->clear();
        try {
            const PickedValues picked =
                PickValues(td_, *entry, typed, periods_, probe_.hasDefinitions);
            if (picked.refused) {
                core::showUserMessage(kBrindelNoRightMessage);
                return;
            }
            for (const std::string& v : picked.values) lb_valaszt->addItem(ui::qs(v));
        } catch (const db::DatabaseError&) {
            // A field whose values cannot be read offers none; the operators stay.
            pickerKey_.clear();
            lb_valaszt->hide();
            lb_muv->show();
            return;
        }
        pickerKey_ = key;
    }
    lb_muv->hide();
    lb_valaszt->show();
    // A first row is selected so that the OK button has a current item to take over.
    if (lb_valaszt->count() > 0 && lb_valaszt->currentRow() < 0) lb_valaszt->setCurrentRow(0);
}

void Tbrindel5fm::lb_valasztDblClick() {
    const QListWidgetItem* item = lb_valaszt->currentItem();
    QLineEdit* box = pickerBox_ == 2 ? e_ig : e_szuro;
    // With no item selected the box keeps what was typed.
    if (item) box->setText(item->text());
    lb_valaszt->hide();
    lb_muv->show();
    if (box == e_szuro && !e_ig->isHidden()) ui::focusIfPossible(e_ig);
}

void Tbrindel5fm::b_wheretorolClick() {
    FieldEntry* entry = currentEntry();
    if (!entry) return;
    entry->feltetel.clear();
    showEntry(static_cast<int>(entry - defs_.fields.data()));
}

void Tbrindel5fm::b_wheremindtorolClick() {
    // The conditions of all fields go, also of those outside the group shown; the grid is then
    // refilled for the current group.
    for (FieldEntry& e : defs_.fields) e.feltetel.clear();
    fillGrid(group_);
}

void Tbrindel5fm::b_negalClick() {
    FieldEntry* entry = currentEntry();
    // An empty condition stays empty, since there is nothing to negate.
    if (!entry || entry->feltetel.empty()) return;
    entry->feltetel = NegatedCondition(entry->feltetel);
    showEntry(static_cast<int>(entry - defs_.fields.data()));
}

}  // namespace zerib::querybuilder
