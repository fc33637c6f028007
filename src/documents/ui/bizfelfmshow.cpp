/*
 * Takes the entry form from opening to closing. FormCreate wires the events, and FormShow resets
 * the state, reads the document types, draws a temporary number, opens the header and line queries
 * under it, and appends a header that is posted straight away. EntryPhase marks the progress, from
 * OPEN through FILL to EDIT, where lines can be typed. FormClose undoes an entry that was not
 * stored: dropDraft deletes the rows written under the temporary number and releases the base
 * versions recorded in takenVersions_. The steps in FormShow depend on one another, since the
 * queries need the number and the header defaults need type_.
 */
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <array>

#include "bizfelfm.h"
#include "core/altproc.h"
#include "core/amounts.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/doclock.h"
#include "core/onlineinvoice.h"
#include "core/ui/formcatalog.h"
#include "core/usermessage.h"
#include "documents/bizfelstore.h"
#include "memoeditfm.h"
#include "platform/db/connection.h"
#include "platform/text/floatformat.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/qtext.h"
#include "platform/ui/scrollbox.h"

namespace zerib::documents {

namespace {

std::string limitText(const std::string& value) {
    const double amount = core::ParseNumber(value);
    return text::formatFloat("###,###,##0", amount);
}

}  // namespace

void Tbizfelfm::FormCreate() {
    // The data module's own handler runs first, and the name fields are sized after it. Assigning
    // another BeforeOpen elsewhere would replace both.
    q_forgfej.BeforeOpen = [this](db::Dataset& rows) {
        td_.q_forgfejBeforeOpen(rows);
        sizeNameFields(rows);
    };
    q_forgfej.BeforePost = [](db::Dataset& rows) { core::Td::PostViaUpdateSQL(rows); };
    connectLineEvents();
    connectPriceEvents();
    connectLimitEvents();
    connectArticleEvents();
    connectCustomerEvents();
    connectHeaderChecks();
}

void Tbizfelfm::FormShow() {
    resetEntry();
    readDocTypes();
    // The number must be settled before openDocument, which opens both queries with it as a
    // parameter; the previous value is handed in.
    TempDocNumber = TemporaryDocNumber(TempDocNumber);
    openDocument();
    buildHeaderPanel();
    showDebtPanel();
    applyLinePanel();
    // Closing drops the draft and gives back the bases taken before the refused one.
    if (!appendHeader()) {
        close();
        return;
    }
    UpdateCaption();
    EntryPhase = "FILL";
    RecalcTotals();
    // The long-text editor starts from this version's text; before it is registered (a
    // stand-in) there is nothing to prepare.
    int baseVersion = 1;
    // Without an open base header the version stays 1; otherwise the VERZIO of the first base row
    // is used, even when several bases were taken.
    if (q_forgfej1.Active() && !q_forgfej1.IsEmpty()) {
        q_forgfej1.First();
        baseVersion = static_cast<int>(q_forgfej1.FieldByName("VERZIO").AsInteger());
    }
    if (auto* memo = dynamic_cast<Tmemoeditfm*>(&core::FormOfClass(td_, "Tmemoeditfm")))
        memo->Prepare({BaseDocTypeCode, BaseDocNumbers, baseVersion},
                      {DocTypeCode, TempDocNumber,
                       static_cast<int>(q_forgfej.FieldByName("VERZIO").AsInteger())},
                      ui::utf8(windowTitle()), IsNewDocument);
    readyForLines();
}

void Tbizfelfm::resetEntry() {
    // Assigns just the EntryState part of the form, so the rest keeps its values. DocTypeCode and
    // BaseDocNumbers are read later in the opening and have to stay outside that part; anything
    // belonging to it has to be set below this line.
    static_cast<EntryState&>(*this) = EntryState{};
    EntryPhase = "OPEN";
    CashPayMode = documents::CashPayMode(td_);
    CreatedDocNumber = "-";
    p_fizetendo->setVisible(TypeInList(RetailTypes, DocTypeCode));
    p_forgsorduma->hide();
    p_nevek->hide();
    p_keszlet->hide();
    Ttel1->setEnabled(false);
    setLineEntryEnabled(false);
    EntryInProgress = true;
    InsertLineNo = 0;
    LineStartArticle.clear();
    LineStartWarehouse.clear();
    LineStartQuantity = 0;
    AutoFocusNewLine = true;
    static_cast<EntryTotals&>(*this) = EntryTotals{};
    priceQueries.Reset();
    q_arupvezerlo.Close();
    q_forgsor.SetCachedUpdates(true);
    // The hints go into an array of fixed size, so they are copied when the counts agree; a longer
    // list would write past its end.
    if (td_.NavigatorHints.size() == ui::navigatorHints.size()) {
        std::array<std::string, ui::navigatorHints.size()> hints;
        std::copy(td_.NavigatorHints.begin(), td_.NavigatorHints.end(), hints.begin());
        nav_sor->setHints(hints);
    }
}

void Tbizfelfm::readDocTypes() {
    // Both reads share q_sz_biztip. The base type goes first and what is needed from it is taken
    // into locals, because the second read moves the query on to the document's own type.
    const DocType base = ReadDocType(q_sz_biztip, BaseDocTypeCode);
    const std::string baseName = documents::PriceColumnName(q_sz_arforma, base.DEFAULT_AR);
    // The type's row stays open for the whole entry and the store.
    type_ = ReadDocType(q_sz_biztip, DocTypeCode);
    if (type_.reportedOnline()) {
        // The outcome is not used here; decideOnlineReport checks the folders again at the store
        // and acts on the result.
        int status = 0;
        core::CheckOnlineInvoiceFolders(td_, status);
    }
    b_gyariszam->setVisible(OffersSerialNumbers(type_, td_.HasSerialNumbers));
    ApplyDocTypes(*this, base, baseName, type_,
                  documents::PriceColumnName(q_sz_arforma, type_.DEFAULT_AR),
                  td_.HasPriceFormCurrency);
    const bool multiPick = OffersMultiPick(type_);
    Tbbcikkkivlasztsaegyszerre1->setEnabled(multiPick);
    Tbbcikkkivlasztsaegyszerre1->setVisible(multiPick);
    b_tobbcikk->setEnabled(multiPick);
    b_tobbcikk->setVisible(multiPick);
}

void Tbizfelfm::openDocument() {
    q_forgfej.Close();
    q_forgfej.SetCachedUpdates(true);
    core::Td::OpenQueryParams(q_forgfej, {"tipus", "bizonylat"}, false,
                              {db::Value(DocTypeCode), db::Value(TempDocNumber)});
    ConfigureRowWrites(td_, q_forgfej, usql_forgfej, "FORGFEJ");
    q_forgfej.FieldByName("DEVIZANEM").OnChange = [this](db::Field&) {
        q_forgfejDEVIZANEMChange();
    };
    q_forgfej.FieldByName("DEFAULT_AR").OnChange = [this](db::Field&) {
        q_forgfejDEFAULT_ARChange();
    };
    connectHeaderFieldEvents();
    const LineOrderChoice order =
        ChooseLineOrder(td_, DocTypeCode, BaseDocTypeCode, BaseDocNumbers);
    if (order.customerGroups) {
        CustomerGroup = order.customerGroups->first;
        CustomerGroup2 = order.customerGroups->second;
    }
    // The order clause replaces the last line of the line query, so that query's SQL has to end
    // with its ordering on a line of its own, and this has to happen before the query is opened.
    q_forgsor.SQL().SetStrings(q_forgsor.SQL().Count() - 1, order.orderBy);
    core::Td::OpenQueryParams(q_forgsor, {"tipus", "bizonylat"}, false,
                              {db::Value(DocTypeCode), db::Value(TempDocNumber)});
    ConfigureRowWrites(td_, q_forgsor, usql_forgsor, "FORGSOR");
    q_forgsor.FieldByName("ARUKOD").OnChange = [this](db::Field&) { q_forgsorARUKODValidate(); };
}

void Tbizfelfm::showDebtPanel() {
    ShowDebtPanel = ShowsCustomerDebts(td_, type_);
    p_tartozas->setVisible(ShowDebtPanel);
    if (!ShowDebtPanel) return;
    l_tartft1->setText(ui::qs(limitText(td_.CegValue("TARTFT1"))));
    l_tartft2->setText(ui::qs(limitText(td_.CegValue("TARTFT2"))));
    l_tartnap1->setText(ui::qs(td_.CegValue("TARTNAP1")));
    l_tartnap2->setText(ui::qs(td_.CegValue("TARTNAP2")));
    for (QLabel* amount : {l_tartozas1, l_tartozas2, l_tartozasossz, l_hitelkeretossz})
        amount->clear();
    l_csakkp->hide();
    const bool creditLimit = td_.CegValue("HITELKERET") == "I";
    l_hitelkeret->setVisible(creditLimit);
    l_hitelkeretossz->setVisible(creditLimit);
}

bool Tbizfelfm::appendHeader() {
    q_forgfej.Append();
    SetHeaderDefaults(td_, q_forgfej, *this, type_, TempDocNumber);
    if (!ShowDebtPanel) p_tartozas->hide();
    q_forgfej1.Close();
    // Cleared before the bases are taken over, so that dropDraft releases the versions of this
    // opening and none left from an earlier one.
    takenVersions_.clear();
    if (!BaseDocNumbers.empty() && !takeOverBaseDocuments()) return false;
    ApplyForintRate(q_forgfej, *this);
    SetAmountFormats();
    e_arukodkeres->clear();
    cb_filter->setChecked(false);
    q_forgsor.SetFiltered(false);
    // Written at once under the temporary number, so that other workstations see the
    // document as in entry; it stays in edit for the header fields.
    q_forgfej.Post();
    q_forgfej.Edit();
    return true;
}

void Tbizfelfm::UpdateCaption() {
    setCaption(EntryCaption(type_.NEV, IsNewDocument, BaseDocNumbers,
                            q_forgfej.FieldByName("BIZONYLAT").AsString()));
}

void Tbizfelfm::readyForLines() {
    if (sb_fej->componentCount() > 0) sb_fej->component(0)->setFocus();
    setLineEntryEnabled(true);
    Ttel1->setEnabled(true);
    Alapbizonylatkivlasztsa1->setEnabled(true);
    nav_sor->setDataSource(&ds_forgsor);
    HeaderReady = true;
    HeaderWarehouse = q_forgfej.FieldByName("RAKTAR").AsString();
    b_beszur->setVisible(td_.CegValue("KOD") == "VINTOK");
    EntryPhase = "EDIT";
}

void Tbizfelfm::setLineEntryEnabled(bool enabled) {
    p_sorok->setEnabled(enabled);
    Alapbizonylatkivlasztsa1->setEnabled(enabled);
    for (QPushButton* button : {b_uj, b_ok, b_megsem, b_modosit, b_torol})
        button->setEnabled(enabled);
}

void Tbizfelfm::FormClose(ui::CloseAction&) {
    // A line half typed is dropped without its question: leaving asked already.
    q_forgsor.Close();
    // Cancelling first brings the header back to its last posted values. dropDraft reads BIZONYLAT
    // and VERZIO from that row, so the queries are closed after it.
    if (q_forgfej.Active()) q_forgfej.Cancel();
    dropDraft();
    for (db::Query* open :
         {&priceQueries.q_ar, &q_sz_fizmod, &q_forgfej, &q_forgsor, &q_forgfej1, &q_forgsor1})
        open->Close();
    takenVersions_.clear();
    p_keszlet->hide();
    IncludeDerivedDocs = false;
    EntryInProgress = false;
}

// An abandoned document leaves nothing behind, and a failure takes nothing away: its rows go
// in one transaction, with the release of exactly the versions its opening took.
void Tbizfelfm::dropDraft() {
    if (DocumentStored || !q_forgfej.Active() || q_forgfej.IsEmpty()) return;
    const std::string number = q_forgfej.FieldByName("BIZONYLAT").AsString();
    // Only a number that begins with TR is treated as a draft: TR15 goes on to be deleted, while
    // 15TR or a number without that prefix is left alone.
    if (number.rfind("TR", 0) != 0) return;
    try {
        // Leaving the block by an exception before the commit rolls back the deletions and the
        // release together.
        db::Transaction transaction(td_.db1);
        core::DeleteDocumentVersion(td_, DocTypeCode, number,
                                    static_cast<int>(q_forgfej.FieldByName("VERZIO").AsInteger()));
        // isHidden reads the button's own flag, as set by readDocTypes, whereas isVisible would
        // also be false once the form itself is no longer on screen.
        if (!b_gyariszam->isHidden()) DeleteSerialNumbers(td_, DocTypeCode, TempDocNumber);
        ReleaseTakenVersions(td_, takenVersions_);
        transaction.commit();
    } catch (...) {
        core::ReportException(&q_forgfej, std::current_exception());
        core::showUserMessage("Hiba történt kilépés közben");
    }
}

}  // namespace zerib::documents
