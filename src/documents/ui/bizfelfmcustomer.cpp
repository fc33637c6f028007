#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include "bizfelfm.h"
#include "core/altproc.h"
#include "core/customerlookups.h"
#include "core/dat.h"
#include "core/usermessage.h"
#include "platform/db/errors.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "platform/ui/events.h"
#include "platform/ui/qtext.h"

namespace zerib::documents {

namespace {

std::string field(const db::Dataset& rows, const char* name) {
    const db::Field* f = rows.FindField(name);
    return f ? text::trim(f->AsString()) : std::string();
}

void set(db::Dataset& rows, const char* name, const std::string& value) {
    if (db::Field* f = rows.FindField(name)) f->SetAsString(value);
}

}  // namespace

void Tbizfelfm::connectCustomerEvents() {
    HeaderExitChecks[1] = [](Tbizfelfm& form, QLineEdit& edit) { form.ApplyCustomer(edit); };
    HeaderExitChecks[5] = [](Tbizfelfm& form, QLineEdit& edit) { form.PaymentMethodExit(edit); };
}

void Tbizfelfm::PaymentMethodExit(QLineEdit& edit) {
    const std::string code = ui::utf8(edit.text());
    // While the user goes to the method's pick button the choice is not yet made.
    const QWidget* focus = QApplication::focusWidget();
    const bool picking = focus && focus->objectName().compare("B_FIZMOD", Qt::CaseInsensitive) == 0;
    LoadPaymentMethod(code);
    if (q_sz_fizmod.IsEmpty()) {
        if (picking) return;
        core::showUserMessage("Nem létező fizetési mód");
        ui::focusIfPossible(&edit);
        throw SilentAbort();
    }
    if (field(q_sz_fizmod, "NAME") == "CASH" && (DocTypeCode == "EBJ" || DocTypeCode == "EBI") &&
        !picking) {
        core::showUserMessage("A díjbekérő nem lehet készpénzes. Készítsen inkább előlegszámlát!");
        ui::focusIfPossible(&edit);
        throw SilentAbort();
    }
    RecalcTotals();
}

bool Tbizfelfm::FindCustomer(const std::string& code, std::string& errors) {
    std::optional<CustomerRecord> found = LocateCustomer(td_, code, false);
    bool countryIsEu = CustomerCountryIsEu;
    // The customer picker is not offered here: a code that only begins another customer's
    // code names no customer.
    if (!found || text::toUpper(found->KOD) != text::toUpper(code))
        errors = "Ügyfél kódja nincs a törzsben\n";
    else
        errors = CustomerRefusals(td_, *found, type_, countryIsEu);
    if (!errors.empty()) {
        core::showUserMessage(errors);
        return false;
    }
    customer_ = std::move(found);
    CustomerCountryIsEu = countryIsEu;
    return true;
}

bool Tbizfelfm::FindCustomer() {
    std::string errors;
    return FindCustomer(field(q_forgfej, "UGYFELKOD"), errors);
}

void Tbizfelfm::TakeCustomerData(bool byStore) {
    if (!customer_) return;
    TakeCustomer(*customer_, *this);
    Debts.creditLimit = customer_->HITELKERET;
    if (!byStore && type_.customerSide() && type_.reportedOnline())
        set(q_forgfej, "MEGJELENES", InvoiceAppearance(*customer_, type_));
}

std::optional<std::string> Tbizfelfm::CashOnlyReason() const {
    return documents::CashOnlyReason(creditRules_, Debts, PayableTotal);
}

void Tbizfelfm::showCustomerDebts() {
    creditRules_ = CreditRulesOf(td_);
    Debts.overdue1 = Debts.overdue2 = Debts.total = 0;
    const bool walkInWithoutTown =
        text::toUpper(customer_->NEMFIXNEV) == "I" && customer_->VAROS.empty();
    if (!walkInWithoutTown) {
        double days1 = core::ParseNumber(creditRules_.overdueDays1);
        double days2 = core::ParseNumber(creditRules_.overdueDays2);
        core::CustomerOverdueSums(td_, customer_->KOD, days1, days2, Debts.total);
        Debts.overdue1 = days1;
        Debts.overdue2 = days2;
    }
    const auto show = [](QLabel* label, double amount) {
        label->setText(ui::qs(text::formatFloat("###,###,##0", amount)));
    };
    show(l_tartozas1, Debts.overdue1);
    show(l_tartozas2, Debts.overdue2);
    show(l_tartozasossz, Debts.total);
    show(l_hitelkeretossz, Debts.creditLimit);
    l_csakkp->setVisible(CashOnlyReason().has_value());
}

void Tbizfelfm::ApplyCustomer(QLineEdit& edit) {
    const std::string code = text::trim(ui::utf8(edit.text()));
    if (code == LoadedCustomerCode) return;
    std::string errors;
    if (!FindCustomer(code, errors)) {
        ui::focusIfPossible(&edit);
        throw SilentAbort();
    }
    const bool changed = text::toUpper(code) != text::toUpper(LoadedCustomerCode);
    TakeCustomerData(false);
    if (field(q_forgfej, "FIZMOD").empty()) set(q_forgfej, "FIZMOD", CustomerPayMode);
    LoadPaymentMethod(field(q_forgfej, "FIZMOD"));
    if (ShowDebtPanel) showCustomerDebts();
    if (changed && type_.customerSide()) repriceLines([this] { FillLineFromArticle(this); });
    LoadedCustomerCode = customer_->KOD;
}

}  // namespace zerib::documents
