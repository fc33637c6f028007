/*
 * Runs the commands of the document list on the form: refreshing and sorting, storno, activation,
 * returns, invoicing, export and opening related forms. The row commands stop when there is no
 * current row, read its type, number or version into local values, and hand the work to routines
 * that take td_ and DocTypeCode. Refresh is the shared way back to the list: it rebuilds the query
 * from the check boxes and the sort choice and returns to the document held in currentType_ and
 * currentNumber_.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "core/altproc.h"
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
#include "documents/rkozistorno.h"
#include "documents/ui/doclistbar.h"
#include "documents/vszallevlist.h"
#include "platform/text/utf8.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/menus.h"
#include "platform/ui/qtext.h"
#include "rkozifm.h"

namespace zerib::stock {

// The check boxes change the statement itself, so its text is rebuilt on each call. The sort is
// worked into the lines before they are assigned, and the parameters are set after that, on the
// new text.
void Trkozifm::Refresh() {
    std::vector<std::string> sql = RkoziHeaderSql(
        DocTypeCode, cb_stornokis->isChecked(), csakhelyi->property(ui::checkedProperty).toBool());
    documents::ApplyDocListSort(sql, kRkoziOrderLine, RkoziSortChoices(),
                                cb_sorrend->currentIndex());
    q_forgfej.Close();
    q_forgfej.SQL().Assign(sql);
    q_forgfej.ParamByName("tipus").SetValue(DocTypeCode);
    q_forgfej.ParamByName("ev").SetValue(td_.WorkingYear);
    // The site parameter is looked up because the statement does not have to contain it; when it
    // is absent nothing is bound.
    if (db::Param* site = q_forgfej.Params().FindParam("telephely")) site->SetValue(td_.SiteCode);
    // Copies keep the place to return to, even if reopening the query changes the two members.
    const std::string type = currentType_, number = currentNumber_;
    core::Td::ReopenAndLocateDoc(q_forgfej, q_forgsor, type, number);
}

// The choice is taken before Refresh, which reads the order from the index of cb_sorrend.
void Trkozifm::SortChosen(bool fromCombo) {
    takeSortChoice(fromCombo);
    Refresh();
    showSortField(SearchLength::FieldWidth);
}

void Trkozifm::UjbizonylatClick() {
    startNewDocument(NewEntry::Waited);
}

void Trkozifm::Storno() {
    if (!hasRow()) return;
    // Each side joins the pair's transaction; the pair routine holds both locks.
    const TransferStornoFn transferStorno = [](core::Td& td, const std::string& type,
                                               const std::string& number, int version,
                                               const std::string& given) {
        return documents::StornoTransferDocument(td, type, number, version, given,
                                                 documents::TransferStornoScope::CallerTransaction);
    };
    // A TransferStorno set on the form takes precedence; otherwise the lambda above does the
    // transfer's part.
    const std::string storno =
        StornoDocumentPair(td_, DocTypeCode, CounterDocTypeCode, rowText("BIZONYLAT"), rowVersion(),
                           TransferStorno ? TransferStorno : transferStorno);
    // Without a new number there is no storno to show, and the list stays as it is.
    if (storno != core::NoDocNumber) showStorno(DocTypeCode, storno);
}

void Trkozifm::BizonylataktivalasClick() {
    if (!hasRow()) return;
    const std::string number = rowText("BIZONYLAT");
    // Number and version are read once, so the question and the activation concern the same
    // document.
    const int version = rowVersion();
    const ActivationPrompt prompt = ActivationPromptOf(td_, DocTypeCode, number, version);
    // When there is nothing to ask, the text is a plain message and the document is not activated.
    if (!prompt.ask) {
        core::showUserMessage(prompt.text);
        return;
    }
    // The answer is a button index: only 0, "Igen", goes on.
    if (core::AskChoice(prompt.text, 0, {"Igen", "Nem"}) != 0) return;
    ActivateReceivedDocument(td_, DocTypeCode, number, version);
    Refresh();
}

void Trkozifm::BizomanyosivisszaruClick() {
    if (!hasRow()) return;
    // A selection of none or one passes, because the return works on the current row.
    if (g_fej->selectedCount() >= 2) {
        core::showUserMessage("Egyszerre csak egy bizonylatról visszáruzhat.");
        return;
    }
    if (!core::ReturnAllowedForStorno(td_, rowText("STORNOJEL"))) return;
    // A filled ALAPBIZSZ marks the row as a return already, so no return is made of a return.
    if (!text::trim(rowText("ALAPBIZSZ")).empty()) {
        core::showUserMessage("Ez már egy visszáru bizonylat.");
        return;
    }
    // Kept before the entry opens, so that the list can be reopened on the document it started
    // from.
    const std::string type = rowText("TIPUS"), number = rowText("BIZONYLAT");
    openReturnOnRow(DocTypeCode);
    reopenOn(type, number);
}

void Trkozifm::regivisszaruClick() {
    openClosedPeriodReturn();
}

void Trkozifm::Szmlaksztseakivlasztottbizonylatokrl1Click() {
    if (!hasRow()) return;
    const std::string list = core::CollectSelectedDocs(td_, *g_fej, "BIZONYLAT", "UGYFELKOD",
                                                       DocTypeCode, "SORS;ALAPBIZSZ");
    if (list == core::NoDocNumber) return;
    core::TmsgButtons buttons;
    // Buttons are added in the order of the choices, so the answer's index also finds the document
    // type below.
    for (const InvoiceChoice& c : ConsignmentInvoiceChoices()) buttons.emplace_back(c.caption);
    const int choice = core::AskChoice(kInvoiceChoiceQuestion, 0, buttons);
    // With three choices, for example, only 0 to 2 go on; -1 or 3 would index outside the list.
    if (choice < 0 || choice >= static_cast<int>(buttons.size())) return;
    const std::string invoiceType = ConsignmentInvoiceChoices()[choice].docType;
    // A choice without a document type creates nothing.
    if (invoiceType.empty()) return;
    std::string module, created;
    core::DocTypeModule(invoiceType, module);
    // The documents are marked invoiced by the invoice's store, in its transaction.
    core::StartDocumentEntry(
        td_, invoiceType, list, DocTypeCode, module,
        core::DocEntryFlags{true, true, true,
                            ConsignmentInvoicing(DocTypeCode, CounterTypeOf(td_, DocTypeCode),
                                                 documents::NumberListItems(list))},
        created);
    // Both values mean that no invoice came about, so the list need not be reopened.
    if (created == "-" || created == core::NoDocNumber) return;
    const std::string type = currentType_, number = currentNumber_;
    reopenOn(type, number);
}

void Trkozifm::bizosszevetClick() {
    ui::Form& form = core::FormOfClass(td_, "Tosszevezetfm");
    core::ModeFields& fields = core::ModeFieldsOf(form);
    // The fields are set before showModal, since the form runs with them until it closes.
    fields.SetModeField("DocTypeCode", DocTypeCode);
    fields.SetModeField("UnsettledOnly", true);
    fields.SetModeField("MatchedActiveFlag", std::string("I"));
    form.showModal();
    Refresh();
}

void Trkozifm::ExportCounterDocument(int Mode) {
    if (!hasRow()) return;
    // The receiving side's document goes to the partner: the counter type under this number.
    documents::ExportDocumentForPartner(td_, CounterDocTypeCode, rowText("BIZONYLAT"), rowVersion(),
                                        Mode, false);
}

void Trkozifm::bizonylatosszesitoClick() {
    ui::Form& form = core::FormOfClass(td_, "Tbizossz2fm");
    core::ModeFields& fields = core::ModeFieldsOf(form);
    fields.SetModeField("DocTypeCode", DocTypeCode);
    // Empty texts are set explicitly for the two filters, so this call passes on no type or
    // customer of its own.
    fields.SetModeField("DocTypeFilter", std::string());
    fields.SetModeField("CustomerCode", std::string());
    form.showModal();
}

}  // namespace zerib::stock
