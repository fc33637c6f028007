/*
 * Drives the form's editing cycle, with Mode as the state that decides which action is allowed.
 * New, copy and change leave browse mode and remember the old code and payment mode; storing hands
 * these, together with a reader of the editor's controls, to StoreCustomerForm. Success or
 * cancelling returns to browse mode, while a failed store keeps the form editing. Moving during an
 * edit asks first and may run the same store.
 */
#include <QLineEdit>
#include <QPlainTextEdit>

#include "core/apphooks.h"
#include "core/dat.h"
#include "core/recordeditorservices.h"
#include "core/usermessage.h"
#include "platform/text/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/qtext.h"
#include "platform/ui/scrollbox.h"
#include "ugyfelfm.h"

// The modes of the form: moving, starting a new row, a copy or a change, and ending it by
// storing or cancelling; deleting.
namespace zerib::masterdata {

namespace {

constexpr const char* kBusyUgyfelfmstore = "Adatbevitel közben van. Tárolja le, vagy dobja el.";

// The editor's control of a column, its name's case ignored.
QWidget* editorControl(const ui::ScrollBox& box, const std::string& column) {
    // Controls are found by name: column KOD matches E_KOD and also e_kod. Only line edits and
    // plain text boxes count, at any depth inside the box, and a column with neither gives null,
    // which callers must expect.
    const QString wanted = ui::qs("E_" + column);
    for (QWidget* child : box.client()->findChildren<QWidget*>())
        if ((qobject_cast<QLineEdit*>(child) || qobject_cast<QPlainTextEdit*>(child)) &&
            child->objectName().compare(wanted, Qt::CaseInsensitive) == 0)
            return child;
    return nullptr;
}

// Does nothing when the column has no control or its control is a multi-line box, so a default for
// a column absent from the editor is skipped silently.
void setEditorText(const ui::ScrollBox& box, const std::string& column, const std::string& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(editorControl(box, column)))
        edit->setText(ui::qs(text));
}

}  // namespace

// Returns a reader, not a snapshot: each call looks up the control and takes its text at that
// moment. It holds the form's pointer and must not outlive the form. An empty optional means the
// column has no control, which differs from an empty text.
EditorValues Tugyfelfm::editorValues() const {
    return [this](const std::string& column) -> std::optional<EditorValue> {
        const QWidget* control = editorControl(*sb_data, column);
        if (!control) return std::nullopt;
        // The editor marks the columns the table requires in yellow.
        const bool required = control->palette().color(QPalette::Base) == QColor(Qt::yellow);
        if (const auto* memo = qobject_cast<const QPlainTextEdit*>(control))
            return EditorValue{ui::utf8(memo->toPlainText()), required};
        // This cast cannot give null, because editorControl returns just the two kinds and the
        // multi-line one was handled above.
        return EditorValue{ui::utf8(qobject_cast<const QLineEdit*>(control)->text()), required};
    };
}

void Tugyfelfm::focusColumn(const std::string& column) {
    QWidget* control = editorControl(*sb_data, column);
    if (control && control->isEnabled()) ui::focusIfPossible(control);
}

// KeyFieldCount is text. " 2 " gives 2, while an empty, non-numeric or too large value makes stoi
// throw and counts as 0.
int Tugyfelfm::keyFieldCount() const {
    try {
        return std::stoi(text::trim(KeyFieldCount));
    } catch (const std::exception&) {
        return 0;
    }
}

void Tugyfelfm::move(Move where) {
    if (!q_torzs.Active()) return;
    if (Mode != "browse") {
        // The answer is the button's index: 0 stays, 1 moves without storing, 2 stores first. If
        // that store fails the move is dropped, so the user stays with the entry. After a
        // successful one the list stands on the stored row, and Prior or Next count from there.
        const int answer = core::AskChoice("Adatbevitel közben van. Biztosan elnavigál?", 0,
                                           {"Nem", "Igen", "Igen, de előtte mentsünk"});
        if (answer == 0) return;
        if (answer == 2 && !tarolasClick()) return;
    }
    ui::focusIfPossible(grid);
    switch (where) {
        case Move::First:
            q_torzs.First();
            break;
        case Move::Prior:
            q_torzs.Prior();
            break;
        case Move::Next:
            q_torzs.Next();
            break;
        case Move::Last:
            q_torzs.Last();
            break;
    }
}

