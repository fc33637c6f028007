/*
 * Carries out the actions of the supplier order list on the row under the cursor or on the marked
 * rows. Most follow one path: check that there is a usable row, check the lock, ask, call the
 * order or document function, report an exception, then read the list again with Refresh() or
 * reopenOn(). Accepting a quotation is spread over three methods, which share the remembered
 * number and version and the panel's state. Receipts, proposals, summaries and the spreadsheet
 * import are handed to other forms, which get the document type before they are shown.
 */
#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>

#include <exception>

#include "core/apphooks.h"
#include "core/bizonylatszam.h"
#include "core/dat.h"
#include "core/doclock.h"
#include "core/ui/docentryui.h"
#include "core/ui/doclockui.h"
#include "core/ui/formcatalog.h"
#include "core/usermessage.h"
#include "documents/docexchange.h"
#include "documents/docprinting.h"
#include "documents/ui/rendmaradkeys.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtext.h"
#include "szrendfm.h"

namespace zerib::orders {

namespace {

// A missing number comes in three forms: empty, "-" and NoDocNumber. Callers test all three before
// they position on the document or price it.
bool nothingMade(const std::string& number) {
    return number.empty() || number == "-" || number == core::NoDocNumber;
}

}  // namespace

bool Tszrendfm::ownOnly() const {
    return csaksajat->property(ui::checkedProperty).toBool();
}

void Tszrendfm::Refresh() {
    // A closed query means a first reading, so no earlier document number is carried into it.
    if (q_forgfej.Active())
        q_forgfej.Close();
    else
        remember(DocTypeCode, "");
    // The lines come from the query itself and may still hold the filter of the last reading, so
    // the filter step runs with the tick off as well. The text is assigned before the parameters
    // are bound, because they belong to it.
    std::vector<std::string> sql = q_forgfej.SQL().lines();
    ApplySzrendOwnFilter(sql, ownOnly());
    q_forgfej.SQL().Assign(sql);
    q_forgfej.ParamByName("tipus").SetValue(currentType_.empty() ? DocTypeCode : currentType_);
    BindSzrendOwnFilter(q_forgfej, td_, ownOnly());
    reopenSorted(std::move(sql), kSzrendOrderLine, SzrendSortChoices());
}

// The choice has to be taken before Refresh(), which reads in the new order; the search field is
// adjusted after that. An unchanged choice reads nothing.
void Tszrendfm::SortChosen(bool fromCombo) {
    if (sortUnchanged(fromCombo)) return;
    takeSortChoice(fromCombo);
    Refresh();
    showSortField(SearchLength::FieldWidth);
}

void Tszrendfm::ToggleOwnOnly() {
    // The tick is turned first, since Refresh() asks ownOnly() for the new state.
    ui::setChecked(csaksajat, !ownOnly());
    Refresh();
}

void Tszrendfm::NewDocument() {
    startNewDocument(NewEntry::Waited);
}

void Tszrendfm::ModifyRow() {
    // One marked row or none is accepted, and the row under the cursor is the one opened.
    if (g_fej->selectedCount() >= 2) {
        core::showUserMessage("Egyszerre csak egy bizonylat módosítható");
        return;
    }
    if (!hasRow()) return;
    const std::string number = rowText("BIZONYLAT");
    if (core::DocLockedOrInactive(td_, DocTypeCode, number, rowVersion(), true)) return;
    std::string result;
    // The entry runs beside the list; the list shows the change at its next reading.
    core::StartDocumentEntry(td_, DocTypeCode, number, DocTypeCode, ControlModule,
                             core::DocEntryFlags{false, false, false}, result);
    reopenOn(DocTypeCode, number);
}

void Tszrendfm::DeleteRow() {
    if (!hasRow()) return;
    // Copied before the question, so the lock check, the question and the deletion mean the same
    // document even if the list is read again in between.
    const std::string type = rowText("TIPUS"), number = rowText("BIZONYLAT");
    const int version = rowVersion();
    if (core::DocLockedOrInactive(td_, type, number, version, true)) return;
    if (core::AskChoice("Törli a bizonylatot?", 0, {"Igen", "Nem"}) != 0) return;
    try {
        // A refusal comes back as a text and a failure as an exception. Either way the list is
        // read again below.
        if (const std::string refusal = RetireSupplierVersion(td_, type, number, version);
            !refusal.empty())
            core::showUserMessage(refusal);
    } catch (...) {
        core::ReportException(&q_forgfej, std::current_exception());
    }
    Refresh();
}

// rowText() reads the current row, so the query's cursor is moved to each marked row in turn and
// put back at the end. The headers come in the order of marking. With nothing marked the result is
// empty, so a caller using front() has to check the count first.
std::vector<SupplierHeader> Tszrendfm::selectedHeaders() {
    std::vector<SupplierHeader> rows;
    const db::Bookmark here = q_forgfej.GetBookmark();
    for (const db::Bookmark mark : g_fej->selectedRows(ui::SelectionOrder::Marked)) {
        q_forgfej.GotoBookmark(mark);
        SupplierHeader h;
        h.BIZONYLAT = rowText("BIZONYLAT");
        h.VERZIO = rowVersion();
        h.KOMMENT = rowText("KOMMENT");
        h.UGYFELKOD = rowText("UGYFELKOD");
        h.UGYFELNEV = rowText("UGYFELNEV");
        h.UGYFELVARO = rowText("UGYFELVARO");
        h.UGYFELIRSZ = rowText("UGYFELIRSZ");
        h.UGYFELUTCA = rowText("UGYFELUTCA");
        h.DEVIZANEM = rowText("DEVIZANEM");
        h.DEFAULT_AR = rowText("DEFAULT_AR");
        rows.push_back(std::move(h));
    }
    q_forgfej.GotoBookmark(here);
    return rows;
}

void Tszrendfm::MergeSelected() {
    std::string counter;
    // Only the presence of a counter matters here: without one the merged document could get no
    // number, so the user is told before being asked anything.
    if (!DocTypeCounter(td_, DocTypeCode, counter)) {
        core::showUserMessage("Hiányzó sorszám mező: " + DocTypeCode);
        return;
    }
    if (g_fej->selectedCount() < 2) {
        core::showUserMessage("1 bizonylaton nincs mit összevonni.");
        return;
    }
    if (core::AskChoice("Biztos, hogy össze akarja vonni?", 0, {"Igen", "Nem"}) != 0) return;
    if (core::CollectSelectedDocs(td_, *g_fej, "BIZONYLAT", "UGYFELKOD", DocTypeCode, "") ==
        core::NoDocNumber)
        return;
    std::string made;
    try {
        // The headers are read while the rows are still marked; the marks are cleared only
        // afterwards.
        made = MergeSupplierDocuments(td_, {DocTypeCode, selectedHeaders()});
    } catch (...) {
        core::ReportException(&q_forgfej, std::current_exception());
    }
    g_fej->clearSelectedRows();
    // After an exception made is still empty, so that case ends in a plain Refresh() too.
    // Otherwise the list stands on the merged document.
    if (nothingMade(made))
        Refresh();
    else
        reopenOn(DocTypeCode, made);
}

// AcceptQuotation() switches these off and b_okClick() on again, so no other menu or bar action
// can start while the conversion panel is open. The grids stay usable.
void Tszrendfm::setMenusEnabled(bool enabled) {
    for (QAction* item : ui::items(almenu)) item->setEnabled(enabled);
    for (QPushButton* b : {sb_frissit, sb_print, sb_preview, sb_save, sb_sendmail})
        b->setEnabled(enabled);
}

// Only prepares the conversion and shows the panel; nothing is converted until b_indulClick().
void Tszrendfm::AcceptQuotation() {
    if (rowText("TIPUS") != DocTypeCode ||
        core::DocLockedOrInactive(td_, DocTypeCode, rowText("BIZONYLAT"), rowVersion(), false)) {
        core::showUserMessage("Ez nem lehetséges.");
        return;
    }
    // Kept in members because the cursor can move in the grid before the start button is pressed.
    quotationNumber_ = rowText("BIZONYLAT");
    quotationVersion_ = rowVersion();
    l_atminosit->setText(
        ui::qs(quotationNumber_ + "sz. ajánlat elfogadása,\nátminősítése rendeléssé"));
    l_rendelesszam->setText("Az elkészült rendelés száma: ?");
    // A range of 0 to 0 would make the bar a busy indicator, so the maximum is at least 1: no
    // lines give 0 to 1, twelve lines give 0 to 12.
    g_atminosit->setRange(
        0, std::max(1, QuotationLineCount(td_, DocTypeCode, quotationNumber_, quotationVersion_)));
    g_atminosit->setValue(0);
    b_indul->setVisible(true);
    b_megsem->setVisible(true);
    b_ok->setVisible(false);
    setMenusEnabled(false);
    p_atminosit->setVisible(true);
}

// Both buttons are hidden first, so a conversion can't be started twice or cancelled halfway.
// Without a number the label keeps its question mark.
void Tszrendfm::b_indulClick() {
    b_indul->setVisible(false);
    b_megsem->setVisible(false);
    try {
        const std::string order = ConvertQuotationToOrder(
            td_, DocTypeCode, quotationNumber_, quotationVersion_, OrderDocTypeCode,
            [this] { g_atminosit->setValue(g_atminosit->value() + 1); });
        if (!order.empty())
            l_rendelesszam->setText(ui::qs("Az elkészült rendelés száma: " + order));
    } catch (...) {
        core::ReportException(&q_forgfej, std::current_exception());
    }
    // Shown after an exception as well: by now it is the panel's only button, and the menus stay
    // disabled until it is pressed.
    b_ok->setVisible(true);
}

void Tszrendfm::b_okClick() {
    p_atminosit->setVisible(false);
    setMenusEnabled(true);
    Refresh();
}

void Tszrendfm::OrderProposal() {
    ui::Form& form = core::FormOfClass(td_, "Tszrendgenfm");
    core::ModeFieldsOf(form).SetModeField("DocTypeCode", DocTypeCode);
    form.showModal();
    // The worksheet can set the current document to the one it made, and this reading takes that
    // over.
    Refresh();
}

// Makes a receipt from one order or from several marked ones. With fewer than two marked rows the
// row under the cursor is used; several are accepted only if they belong to one customer.
void Tszrendfm::GoodsArrived(ArrivalKind kind, bool fromPartnerFiles) {
    if (!hasRow()) return;
    std::string bases;
    if (g_fej->selectedCount() < 2) {
        if (core::DocLockedOrInactive(td_, DocTypeCode, rowText("BIZONYLAT"), rowVersion(), true))
            return;
        bases = rowText("BIZONYLAT") + ",";
    } else {
        const std::vector<SupplierHeader> rows = selectedHeaders();
        if (core::DocLockedOrInactive(td_, DocTypeCode, rows.front().BIZONYLAT, rows.front().VERZIO,
                                      true))
            return;
        std::vector<std::string> customers;
        for (const SupplierHeader& h : rows) {
            // Every number is followed by a comma, the last one too: orders 12 and 15 give
            // "12,15,". Only the typed entry uses this list; the partner files route gets the
            // orders through keys.
            bases += h.BIZONYLAT + ",";
            customers.push_back(h.UGYFELKOD);
        }
        if (!OneCustomer(customers)) {
            core::showUserMessage("Több bizonylatot választott ki, különböző ügyfelekkel!");
            return;
        }
    }
    documents::TSzelekted keys;
    documents::SelectedDocumentKeys(*g_fej, keys);
    const ArrivalEntry receipt = ArrivalEntryOf(kind, DocTypeCode);
    std::string made;
    // The receipt, typed in the entry or read from partner files, carries the orders' remainders
    // over in its own store.
    if (fromPartnerFiles)
        made = documents::ImportPartnerDocument(td_, receipt.type, receipt.module, true,
                                                ReceiptConsumption(keys));
    else
        core::StartDocumentEntry(td_, receipt.type, bases, DocTypeCode, receipt.module,
                                 core::DocEntryFlags{true, true, false, ReceiptConsumption(keys)},
                                 made);
    // Sales are priced only once a receipt exists. An exception here is reported separately and
    // doesn't keep the list from being read again.
    if (!nothingMade(made)) {
        try {
            PriceSalesAfterReceipt(d2_, receipt.type, made);
        } catch (...) {
            core::ReportException(&q_forgfej, std::current_exception());
        }
    }
    Refresh();
}

void Tszrendfm::PrintCurrent(bool preview) {
    // Printing goes through the list's common PrintRow(), while the preview sets its own options
    // right before the call.
    if (!preview) {
        PrintRow();
        return;
    }
    if (!hasRow()) return;
    documents::SetPrintOptions(td_, 1, false);
    documents::PrintDocument(td_, rowText("TIPUS"), rowText("BIZONYLAT"), true, rowVersion());
}

void Tszrendfm::PrinterSetup() {
    documents::LayoutPrinterSetup(td_, "Tqrszrend");
}

void Tszrendfm::Summary() {
    ui::Form& form = core::FormOfClass(td_, "Tbizossz2fm");
    core::ModeFields& fields = core::ModeFieldsOf(form);
    fields.SetModeField("DocTypeCode", DocTypeCode);
    // Emptied on purpose, so that no filter or customer left from another opening narrows the
    // summary.
    fields.SetModeField("DocTypeFilter", std::string());
    fields.SetModeField("CustomerCode", std::string());
    form.showModal();
}

// The type is taken from the row, not from DocTypeCode, and mode is passed on unchanged.
void Tszrendfm::StoreForPartner(int mode) {
    if (!hasRow()) return;
    documents::ExportDocumentForPartner(td_, rowText("TIPUS"), rowText("BIZONYLAT"), rowVersion(),
                                        mode, false);
}

void Tszrendfm::ImportSpreadsheet() {
    ui::Form& form = core::FormOfClass(td_, "Tszrendbeofm");
    form.setCaption(ui::senderCaption(szrendexcel) + " * " + td_.WorkingYear);
    core::ModeFields& fields = core::ModeFieldsOf(form);
    fields.SetModeField("DocTypeCode", DocTypeCode);
    // "N" also makes the import dialog refresh this list after storing; any other value would send
    // it to the customer orders list.
    fields.SetModeField("CustomerOrderFlag", std::string("N"));
    form.showNonModal();
}

// Opened beside the list, so nothing is read again here.
void Tszrendfm::OrderedProducts() {
    ui::Form& form = core::FormOfClass(td_, "Torderedfm");
    form.setCaption(ui::senderCaption(orderedproducts));
    form.showNonModal();
}

}  // namespace zerib::orders
