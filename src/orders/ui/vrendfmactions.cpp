/*
 * Carries out the actions of the order and reservation list: loading and filtering, searching,
 * entry, deletion, printing, imports, checks and the windows opened from its menu. Reload is the
 * common way to fresh data, and changed filter marks are passed on from there to the analysis
 * form. Actions for one document use the row under the cursor and turn away two or more marked
 * rows where that would be ambiguous, while printing and the EKAER check accept several. Forms of
 * other modules are asked for by class name and get their settings through mode fields before they
 * are shown.
 */
#include <QAction>
#include <QLineEdit>
#include <QSignalBlocker>

#include <exception>

#include "core/apphooks.h"
#include "core/bizonylatszam.h"
#include "core/dat.h"
#include "core/doclock.h"
#include "core/docroutines.h"
#include "core/ui/docentryui.h"
#include "core/ui/doclockui.h"
#include "core/ui/formcatalog.h"
#include "core/usermessage.h"
#include "documents/docexchange.h"
#include "documents/ui/rendmaradkeys.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtext.h"
#include "printing/matrixpicking.h"
#include "printing/ui/matrixfm.h"
#include "printing/ui/matrixnotefm.h"
#include "vrendfm.h"

namespace zerib::orders {

namespace {

bool itemCheckedVrendfmactions(const QAction* item) {
    return item->property(ui::checkedProperty).toBool();
}

}  // namespace

// The empty string counts as well as the two marks, so callers can use one test before giving a
// number to reopenOn.
bool NothingStored(const std::string& number) {
    return number.empty() || number == "-" || number == core::NoDocNumber;
}

VrendFilters Tvrendfm::filters() const {
    return {itemCheckedVrendfmactions(csaksajat), itemCheckedVrendfmactions(Csakhelyi)};
}

// Turns the sender's mark, then rebuilds and reopens the statement. Starting from {false, true}, a
// click on Csakhelyi gives {false, false}, and the text, the bound values and the analysis form
// all receive that state. The remembered row is kept after a filter change too, unlike in the
// quote list.
void Tvrendfm::Reload(LoadSender sender) {
    if (q_forgfej.Active()) q_forgfej.Close();
    if (sender == LoadSender::OwnItem)
        ui::setChecked(csaksajat, !itemCheckedVrendfmactions(csaksajat));
    if (sender == LoadSender::LocalItem)
        ui::setChecked(Csakhelyi, !itemCheckedVrendfmactions(Csakhelyi));
    std::vector<std::string> sql = q_forgfej.SQL().lines();
    ApplyVrendFilters(sql, filters());
    q_forgfej.SQL().Assign(sql);
    // The list holds two document types in one statement, so both codes are bound, and only after
    // the new text has been assigned.
    q_forgfej.ParamByName("tipus").SetValue(DocTypeCode);
    q_forgfej.ParamByName("tipus2").SetValue(ReservationDocTypeCode);
    BindVrendFilters(q_forgfej, td_, filters());
    reopenSorted(std::move(sql), kVrendOrderLine, VrendSortChoices());
    // A plain reading changes no mark, so there is nothing new to pass on.
    if (sender != LoadSender::Form) mirrorFiltersToAnalysis();
}

void Tvrendfm::mirrorFiltersToAnalysis() {
    core::ModeFields& analysis = core::ModeFieldsOf(core::FormOfClass(td_, "Tmegjott3fm"));
    // Must run after the marks are turned, since it reads them from the menu items and takes no
    // filter as an argument.
    analysis.SetModeField("OwnDocumentsOnly", itemCheckedVrendfmactions(csaksajat));
    analysis.SetModeField("LocalDocumentsOnly", itemCheckedVrendfmactions(Csakhelyi));
}

void Tvrendfm::SortChosen(bool fromCombo) {
    if (sortUnchanged(fromCombo)) return;
    takeSortChoice(fromCombo);
    Reload(LoadSender::Form);
    showSortField(SearchLength::FieldWidth);
    // The text left in the search box is looked for again, now in the new sort field. It comes
    // after the reading, because the search needs the reordered list.
    Search(e_keres->text().toStdString());
}

// When the text has to be rewritten, setText brings control back here with the new text, and this
// call ends without searching. The second call finds nothing to change and searches. This ends
// only if VrendSearchText leaves its own result as it is; a change there must keep to that.
void Tvrendfm::Search(const std::string& text) {
    const std::string searched = VrendSearchText(sortIndex_, text);
    if (searched != text) {
        // Putting the number into the edit searches it.
        e_keres->setText(ui::qs(searched));
        return;
    }
    DocListForm::Search(text);
}

void Tvrendfm::NewOrder() {
    startNewDocument(NewEntry::Waited, DocTypeCode);
}

void Tvrendfm::NewReservation() {
    startNewDocument(NewEntry::Waited, ReservationDocTypeCode);
}

void Tvrendfm::ModifyRow() {
    // No marked row or one marked row passes. The row under the cursor is then the one worked on.
    if (g_fej->selectedCount() >= 2) {
        core::showUserMessage("Egyszerre csak 1 bizonylatot módosíthat.");
        return;
    }
    if (!hasRow()) return;
    // Type and number are copied before the entry form runs, because they are needed afterwards to
    // find the row again.
    const std::string type = rowText("TIPUS"), number = rowText("BIZONYLAT");
    if (core::DocLockedOrInactive(td_, type, number, rowVersion(), true)) return;
    std::string result;
    core::StartDocumentEntry(td_, type, number, type, ControlModule,
                             core::DocEntryFlags{false, true, false}, result);
    reopenOn(type, number);
}

void Tvrendfm::DeleteVersion() {
    if (g_fej->selectedCount() >= 2) {
        core::showUserMessage("Egyszerre csak 1 bizonylatot törölhet.");
        return;
    }
    if (!hasRow()) return;
    openDocTypes();
    const std::string type = rowText("TIPUS"), number = rowText("BIZONYLAT");
    const int version = rowVersion();
    // Asked before the question, so the user is not made to confirm the deletion of a document
    // that is locked or no longer active.
    if (core::DocLockedOrInactive(td_, type, number, version, true)) return;
    if (core::AskChoice(VrendDeleteQuestion(type, number, rowText("UGYFELNEV")), 0,
                        {"Igen", "Nem"}) != 0)
        return;
    try {
        // An empty string means that the version was retired; any other text is the reason for
        // refusing, shown as it is.
        if (const std::string refusal = RetireOrderVersion(td_, type, number, version);
            !refusal.empty())
            core::showUserMessage(refusal);
    } catch (...) {
        core::ReportException(&q_forgfej, std::current_exception());
        core::showUserMessage("Ez nem sikerült");
    }
    // The list is read again after a refusal or an exception too, so it shows what is really
    // stored.
    Refresh();
}

void Tvrendfm::PrintSelected(bool preview) {
    if (g_fej->selectedCount() >= 2) {
        printSeveral(preview);
        return;
    }
    if (!hasRow()) return;
    if (preview) {
        PreviewRow();
        return;
    }
    // A printed document is sought again by these copies after the list is reread. A preview
    // returns earlier and leaves the list untouched.
    const std::string type = rowText("TIPUS"), number = rowText("BIZONYLAT");
    PrintRow();
    reopenOn(type, number);
}

void Tvrendfm::printSeveral(bool preview) {
    // The returned text serves only as a test here: the no-number constant ends the action. The
    // keys to print are collected separately below, because they also need type and version.
    const std::string list = core::CollectSelectedDocs(td_, *g_fej, "BIZONYLAT", "UGYFELKOD",
                                                       ReservationDocTypeCode, "");
    if (list == core::NoDocNumber) return;
    documents::TSzelekted keys;
    // The picking list follows the order the reservations were marked in.
    documents::SelectedDocumentKeys(*g_fej, keys, ui::SelectionOrder::Marked);
    // Taking the front element relies on PrintSelected, which comes here only with at least two
    // rows marked.
    if (keys.front().TIPUS != ReservationDocTypeCode) {
        core::showUserMessage("Csak " + ReservationDocTypeCode +
                              " esetén lehet több bizonylatot egybenyomtatni");
        return;
    }
    if (!td_.MatrixPrinting) {
        core::showUserMessage("Csak mátrixnyomtatóra lehet több bizonylatot egybenyomtatni");
        return;
    }
    std::vector<printing::PickingDocKey> picking;
    for (const documents::TBizonylatkulcs& key : keys)
        picking.push_back({key.TIPUS, key.BIZONYLAT, key.VERZIO});
    // The cast is to a reference, so a form of another class under this name throws std::bad_cast
    // and does not give a null pointer.
    auto& matrix = dynamic_cast<printing::Tmatrixfm&>(core::FormOfClass(td_, "Tmatrixfm"));
    // A picking list is for the warehouse: it shows no prices.
    printing::BuildPickingListInto(matrix, td_, picking, preview, {false, false});
    matrix.TranslateMarkup();
    if (preview) {
        matrix.showNonModal();
        return;
    }
    matrix.NyomtatClick(matrix.Nyomtat);
    // The counts go up only when the user confirms the printout. A preview has returned by now, so
    // it does not raise them.
    if (core::AskChoice("Sikeres volt a nyomtatás?", 0, {"Igen", "Nem"}) != 0) return;
    RaisePrintCounts(td_, keys);
    // The list comes back standing on the reservation that was marked first.
    reopenOn(keys.front().TIPUS, keys.front().BIZONYLAT);
}

void Tvrendfm::ImportPartnerFile(bool fromButton) {
    const std::string made =
        documents::ImportPartnerDocument(td_, DocTypeCode, ControlModule, fromButton);
    if (!NothingStored(made)) reopenOn(DocTypeCode, made);
}

void Tvrendfm::StoreForPartner() {
    if (!hasRow()) return;
    documents::ExportDocumentForPartner(td_, rowText("TIPUS"), rowText("BIZONYLAT"), rowVersion(),
                                        0, false);
}

void Tvrendfm::ImportEdiOrders() {
    ui::Form& form = core::FormOfClass(td_, "TEDIfm");
    core::ModeFields& fields = core::ModeFieldsOf(form);
    fields.SetModeField("DocTypeCode", std::string("EBR"));
    fields.SetModeField("DocNumber", std::string());
    fields.SetModeField("DocVersion", std::string("1"));
    fields.SetModeField("ImportMode", true);
    form.showModal();
    // The import form is modal, so this line runs after it is closed and brings in the orders it
    // stored.
    Refresh();
}

void Tvrendfm::ImportSpreadsheet() {
    ui::Form& form = core::FormOfClass(td_, "Tszrendbeofm");
    form.setCaption("Adatbeolvasás Excel fájlból * " + td_.WorkingYear);
    core::ModeFields& fields = core::ModeFieldsOf(form);
    fields.SetModeField("DocTypeCode", DocTypeCode);
    fields.SetModeField("CustomerOrderFlag", std::string("I"));
    // Returns at once while the import window stays open, so refreshing here would be too early;
    // FormActivate reads the list when the user comes back.
    form.showNonModal();
}

void Tvrendfm::CheckEkaerWeights() {
    if (!hasRow()) return;
    const std::string list = core::CollectSelectedDocs(td_, *g_fej, "BIZONYLAT", "UGYFELNEV",
                                                       ReservationDocTypeCode, "");
    if (list == core::NoDocNumber) return;
    const int count = g_fej->selectedCount();
    ui::Form& form = core::FormOfClass(td_, "Tekaerfm");
    core::ModeFields& fields = core::ModeFieldsOf(form);
    fields.SetModeField("DocTypeCode", ReservationDocTypeCode);
    fields.SetModeField("DocNumbers", list);
    // With nothing marked the count is 0, yet the row under the cursor is there, as hasRow has
    // shown, so 1 is sent. Three marked rows give "3".
    fields.SetModeField("DocCount", std::to_string(count == 0 ? 1 : count));
    fields.SetModeField("WeightCheckOnly", true);
    form.showNonModal();
}

void Tvrendfm::CheckEans() {
    if (!hasRow()) return;
    core::CheckDocumentEans(td_, rowText("TIPUS"), rowText("BIZONYLAT"), rowVersion());
}

// Order and reservation summaries share one form class, so the type is set at each opening and the
// two other fields are emptied. The order summary holds the list until it is closed; the
// reservation summary leaves it usable.
void Tvrendfm::summary(const std::string& type, bool modal) {
    ui::Form& form = core::FormOfClass(td_, "Tbizossz2fm");
    core::ModeFields& fields = core::ModeFieldsOf(form);
    fields.SetModeField("DocTypeCode", type);
    fields.SetModeField("DocTypeFilter", std::string());
    fields.SetModeField("CustomerCode", std::string());
    if (modal)
        form.showModal();
    else
        form.showNonModal();
}

void Tvrendfm::OrderSummary() {
    summary(DocTypeCode, true);
}

void Tvrendfm::ReservationSummary() {
    summary(ReservationDocTypeCode, false);
}

void Tvrendfm::FulfillableOrders() {
    ui::Form& form = core::FormOfClass(td_, "Tmegjott3fm");
    // The title is taken from the menu item, so changing the item's text changes the window's too.
    // This is the form class that mirrorFiltersToAnalysis writes the filter marks to.
    form.setCaption(ui::senderCaption(kielegitorendelesek));
    form.showNonModal();
}

void Tvrendfm::ToOrderFromSuppliers() {
    core::FormOfClass(td_, "Tmegrendelnifm").showNonModal();
}

void Tvrendfm::ReservationsToDeliver() {
    ui::Form& form = core::FormOfClass(td_, "Tutvonalfm");
    form.setCaption(ui::senderCaption(Kiszallitandofoglalasok) + " * " + td_.WorkingYear);
    form.showNonModal();
}

}  // namespace zerib::orders