void Tugyfelfm::ujfelvitelClick() {
    if (!fullAccess_) return;
    if (Mode != "browse") {
        core::showUserMessage(kBusyUgyfelfmstore);
        return;
    }
    SetMode("insert");
    // Clearing comes before the defaults, otherwise it would wipe them and the previous partner's
    // values would show through in other columns.
    core::ClearFieldEditor(*sb_data);
    const std::pair<const char*, std::string> defaults[] = {
        {"AKTIV", "I"},
        {"CSOPORT", "AKÁRKI"},
        {"VEVO", "N"},
        {"SZALLITO", "N"},
        {"NEMARAS", "N"},
        {"SAJATARAS", "N"},
        {"NEMFIXNEV", "N"},
        {"HOVAFIZET", td_.CegValue("BANKSZAMLA")},
        {"FIZMOD", cashPayMode_},
        {"ADOALANY", "I"},
        {"TAGALLAM", "HU"}};
    for (const auto& [column, value] : defaults) setEditorText(*sb_data, column, value);
    // "x" stands for no earlier payment mode and the empty code for no earlier partner; a change
    // fills both from the row instead.
    OldPayMode = "x";
    OldCode.clear();
    focusColumn("KOD");
}

void Tugyfelfm::aktujClick() {
    if (!fullAccess_ || Mode != "browse" || !q_torzs.Active() || q_torzs.IsEmpty()) return;
    // The editor keeps the current row's values, its code too; the copy is a new partner.
    SetMode("insert");
    OldPayMode = "x";
    OldCode.clear();
    // The code still shows the source partner's value, so the cursor goes there first.
    focusColumn("KOD");
}

void Tugyfelfm::modositasClick() {
    if (!fullAccess_ || Mode != "browse" || !q_torzs.Active() || q_torzs.IsEmpty()) return;
    SetMode("update");
    // Both old values are taken before the user can type, so the store can tell the row's former
    // code and payment mode from the edited ones.
    const db::Field* payMode = q_torzs.FindField("FIZMOD");
    OldPayMode = payMode ? payMode->AsString() : std::string();
    OldCode = q_torzs.FieldByName("KOD").AsString();
    ui::focusIfPossible(sb_data);
}

void Tugyfelfm::megsemClick() {
    if (Mode == "browse") return;
    SetMode("browse");
    // Refilling the editor from the current row is what discards the typed values; the mode change
    // alone is not relied on for that.
    showCurrentRow();
}

// Returns true only after a completed store, which move depends on. In browse mode there is
// nothing to store and the answer is false.
bool Tugyfelfm::tarolasClick() {
    if (Mode == "browse") return false;
    CustomerFormEdit edit{Mode, OldCode, OldPayMode, keyFieldCount()};
    const CustomerFormStore result =
        StoreCustomerForm(td_, q_torzs, qi_torzs, qu_torzs, editorValues(), edit, stampColumns_);
    if (!result.stored) {
        // The store receives the mode in edit and may hand back another one; the form then follows
        // it and stays open for correction, with the cursor on the column named by the result.
        if (edit.mode != Mode) SetMode(edit.mode);
        if (!result.focusColumn.empty()) focusColumn(result.focusColumn);
        return false;
    }
    SetMode("browse");
    // The list is reopened before the search, since reopening loses the position; Locate then
    // brings the stored partner back as the current row.
    OpenList();
    db::LocateOptions options;
    options.caseInsensitive = true;
    options.partialKey = true;
    q_torzs.Locate("KOD", result.code, options);
    showCurrentRow();
    return true;
}

void Tugyfelfm::torlesClick() {
    if (!fullAccess_) return;
    if (Mode != "browse") {
        core::showUserMessage(kBusyUgyfelfmstore);
        return;
    }
    // With a closed or empty list the click has no effect and gives no message.
    if (q_torzs.Active() && !q_torzs.IsEmpty()) DeleteCustomerForm(td_, q_torzs, qd_torzs);
}

}  // namespace zerib::masterdata
