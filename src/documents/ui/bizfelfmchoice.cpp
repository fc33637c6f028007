/*
 * Lets the user pick base documents in a dialog and takes them into the document under entry. The
 * click handler shows the dialog, settles whether an advance may be booked, then takes the header,
 * the lines and finally the long text. Header data comes from one base row, the last marked, while
 * lines are copied for every mark. The header goes first because line copying reads the document
 * discount it sets. The dialog's base query and option controls are read throughout, so that query
 * must stand on the right row at each step.
 */
#include "alapbizfm.h"
#include "bizfelfm.h"
#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/ui/formcatalog.h"
#include "documents/alapbiz.h"
#include "documents/ui/bizfelfmfields.h"
#include "memoeditfm.h"
#include "platform/text/utf8.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/radiogroup.h"

#include <QCheckBox>
#include <QPlainTextEdit>

// Base documents chosen during entry: the header data, advance, lines and long text of
// documents of any type, of this database or another, taken into the document under entry.
// The chosen documents are only read: no lock, no change of state, nothing the store marks.
namespace zerib::documents {

namespace {

// Reads the row the dataset stands on. The values reach the members of ChosenAdvance by position,
// so their order here must follow its declaration.
ChosenAdvance advanceOf(const db::Dataset& base) {
    return {bizfelfields::field(base, "BIZONYLAT"), bizfelfields::field(base, "STORNOJEL"),
            bizfelfields::field(base, "AKTIV"),     bizfelfields::field(base, "UGYFELKOD"),
            bizfelfields::number(base, "BRUTTO"),   bizfelfields::number(base, "ELOLEGBESZ")};
}

}  // namespace

// Gives null when the catalogued form is of another class, which callers test. CopyBaseLines asks
// for the dialog again and reads its base row and options, so both calls must reach the same form.
Talapbizfm* Tbizfelfm::baseChoiceDialog() {
    return dynamic_cast<Talapbizfm*>(&core::FormOfClass(td_, "Talapbizfm"));
}

void Tbizfelfm::AlapbizonylatkivalasztasaClick() {
    Talapbizfm* choice = baseChoiceDialog();
    if (!choice || refusedWhileLineEdited()) return;
    choice->DocTypeCode = DocTypeCode;
    choice->CustomerCode = bizfelfields::field(q_forgfej, "UGYFELKOD");
    // A closed line dataset counts as having no lines, and is tested first so that IsEmpty is
    // asked only of an open one.
    choice->DocHasLines = q_forgsor.Active() && !q_forgsor.IsEmpty();
    choice->showModal();
    db::Query& base = choice->q_forgfejalapbiz;
    const std::vector<db::Bookmark> marks =
        choice->g_forgfej->selectedRows(ui::SelectionOrder::Marked);
    // The base is the last marked document, or the current one without marks.
    for (db::Bookmark mark : marks) base.GotoBookmark(mark);
    // New lines take the focus again however the command ends.
    struct FocusBack {
        // Held by reference, so the destructor sets the form's own member, which takeChosenHeader
        // turns off, on early returns and exceptions too.
        bool& autoFocus;
        ~FocusBack() { autoFocus = true; }
    } focusBack{AutoFocusNewLine};
    // Nothing to take from an empty list.
    if (!choice->Confirmed || !base.Active() || base.IsEmpty()) return;
    const bool lineWarehouse = !bizfelfields::field(q_forgfej, "SORRAKTAR").empty();
    const std::string baseType = bizfelfields::field(base, "TIPUS");
    const bool advance = IsAdvanceInvoiceType(baseType);
    std::string reason;
    if (advance) {
        // A refused advance can still serve as a base. The first answer goes on with a non-empty
        // reason, so takeChosenHeader is told to book nothing; any other answer ends the command
        // before the document is changed.
        reason = AdvanceRefusal(advanceOf(base), bizfelfields::field(q_forgfej, "UGYFELKOD"),
                                bizfelfields::field(q_forgfej, "ELOLEGEK"));
        if (!reason.empty() &&
            core::AskChoice(AdvanceRefusalQuestion(reason), 0, {"Igen", "Nem"}) != 0)
            return;
    }
    // A header already being inserted or edited stays in that state.
    if (q_forgfej.State() == db::DatasetState::Browse) q_forgfej.Edit();
    takeChosenHeader(*choice, advance && reason.empty());
    q_forgfej.Post();
    q_forgfej.Edit();
    // Item 0 replaces the lines and item 1 appends to them. The old lines go only here, so a
    // command cancelled in the dialog or at the advance question leaves them in place.
    if (choice->rg_sor->itemIndex() == 0) MindensortorleseClick();
    const bool reprice = choice->rg_aktar->itemIndex() == 0 || PriceColumn == "ATLAGAR";
    // The key is read at each call from the row the base query then stands on, so GotoBookmark
    // must come before it. After the loop it gives the last marked document, whose long text is
    // wanted.
    auto keyOf = [&base] {
        return DocKey{bizfelfields::field(base, "TIPUS"), bizfelfields::field(base, "BIZONYLAT"),
                      static_cast<int>(base.FieldByName("VERZIO").AsInteger())};
    };
    appendLines([&] {
        if (marks.empty()) CopyBaseLines(keyOf(), reprice, lineWarehouse);
        for (db::Bookmark mark : marks) {
            base.GotoBookmark(mark);
            CopyBaseLines(keyOf(), reprice, lineWarehouse);
        }
    });
    q_forgsor.First();
    if (choice->cb_vegkomment->isChecked() && HasLongTextButton) takeChosenLongText(keyOf());
}

// Expects the header in an editable state and the base query on its row; the caller posts the
// result.
void Tbizfelfm::takeChosenHeader(const Talapbizfm& choice, bool bookAdvance) {
    db::Dataset& h = q_forgfej;
    const db::Dataset& base = choice.q_forgfejalapbiz;
    const bool appending = choice.rg_sor->itemIndex() == 1;
    const bool booked = text::trim(type_.KONYVELNI) == "I" && text::trim(type_.VEVOI) == "I";
    AutoFocusNewLine = false;
    std::string listText;
    const std::string comment = bizfelfields::field(h, "KOMMENT");
    for (const std::string& chosen : SplitSelectedDocList(choice.SelectedDocList)) {
        // A number the comment already contains is not listed again. With base type BBK and new
        // numbers 7 and 8 the list becomes "BBK 7,BBK 8,".
        if (comment.find(chosen) == std::string::npos)
            listText += bizfelfields::field(base, "TIPUS") + " " + chosen + ",";
        if (bookAdvance && booked) {
            const AdvanceBooking now =
                BookAdvance({bizfelfields::number(h, "ELOLEG"), bizfelfields::field(h, "ELOLEGEK")},
                            advanceOf(base), chosen, appending);
            bizfelfields::setValue(h, "ELOLEG", now.eloleg);
            bizfelfields::setValue(h, "ELOLEGEK", now.elolegek);
            bizfelfields::setValue(h, "ELOLEGSZLA", bizfelfields::field(base, "BIZONYLAT"));
            bizfelfields::setValue(h, "MOZGASKOD", bizfelfields::field(base, "TIPUS"));
            AdvanceAvailable = bizfelfields::number(base, "BRUTTO");
            AdvanceUsedElsewhere = bizfelfields::number(base, "ELOLEGBESZ");
            AdvanceSorsText = bizfelfields::field(base, "SORS");
        } else {
            // Without a booking the advance limits are cleared, so amounts from an earlier choice
            // do not linger.
            AdvanceAvailable = 0;
            AdvanceUsedElsewhere = 0;
            AdvanceSorsText.clear();
        }
    }
    bizfelfields::setValue(h, "KOMMENT",
                           FittedText(h, "KOMMENT",
                                      ChoiceComment(comment, bizfelfields::field(base, "KOMMENT"),
                                                    choice.cb_komment->isChecked(), listText)));
    bizfelfields::copy(h, base, "SZERZODES");
    if (DocTypeCode.starts_with('V'))
        bizfelfields::setValue(h, "ALAPBIZSZ", bizfelfields::field(base, "BIZONYLAT"));
    // Customer data is replaced on request, or when the header has no customer yet. The fields go
    // together, so name and address stay those of one customer.
    if (choice.cb_fejatir->isChecked() || bizfelfields::field(h, "UGYFELKOD").empty())
        for (const char* name :
             {"UGYFELKOD", "UGYFELNEV", "UGYFELNEV2", "UGYFELIRSZ", "UGYFELVARO", "UGYFELUTCA",
              "UGYFELADO", "UGYFELKER", "UGYFELKOZTER", "UGYFELKOZJEL", "UGYFELHSZ", "UGYFELEP",
              "UGYFELLH", "UGYFELEM", "UGYFELAJTO", "UGYFELADOALANY"})
            bizfelfields::copy(h, base, name);
    // The invoice number decides for the whole group: once one is entered, its dates and payment
    // mode are kept as well.
    if (DocTypeCode == "BBK" && bizfelfields::field(base, "TIPUS") == "BBK" &&
        bizfelfields::field(h, "SZAMLASZAM").empty())
        for (const char* name : {"SZAMLASZAM", "TELJKELT", "SZAMLAKELT", "FIZHATIDO", "FIZMOD"})
            bizfelfields::copy(h, base, name);
    bizfelfields::copy(h, base, "UGYNOK");
    bizfelfields::copy(h, base, "UGYNOKSZ");
    // The discount is written even when it is not taken over, as zero, so an earlier one does not
    // survive. The copied lines are priced with this value.
    bizfelfields::setValue(
        h, "ENGEDSZAZ2",
        choice.rg_engplus->itemIndex() == 1 ? bizfelfields::number(base, "ENGEDSZAZ2") : 0.0);
    HeaderDiscountPct = bizfelfields::number(h, "ENGEDSZAZ2");
}

// The long text becomes the first found of the document's own, its previous version's, the
// base's and the type's closing text, as the editor would load and store it unseen.
void Tbizfelfm::takeChosenLongText(const DocKey& base) {
    // The editor is driven without being shown. The base key must be set before FormShow, and
    // b_okeClick then stores what was loaded.
    auto* memo = dynamic_cast<Tmemoeditfm*>(&core::FormOfClass(td_, "Tmemoeditfm"));
    if (!memo) return;
    memo->Memo1->clear();
    memo->BaseDocTypeCode = base.tipus;
    memo->BaseDocNumber = base.bizonylat;
    memo->BaseDocVersion = std::to_string(base.verzio);
    memo->FormShow();
    memo->b_okeClick();
}

}  // namespace zerib::documents
