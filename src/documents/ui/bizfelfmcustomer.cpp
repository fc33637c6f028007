/*
 * Checks the customer code typed into the header and brings the customer's data into the document.
 * Leaving the code field runs ApplyCustomer, which finds the customer, copies master data, settles
 * the payment mode, loads discounts and debts, and reprices the lines when the customer has
 * changed. FindCustomer keeps the accepted record in customer_, which the other steps read, so it
 * has to succeed before them. LoadedCustomerCode remembers the last customer applied and stops the
 * same code from being processed twice.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include "bizfelfm.h"
#include "core/altproc.h"
#include "core/dat.h"
#include "core/docroutines.h"
#include "core/ui/formcatalog.h"
#include "core/usermessage.h"
#include "documents/bizfelcustomer.h"
#include "documents/ui/bizfelfmfields.h"
#include "masterdata/ui/ugyfeltorzsfm.h"
#include "platform/db/errors.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "platform/ui/events.h"
#include "platform/ui/qtext.h"
#include "platform/ui/scrollbox.h"

namespace zerib::documents {

namespace {

// Compares object names without regard to case, and is false when no widget has the focus.
bool focusOn(const char* name) {
    const QWidget* focus = QApplication::focusWidget();
    return focus && focus->objectName().compare(name, Qt::CaseInsensitive) == 0;
}

// The first `width` characters of a text.
std::string cutToWidth(const std::string& value, int width) {
    // Counted in characters, not bytes, so an accented letter is not split: "Fő utca" at width 2
    // gives "Fő", which is three bytes. A width of zero or less means no limit.
    const std::u32string chars = text::decodeUtf8(value);
    if (width <= 0 || chars.size() <= static_cast<std::size_t>(width)) return value;
    return text::encodeUtf8(chars.substr(0, static_cast<std::size_t>(width)));
}

}  // namespace

void Tbizfelfm::connectCustomerEvents() {
    HeaderExitChecks[1] = [](Tbizfelfm& form, QLineEdit& edit) { form.ApplyCustomer(edit); };
}

// Shows the reasons itself and returns them in errors. On failure customer_ and
// CustomerCountryIsEu keep their earlier values, as both are assigned only after the last check.
bool Tbizfelfm::FindCustomer(const std::string& code, std::string& errors, bool offerPicker) {
    std::optional<CustomerRecord> found = LocateCustomer(td_, code, false);
    bool countryIsEu = CustomerCountryIsEu;
    errors.clear();
    // The lookup may give a record whose code differs from the one asked for. If AB finds AB12, it
    // is not accepted silently: the list opens, or without a picker the code is refused.
    if (!found || text::toUpper(found->KOD) != text::toUpper(code)) {
        // A code that only begins a customer's code is completed in the customer list.
        std::optional<CustomerRecord> picked;
        if (offerPicker) {
            auto& customers =
                dynamic_cast<masterdata::Tugyfeltorzsfm&>(core::FormOfClass(td_, "Tugyfeltorzsfm"));
            if (customers.PickCustomer(code, "KOD"))
                picked = LocateCustomer(td_, customers.SelectedCode, false);
        }
        found = std::move(picked);
        if (!found) errors = "Ügyfél kódja nincs a törzsben\n";
    }
    // With no errors so far, found surely holds a record, so it can be dereferenced.
    if (errors.empty()) errors = CustomerRefusals(td_, *found, type_, countryIsEu);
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
    // The store takes no customer of a picker: the header's code names him or nobody.
    return FindCustomer(bizfelfields::field(q_forgfej, "UGYFELKOD"), errors, false);
}

// Does nothing until a customer has been found. When called by the store, the invoice appearance
// already in the header is left alone.
void Tbizfelfm::TakeCustomerData(bool byStore) {
    if (!customer_) return;
    TakeCustomer(*customer_, *this);
    Debts.creditLimit = customer_->HITELKERET;
    if (!byStore && type_.customerSide() && type_.reportedOnline())
        bizfelfields::set(q_forgfej, "MEGJELENES", InvoiceAppearance(*customer_, type_));
}

std::optional<std::string> Tbizfelfm::CashOnlyReason() const {
    // The qualifier is needed because this member hides the free function of the same name.
    return documents::CashOnlyReason(creditRules_, Debts, PayableTotal);
}

// Needs customer_ set. The rules and debts are loaded before the cash-only label is decided,
// because CashOnlyReason reads both.
void Tbizfelfm::showCustomerDebts() {
    creditRules_ = CreditRulesOf(td_);
    Debts = EntryCustomerDebts(td_, *customer_, creditRules_);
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
        // The reason has already been shown, so the abort is silent. Focus returns to the field
        // unless the user is on the customer button, which would otherwise lose it.
        if (!focusOn("B_UGYFELKOD")) ui::focusIfPossible(&edit);
        throw SilentAbort();
    }
    // Case is ignored here but not in the early return above: typing ab1 over AB1 reloads the
    // data, yet gives no advance notice and no repricing.
    const bool changed = text::toUpper(customer_->KOD) != text::toUpper(LoadedCustomerCode);
    TakeCustomerData(false);
    copyCustomerToHeader();
    CustomerGroupDiscounts = CustomerGroupDiscountsOf(td_, customer_->KOD);
    // The customer's payment mode is taken where the type leaves it open, or when none is applied
    // yet; otherwise the applied one stays.
    if ((type_.hasFizmodColumn && type_.FIZMOD.empty() && DocTypeCode != "EBT") ||
        AppliedPayMode.empty()) {
        AppliedPayMode = CustomerPayMode;
        bizfelfields::set(q_forgfej, "FIZMOD", AppliedPayMode);
    }
    LoadPaymentMethod(AppliedPayMode);
    // Reads the row that LoadPaymentMethod has just put into q_sz_fizmod, so the two calls cannot
    // be swapped.
    const PayMethod method = PayMethodOf(q_sz_fizmod);
    PayModeFinancial = method.PENZUGYI;
    PayModeCash = method.PENZTAR;
    p_fizetendo->setVisible(type_.customerSide() && (method.cashDesk() || method.cash()));
    CustomerPromoPrices = PromoPricesOf(td_, CustomerDiscountType);
    enableWalkInEdits();
    if (ShowDebtPanel) showCustomerDebts();
    if (changed && type_.customerSide() && type_.booked())
        if (const std::string notice =
                OpenAdvanceNotice(td_, bizfelfields::field(q_forgfej, "MOZGASKOD"), customer_->KOD);
            !notice.empty())
            core::showUserMessage(notice);
    // Comes after the new customer's group discounts and promotional prices are loaded.
    if (changed && type_.customerSide()) repriceLines([this] { FillLineFromArticle(this); });
    // Set only after repricing, so if a step before it throws, leaving the field again repeats the
    // whole work.
    LoadedCustomerCode = CustomerCode;
    // isHidden tells whether the panel itself was hidden, even while its parent is not on screen,
    // where isVisible would be false.
    if (!p_fizetendo->isHidden()) ShowMonthlyCash();
    if (QWidget* button = sb_fej->findComponent<QWidget>("B_UGYFELKOD");
        button && focusOn("B_UGYFELKOD"))
        focusAfter(button);
}

void Tbizfelfm::copyCustomerToHeader() {
    db::Query row(td_.db1, "q_ugyfelsor");
    row.SQL().Add(kSelectCustomerRow);
    core::Td::OpenQueryParams(row, {"kod"}, false, {db::Value(customer_->KOD)});
    CopyByPanelMap(td_, "VEVOADAT", q_forgfej, row);
    std::string street;
    core::AddressLine(row, street);
    // Written after the mapped fields, so the composed address line is the one that stays, cut to
    // the field's display width.
    if (db::Field* line = q_forgfej.FindField("UGYFELUTCA"))
        line->SetAsString(cutToWidth(street, line->DisplayWidth()));
}

// A walk-in customer's name and address are typed per document; a fixed customer's come
// from the master.
void Tbizfelfm::enableWalkInEdits() {
    if (auto* names = sb_fej->findComponent<QWidget>("B_UGYFELNEV"))
        names->setEnabled(CustomerNameNotFixed);
    // The controls are switched both ways, so a fixed customer chosen after a walk-in one locks
    // them again. Names the panel lacks are passed over.
    for (const char* name :
         {"DBE_UGYFELNEV", "DBE_UGYFELIRSZ", "DBE_UGYFELVARO", "DBE_UGYFELUTCA", "DBE_UGYFELNEV2",
          "DBE_UGYFELKER", "DBE_UGYFELKOZTER", "DBE_UGYFELKOZJEL", "DBE_UGYFELHSZ", "DBE_UGYFELEP",
          "DBE_UGYFELLH", "DBE_UGYFELEM", "DBE_UGYFELAJTO", "B_UGYFELIRSZ"})
        if (auto* control = sb_fej->findComponent<QWidget>(name))
            control->setEnabled(CustomerNameNotFixed);
}

}  // namespace zerib::documents
