/*
 * Acts on the current row of the advance list: it starts requests and advances, makes an advance
 * from a request, cancels, refunds, and shows summaries and pending advances. The row's TIPUS is
 * compared with the type codes set by the opener, and that decides whether it counts as a request,
 * an advance or a refund. Row values are copied into locals or into a dialog's fields before a
 * dialog or store runs. The row to stand on afterwards goes to remember() before the list is
 * refreshed.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/bizonylatszam.h"
#include "core/dat.h"
#include "core/doclock.h"
#include "core/financeservices.h"
#include "core/storno.h"
#include "core/ui/docentryui.h"
#include "core/ui/formcatalog.h"
#include "core/ui/tobsafm.h"
#include "core/usermessage.h"
#include "documents/elolegvissza.h"
#include "documents/ui/doclistbar.h"
#include "documents/veloleg.h"
#include "documents/vszallevlist.h"
#include "elolegvisszafm.h"
#include "platform/text/utf8.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/qtext.h"
#include "velolegfm.h"

namespace zerib::documents {

namespace {

// The advance a cancelled refund gives its amount back to stays locked from before the
// storno until the amount is back, so no one offsets or refunds it in between.
class AdvanceLock {
  public:
    // Building the object locks nothing; take() does, and the destructor releases only what take()
    // got. It can therefore be declared for a row that needs no lock.
    AdvanceLock(core::Td& td, std::string type, std::string number, int version)
        : td_(td), type_(std::move(type)), number_(std::move(number)), version_(version) {}
    ~AdvanceLock() {
        if (!held_) return;
        // Destructors are noexcept by default, so an exception leaving this one would end the
        // program. A failed release is reported instead.
        try {
            core::SetDocLock(td_, false, type_, number_, version_);
        } catch (...) {
            core::ReportException(nullptr, std::current_exception());
        }
    }
    // A copy would carry held_ with it and release the same lock twice.
    AdvanceLock(const AdvanceLock&) = delete;
    AdvanceLock& operator=(const AdvanceLock&) = delete;

    // The assignment is intended: the result is kept for the destructor and returned to the
    // caller.
    bool take() { return held_ = core::TakeDocLockOrTell(td_, type_, number_, version_); }

  private:
    core::Td& td_;
    std::string type_, number_;
    int version_;
    bool held_ = false;
};

constexpr const char* kPendingAdvancesViewerTitle = "Függőben levő előlegek";

}  // namespace

// Trimmed so that padded column values compare equal to type codes and to the marks "X" and "S".
// As an override it also serves the base class wherever that calls rowText virtually.
std::string Tvelolegfm::rowText(const char* field) const {
    return text::trim(DocListForm::rowText(field));
}

double Tvelolegfm::rowNumber(const char* field) const {
    return hasRow() ? q_forgfej.FieldByName(field).AsFloat() : 0;
}

// The query is closed before its parameters are touched, and the type last shown is read back from
// the query's own parameter.
void Tvelolegfm::Refresh() {
    if (q_forgfej.Active()) q_forgfej.Close();
    if (q_forgfej.ParamByName("tipus").AsString() != DocTypeCode) {
        q_forgfej.ParamByName("tipus").SetValue(DocTypeCode);
        q_forgfej.ParamByName("tipus2").SetValue(ProformaDocTypeCode);
        q_forgfej.ParamByName("tipus3").SetValue(ReturnDocTypeCode);
        q_forgfej.ParamByName("ev").SetValue(td_.WorkingYear);
    }
    reopenSorted(q_forgfej.SQL().lines(), kVelolegOrderLine, VelolegSortChoices());
}

// takeSortChoice has to come before Refresh, which reopens the list in the chosen order.
void Tvelolegfm::SortChosen(bool fromCombo) {
    if (sortUnchanged(fromCombo)) return;
    takeSortChoice(fromCombo);
    Refresh();
    showSortField(SearchLength::Free);
}

// The empty text stands where AdvanceFromRequest passes the number of the source document, as a
// request starts without one. The number that comes back is not used here.
void Tvelolegfm::NewRequest() {
    std::string number;
    core::StartDocumentEntry(td_, ProformaDocTypeCode, "", ProformaDocTypeCode,
                             ProformaControlModule, core::DocEntryFlags{true, false, false},
                             number);
}

void Tvelolegfm::NewAdvance() {
    startNewDocument(NewEntry::OnItsOwn);
}

// The checks run from refusal through payment to the user's confirmation, and nothing is started
// until all have passed. The row's values are read first because they are needed again after the
// entry window returns.
void Tvelolegfm::AdvanceFromRequest() {
    if (!hasRow()) return;
    const std::string type = rowText("TIPUS"), number = rowText("BIZONYLAT");
    const std::string refusal = RequestRefusal(type, ProformaDocTypeCode, rowText("STORNOJEL"));
    if (!refusal.empty()) {
        core::showUserMessage(refusal);
        return;
    }
    const int version = rowVersion();
    const std::string customerName = rowText("UGYFELNEV"), customer = rowText("UGYFELKOD");
    const std::string made = rowText("ELOLEGSZLA"), fate = rowText("SORS");
    const double gross = rowNumber("BRUTTO");
    const double open = core::OpenBalance(td_, type, number, true, false);
    bool paid = true;
    switch (RequestPaymentOf(made, gross, open)) {
        case RequestPayment::AlreadyMade:
            core::showUserMessage(AlreadyMadeMessage(made));
            return;
        case RequestPayment::Partial:
            paid = core::AskChoice(PartialPaymentQuestion(gross, open), 0, {"Igen", "Nem"}) == 0;
            break;
        case RequestPayment::NothingPaid:
            core::showUserMessage(kNothingPaidMessage);
            paid = false;
            break;
        case RequestPayment::Paid:
            break;
    }
    // An unpaid request and a "Nem" to the part-payment question both arrive here with paid false.
    // They go on only if AdvanceWithoutPayment allows it for this firm's code.
    if (!paid && !AdvanceWithoutPayment(td_.CegValue("KOD"))) return;
    if (core::AskChoice(ConfirmAdvanceQuestion(number, customerName), 0, {"Igen", "Nem"}) != 0)
        return;
    // The customer can change the type of the advance, so the new document is remembered under
    // advanceType and not under DocTypeCode.
    const std::string advanceType = AdvanceTypeForCustomer(td_, DocTypeCode, customer);
    std::string created;
    // The request names the advance from the advance's store, in its transaction.
    core::StartDocumentEntry(
        td_, advanceType, number, type, ControlModule,
        core::DocEntryFlags{true, true, true,
                            AdvanceRequestConsumption(type, number, version, fate)},
        created);
    try {
        // "-" and NoDocNumber both mean that no advance came out of the entry, and the selection
        // then goes back to the request.
        if (created != "-" && created != core::NoDocNumber)
            remember(advanceType, created);
        else
            remember(type, number);
        // The request's lock is released whether or not an advance was made.
        core::SetDocLock(td_, false, type, number, version);
    } catch (...) {
        // Caught here so that the list is still refreshed below.
        core::ReportException(&q_forgfej, std::current_exception());
    }
    Refresh();
}

void Tvelolegfm::Storno() {
    if (!hasRow()) return;
    const std::string type = rowText("TIPUS"), number = rowText("BIZONYLAT");
    const std::string base = rowText("ALAPBIZSZ");
    const double offset = rowNumber("ELOLEGBESZ");
    remember(type, number);
    // Tested before any lock is taken, so a refusal has nothing to undo.
    if (StornoRefused(offset, type, ReturnDocTypeCode)) {
        core::ShowErrorText(kAdvanceInUseMessage);
        return;
    }
    const bool refund = type == ReturnDocTypeCode;
    // The row names its base document without a version, so the greatest one is looked up. The 1
    // for other rows is never used, because only a refund calls take(). Being a local, the lock
    // outlasts stornoRow and is released even if that throws.
    AdvanceLock advanceLock(td_, DocTypeCode, base,
                            refund ? GreatestVersion(td_, DocTypeCode, base) : 1);
    if (refund && !advanceLock.take()) return;
    // What the cancelled document gave or took goes back in the storno's own transaction:
    // a cancelled refund gives its amount back to the advance, a cancelled advance frees its
    // request.
    const auto alsoInStorno = [&] {
        // A refund row with 5000 in ELOLEGBESZ changes the advance's offset by -5000. A request,
        // or an advance without a base document, needs nothing more.
        if (refund)
            ChangeAdvanceOffset(td_, DocTypeCode, base, GreatestVersion(td_, DocTypeCode, base),
                                -offset);
        else if (type == DocTypeCode && !base.empty())
            FreeRequest(td_, ProformaDocTypeCode, base,
                        GreatestVersion(td_, ProformaDocTypeCode, base));
    };
    stornoRow({core::StornoPeriodCheck::Check, 0, alsoInStorno});
}

void Tvelolegfm::Refund() {
    if (!hasRow()) return;
    const std::string type = rowText("TIPUS"), mark = rowText("STORNOJEL");
    if (type != DocTypeCode) {
        core::showUserMessage("Ez nem előleg számla.");
        return;
    }
    if (mark == "X" || mark == "S") {
        core::showUserMessage(mark == "X" ? kCancelledAdvanceMessage : "Ez egy stornó bizonylat.");
        return;
    }
    remember(type, rowText("BIZONYLAT"));
    // The cast to a reference throws std::bad_cast if the catalogue gives a form of another class.
    auto& form = dynamic_cast<Telolegvisszafm&>(core::FormOfClass(td_, "Telolegvisszafm"));
    // The dialog gets its data only through these fields, so they must be filled before showModal,
    // which returns once the dialog is closed.
    form.AdvanceDocTypeCode = type;
    form.AdvanceDocNumber = rowText("BIZONYLAT");
    form.AdvanceVersion = rowVersion();
    form.AdvanceGross = rowNumber("BRUTTO");
    form.AdvanceOffset = rowNumber("ELOLEGBESZ");
    form.AdvanceVatFlag = rowText("AFAS");
    form.showModal();
    Refresh();
}

void Tvelolegfm::Summary(const std::string& DocType) {
    ui::Form& form = core::FormOfClass(td_, "Tbizossz2fm");
    core::ModeFields& fields = core::ModeFieldsOf(form);
    // The fields are set by name, so the form's own class need not be known here. The last two are
    // emptied so that nothing an earlier opener set stays in them.
    fields.SetModeField("DocTypeCode", DocType);
    fields.SetModeField("DocTypeFilter", std::string());
    fields.SetModeField("CustomerCode", std::string());
    form.showModal();
}

void Tvelolegfm::PendingAdvances() {
    // An earlier call may have left the query open, and reopening it reads the advances afresh.
    if (q_eloleg.Active()) q_eloleg.Close();
    q_eloleg.ParamByName("tipus").SetValue(DocTypeCode);
    q_eloleg.Open();
    core::ShowInTextViewer(q_eloleg, kPendingAdvancesViewerTitle, true);
}

}  // namespace zerib::documents
