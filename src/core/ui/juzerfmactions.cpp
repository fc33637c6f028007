/*
 * Carries out the buttons and menu items of the user form. New and modify open the same panel; OK
 * checks the entry, stores it and reloads the list, while cancel fills the panel again from the
 * current row. The menu's moves between rows work only in "browse", and the form's own back button
 * is refused until the entry is stored or dropped.
 */
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/altproc.h"
#include "core/codetables.h"
#include "core/dat.h"
#include "core/juzer.h"
#include "core/menujog.h"
#include "core/recordeditorservices.h"
#include "core/ui/codetablesui.h"
#include "core/ui/juzerfm.h"
#include "core/usermessage.h"
#include "platform/ui/controls.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtext.h"

namespace zerib::core {

void Tjuzerfm::b_ujClick() {
    setState("insert");
    ClearFieldEditor(*Panel1);
    E_JELSZO2->clear();
    E_AKTIV->setText("I");
    e_kod->setFocus();
}

// Nothing is loaded here, because the last scroll already put the current row into the panel.
void Tjuzerfm::b_modClick() {
    setState("update");
}

void Tjuzerfm::b_okClick() {
    RequireAdministrator(td_, kUsersAdministratorOnly);
    UserEntry entry;
    entry.Password = ui::utf8(E_JELSZO->text());
    entry.Confirmation = ui::utf8(E_JELSZO2->text());
    // During an insert the query still stands on some other user, whose stored password must not
    // pass for the new one's.
    if (state_ != "insert" && q_sz_juzer.Active() && !q_sz_juzer.IsEmpty())
        entry.StoredPassword = q_sz_juzer.FieldByName("JELSZO").AsString();
    entry.Rights = ui::utf8(e_JOGOK->text());
    entry.Active = ui::utf8(E_AKTIV->text());
    if (const std::optional<UserEntryFault> fault = CheckUserEntry(entry)) {
        showUserMessage(fault->Message);
        // The fault names the edit by its object name, so renaming a control in buildPanel must be
        // matched in CheckUserEntry.
        if (auto* control = findChild<QWidget*>(ui::qs(fault->Control))) control->setFocus();
        return;
    }
    // The editor stores what the edits hold, so the password edit holds the hash while it
    // stores; the typed text comes back when the store fails and the user is to try again.
    const QString typed = E_JELSZO->text();
    E_JELSZO->setText(ui::qs(PasswordToStore(entry.Password, entry.StoredPassword)));
    std::string mode = state_;
    const bool stored = SaveFieldEditor(td_, q_sz_juzer, updateQuery_, insertQuery_, mode, *Panel1);
    // This bypasses setState, so both ways out below call it to bring the label and the panel into
    // line.
    state_ = mode;
    if (!stored) {
        E_JELSZO->setText(typed);
        setState(state_);
        return;
    }
    E_JELSZO2->clear();
    // The reload comes before "browse", since RefreshUserList takes the key from e_kod only while
    // the state is "insert".
    RefreshUserList();
    setState("browse");
}

void Tjuzerfm::b_megsemClick() {
    setState("browse");
    E_JELSZO2->clear();
    q_sz_juzerAfterScroll();
}

void Tjuzerfm::b_visszaClick() {
    if (state_ != "browse") {
        showUserMessage("Adatbeviteli módban van. Tárolja le, vagy dobja el!");
        return;
    }
    close();
}

void Tjuzerfm::b_aktivClick() {
    E_AKTIV->setText(ui::qs(NextInCycle(ui::utf8(E_AKTIV->text()), "IN")));
}

void Tjuzerfm::pickInto(const char* table, QLineEdit* edit) {
    if (PickFromTable(td_, table, {}, {}, false, {}, {})) edit->setText(ui::qs(PickedValue(td_)));
}

void Tjuzerfm::b_penztarClick() {
    pickInto("SZ_PENZTAR", E_PENZTAR);
}

void Tjuzerfm::b_raktarClick() {
    pickInto("SZ_RAKTAR", E_RAKTAR);
}

void Tjuzerfm::navigate(void (db::Dataset::*move)()) {
    if (state_ == "browse" && q_sz_juzer.Active()) (q_sz_juzer.*move)();
}

void Tjuzerfm::Elsttel1Click() {
    navigate(&db::Dataset::First);
}

void Tjuzerfm::Elzsor1Click() {
    navigate(&db::Dataset::Prior);
}

void Tjuzerfm::Kvetkezsor1Click() {
    navigate(&db::Dataset::Next);
}

void Tjuzerfm::Utolssor1Click() {
    navigate(&db::Dataset::Last);
}

void Tjuzerfm::MindensorClick(QAction* item) {
    ui::setChecked(item, true);
    RefreshUserList();
}

void Tjuzerfm::RefreshUserList() {
    // The key is read before Close, because reopening moves the query and may refill the edits.
    std::string kod;
    if (state_ == "insert")
        kod = ui::utf8(e_kod->text());
    else if (q_sz_juzer.Active() && !q_sz_juzer.IsEmpty())
        kod = q_sz_juzer.FieldByName("KOD").AsString();
    q_sz_juzer.Close();
    // An empty line switches the filter off and keeps the other lines in their places.
    q_sz_juzer.SQL().SetStrings(2, Csakazaktivak->isChecked() ? "Where AKTIV='I'" : "");
    q_sz_juzer.Open();
    // A user just set to "N" is missing from the list of active ones; the first row is then shown.
    if (!kod.empty() && !q_sz_juzer.Locate("KOD", kod)) q_sz_juzer.First();
}

void Tjuzerfm::ShowLookupLabel(QLabel* label) {
    const std::optional<LookupHint> hint = ParseLookupHint(ui::hint(label));
    if (!hint || !q_sz_juzer.FindField(hint->Column)) return;
    // The code comes from the current row, not from what the edit holds.
    const std::string value = q_sz_juzer.FieldByName(hint->Column).AsString();
    label->setText(ui::qs(LookupLabelText(td_, *hint, value)));
}

}  // namespace zerib::core
