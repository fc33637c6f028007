/*
 * Takes a price row from its insert to its replication and answers the buttons of the price
 * editor. The dataset events hand the work to free functions: a new row is filled with values,
 * BeforePost writes it and keeps the outcome in write_, and AfterPost reopens the set, finds the
 * row again and replicates it with that same write_. The buttons meet in panelButton, which opens
 * the linked table or, while the row is being edited, a dictionary or article pick that fills its
 * fields.
 */
#include <QLineEdit>

#include <algorithm>

#include "artorzsfm.h"
#include "core/dat.h"
#include "core/sqlname.h"
#include "core/tableaccess.h"
#include "core/ui/codetablesui.h"
#include "core/ui/docroutinesui.h"
#include "core/usermessage.h"
#include "masterdata/arszabaly.h"
#include "masterdata/torzs.h"
#include "platform/text/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/scrollbox.h"

// The row events of the price rows (new-row values, stamps, the write and its replication)
// and what the editor's buttons do.
namespace zerib::masterdata {

namespace {

// Serves both as the width of one character and as the gap between controls when completePanel
// lays out the read-only columns.
constexpr int kFontSize = 8;

}  // namespace

// The handlers hold this, so the events of q_arak must not fire once the form is gone.
void Tartorzsfm::wireRowEvents() {
    q_arak.AfterInsert = [this](db::Dataset&) {
        FillNewPriceRow(td_, q_arak, ArticleCode, q_cikk);
    };
    q_arak.BeforePost = [this](db::Dataset&) {
        // The outcome is kept in a member because AfterPost is a separate event and needs it for
        // the replication.
        write_ = WritePriceRow(td_, q_arak, keyCount_);
        LastWriteKind = write_.kind;
        // With any other kind of write KeyValues keeps what it held before.
        if (write_.kind == "U") KeyValues = write_.keyValues;
    };
    q_arak.AfterPost = [this](db::Dataset&) { afterPost(); };
    q_arak.BeforeDelete = [this](db::Dataset& rows) { DeletePriceRow(td_, rows); };
}

// The key is copied out before reopen(), since the current row cannot be relied on after it.
// Locate then brings the cursor back, so that the replication meets the row just posted.
void Tartorzsfm::afterPost() {
    std::string keyFields;
    std::vector<db::Value> key;
    // The key is the first keyCount_ columns, so the column order of the query matters. With two
    // key columns A and B the names become "A;B", the separator going before each name but the
    // first.
    for (int i = 0; i < keyCount_ && i < q_arak.FieldCount(); ++i) {
        keyFields += (i ? ";" : "") + q_arak.Fields(i).FieldName();
        key.push_back(q_arak.Fields(i).value());
    }
    reopen();
    q_arak.Locate(keyFields, key);
    // The row is committed by now: the target gets what AR holds.
    ReplicatePriceRow(td_, q_arak, write_);
}

// Needs the panel's controls to be in sbox already, because it finds them by name and passes over
// the ones it does not find.
void Tartorzsfm::completePanel() {
    articlePickButtons_.clear();
    for (const VezerloRow& row : vezerlo_) {
        if (!RowVisible(row, td_.UserRights) || row.button.empty() || row.function != 1 ||
            row.button == "SZOT" || row.button == "VALT" || row.button == "PIX")
            continue;
        auto* button = sbox->findComponent<ui::TParaButton>("B_" + row.name());
        if (!button) continue;
        button->setText("?");
        ui::setHint(button, "Választás cikktörzsből");
        // dictionaryPick reads param1 as the target field and param2 as the table; the article
        // branch of panelButton uses neither and works on ARUKOD.
        button->param1 = row.dictionary;
        button->param2 = row.button;
        articlePickButtons_.push_back(button->objectName().toStdString());
    }
    // Columns shown read-only after a field: the article's names beside its code.
    for (const ShownColumns& shown : ReadShownColumns(td_, ControlModule)) {
        const auto* edit = sbox->findComponent<QLineEdit>("DBE_" + shown.field);
        if (!edit) continue;
        int left = edit->x() + edit->width() + kFontSize;
        for (const std::string& column : shown.columns) {
            const db::Field* field = q_arak.FindField(column);
            // A column whose control exists already is skipped, so a second call adds no
            // duplicates.
            if (!field || sbox->findComponent<QWidget>(column)) continue;
            // A display width of 10 gives (10 + 1) * 8 + 2 = 90 pixels, and the next control
            // starts 98 further right. A width of 0 counts as 1 and gives 18.
            const int width = (std::max(field->DisplayWidth(), 1) + 1) * kFontSize + 2;
            auto* shownEdit = sbox->add<ui::DBEdit>(column, left, edit->y(), width, edit->height());
            shownEdit->setDataSource(&ds_arak);
            shownEdit->setDataField(column);
            shownEdit->setReadOnly(true);
            ui::setColor(shownEdit, ui::highlightColor());
            left += width + kFontSize;
        }
    }
}

void Tartorzsfm::panelButton(ui::TParaButton& button, const ButtonSpec& spec,
                             const PickFilter& filter) {
    // The linked table opens without an edit in progress; the picks below change the row and
    // therefore need editing().
    if (spec.action == ButtonAction::SubTable) {
        changeHistory(button);
        return;
    }
    if (!editing()) return;
    if (spec.action == ButtonAction::DictionaryPick) {
        dictionaryPick(button, filter);
    } else if (std::find(articlePickButtons_.begin(), articlePickButtons_.end(),
                         button.objectName().toStdString()) != articlePickButtons_.end()) {
        std::string code = q_arak.FieldByName("ARUKOD").AsString();
        if (core::PickArticle(td_, code)) SetPriceArticle(td_, q_arak, code);
    }
}

void Tartorzsfm::dictionaryPick(ui::TParaButton& button, const PickFilter& filter) {
    db::Field* target = q_arak.FindField(button.param1);
    if (!core::PickFromTable(td_, button.param2, filter, target ? target->AsString() : "", false,
                             "", ""))
        return;
    // Without a target field the pick still counts, because the copy map below can fill other
    // columns from the picked row.
    if (target) target->SetAsString(core::PickedValue(td_));
    const db::Dataset* picked = core::PickedRow(td_);
    if (text::trim(button.param4).empty() || !picked) return;
    const ColumnValue pickedValue = [picked](const std::string& column) {
        const db::Field* f = picked->FindField(column);
        return f ? f->value() : db::Value();
    };
    // Runs after the target was set, so it already sees the picked value there. A column the set
    // does not have gives an empty value.
    const ColumnValue current = [this](const std::string& column) {
        const db::Field* f = q_arak.FindField(column);
        return f ? f->value() : db::Value();
    };
    for (auto& [column, value] : CopyMapValues(td_, ReadCopyMap(td_, text::trim(button.param4)),
                                               "AR", pickedValue, current))
        if (db::Field* f = q_arak.FindField(column)) f->SetValue(std::move(value));
}

// Opens the table named in param1, limited to the rows whose param2 column holds the key of the
// current price row.
void Tartorzsfm::changeHistory(ui::TParaButton& button) {
    // A row still being inserted is not stored yet, so the user is asked to finish it first.
    if (q_arak.State() == db::DatasetState::Insert) {
        core::showUserMessage("Előbb fejezze be az új felvitelt");
        return;
    }
    if (!q_arak.Active() || q_arak.IsEmpty()) return;
    const std::string level = core::TableAccessLevel(td_, "AR");
    if (level == "NONE") return;
    const std::string link = core::checkedSqlName(text::trim(button.param2));
    // The link value is the first column of q_arak, whatever its name, so that column has to stay
    // in front.
    const std::string value = q_arak.Fields(0).AsString();
    core::MaintainTable(td_, text::toUpper(button.param1), LinkedRowsFilter(link, value), value,
                        button.param3, level == "FULL", link);
}

}  // namespace zerib::masterdata
