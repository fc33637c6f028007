/*
 * Carries out the actions of the delivery note list: loading and sorting it, cancelling,
 * returning, and turning marked notes into other documents. Actions on a single note read the row
 * under the cursor, while DocumentFromSelected and Ekaer first collect the marked rows into a
 * number list. Other forms are fetched by class name and get their settings as mode fields before
 * they are shown. Reload does the loading by replacing single lines of the header SQL, so it
 * depends on the line positions in that text.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/bizonylatszam.h"
#include "core/dat.h"
#include "core/doclock.h"
#include "core/docroutines.h"
#include "core/storno.h"
#include "core/ui/docentryui.h"
#include "core/ui/doclockui.h"
#include "core/ui/formcatalog.h"
#include "core/usermessage.h"
#include "documents/docprinting.h"
#include "documents/ui/doclistbar.h"
#include "documents/vszallevlist.h"
#include "platform/text/utf8.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtext.h"
#include "vszallevfm.h"

namespace zerib::documents {

namespace {

// The mark lives in a dynamic property of the action, so QAction::isChecked() would look at a
// different state.
bool itemChecked(const QAction* item) {
    return item->property(ui::checkedProperty).toBool();
}

// The entry form learns for the one opening that the notes are invoiced together, and
// forgets it afterwards, so no later opening takes it over.
class CollectiveInvoiceHandOver {
  public:
    // The flag is written for false as well as true, so the entry form starts from a known value
    // each time.
    CollectiveInvoiceHandOver(core::Td& td, bool collective)
        : fields_(core::ModeFieldsOf(core::FormOfClass(td, "Tbizfelfm"))) {
        fields_.SetModeField("CollectiveInvoice", collective);
    }
    // Runs on every way out of the scope, an exception included, so the flag cannot outlast the
    // opening.
    ~CollectiveInvoiceHandOver() { fields_.SetModeField("CollectiveInvoice", false); }
    // A copy would clear the flag in its own destructor while the original is still in use.
    CollectiveInvoiceHandOver(const CollectiveInvoiceHandOver&) = delete;
    CollectiveInvoiceHandOver& operator=(const CollectiveInvoiceHandOver&) = delete;

  private:
    // Refers to the entry form's own fields, so that form has to outlive this object.
    core::ModeFields& fields_;
};

}  // namespace

// Rewrites the filter and order lines of the header query and opens it again. The marks must be
// settled before the filter line is built, because the filter reads them.
void Tvszallevfm::Reload(LoadSender sender) {
    if (q_forgfej.Active()) {
        q_forgfej.Close();
    } else {
        q_forgfej.ParamByName("tipus").SetValue(DocTypeCode);
        q_forgfej.ParamByName("tipus2").SetValue(ReturnDocTypeCode);
    }
    if (sender == LoadSender::StornoBox)
        ui::setChecked(Astornkisltszanak1, cb_stornokis->isChecked());
    // The menu item is turned over first and the box then follows it: with both off, a click sets
    // both on and the filter gets true. With its signals blocked, the box cannot start a second
    // load from inside this one.
    if (sender == LoadSender::StornoItem) {
        ui::setChecked(Astornkisltszanak1, !itemChecked(Astornkisltszanak1));
        const QSignalBlocker quiet(cb_stornokis);
        cb_stornokis->setChecked(itemChecked(Astornkisltszanak1));
    }
    if (sender == LoadSender::LocalItem) ui::setChecked(csakhelyi, !itemChecked(csakhelyi));
    std::vector<std::string> sql = q_forgfej.SQL().lines();
    // Replaces one line by its index. Adding or removing a line above it in the header SQL means
    // moving kVszallevFilterLine too, and the same holds for the order line.
    sql[kVszallevFilterLine] =
        VszallevFilterLine(cb_stornokis->isChecked(), itemChecked(csakhelyi), td_.SiteCode);
    reopenSorted(std::move(sql), kVszallevOrderLine, VszallevSortChoices());
}

// An unchanged sort costs no reload. The new choice is taken over only after Reload has returned,
// so an exception from the load skips that step.
void Tvszallevfm::SortChosen(bool fromCombo) {
    if (sortUnchanged(fromCombo)) return;
    Reload(fromCombo ? LoadSender::SortCombo : LoadSender::Form);
    takeSortChoice(fromCombo);
    showSortField(SearchLength::FieldWidth);
}

void Tvszallevfm::NewNote() {
    startNewDocument(NewEntry::Waited);
}

void Tvszallevfm::Storno() {
    // Read before the cancellation, so the search for returns uses the cancelled note even if the
    // cursor has moved since.
    const std::string number = rowText("BIZONYLAT");
    // Notes of earlier years and of the closed period are cancelled here as well.
    if (stornoRow({core::StornoPeriodCheck::Skip, 1, {}}) == core::NoDocNumber) return;
    // Returns stay as they are: each is a document of its own the user cancels in turn.
    const std::vector<std::string> returns = ReturnsOfNotes(td_, ReturnDocTypeCode, {number});
    if (!returns.empty()) core::showUserMessage(ReturnsToCancelMessage(returns));
}

void Tvszallevfm::ReturnAgainstThis() {
    if (!q_forgfej.Active() || q_forgfej.IsEmpty()) return;
    // The list mixes notes and returns, so the type has to come from the row; DocTypeCode only
    // tells what the form was opened for.
    if (rowText("TIPUS") == ReturnDocTypeCode) {
        core::showUserMessage("Ez egy visszáru. Erről nem készíthet másik visszárut.");
        return;
    }
    if (g_fej->selectedCount() >= 2) {
        core::showUserMessage("Egyszerre csak egy bizonylatról visszáruzhat.");
        return;
    }
    if (!core::ReturnAllowedForStorno(td_, rowText("STORNOJEL"))) return;
    openReturnOnRow(DocTypeCode);
}

// Finds the last marked row by comparing bookmarks, without moving the cursor. If the third row is
// marked and then the first, the first row's customer is returned. With nothing marked, or the
// marked row no longer among the rows, the row under the cursor decides.
std::string Tvszallevfm::lastMarkedCustomer() const {
    const std::vector<db::Bookmark> marked = g_fej->selectedRows(ui::SelectionOrder::Marked);
    const int field = q_forgfej.FieldByName("UGYFELKOD").Index();
    for (int row = 0; !marked.empty() && row < q_forgfej.rowCount(); ++row)
        if (q_forgfej.bookmarkAt(row) == marked.back())
            return q_forgfej.valueAt(row, field).asString();
    return rowText("UGYFELKOD");
}

bool Tvszallevfm::askCollectiveInvoice() {
    // The notes share their customer: the check of the selection made sure of it.
    if (!HasCollectiveContract(td_, lastMarkedCustomer())) {
        core::showUserMessage(kNoCollectiveContractMessage);
        return false;
    }
    // The answer is an index into the choices, so 0 is "Igen". Anything else returns false, and
    // the caller then makes no document at all rather than an ordinary invoice.
    if (core::AskChoice("Gyűjtőszámlát készít?", 0, {"Igen", "Nem"}) != 0) return false;
    CollectiveInvoice = true;
    return true;
}

void Tvszallevfm::DocumentFromSelected(QObject* sender) {
    // Cleared before any early return, so a yes given for an earlier document does not carry over
    // to this one.
    CollectiveInvoice = false;
    const NoteTarget* target =
        sender ? NoteTargetOfItem(sender->objectName().toStdString()) : nullptr;
    if (!target || !q_forgfej.Active() || q_forgfej.IsEmpty()) return;
    const std::string list =
        core::CollectSelectedDocs(td_, *g_fej, "BIZONYLAT", "UGYFELKOD", DocTypeCode, "");
    // "-1" is the collector's sign to stop, not a note number.
    if (list == "-1") return;
    const std::vector<std::string> numbers = NumberListItems(list);
    if (numbers.empty()) return;
    // Two or more marked rows count as several; with none or one the collective question is never
    // asked.
    const bool several = g_fej->selectedCount() >= 2;
    if (several && CollectiveInvoiceType(target->docType) && !askCollectiveInvoice()) return;
    // Copied now because the entry and the reopening can change the current row, and reopenOn
    // needs the place the user started from.
    const std::string type = currentType_, number = currentNumber_;
    std::string created;
    {
        const CollectiveInvoiceHandOver handOver(td_, CollectiveInvoice);
        // The notes close with the document, in its store's transaction.
        core::StartDocumentEntry(
            td_, target->docType, list, DocTypeCode, target->module,
            core::DocEntryFlags{true, true, true,
                                DeliveryNoteClosing(DocTypeCode, ReturnDocTypeCode, numbers)},
            created);
    }
    // No document was stored, so the list and its cursor stay as they are.
    if (created == "-" || created == core::NoDocNumber) return;
    reopenOn(type, number);
    Search(e_keres->text().toStdString());
}

void Tvszallevfm::Matching() {
    ui::Form& form = core::FormOfClass(td_, "Tosszevezetfm");
    core::ModeFields& fields = core::ModeFieldsOf(form);
    fields.SetModeField("DocTypeCode", DocTypeCode);
    fields.SetModeField("UnsettledOnly", false);
    // The explicit std::string keeps the text from being taken for a bool: the same call also
    // accepts true and false, and a literal's pointer converts to bool.
    fields.SetModeField("MatchedActiveFlag", std::string("N"));
    form.showModal();
}

void Tvszallevfm::Ekaer() {
    if (!q_forgfej.Active() || q_forgfej.IsEmpty()) return;
    const std::string list =
        core::CollectSelectedDocs(td_, *g_fej, "BIZONYLAT", "UGYFELNEV", DocTypeCode, "");
    if (list == "-1") return;
    const int count = g_fej->selectedCount();
    ui::Form& form = core::FormOfClass(td_, "Tekaerfm");
    core::ModeFields& fields = core::ModeFieldsOf(form);
    fields.SetModeField("DocTypeCode", DocTypeCode);
    fields.SetModeField("DocNumbers", list);
    // With no row marked the count is 0 but the note under the cursor is still meant, so 0 becomes
    // "1"; three marked rows give "3".
    fields.SetModeField("DocCount", std::to_string(count == 0 ? 1 : count));
    fields.SetModeField("WeightCheckOnly", false);
    form.showNonModal();
}

void Tvszallevfm::CheckEans() {
    if (!q_forgfej.Active() || q_forgfej.IsEmpty()) return;
    // The row's own type is passed, since the row may be a return and not a note of DocTypeCode.
    core::CheckDocumentEans(td_, rowText("TIPUS"), rowText("BIZONYLAT"), rowVersion());
}

void Tvszallevfm::ShowInactivePanel() {
    p_nemaktiv->setVisible(true);
    // The type field already has a preset, so typing starts at the number.
    e_bizonylat->setFocus();
}

// Works from the two typed fields alone, not from the list, and prints the highest version stored
// for that number.
void Tvszallevfm::PrintInactive() {
    const std::string type = text::trim(e_tipus->text().toStdString());
    const std::string number = text::trim(e_bizonylat->text().toStdString());
    SetPrintOptions(td_, 1, false);
    PrintDocument(td_, type, number, true, GreatestVersion(td_, type, number));
    p_nemaktiv->setVisible(false);
}

void Tvszallevfm::Summary() {
    ui::Form& form = core::FormOfClass(td_, "Tbizossz2fm");
    core::ModeFields& fields = core::ModeFieldsOf(form);
    fields.SetModeField("DocTypeCode", DocTypeCode);
    // The value is a complete where clause: types AAA and BBB give where kod='AAA' or kod='BBB',
    // so the summary covers notes and returns together.
    fields.SetModeField("DocTypeFilter",
                        "where kod='" + DocTypeCode + "' or kod='" + ReturnDocTypeCode + "'");
    fields.SetModeField("CustomerCode", std::string());
    form.showModal();
}

}  // namespace zerib::documents
