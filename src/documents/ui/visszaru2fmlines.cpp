/*
 * Takes a line through its editing: from "browse" a source line is opened as "modify" or a draft
 * line as "update", and then it is stored or dropped. st.EditMode holds that state, and
 * SetBrowseMode makes the controls match it. Deleting a line, storing one or returning everything
 * recalculates the totals from the draft. The finished draft goes to StoreReturn, and the window
 * closes only if that succeeds.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/usermessage.h"
#include "documents/docprinting.h"
#include "documents/ui/recordeditor.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/qtext.h"
#include "platform/ui/scrollbox.h"
#include "visszaru2fm.h"

// The return's line operations, search, totals, checks, trial print and store.
namespace zerib::documents {

// Changes the controls only; st.EditMode is kept separately and the two must be changed together.
// The grids are disabled during an edit because b_okClick reads the current row of both queries.
void Tvisszaru2fm::SetBrowseMode(bool Browse) {
    for (QWidget* control :
         std::initializer_list<QWidget*>{b_aktualismod, b_mod, b_torol, grid_mult, grid_mod})
        control->setEnabled(Browse);
    b_ok->setEnabled(!Browse);
    b_megsem->setEnabled(!Browse);
    sb_sor->setVisible(!Browse);
}

// The counterpart of showLineEdits: a field added to one has to be added to the other, or its
// value is lost between showing and storing.
CorrectionLineEdits Tvisszaru2fm::readLineEdits() const {
    CorrectionLineEdits e;
    e.ARUKOD = ui::trimmedEditText(e_arukod);
    e.ARUNEV = ui::trimmedEditText(e_arunev);
    e.ARUNEV2 = ui::trimmedEditText(e_arunev2);
    e.RAKTAR = ui::trimmedEditText(e_raktar);
    e.MENNYISEG = ui::trimmedEditText(e_mennyiseg);
    e.INPUTAR = ui::trimmedEditText(e_inputar);
    e.ENGEDMENY = ui::trimmedEditText(e_engedmeny);
    e.NETTOAR = ui::trimmedEditText(e_nettoar);
    e.AFAKULCS = ui::trimmedEditText(e_afakulcs);
    return e;
}

void Tvisszaru2fm::showLineEdits(const CorrectionLineEdits& e) {
    // The pointers refer to the caller's strings, which live until the call ends, even for a
    // temporary such as {}.
    const std::pair<QLineEdit*, const std::string*> edits[] = {
        {e_arukod, &e.ARUKOD},       {e_arunev, &e.ARUNEV},       {e_arunev2, &e.ARUNEV2},
        {e_raktar, &e.RAKTAR},       {e_mennyiseg, &e.MENNYISEG}, {e_inputar, &e.INPUTAR},
        {e_engedmeny, &e.ENGEDMENY}, {e_nettoar, &e.NETTOAR},     {e_afakulcs, &e.AFAKULCS}};
    for (const auto& [edit, value] : edits) edit->setText(ui::qs(*value));
}

void Tvisszaru2fm::aktualismodClick() {
    if (st.EditMode != "browse" || !q.q_forgsor.Active() || q.q_forgsor.IsEmpty()) return;
    const CorrectionLine upper = ReadCorrectionLine(q.q_forgsor);
    if (const ReturnRefusal refusal = CheckLineToReturn(st, upper); !refusal.message.empty()) {
        core::showUserMessage(refusal.message);
        // A draft line keeps the number of the source line it returns, so the existing one can be
        // found and changed instead.
        if (refusal.alreadyReturned) q.q_forgsoruj.Locate("TETELSOR", upper.TETELSOR);
        return;
    }
    CorrectionLineEdits edits = LineEditsOf(q.q_forgsor);
    st.EditMode = "modify";
    // The full price stays in the state and only the text shown is rounded: 12.3456 is shown as
    // 12.35 while st.NetUnitPrice remains 12.3456.
    st.NetUnitPrice = ReturnUnitPrice(upper);
    // The price shown is the one the line goes back at, not a receipt's cost with its freight.
    edits.NETTOAR = text::formatFloatGeneral(core::RoundDecimals(2, st.NetUnitPrice));
    showLineEdits(edits);
    SetBrowseMode(false);
}

void Tvisszaru2fm::b_modClick() {
    if (st.EditMode != "browse") return;
    if (!q.q_forgsoruj.Active() || q.q_forgsoruj.IsEmpty())
        return core::showUserMessage(kNoLineToChange);
    const CorrectionLine line = ReadCorrectionLine(q.q_forgsoruj);
    SetBrowseMode(false);
    st.EditMode = "update";
    // The prices come from the draft line itself, not from the source line.
    st.NetUnitPrice = line.NETTOAR;
    st.LineCostPrice = line.ATLAGAR;
    showLineEdits(LineEditsOf(q.q_forgsoruj));
    // Moves the upper grid to the source of this line, because b_okClick reads the upper row from
    // there. A draft line's number alone is not enough, as the grid can also hold lines of other
    // documents.
    q.q_forgsor.Locate("TIPUS;BIZONYLAT;TETELSOR",
                       {db::Value(st.orig.OrigDocTypeCode), db::Value(st.orig.OrigDocNumber),
                        db::Value(line.TETELSOR)});
}

void Tvisszaru2fm::b_torolClick() {
    if (st.EditMode != "browse") return;
    if (!q.q_forgsoruj.Active() || q.q_forgsoruj.IsEmpty())
        return core::showUserMessage(kNoLineToDelete);
    if (core::AskChoice(kAskDeleteLine, 0, {"Igen", "Nem"}) != 0) return;
    DeleteReturnLine(td_, st, ReadCorrectionLine(q.q_forgsoruj).TETELSOR);
    ShowReturnTotals();
    OpenReturnDraftLines(st, q);
}

void Tvisszaru2fm::b_okClick() {
    if (st.EditMode == "browse") return;
    CorrectionLineEdits edits = readLineEdits();
    const CorrectionLine upper = ReadCorrectionLine(q.q_forgsor);
    const CorrectionLine draftLine = ReadCorrectionLine(q.q_forgsoruj);
    const int line = st.EditMode == "update" ? draftLine.TETELSOR : upper.TETELSOR;
    const std::optional<std::string> failed = ValidateLine(td_, st, edits, line);
    // ValidateLine can change the edits, so the quantity is written back even when the check
    // fails. The editor then stays open with the focus on it.
    e_mennyiseg->setText(ui::qs(edits.MENNYISEG));
    if (failed) return e_mennyiseg->setFocus();
    // The date comes from the header panel and must be in st before the line is stored, since
    // StoreReturnLine works from st.
    if (auto* date = sb_fej->findComponent<QLineEdit>("E_TELJKELT"))
        st.ReturnFulfilment = ui::trimmedEditText(date);
    StoreReturnLine(td_, st, edits, upper, &draftLine);
    OpenReturnDraftLines(st, q);
    // Reopening loses the position, so the line just stored is looked up again.
    q.q_forgsoruj.Locate("TETELSOR", line);
    ShowReturnTotals();
    SetBrowseMode(true);
}

// Nothing was written to the draft while the line was being edited, so clearing the texts and
// going back to browse is enough.
void Tvisszaru2fm::b_megsemClick() {
    if (core::AskChoice(kAskDropLineEdit, 0, {"Igen", "Nem"}) != 0) return;
    showLineEdits({});
    st.EditMode = "browse";
    SetBrowseMode(true);
}

void Tvisszaru2fm::MindentvisszaClick() {
    if (st.EditMode != "browse") return core::showUserMessage(kFinishEditFirst);
    // 0 keeps the lines already in the draft, 1 deletes them first and 2 stops here. With an empty
    // draft a plain yes leaves it at 0.
    int answer = 0;
    if (q.q_forgsoruj.Active() && !q.q_forgsoruj.IsEmpty()) {
        answer = core::AskChoice(kAskReturnKeepOrDelete, 0,
                                 {kReturnKeepRest, kReturnDeleteExisting, kReturnDoNothing});
        if (answer == 2) return;
    } else if (core::AskChoice(kAskReturnAll, 0, {"Igen", "Nem"}) != 0) {
        return;
    }
    ReturnAll(td_, st, q, answer);
    ShowReturnTotals();
    SetBrowseMode(true);
}

void Tvisszaru2fm::cb_sorrendClick() {
    // The second entry searches by name; any other index, including no choice, searches by code.
    st.SearchField = cb_sorrend->currentIndex() == 1 ? "ARUNEV" : "ARUKOD";
    if (const db::Field* f = q.q_forgsor.FindField(st.SearchField); f && f->DisplayWidth() > 0)
        e_keres->setMaxLength(f->DisplayWidth());
}

void Tvisszaru2fm::e_keresChange() {
    LocateReturnSearch(q.q_forgsor, st.SearchField, ui::utf8(e_keres->text()));
}

void Tvisszaru2fm::ShowReturnTotals() {
    // The handling cost percentage is taken from the header panel as it stands, not from a stored
    // value.
    const ReturnTotals t = ComputeReturnTotals(td_, st, HandlingCostPercent(headerTexts()));
    const auto shown = [](double v) { return ui::qs(text::formatFloat("###,###,##0", v)); };
    l_nettodev->setText(shown(t.netDoc));
    l_bruttodev->setText(shown(t.grossDoc));
    l_netto->setText(shown(t.net));
    l_afa->setText(shown(t.vat));
    l_brutto->setText(shown(t.gross));
    l_fizetendo->setText(shown(t.gross));
}

bool Tvisszaru2fm::CheckReturn() {
    // The member hides the free function of the same name, so the namespace is needed to reach it.
    return documents::CheckReturn(td_, st, q, headerTexts());
}

void Tvisszaru2fm::AdatokellenorzeseClick() {
    if (CheckReturn()) core::showUserMessage(kReturnDataOk);
}

void Tvisszaru2fm::probanyomatClick() {
    if (core::AskChoice(kAskReturnPreview, 0, {"Igen", "Nem"}) == 0)
        PrintDocument(td_, st.ReturnTypeCode, st.DraftNumber, true, 1);
}

void Tvisszaru2fm::befejezesClick() {
    // StoreReturn gets the header texts and two callbacks, so it can fill its update and refresh
    // the totals without knowing the window.
    const CorrectionStoreForm form{
        headerTexts(), [this](db::Query& update) { ApplyEditorsToQuery(update, *sb_fej); },
        [this] { ShowReturnTotals(); }};
    // A refused or failed store leaves the window open with the draft in place.
    if (StoreReturn(td_, st, q, form)) close();
}

}  // namespace zerib::documents
