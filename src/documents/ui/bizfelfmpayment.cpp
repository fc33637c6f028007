/*
 * Checks and applies the payment method of a document. LoadPaymentMethod keeps the method's row in
 * q_sz_fizmod, and the exit check, the change event and the due date check all read it through
 * PayMethodOf. A refusal in an exit check goes through refuseField, which throws, so the code
 * after it runs only for accepted input. PaymentMethodExit also stores PayModeFinancial, which
 * FinancialDateExit relies on later.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include "bizfelfm.h"
#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/menujog.h"
#include "core/usermessage.h"
#include "documents/ui/bizfelfmfields.h"
#include "platform/db/errors.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/events.h"
#include "platform/ui/qtext.h"
#include "platform/ui/scrollbox.h"

// The payment of a document: the method's exit check with the questions it raises, what
// choosing a method sets, the due date's rule and the customer's cash this month.
namespace zerib::documents {

namespace {

// AskChoice gives the index of the chosen answer, and only "Igen", at index 0, counts as consent.
bool yes(const std::string& question) {
    return core::AskChoice(question, 0, {"Igen", "Nem"}) == 0;
}

// While the user goes to the method's pick button the choice is not yet made.
bool pickingPayMode() {
    const QWidget* focus = QApplication::focusWidget();
    return focus && focus->objectName().compare("B_FIZMOD", Qt::CaseInsensitive) == 0;
}

}  // namespace

// Never returns: SilentAbort ends the exit check, which is why callers have no return after it. An
// empty message refuses without a further word, for cases where the user has just answered a
// question or read a message.
void Tbizfelfm::refuseField(const std::string& message, QWidget* focus) {
    if (!message.empty()) core::showUserMessage(message);
    if (focus) ui::focusIfPossible(focus);
    throw SilentAbort();
}

void Tbizfelfm::LoadPaymentMethod(const std::string& code) {
    // The row is read again only when the code differs. An unknown code leaves the query empty, so
    // it is looked up afresh each time.
    if (q_sz_fizmod.Active() && !q_sz_fizmod.IsEmpty() &&
        bizfelfields::field(q_sz_fizmod, "KOD") == code)
        return;
    core::Td::OpenQueryParams(q_sz_fizmod, {"kod"}, false, {code});
    RefreshPlusField("FIZMOD");
}

// The label's hint holds the definition of what to show; PlusFieldText evaluates it and asks the
// lambda for header values. A header without such a label is left alone.
void Tbizfelfm::RefreshPlusField(const std::string& name) {
    auto* label = sb_fej->findComponent<QLabel>("PF1_" + name);
    if (!label) return;
    const std::string text = PlusFieldText(td_, ui::hint(label), [this](const std::string& f) {
        return bizfelfields::field(q_forgfej, f.c_str());
    });
    label->setText(ui::qs(text));
}

void Tbizfelfm::PaymentMethodExit(QLineEdit& edit) {
    const std::string code = ui::utf8(edit.text());
    // Read before any message or question can move the focus away from the pick button.
    const bool picking = pickingPayMode();
    LoadPaymentMethod(code);
    const PayMethod method = PayMethodOf(q_sz_fizmod);
    if (!method.exists) {
        // The picker will supply a code, so an unknown one passes for now, with panels and totals
        // untouched.
        if (picking) return;
        refuseField("Nem létező fizetési mód", &edit);
    }
    PayModeFinancial = method.PENZUGYI;
    if (!method.cash()) {
        p_fizetendo->hide();
    } else if (type_.customerSide()) {
        p_fizetendo->show();
        ShowMonthlyCash();
    } else {
        p_fizetendo->hide();
    }
    // The debt panel appears only while the payable panel is hidden. isHidden() reports the hide()
    // or show() above even when the form is not visible.
    p_tartozas->setVisible(ShowDebtPanel && p_fizetendo->isHidden());
    if (!picking) {
        const std::string refusal =
            AdvancePayModeRefusal(DocTypeCode, BaseDocTypeCode, method.financial());
        if (!refusal.empty()) refuseField(refusal, &edit);
    }
    if (method.NAME != "CASH") {
        if (AsksTransferAdvance(DocTypeCode) && method.financial() && !picking &&
            !yes("Utalásos előleg?. Biztosan nem díjbekérőt készít inkább?"))
            refuseField({}, &edit);
        if (type_.customerSide() && !bizfelfields::field(q_forgfej, "UGYFELKOD").empty()) {
            // Documents that are not booked, apart from "EBS", skip the cash-only check and need
            // just the totals.
            if (!type_.booked() && DocTypeCode != "EBS") {
                RecalcTotals();
                return;
            }
            const std::optional<std::string> reason =
                CashOnlyConcerns(type_, DocTypeCode, method) ? CashOnlyReason() : std::nullopt;
            if (reason) {
                core::showUserMessage(CashOnlyMessage(*reason));
                // Two hurdles in turn: the right to sell on credit to such a customer, then the
                // user's own confirmation. Failing either one refuses the method.
                if (!MaySellOnCreditToCashOnly(td_, BaseDocTypeCode)) refuseField({}, &edit);
                if (!yes("Nagyon-nagyon meg akarja csinálni?")) refuseField({}, &edit);
            }
        }
    } else {
        if (DocTypeCode == "EBN" && td_.RetailInvoiceAllowed &&
            !yes("Készpénzes nagyker. számla? Biztos?"))
            refuseField({}, &edit);
        if ((DocTypeCode == "EBJ" || DocTypeCode == "EBI") && !picking)
            refuseField("A díjbekérő nem lehet készpénzes. Készítsen inkább előlegszámlát!", &edit);
    }
    RecalcTotals();
}

void Tbizfelfm::q_forgfejFIZMODChange() {
    // Until the header is ready, a change of the field must not overwrite the due date.
    if (!HeaderReady) return;
    LoadPaymentMethod(bizfelfields::field(q_forgfej, "FIZMOD"));
    const PayMethod method = PayMethodOf(q_sz_fizmod);
    if (auto* name = sb_fej->findComponent<QLabel>("L_FIZMOD_NEV"))
        name->setText(ui::qs(method.NEV));
    // Both conditions must hold for payment today. With CustomerPaymentDays at 8, any other method
    // gives today plus 8 days.
    const bool paidNow = method.cash() && method.cashDesk();
    q_forgfej.FieldByName("FIZHATIDO")
        .SetAsString(TodayPlusDays(paidNow ? 0 : CustomerPaymentDays));
}

bool Tbizfelfm::CheckDueDate(const std::string& date) {
    if (!core::IsValidDateText(date, true)) return false;
    LoadPaymentMethod(bizfelfields::field(q_forgfej, "FIZMOD"));
    const PayMethod method = PayMethodOf(q_sz_fizmod);
    // The rule weighs the date against today, whether the method is financial, and whether this is
    // a booked customer-side document. Only the Asked case leaves the decision to the user.
    switch (DueDateRuleOf(date, core::TodayText(), method.financial(),
                          type_.customerSide() && type_.booked())) {
        case DueDateRule::Passes:
            return true;
        case DueDateRule::Refused:
            core::showUserMessage("A fizetési határidő kisebb a mai napnál.");
            return false;
        case DueDateRule::Asked:
            return yes("A fizetési határidő kisebb a mai napnál?");
    }
    return false;
}

void Tbizfelfm::FinancialDateExit(QLineEdit& edit) {
    // PayModeFinancial comes from the last PaymentMethodExit. For a method that is not financial
    // the date is not checked at all.
    if (PayModeFinancial == "I" && !core::IsValidDateText(ui::utf8(edit.text()), true))
        refuseField({}, &edit);
}

void Tbizfelfm::ShowMonthlyCash() {
    const double cash = MonthlyCash(td_, bizfelfields::field(q_forgfej, "UGYFELKOD"),
                                    bizfelfields::field(q_forgfej, "TELJKELT"));
    l_havikp->setText(ui::qs(text::trim(text::formatFloat("## ### ##0", cash))));
    showTotals();
}

}  // namespace zerib::documents
