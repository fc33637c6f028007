/*
 * Runs the line editor as a small state machine on st.EditMode: "browse" at rest, "modify" for
 * correcting an invoiced line, "insert" for a new one and "update" for changing a draft line. The
 * current row of q_forgsor is the line being corrected, that of q_forgsoruj the draft line.
 * Opening the editor fills the edits and locks the grids; b_okClick validates, stores, reopens the
 * draft lines and recomputes the totals. Handlers test the mode first, so a call in the wrong
 * state does nothing or only shows a message.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/apphooks.h"
#include "core/codetables.h"
#include "core/dat.h"
#include "core/tableaccess.h"
#include "core/ui/codetablesui.h"
#include "core/ui/formcatalog.h"
#include "core/usermessage.h"
#include "helyesbitofm.h"
#include "masterdata/ui/cikktorzsfm.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/qtext.h"

// The line operations of the correction: correcting, adding, changing, dropping, storing and
// deleting a line, "Mindent vissza!", the article of the line editor and the totals.
namespace zerib::documents {

namespace {

// A missing column reads as blank, so an article without AKTIV counts as neither "N" nor "K".
std::string field(const db::Dataset& rows, const char* name) {
    const db::Field* f = rows.FindField(name);
    return f ? text::trim(f->AsString()) : std::string();
}

bool browsing(const CorrectionState& st) {
    return st.EditMode == "browse";
}

}  // namespace

// Switches the widgets only; st.EditMode is set apart from it, and the two have to agree. The
// grids are locked during an edit because b_okClick reads their current rows again, and a moved
// cursor would make it store against another line.
void Thelyesbitofm::SetBrowseMode(bool Browse) {
    for (QWidget* control : std::initializer_list<QWidget*>{b_aktualismod, b_mod, b_torol, b_ujsor,
                                                            grid_mult, grid_mod})
        control->setEnabled(Browse);
    b_ok->setEnabled(!Browse);
    b_megsem->setEnabled(!Browse);
    sb_sor->setVisible(!Browse);
}

CorrectionLineEdits Thelyesbitofm::readLineEdits() const {
    CorrectionLineEdits e;
    e.ARUKOD = ui::trimmedEditText(dbe_arukod);
    e.ARUNEV = ui::trimmedEditText(dbe_arunev);
    e.ARUNEV2 = ui::trimmedEditText(dbe_arunev2);
    e.RAKTAR = ui::trimmedEditText(dbe_raktar);
    e.MENNYISEG = ui::trimmedEditText(dbe_mennyiseg);
    e.INPUTAR = ui::trimmedEditText(dbe_inputar);
    e.ENGEDMENY = ui::trimmedEditText(dbe_engedmeny);
    e.ENGERT = ui::trimmedEditText(dbe_engert);
    e.NETTOAR = ui::trimmedEditText(dbe_nettoar);
    e.AFAKULCS = ui::trimmedEditText(dbe_afakulcs);
    e.AFASZORZO = ui::trimmedEditText(dbe_afaszorzo);
    // isHidden tells whether the edit itself was hidden. isVisible would also be false whenever
    // the surrounding panel is hidden, and would then report the fields as missing.
    e.listPriceEditable = !dbe_inputar->isHidden() && dbe_inputar->isEnabled();
    e.warehouseVisible = !dbe_raktar->isHidden();
    e.quantityEditable = !dbe_mennyiseg->isHidden() && dbe_mennyiseg->isEnabled();
    return e;
}

void Thelyesbitofm::showLineEdits(const CorrectionLineEdits& e) {
    const std::pair<QLineEdit*, const std::string*> edits[] = {
        {dbe_arukod, &e.ARUKOD},       {dbe_arunev, &e.ARUNEV},       {dbe_arunev2, &e.ARUNEV2},
        {dbe_raktar, &e.RAKTAR},       {dbe_mennyiseg, &e.MENNYISEG}, {dbe_inputar, &e.INPUTAR},
        {dbe_engedmeny, &e.ENGEDMENY}, {dbe_engert, &e.ENGERT},       {dbe_nettoar, &e.NETTOAR},
        {dbe_afakulcs, &e.AFAKULCS},   {dbe_afaszorzo, &e.AFASZORZO}};
    for (const auto& [edit, value] : edits) edit->setText(ui::qs(*value));
    // Remembers the code just shown, so that dbe_arukodExit can tell a newly typed one from an
    // untouched one. Showing empty edits resets it as well.
    lineArticle_ = e.ARUKOD;
}

// Takes the field name that ValidateLine reports. A name outside this table leaves the focus where
// it is.
void Thelyesbitofm::focusLineField(const std::string& name) {
    const std::pair<const char*, QLineEdit*> edits[] = {{"ARUKOD", dbe_arukod},
                                                        {"INPUTAR", dbe_inputar},
                                                        {"RAKTAR", dbe_raktar},
                                                        {"MENNYISEG", dbe_mennyiseg}};
    for (const auto& [fieldName, edit] : edits)
        if (name == fieldName) ui::focusIfPossible(edit);
}

void Thelyesbitofm::aktualismodClick() {
    if (!browsing(st) || !q.q_forgsor.Active() || q.q_forgsor.IsEmpty()) return;
    const CorrectionLine upper = ReadCorrectionLine(q.q_forgsor);
    // An empty message means the line may be corrected. A line already replaced is refused too,
    // and the lower grid is then moved to the row whose TKULD equals this line's TETELSOR.
    const CorrectRefusal refusal = CheckLineToCorrect(st, upper);
    if (!refusal.message.empty()) {
        core::showUserMessage(refusal.message);
        // The lower grid shows the line that replaces it.
        if (refusal.alreadyReplaced) q.q_forgsoruj.Locate("TKULD", upper.TETELSOR);
        return;
    }
    showLineEdits(LineEditsOf(q.q_forgsor));
    st.EditMode = "modify";
    SetBrowseMode(false);
}

void Thelyesbitofm::ujsorClick() {
    if (!browsing(st)) return;
    SetBrowseMode(false);
    // In this mode b_okClick counts nothing as already in stock, since no earlier line stands
    // behind the new one.
    st.EditMode = "insert";
}

void Thelyesbitofm::b_modClick() {
    if (!browsing(st) || !q.q_forgsoruj.Active() || q.q_forgsoruj.IsEmpty()) return;
    const CorrectionLine line = ReadCorrectionLine(q.q_forgsoruj);
    // A row with a negative quantity cannot be changed here. After the message the cursor moves on
    // one row, so a second click acts on the row below.
    if (line.MENNYISEG < 0) {
        core::showUserMessage(kOnlyReplacementChanges);
        q.q_forgsoruj.Next();
        return;
    }
    SetBrowseMode(false);
    st.EditMode = "update";
    // The line editor has no edit for the cost price, so it is carried over from the draft line
    // through the state.
    st.LineCostPrice = line.ATLAGAR;
    showLineEdits(LineEditsOf(q.q_forgsoruj));
}

void Thelyesbitofm::b_megsemClick() {
    // Answer 0 is "Igen"; any other answer leaves the editor open with its texts. The line is
    // written only in b_okClick, so giving up needs no more than clearing the edits.
    if (core::AskChoice(kAskDropLineEdit, 0, {"Igen", "Nem"}) != 0) return;
    showLineEdits({});
    st.EditMode = "browse";
    SetBrowseMode(true);
}

void Thelyesbitofm::b_okClick() {
    if (browsing(st)) return;
    CorrectionLineEdits edits = readLineEdits();
    // Both rows are copied before the store, because OpenDraftLines below reopens the draft query
    // and its cursor moves.
    const CorrectionLine upper = ReadCorrectionLine(q.q_forgsor);
    const CorrectionLine draftLine = ReadCorrectionLine(q.q_forgsoruj);
    // The quantity already counted in the stock for this line.
    const double counted = st.EditMode == "modify"   ? upper.MENNYISEG
                           : st.EditMode == "update" ? draftLine.MENNYISEG
                                                     : 0;
    // If an invoiced line of 10 is corrected to 7, counted is 10; when a draft line of 7 is
    // changed again it is 7; for a new line it is 0. A returned field name means failure: the
    // focus goes there, nothing is stored and the editor stays open.
    if (const std::optional<std::string> failed = ValidateLine(td_, st, edits, counted)) {
        focusLineField(*failed);
        return;
    }
    // The net price is shown again from the checked edits, the same ones that are stored next, so
    // the screen and the stored line agree.
    dbe_nettoar->setText(ui::qs(edits.NETTOAR));
    StoreCorrectionLine(td_, st, edits, upper, &draftLine, headerTexts());
    OpenDraftLines(st, q);
    // Goes back to the draft row that was current before the store; a zero TETELSOR means there
    // was none to return to.
    if (draftLine.TETELSOR) q.q_forgsoruj.Locate("TETELSOR", draftLine.TETELSOR);
    ShowCorrectionTotals();
    SetBrowseMode(true);
}

void Thelyesbitofm::b_torolClick() {
    if (!browsing(st) || !q.q_forgsoruj.Active() || q.q_forgsoruj.IsEmpty()) return;
    const CorrectionLine line = ReadCorrectionLine(q.q_forgsoruj);
    if (line.MENNYISEG < 0) {
        core::showUserMessage(kOnlyReplacementDeleted);
        q.q_forgsoruj.Next();
        return;
    }
    if (core::AskChoice(kAskDeleteLine, 0, {"Igen", "Nem"}) != 0) return;
    DeleteCorrectionLine(td_, st, line);
    // The totals are computed from the state and the header texts, not from the open query, so
    // they can be refreshed before the lines are reopened.
    ShowCorrectionTotals();
    OpenDraftLines(st, q);
}

void Thelyesbitofm::MindentvisszaClick() {
    if (!browsing(st)) {
        core::showUserMessage(kFinishEditFirst);
        return;
    }
    // 0 keeps the draft's lines and zeroes the rest, 1 deletes them first, 2 leaves without a
    // change. With no draft lines a plain yes or no is asked and the answer passed on stays 0.
    int answer = 0;
    if (q.q_forgsoruj.Active() && !q.q_forgsoruj.IsEmpty()) {
        answer =
            core::AskChoice(kAskKeepOrDelete, 0,
                            {"Megtartjuk, csak a többi lesz 0",
                             "A meglevő helyesbítő sorokat töröljük", "Nem csináljunk semmit"});
        if (answer == 2) return;
    } else if (core::AskChoice(kAskAllToZero, 0, {"Igen", "Nem"}) != 0) {
        return;
    }
    CorrectAllToZero(td_, st, q, answer, headerTexts());
    ShowCorrectionTotals();
    SetBrowseMode(true);
}

// A code typed anew is checked and fills the line; leaving it unchanged keeps the line's
// prices (a corrected line keeps what it was invoiced at).
void Thelyesbitofm::dbe_arukodExit(QWidget* next) {
    // Leaving for the cancel button or the article picker skips the check; otherwise a half-typed
    // code would bring up the picker before the user could cancel.
    if (browsing(st) || next == b_megsem || next == b_aruval) return;
    const std::string code = ui::trimmedEditText(dbe_arukod);
    if (code == lineArticle_) return;
    // The code check has to run first: AKTIV is then read from q_szotvan, the row it looked up. An
    // unknown, emptied or inactive code leads to the picker, while "K" only gives a notice and the
    // article is taken.
    if (!core::CodeExists(td_, code, "ARU", "KOD", false) || field(td_.q_szotvan, "AKTIV") == "N") {
        if (!code.empty() && field(td_.q_szotvan, "AKTIV") == "N")
            core::showUserMessage("A cikk: " + code + " nem aktív");
        b_aruvalClick();
        return;
    }
    if (field(td_.q_szotvan, "AKTIV") == "K")
        core::showUserMessage("A cikk: " + code + " kifutó cikk !");
    takeArticle(td_.q_szotvan);
}

void Thelyesbitofm::b_aruvalClick() {
    if (browsing(st)) return;
    // The form comes from the catalogue by class name; the cast to a reference throws if that name
    // yields another type. Every setting is assigned before showModal, so values from an earlier
    // use do not carry over.
    auto& picker = dynamic_cast<masterdata::Tcikktorzsfm&>(core::FormOfClass(td_, "Tcikktorzsfm"));
    if (td_.ArticleTableAccess.empty()) td_.ArticleTableAccess = core::TableAccessLevel(td_, "ARU");
    picker.BrowseTable = "ARU";
    picker.ControlModule = "ARU";
    picker.KeyFieldCount = "1";
    // The picker starts from the code typed so far, even if that is incomplete.
    picker.StartKey = ui::trimmedEditText(dbe_arukod);
    picker.CustomerCode = st.CustomerCode;
    picker.CustomerGroup = st.customer.group;
    picker.ApplyCustomerDiscount = st.customer.active;
    picker.CollectMany = false;
    picker.SelectAllowed = true;
    picker.CachedUpdates = true;
    picker.TitleText = "Cikk kiválasztása";
    picker.setCaption("Cikk kiválasztása * " + st.CustomerCode + " " + st.CustomerName + " (" +
                      st.customer.group + ") árai");
    picker.showModal();
    // Without a choice the line keeps its texts and the cursor returns to the code.
    if (!picker.WasSelected) {
        ui::focusIfPossible(dbe_arukod);
        return;
    }
    const std::string code = text::trim(picker.SelectedCode);
    const std::string active = field(picker.Articles(), "AKTIV");
    if (active == "N") {
        core::showUserMessage("A cikk: " + code + " nem aktív");
        return;
    }
    if (active == "K") core::showUserMessage("A cikk: " + code + " kifutó cikk !");
    // The code must be in its edit before takeArticle, which reads the whole line back from the
    // edits.
    dbe_arukod->setText(ui::qs(code));
    takeArticle(picker.Articles());
}

void Thelyesbitofm::takeArticle(const db::Dataset& article) {
    CorrectionLineEdits edits = readLineEdits();
    const CorrectionLine upper = ReadCorrectionLine(q.q_forgsor);
    // Works on a copy of the edits and then shows it as a whole. Showing it also records the new
    // code, so leaving the code field again does not fill the line a second time.
    FillArticleDefaults(td_, st, q, edits, article, headerTexts(), &upper);
    showLineEdits(edits);
    // An article without stock keeps no warehouse to choose.
    const bool kept = ArticleKeepsStock(td_, edits.ARUKOD);
    for (QWidget* control : std::initializer_list<QWidget*>{l_raktar, b_raktarval, dbe_raktar})
        control->setVisible(kept);
    // For an article without stock the warehouse edit has just been hidden and cannot take the
    // focus, so it goes to the quantity instead.
    if (!ui::focusIfPossible(dbe_raktar)) ui::focusIfPossible(dbe_mennyiseg);
}

void Thelyesbitofm::b_raktarvalClick() {
    if (browsing(st)) return;
    if (core::PickFromTable(td_, "SZ_RAKTAR", {}, ui::trimmedEditText(dbe_raktar), false, "", ""))
        dbe_raktar->setText(ui::qs(core::PickedValue(td_)));
}

void Thelyesbitofm::ShowCorrectionTotals() {
    // Computed afresh at each call, with the header texts as they stand on the screen, so it has
    // to be called again after a line changes.
    const CorrectionTotals t = ComputeCorrectionTotals(td_, st, headerTexts());
    const std::pair<QLabel*, double> labels[] = {
        {l_netto, t.netto}, {l_afa, t.afa}, {l_brutto, t.brutto}, {l_fizetendo, t.fizetendo}};
    // The pattern shows whole amounts grouped in threes, and zero as 0, not as a blank.
    for (const auto& [label, value] : labels)
        label->setText(ui::qs(text::formatFloat("###,###,##0", value)));
}

}  // namespace zerib::documents
