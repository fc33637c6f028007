#include <QAction>
#include <QLabel>
#include <QLineEdit>

#include "cikktorzsfm.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/replication.h"
#include "core/stockservices.h"
#include "core/usermessage.h"
#include "masterdata/cikktorzs.h"
#include "masterdata/torzs.h"
#include "platform/db/errors.h"
#include "platform/text/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/scrollbox.h"

// Storing, adding and deleting articles: the checks before a row is written and what
// follows a stored row.
namespace zerib::masterdata {

namespace {

bool usable(const QWidget* control) {
    return control && control->isVisible() && control->isEnabled();
}

}  // namespace

void Tcikktorzsfm::beforeEdit() {
    codeBeforeEdit_ = q_torzs.FieldByName("KOD").AsString();
}

void Tcikktorzsfm::beforePost(db::Dataset& rows) {
    const db::DatasetState state = rows.State();
    operation_ = state == db::DatasetState::Insert ? "I"
                 : state == db::DatasetState::Edit ? "U"
                                                   : "?";
    if (!requiredFieldsFilled(rows) || !manufacturerCodeAccepted()) throw SilentAbort();
    if (const auto* active = sbox->findComponent<QLineEdit>("DBE_AKTIV");
        active && ui::utf8(active->text()) == "N") {
        const std::string code =
            codeBeforeEdit_.empty() ? rows.FieldByName("KOD").AsString() : codeBeforeEdit_;
        if (ArticleHasStock(td_, code)) {
            core::showUserMessage("Nem lehet inaktív, mert van készlete.");
            throw SilentAbort();
        }
    }
    if (IsSumpikEdition(td_)) {
        db::Field& code = rows.FieldByName("KOD");
        const std::string stored = SumpikStoredCode(code.AsString());
        if (stored != code.AsString()) code.SetAsString(stored);
    }
    StampRow(td_, rows);
    core::Td::PostViaUpdateSQL(rows);
}

bool Tcikktorzsfm::requiredFieldsFilled(const db::Dataset& rows) {
    const std::optional<std::string> missing = FirstEmptyRequiredField(rows, requiredFields_);
    if (!missing) return true;
    const auto* label = sbox->findComponent<QLabel>("L_" + *missing);
    core::showUserMessage("Üresen hagyott egy kötelező mezőt:" +
                          (label ? ui::utf8(label->text()) : *missing));
    auto* edit = sbox->findComponent<QWidget>("DBE_" + *missing);
    auto* button = sbox->findComponent<QWidget>("B_" + *missing);
    if (usable(edit))
        edit->setFocus();
    else if (usable(button))
        button->setFocus();
    return false;
}

bool Tcikktorzsfm::manufacturerCodeAccepted() {
    const auto* edit = sbox->findComponent<QLineEdit>("DBE_GYARIKOD");
    const std::string manufacturerCode = edit ? ui::utf8(edit->text()) : std::string();
    if (manufacturerCode.empty()) return true;
    const SameManufacturerCode same =
        FindSameManufacturerCode(td_, manufacturerCode, codeBeforeEdit_);
    if (same.count == 0) return true;
    return core::AskChoice(SameManufacturerQuestion(same), 0, {"Igen", "Nem"}) == 0;
}

void Tcikktorzsfm::afterPost() {
    const std::string stored = q_torzs.Fields(0).AsString();
    core::Td::ReopenQuery(q_torzs);
    db::LocateOptions options;
    options.partialKey = true;
    q_torzs.Locate(q_torzs.Fields(0).FieldName(), stored, options);
    restoreGridAndMasks();
    core::ReplicateMasterRecord(td_, "ARU", operation_, q_torzs, {codeBeforeEdit_});
    if (!codeBeforeEdit_.empty() && codeBeforeEdit_ != stored) {
        // The counters of the article's lines were kept under its old code.
        core::RecountQuantityCounters(td_, q_torzs.FieldByName("KOD").AsString(), "");
        codeBeforeEdit_ = q_torzs.FieldByName("KOD").AsString();
    }
}

void Tcikktorzsfm::afterInsert(db::Dataset& rows) {
    FillNewArticle(td_, rows, vezerlo_);
    codeBeforeEdit_.clear();
}

void Tcikktorzsfm::beforeDelete() {
    if (!torles->isEnabled() || !torles->isVisible()) {
        core::AskChoice("Nincs jogosultsága cikket törölni!", 1, {"OK"});
        throw SilentAbort();
    }
    core::Td::DeleteViaUpdateSQL(q_torzs, true);
}

void Tcikktorzsfm::focusPanel() {
    // The panel's first component is a row's label, which takes no focus.
    for (int i = 0; i < sbox->componentCount(); ++i)
        if (ui::focusIfPossible(sbox->component(i))) return;
}

void Tcikktorzsfm::newRow() {
    if (refusedWhileEditing() || !q_torzs.CachedUpdates()) return;
    focusPanel();
    q_torzs.Append();
}

void Tcikktorzsfm::copyRow() {
    if (editing() || !q_torzs.CachedUpdates() || q_torzs.IsEmpty()) return;
    core::Td::DuplicateRecord(q_torzs);
}

void Tcikktorzsfm::editRow() {
    if (refusedWhileEditing() || !q_torzs.CachedUpdates() || q_torzs.IsEmpty()) return;
    focusPanel();
    q_torzs.Edit();
}

void Tcikktorzsfm::deleteRow() {
    if (refusedWhileEditing() || q_torzs.IsEmpty()) return;
    try {
        q_torzs.Delete();
    } catch (const SilentAbort&) {
    }
}

}  // namespace zerib::masterdata
