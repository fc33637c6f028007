/*
 * Carries an article through its editing: the row commands check the state and start the dataset
 * operation, while the before and after handlers pass storing, filling and deleting to the
 * library. codeBeforeEdit_ ties the steps together: beforeEdit takes it from KOD, afterInsert
 * empties it, and beforePost hands it to StoreArticle as the old code. After a post the query is
 * reopened and the stored row looked up again.
 */
#include <QAction>
#include <QLabel>
#include <QLineEdit>

#include "cikktorzsfm.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/usermessage.h"
#include "masterdata/cikktorzs.h"
#include "platform/db/errors.h"
#include "platform/text/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/scrollbox.h"

// Storing, adding and deleting articles: the store itself is the library's; the form gives it
// the captions and the focus of its controls and shows the list again after it.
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
    ArticleStoreForm form;
    // The old code is empty for a new article. When code 100 is changed to 200, it is 100 while
    // the row's KOD already holds 200.
    form.oldCode = codeBeforeEdit_;
    form.requiredFields = requiredFields_;
    form.caption = [this](const std::string& field) {
        // A field without a label on the panel goes by its field name.
        const auto* label = sbox->findComponent<QLabel>("L_" + field);
        return label ? ui::utf8(label->text()) : field;
    };
    form.focus = [this](const std::string& field) {
        auto* edit = sbox->findComponent<QWidget>("DBE_" + field);
        auto* button = sbox->findComponent<QWidget>("B_" + field);
        // The edit is preferred and the row's button is the second choice; if neither can be used,
        // the focus stays where it is.
        if (usable(edit))
            edit->setFocus();
        else if (usable(button))
            button->setFocus();
    };
    StoreArticle(td_, rows, form);
    // Reached only when StoreArticle does not throw, so a refused post keeps the code from before
    // the edit for the next try.
    codeBeforeEdit_ = rows.FieldByName("KOD").AsString();
}

void Tcikktorzsfm::afterPost() {
    // The key is read before the reopening, which gives up the current row.
    const std::string stored = q_torzs.Fields(0).AsString();
    core::Td::ReopenQuery(q_torzs);
    db::LocateOptions options;
    options.partialKey = true;
    q_torzs.Locate(q_torzs.Fields(0).FieldName(), stored, options);
    restoreGridAndMasks();
}

void Tcikktorzsfm::afterInsert(db::Dataset& rows) {
    FillNewArticle(td_, rows, vezerlo_);
    codeBeforeEdit_.clear();
}

void Tcikktorzsfm::beforeDelete() {
    DeleteArticle(td_, q_torzs);
}

void Tcikktorzsfm::focusPanel() {
    // The panel's first component is a row's label, which takes no focus.
    for (int i = 0; i < sbox->componentCount(); ++i)
        if (ui::focusIfPossible(sbox->component(i))) return;
}

void Tcikktorzsfm::newRow() {
    // CachedUpdates works here as the permission to change the list: without it, adding, copying
    // and editing do nothing.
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
    // A SilentAbort ends the delete quietly here; any other exception goes on to the caller.
    try {
        q_torzs.Delete();
    } catch (const SilentAbort&) {
    }
}

}  // namespace zerib::masterdata
