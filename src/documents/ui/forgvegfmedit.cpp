/*
 * Handles what the user does with the end-value items: typing, storing, deleting and stepping
 * through them. State steers the handlers: "insert" and "update" let b_okeClick and megsemClick
 * act, while adding, changing, moving and closing wait for "browse". Leaving an amount field runs
 * a round trip of readEdits, one conversion and writeEdits, so the edits themselves hold the
 * unsaved item and q_forgveg stays as it was read. Storing hands those edits to SaveFieldEditor,
 * and reopen then reads the list again.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/ui/codetablesui.h"
#include "core/usermessage.h"
#include "forgvegfm.h"
#include "platform/text/floatformat.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/entrymodes.h"
#include "platform/ui/events.h"
#include "platform/ui/qtext.h"
#include "recordeditor.h"

// The item's edits, its store and the moves between the items.
namespace zerib::documents {

namespace {

constexpr const char* kBusyMessage = "Adatbevitel közben van. Tárolja le, vagy dobja el.";

}  // namespace

// Each of the four amount fields recalculates the others when the focus leaves it, not while the
// user types, so a half-typed number is not converted.
void Tforgvegfm::wireKeys() {
    for (QLineEdit* edit : {e_szazalek, e_ertek, e_ftertek, e_bruttoft})
        ui::acceptAmountKeysOnly(edit);
    ui::onExit(e_ertek, [this](QObject*, QWidget*) { e_ertekExit(); });
    ui::onExit(e_ftertek, [this](QObject*, QWidget*) { e_ftertekExit(); });
    ui::onExit(e_szazalek, [this](QObject*, QWidget*) { e_szazalekExit(); });
    ui::onExit(e_bruttoft, [this](QObject*, QWidget*) { e_bruttoftExit(); });
}

// The values are given by position, so this order has to follow the field order of EndValueEdits.
EndValueEdits Tforgvegfm::readEdits() const {
    const auto text = [](const QLineEdit* edit) { return ui::utf8(edit->text()); };
    return {text(e_kod),      text(e_elojel), text(e_afakulcs), text(e_afaszorzo),
            text(e_szazalek), text(e_ertek),  text(e_ftertek),  text(e_bruttoft)};
}

// Puts back just the three amounts. The code, sign, percent and VAT fields keep what they show,
// whatever a conversion did to them in the struct.
void Tforgvegfm::writeEdits(const EndValueEdits& edits) {
    e_ertek->setText(ui::qs(edits.ertek));
    e_ftertek->setText(ui::qs(edits.ftertek));
    e_bruttoft->setText(ui::qs(edits.bruttoft));
}

// The rate of the item's code as shown: picked with "?" or read with the item. A changed item
// converts at its own rate, not at 0 until "?" is pressed again.
double Tforgvegfm::vatRate() const {
    return core::ParseNumberDef(ui::utf8(e_afaszorzo->text()), 0);
}

EndValueDocument Tforgvegfm::document() const {
    return {DocTypeCode, DocNumber, DocVersion, DocCurrency, rate()};
}

void Tforgvegfm::e_ertekExit() {
    EndValueEdits edits = readEdits();
    ConvertFromValue(edits, rate(), vatRate());
    writeEdits(edits);
}

void Tforgvegfm::e_ftertekExit() {
    EndValueEdits edits = readEdits();
    ConvertFromForints(edits, rate(), vatRate());
    writeEdits(edits);
}

// The only conversion that also takes NetValue, so NetValue has to be current before the user
// leaves the percent field.
void Tforgvegfm::e_szazalekExit() {
    EndValueEdits edits = readEdits();
    ConvertFromPercent(edits, rate(), vatRate(), NetValue);
    writeEdits(edits);
}

void Tforgvegfm::e_bruttoftExit() {
    EndValueEdits edits = readEdits();
    ConvertFromGross(edits, rate(), vatRate());
    writeEdits(edits);
}

void Tforgvegfm::b_kodClick() {
    if (State == "browse") return;
    if (!core::PickFromTable(td_, "SZ_BESZKTG", {}, ui::utf8(e_kod->text()), false, "", "")) return;
    const db::Dataset* picked = core::PickedRow(td_);
    if (!picked) return;
    // A column that the picked row does not have gives an empty text instead of an error.
    const auto column = [picked](const char* name) {
        const db::Field* field = picked->FindField(name);
        return field ? field->AsString() : std::string();
    };
    e_kod->setText(ui::qs(column("KOD")));
    e_afakulcs->setText(ui::qs(column("AFAKULCS")));
    // The factor goes into the edit with at most three decimals, and vatRate reads it back from
    // there, so conversions work with the figure shown: 0.27 stays 0.27. A missing column counts
    // as 0.
    const db::Field* rate = picked->FindField("AFASZORZO");
    e_afaszorzo->setText(ui::qs(text::formatFloat("0.###", rate ? rate->AsFloat() : 0)));
    l_kodnev->setText(ui::qs(column("NEV")));
    // Picking a code moves no focus out of e_ertek, so the recalculation is called by hand. It has
    // to come after e_afaszorzo is set, because vatRate reads that edit.
    e_ertekExit();
}

void Tforgvegfm::b_modClick() {
    if (State == "browse") return;
    e_elojel->setText(ui::qs(core::NextInCycle(ui::utf8(e_elojel->text()), kEndValueSigns)));
}

void Tforgvegfm::ujfelvitelClick() {
    if (State != "browse") return;
    setState("insert");
    ClearFieldEditor(*centralWidget());
    l_kodnev->clear();
    e_bruttoft->clear();
    ui::takeFocus(e_kod);
}

void Tforgvegfm::ModositasClick() {
    // An update needs a current row to start from, so an empty or closed list leaves the state at
    // "browse".
    if (State != "browse" || !q_forgveg.Active() || q_forgveg.IsEmpty()) return;
    setState("update");
    ui::takeFocus(e_kod);
}

void Tforgvegfm::TorlesClick() {
    if (State != "browse") {
        core::showUserMessage(kBusyMessage);
        return;
    }
    if (!q_forgveg.Active() || q_forgveg.IsEmpty()) return;
    // The answer is the index of the chosen button: 0 is "Igen", and anything else keeps the item.
    if (core::AskChoice("Biztos, hogy törölhető?", 0, {"Igen", "Nem"}) != 0) return;
    // Parameters are filled from the columns of the same name in the current row, so a parameter
    // of qd_forgveg must match a column of q_forgveg.
    for (const std::string& name : qd_forgveg.Params().names())
        qd_forgveg.ParamByName(name).SetValue(q_forgveg.FieldByName(name).value());
    qd_forgveg.ExecSQL();
    reopen();
}

void Tforgvegfm::b_okeClick() {
    if (State == "browse") return;
    const EndValueEdits edits = readEdits();
    const std::string errors = EndValueItemErrors(td_, edits);
    if (!errors.empty()) {
        core::showUserMessage("Nem tárolható az alábbi hibák miatt:\r" + errors);
        return;
    }
    // SaveFieldEditor may change the mode it is given, so it gets a copy. Comparing the copy with
    // State afterwards shows whether the form has to switch too.
    std::string mode = State;
    const bool stored = documents::SaveFieldEditor(td_, q_forgveg, qu_forgveg, qi_forgveg, mode,
                                                   EndValueColumns(document(), edits));
    if (!stored) {
        // The row vanished and the user chose to store it anew.
        if (mode != State) setState(mode);
        return;
    }
    setState("browse");
    reopen();
}

void Tforgvegfm::megsemClick() {
    if (State == "browse") return;
    setState("browse");
    // The edits were never written to the dataset, so showing the current row again is enough to
    // undo them. With no row there is nothing to show and the fields are emptied.
    if (q_forgveg.Active() && !q_forgveg.IsEmpty()) {
        showItem();
    } else {
        ClearFieldEditor(*centralWidget());
        l_kodnev->clear();
    }
}

void Tforgvegfm::MindensortorleseClick() {
    if (!q_forgveg.Active()) return;
    // With the controls disabled the grid does not follow each single deletion; they must be
    // enabled again once the list is empty.
    q_forgveg.DisableControls();
    while (!q_forgveg.IsEmpty()) q_forgveg.Delete();
    q_forgveg.EnableControls();
    ClearFieldEditor(*centralWidget());
    l_kodnev->clear();
}

void Tforgvegfm::VegeClick() {
    if (State != "browse") {
        core::showUserMessage(kBusyMessage);
        return;
    }
    close();
}

// The four moves stand still during an edit, since SaveFieldEditor is also given q_forgveg and its
// current row should still be the item being changed.
void Tforgvegfm::ElsosorClick() {
    if (State == "browse" && q_forgveg.Active()) q_forgveg.First();
}

void Tforgvegfm::ElozosorClick() {
    if (State == "browse" && q_forgveg.Active()) q_forgveg.Prior();
}

void Tforgvegfm::KovetkezosorClick() {
    if (State == "browse" && q_forgveg.Active()) q_forgveg.Next();
}

void Tforgvegfm::UtolsosorClick() {
    if (State == "browse" && q_forgveg.Active()) q_forgveg.Last();
}

}  // namespace zerib::documents
