/*
 * Carries out the actions of the customer quote list: loading and filtering, entry, withdrawal,
 * export, printing, and turning a quote into an order. Loading goes through Reload, which puts the
 * two filter marks into the header statement, binds the values and hands the lines to
 * reopenSorted. Row actions take type, number and version from the row under the cursor. The
 * conversion runs over three handlers sharing converting_: rendelesseminositesClick takes the lock
 * and shows the panel, b_indulClick makes the order, b_megsemClick gives the lock back. Until that
 * last step FormClose keeps the window open.
 */
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>

#include <exception>

#include "core/apphooks.h"
#include "core/bizonylatszam.h"
#include "core/dat.h"
#include "core/dataexport.h"
#include "core/doclock.h"
#include "core/ui/docentryui.h"
#include "core/ui/formcatalog.h"
#include "core/usermessage.h"
#include "documents/docexchange.h"
#include "documents/docprinting.h"
#include "orders/varajanlxls.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtext.h"
#include "varajanlfm.h"

namespace zerib::orders {

namespace {

// The mark is a dynamic property of the action; one that was never set reads as false.
bool itemChecked(const QAction* item) {
    return item->property(ui::checkedProperty).toBool();
}

// An import can come back without a document in three forms: an empty string, "-" or the no-number
// constant. Only a number that passes none of these tests may be given to reopenOn.
bool nothingStored(const std::string& number) {
    return number.empty() || number == "-" || number == core::NoDocNumber;
}

constexpr const char* kNotPossible = "Ez nem lehetséges.";

}  // namespace

VarajanlFilters Tvarajanlfm::filters() const {
    return {itemChecked(csaksajat), itemChecked(csakhelyi)};
}

// The mark is turned first, because filters() is read twice below, for the text and for the
// values, and both must see the same new state. With both marks off, OwnItem gives {true, false}
// in both places.
void Tvarajanlfm::Reload(LoadSender sender) {
    if (q_forgfej.Active()) q_forgfej.Close();
    if (sender == LoadSender::OwnItem) ui::setChecked(csaksajat, !itemChecked(csaksajat));
    if (sender == LoadSender::LocalItem) ui::setChecked(csakhelyi, !itemChecked(csakhelyi));
    // A changed filter starts again from the first row.
    if (sender != LoadSender::Form) remember("", "");
    // The filtered text has to be in the query before ParamByName is used, as the parameters
    // belong to the statement. The same lines then go on to reopenSorted, and sql is not used
    // after the move.
    std::vector<std::string> sql = q_forgfej.SQL().lines();
    ApplyVarajanlFilters(sql, filters());
    q_forgfej.SQL().Assign(sql);
    q_forgfej.ParamByName("tipus").SetValue(DocTypeCode);
    BindVarajanlFilters(q_forgfej, td_, filters());
    reopenSorted(std::move(sql), kVarajanlOrderLine, VarajanlSortChoices());
}

// Reload with Form keeps the remembered quote, so it is forgotten here first; that is the whole
// difference from Refresh.
void Tvarajanlfm::Adatokfrisstse1Click() {
    remember("", "");
    Reload(LoadSender::Form);
}

// Choosing the sort already in force costs no reading. Otherwise the choice is taken before
// Reload, so that the list is read in the new order.
void Tvarajanlfm::SortChosen(bool fromCombo) {
    if (sortUnchanged(fromCombo)) return;
    takeSortChoice(fromCombo);
    Reload(LoadSender::Form);
    showSortField(SearchLength::FieldWidth);
}

void Tvarajanlfm::UjbizonylatClick() {
    startNewDocument(NewEntry::Waited);
}

void Tvarajanlfm::modositasClick() {
    if (!hasRow()) return;
    // Copied before the entry starts, since the list is reopened on this quote afterwards. The
    // entry's result is not looked at: the same quote is sought whether or not anything was
    // stored.
    const std::string type = rowText("TIPUS"), number = rowText("BIZONYLAT");
    if (core::DocLockedOrInactive(td_, type, number, rowVersion(), true)) return;
    std::string result;
    core::StartDocumentEntry(td_, type, number, type, ControlModule,
                             core::DocEntryFlags{false, true, false}, result);
    reopenOn(type, number);
}

void Tvarajanlfm::torlesClick() {
    if (!hasRow()) return;
    const QuoteKey quote{rowText("TIPUS"), rowText("BIZONYLAT"), rowVersion()};
    // The answers count from 0, so anything but "Igen" leaves the quote alone. The lock is looked
    // at only after the answer, which covers the time the question stood open.
    if (core::AskChoice(WithdrawQuoteQuestion(quote.number), 0, {"Igen", "Nem"}) != 0) return;
    if (core::DocLockedOrInactive(td_, quote.type, quote.number, quote.version, true)) return;
    try {
        if (const std::string refusal = WithdrawQuote(td_, quote); !refusal.empty())
            core::showUserMessage(refusal);
    } catch (...) {
        core::ReportException(&q_forgfej, std::current_exception());
    }
    // Reached after success, refusal and exception alike. The list starts from the first row, as a
    // withdrawn quote is no place to stand on.
    Adatokfrisstse1Click();
}

// The panel's own buttons are not among these, so they stay usable while the list is disabled.
// Each call with false needs a later one with true, which b_megsemClick makes.
void Tvarajanlfm::enableListControls(bool enabled) {
    for (QAction* top : almenu->actions()) top->setEnabled(enabled);
    g_fej->setEnabled(enabled);
    for (QPushButton* button :
         {sb_frissit, sb_print, sb_preview, sb_save, sb_sendmail, sb_open, sb_xls})
        button->setEnabled(enabled);
}

void Tvarajanlfm::rendelesseminositesClick() {
    if (!hasRow() || rowText("TIPUS") != DocTypeCode) {
        core::showUserMessage(kNotPossible);
        return;
    }
    const QuoteKey quote{rowText("TIPUS"), rowText("BIZONYLAT"), rowVersion()};
    // The last test before the panel opens. From here the lock belongs to the panel, and the paths
    // out of it must go through b_megsemClick.
    if (!core::TakeDocLockOrTell(td_, quote.type, quote.number, quote.version)) {
        core::showUserMessage(kNotPossible);
        return;
    }
    // The later steps work from this copy and not from the cursor row, so the key unlocked is the
    // key that was locked.
    converting_ = quote;
    l_ajanlat->setText(ui::qs(quote.number + " sz. ajánlat átminősítése rendeléssé"));
    l_rendelesszam->setText("?");
    b_indul->show();
    b_megsem->show();
    b_ok->hide();
    Gauge1->setValue(0);
    enableListControls(false);
    p_atminosit->show();
    b_indul->setFocus();
}

void Tvarajanlfm::b_indulClick() {
    // With both buttons hidden the conversion can be neither started twice nor cancelled halfway.
    b_indul->hide();
    b_megsem->hide();
    try {
        const QuoteConversionResult made =
            ConvertQuoteToOrder(td_, converting_, OrderDocTypeCode, [this](int done, int total) {
                // The maximum goes first because a progress bar ignores a value above it: with 100
                // still set, step 150 of 250 would not show.
                Gauge1->setMaximum(total);
                Gauge1->setValue(done);
            });
        const std::string refusal =
            QuoteConversionMessage(made, OrderDocTypeCode, converting_.number);
        if (refusal.empty())
            l_rendelesszam->setText(ui::qs(made.orderNumber));
        else
            core::showUserMessage(refusal);
    } catch (...) {
        core::ReportException(&q_forgfej, std::current_exception());
    }
    // OK is offered after a failure too, with the order number still "?" if none was made, because
    // closing the panel is what releases the lock.
    b_ok->show();
    b_ok->setFocus();
}

void Tvarajanlfm::b_megsemClick(bool ok) {
    p_atminosit->hide();
    enableListControls(true);
    // A failure to unlock is reported and does not stop the rest: the key is cleared and the list
    // is read again.
    try {
        core::SetDocLock(td_, false, converting_.type, converting_.number, converting_.version);
    } catch (...) {
        core::ReportException(&q_forgfej, std::current_exception());
    }
    converting_ = {};
    if (ok)
        Adatokfrisstse1Click();
    else
        Refresh();
}

void Tvarajanlfm::kuldesamailClick(bool mail) {
    if (!hasRow()) return;
    const int answer = core::AskChoice("Az ügyfélnek küldjük vagy saját cégnek? ", 0,
                                       {"Ügyfélnek", "Saját cégnek"});
    // Answer 1 is the second button, "Saját cégnek"; its export is complete in itself, so the
    // customer file is not written as well.
    if (answer == 1) {
        documents::ExportDocumentForPartner(td_, rowText("TIPUS"), rowText("BIZONYLAT"),
                                            rowVersion(), mail ? 1 : 0, true);
        return;
    }
    saveForCustomer();
}

void Tvarajanlfm::saveForCustomer() {
    const QuoteKey quote{rowText("TIPUS"), rowText("BIZONYLAT"), rowVersion()};
    try {
        OpenCustomerFile(q_varajanlat, quote);
        std::string saved;
        core::ExportDataSet(q_varajanlat,
                            CustomerFileName(td_.SendFolder, quote.type, quote.number), true, false,
                            true, saved);
    } catch (...) {
        core::ReportException(&q_varajanlat, std::current_exception());
    }
    // Stands after the try block so that the line query is closed whether the export succeeded or
    // threw.
    q_varajanlat.Close();
}

void Tvarajanlfm::TrolsXLSbekpekkel1Click() {
    if (!hasRow()) return;
    const QuoteWorkbookHeader quote{{rowText("TIPUS"), rowText("BIZONYLAT"), rowVersion()},
                                    rowText("UGYFELKOD"),
                                    rowText("UGYFELNEV"),
                                    rowText("TELJKELT"),
                                    q_forgfej.FieldByName("ENGEDSZAZ2").AsFloat()};
    std::string name;
    core::AskExportFileName(QuoteWorkbookDefaultName(quote.quote), 1, name);
    // An empty name means that no file was chosen, and nothing is written.
    if (name.empty()) return;
    name = QuoteWorkbookFileName(name);
    try {
        WriteQuoteWorkbook(td_, quote, name);
    } catch (...) {
        core::ReportException(&q_forgfej, std::current_exception());
        // Leaving here keeps the question about opening the workbook for files that were really
        // written.
        return;
    }
    if (core::AskChoice(QuoteWorkbookDoneQuestion(name), 0, {"Igen", "Nem"}) == 0)
        core::OpenInExcel(name);
}

void Tvarajanlfm::Bizonylatbeolvassaklsfjlbl1Click() {
    const std::string made =
        documents::ImportPartnerDocument(td_, DocTypeCode, ControlModule, false);
    if (!nothingStored(made)) reopenOn(DocTypeCode, made);
}

void Tvarajanlfm::nyomtatoraClick(bool preview) {
    if (!hasRow()) return;
    documents::ShowPrintDialog(td_, rowText("TIPUS"), rowText("BIZONYLAT"), rowVersion(), preview);
}

void Tvarajanlfm::ajanlatosszesitoClick() {
    ui::Form& form = core::FormOfClass(td_, "Tbizossz2fm");
    core::ModeFields& fields = core::ModeFieldsOf(form);
    // Tvrendfm::summary fills the same three fields of this form class, so all of them are set
    // here before showing it, the empty ones included.
    fields.SetModeField("DocTypeCode", DocTypeCode);
    fields.SetModeField("DocTypeFilter", std::string());
    fields.SetModeField("CustomerCode", std::string());
    form.showModal();
}

void Tvarajanlfm::FormClose(ui::CloseAction& action) {
    // isHidden looks at the panel's own state and not at whether its window is on the screen.
    if (!p_atminosit->isHidden()) {
        core::showUserMessage("Fejezze be az átminősítést!");
        // The focus goes to the button that can end the panel: "Mégsem" before the start, OK after
        // the run. During the run both are hidden, so only the message and the refusal remain.
        if (!b_megsem->isHidden() && b_megsem->isEnabled())
            b_megsem->setFocus();
        else if (!b_ok->isHidden())
            b_ok->setFocus();
        action = ui::CloseAction::None;
        return;
    }
    DocListForm::FormClose(action);
    q_varajanlat.Close();
}

}  // namespace zerib::orders
