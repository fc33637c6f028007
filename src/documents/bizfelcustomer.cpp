/*
 * Finds a document's customer, says why he may not be chosen, and decides whether his debts limit
 * him to paying in cash. LocateCustomer gives the CustomerRecord that CustomerRefusals judges and
 * TakeCustomer copies into the entry state. For the debts, CreditRulesOf and EntryCustomerDebts
 * collect the company's limits and the customer's sums, and CashOnlyReason weighs them against the
 * amount payable. CashOnlyCreditRefusal runs that whole chain in one call, an empty result meaning
 * no refusal.
 */
#include "documents/bizfelcustomer.h"

#include "core/altproc.h"
#include "core/customerlookups.h"
#include "core/dat.h"
#include "core/menujog.h"
#include "documents/bizfelstore.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::documents {

namespace {

// A column the table lacks reads as empty, the same as a null, so a database without it does not
// make the read fail.
std::string text(db::Statement& row, std::string_view column) {
    const int index = row.fieldIndex(column);
    return index < 0 || row.value(index).isNull() ? std::string{}
                                                  : text::trim(row.value(index).asString());
}

double number(db::Statement& row, std::string_view column) {
    const int index = row.fieldIndex(column);
    return index < 0 || row.value(index).isNull() ? 0.0 : row.value(index).asDouble();
}

CustomerRecord recordOf(db::Statement& row) {
    CustomerRecord c;
    c.KOD = text(row, "KOD");
    c.CSOPORT = text(row, "CSOPORT");
    c.CSOPORT2 = text(row, "CSOPORT2");
    c.ENG_TIPUS = text(row, "ENG_TIPUS");
    c.NEMFIXNEV = text(row, "NEMFIXNEV");
    c.FIZMOD = text(row, "FIZMOD");
    c.AKTIV = text(row, "AKTIV");
    c.TAGALLAM = text(row, "TAGALLAM");
    c.ADOSZAM = text(row, "ADOSZAM");
    c.ESZAMLA = text(row, "ESZAMLA");
    // Without the column the record keeps its own default; TakeCustomer turns an empty value into
    // "N".
    if (row.fieldIndex("SAJATARAS") >= 0) c.SAJATARAS = text(row, "SAJATARAS");
    c.MINDIGENG = text(row, "MINDIGENG");
    c.VAROS = text(row, "VAROS");
    c.VEVO = text(row, "VEVO");
    c.SZALLITO = text(row, "SZALLITO");
    c.ADOALANY = text(row, "ADOALANY");
    c.ENGEDMENY = number(row, "ENGEDMENY");
    // A customer without a factor of his own pays the plain prices.
    const double factor = number(row, "SZORZO");
    c.SZORZO = factor != 0 ? factor : 1.0;
    c.FIZHATIDO = static_cast<int>(number(row, "FIZHATIDO"));
    c.HITELKERET = static_cast<int>(number(row, "HITELKERET"));
    return c;
}

std::optional<CustomerRecord> firstRow(core::Td& td, const std::string& sql,
                                       const std::string& code) {
    db::Statement q(td.db1, sql);
    // The statement for an empty code has no :kod, and is run without setting one.
    if (q.hasParam("kod")) q.setParam("kod", code);
    q.open();
    std::optional<CustomerRecord> found;
    if (q.fetch()) found = recordOf(q);
    q.close();
    return found;
}

std::string mask(double value, const char* pattern) {
    return text::formatFloat(pattern, value);
}

}  // namespace

// Tries the whole code first, then the first code by order beginning with the text, both without
// regard to case: "ab" finds AB1 when AB1 and AB2 exist. An empty code gives the first customer.
// With activeOnly an inactive exact match is passed over, so the search goes on to the prefix. A
// null AKTIV counts as active.
std::optional<CustomerRecord> LocateCustomer(core::Td& td, const std::string& code,
                                             bool activeOnly) {
    // The typed text may be longer than any code: it then names no customer rather than
    // failing the statement.
    const std::string active = activeOnly ? " And Coalesce(AKTIV, 'I') <> 'N'" : "";
    if (code.empty())
        return firstRow(td, "Select First 1 * From UGYFEL Where 1=1" + active + " Order By KOD",
                        code);
    if (auto exact = firstRow(
            td,
            "Select First 1 * From UGYFEL Where Upper(KOD) = Upper(Cast(:kod As VarChar(200)))" +
                active,
            code))
        return exact;
    return firstRow(td,
                    "Select First 1 * From UGYFEL Where Upper(KOD) Starting With Upper(Cast(:kod "
                    "As VarChar(200)))" +
                        active + " Order By KOD",
                    code);
}

// Gathers all the reasons, one per line, instead of stopping at the first; empty means accepted.
// countryIsEu is written only for a customer-side type reported online and a customer with a
// country code; otherwise the caller's value stays, so it must be set beforehand.
std::string CustomerRefusals(core::Td& td, const CustomerRecord& c, const DocType& type,
                             bool& countryIsEu) {
    std::string refusals;
    if (c.AKTIV == "N") refusals += "Az ügyfél nem aktív.\n";
    if (type.customerSide() && c.VEVO != "I") refusals += "Az ügyfél nem vevő.\n";
    if (type.supplierSide() && c.SZALLITO != "I") refusals += "Az ügyfél nem szállító.\n";
    if (!(type.customerSide() && type.reportedOnline())) return refusals;
    if (!c.TAGALLAM.empty()) {
        db::Statement state(td.db1, "Select EUTAG From SZ_EUTAGOK Where KOD = :kod");
        state.setParam("kod", c.TAGALLAM);
        state.open();
        const std::string eu = state.fetch() ? text(state, "EUTAG") : std::string{};
        state.close();
        // A country not in the table leaves eu empty: it counts as outside the union for the flag,
        // yet triggers neither of the two export refusals below, which ask for an explicit "I" or
        // "N".
        countryIsEu = eu == "I";
        if (type.KOD == "EEK" && eu == "I")
            refusals += "Az ügyfél uniós tag. Nem választható unión kívüli export bizonylathoz.\n";
        if (type.KOD == "EUK" && eu == "N")
            refusals +=
                "Az ügyfél nem uniós tag. Nem választható unión belüli export bizonylathoz.\n";
        if (type.BELFOLDI == "I" && c.TAGALLAM != "HU")
            refusals += "Az ügyfél nem belföldi. Nem választható belföldi számlához.\n";
    } else {
        refusals += "Az ügyfél állam kódja nincs kitöltve\n";
    }
    db::Statement kind(td.db1, "Select KOD From SZ_ADOALANY Where KOD = :kod");
    kind.setParam("kod", c.ADOALANY);
    kind.open();
    if (!kind.fetch()) refusals += "Az ügyfél adóalanyiság jelleg hibás.\n";
    kind.close();
    return refusals;
}

// Overwrites the customer fields of the entry state and touches nothing else in it. The "I" flags
// NEMFIXNEV and MINDIGENG are accepted in lower case too, and a customer counts as active unless
// AKTIV is "N".
void TakeCustomer(const CustomerRecord& c, EntryState& st) {
    st.CustomerGroup = c.CSOPORT;
    st.CustomerGroup2 = c.CSOPORT2;
    st.CustomerDiscountType = c.ENG_TIPUS;
    st.CustomerDiscountPct = c.ENGEDMENY;
    st.CustomerPayMode = c.FIZMOD;
    st.CustomerCode = c.KOD;
    st.CustomerPaymentDays = c.FIZHATIDO;
    st.CustomerNameNotFixed = text::toUpper(c.NEMFIXNEV) == "I";
    st.CustomerActive = c.AKTIV != "N";
    st.CustomerCountry = c.TAGALLAM;
    st.CustomerTaxNumber = c.ADOSZAM;
    st.CustomerEInvoice = c.ESZAMLA;
    st.CustomerPriceFactor = c.SZORZO;
    st.CustomerOwnPrices = c.SAJATARAS.empty() ? "N" : c.SAJATARAS;
    st.AlwaysDiscount = text::toUpper(c.MINDIGENG) == "I";
}

std::string InvoiceAppearance(const CustomerRecord& c, const DocType& type) {
    // An "I" customer of group PRAKBIZ on a type whose TARTOZIK is "N" falls through to the next
    // line and ends as PAPER.
    if (c.ESZAMLA == "I" && (c.CSOPORT != "PRAKBIZ" || type.TARTOZIK != "N")) return "EDI";
    return c.ESZAMLA == "E" ? "ELECTRONIC" : "PAPER";
}

CreditRules CreditRulesOf(core::Td& td) {
    const auto amount = [&td](std::string_view column) {
        return core::ParseNumber(td.CegValue(column));
    };
    // The day limits stay text because CashOnlyReason prints them as they were set;
    // CustomerDebtsOf parses them when it needs numbers.
    return {td.CegValue("HITELKERET") == "I", amount("TARTFT1"), amount("TARTFT2"),
            text::trim(td.CegValue("TARTNAP1")), text::trim(td.CegValue("TARTNAP2"))};
}

CustomerDebts CustomerDebtsOf(core::Td& td, const std::string& customerCode,
                              const CreditRules& rules) {
    CustomerDebts debts;
    // These two go in as day limits and come back as the overdue sums, so they have to be fresh
    // copies and mean something else after the call. creditLimit is not filled here;
    // EntryCustomerDebts adds it.
    double days1 = core::ParseNumber(rules.overdueDays1);
    double days2 = core::ParseNumber(rules.overdueDays2);
    core::CustomerOverdueSums(td, customerCode, days1, days2, debts.total, true);
    debts.overdue1 = days1;
    debts.overdue2 = days2;
    return debts;
}

std::optional<std::string> CashOnlyReason(const CreditRules& rules, const CustomerDebts& debts,
                                          double payable) {
    // A customer with a credit limit is judged by it alone; the overdue limits below are then not
    // looked at. Reaching the limit exactly is allowed: with 100000 and debts of 80000, a document
    // of 20000 passes and one of 20001 is refused.
    if (rules.creditLimitOn && debts.creditLimit > 0) {
        if (debts.creditLimit >= debts.total + payable) return std::nullopt;
        return mask(debts.total + payable, "###,###,###") + " Ft. összes tartozása meghaladja a " +
               mask(debts.creditLimit, "###,###,##0") + " Ft. értékű hitelkeretét.\n(Ebből " +
               mask(debts.total, "###,###,##0") + " már meglevő, a többi ezen számla értéke.)";
    }
    // An overdue limit of 0 switches its check off. The first pair is tested before the second, so
    // only one reason is ever returned.
    if (rules.overdueLimit1 > 0 && debts.overdue1 > rules.overdueLimit1)
        return mask(debts.overdue1, "###,###,###") + " Ft. " + rules.overdueDays1 +
               " napon túli tartozása van.";
    if (rules.overdueLimit2 > 0 && debts.overdue2 > rules.overdueLimit2)
        return mask(debts.overdue2, "###,###,###") + " Ft " + rules.overdueDays2 +
               " napon túli tartozása van.";
    return std::nullopt;
}

// One positive setting is enough, the amount or the days of the first pair. The second pair and
// the credit limit switch have no say here.
bool ShowsCustomerDebts(core::Td& td, const DocType& type) {
    return type.customerSide() &&
           core::ParseNumber(td.CegValue("TARTFT1")) + core::ParseNumber(td.CegValue("TARTNAP1")) >
               0;
}

CustomerDebts EntryCustomerDebts(core::Td& td, const CustomerRecord& customer,
                                 const CreditRules& rules) {
    CustomerDebts debts;
    // A customer whose name is not fixed and who has no town gets no debt query: his sums stay at
    // their defaults, while his credit limit is still set and measured against the payable amount.
    const bool walkInWithoutTown =
        text::toUpper(customer.NEMFIXNEV) == "I" && customer.VAROS.empty();
    if (!walkInWithoutTown) debts = CustomerDebtsOf(td, customer.KOD, rules);
    debts.creditLimit = customer.HITELKERET;
    return debts;
}

// EBS counts even when its type is not booked; EBT and EBJ are left out even when theirs is.
bool CashOnlyConcerns(const DocType& type, std::string_view docType, const PayMethod& method) {
    return method.NAME != "CASH" && type.customerSide() && (type.booked() || docType == "EBS") &&
           docType != "EBT" && docType != "EBJ" && method.financial();
}

bool MaySellOnCreditToCashOnly(core::Td& td, std::string_view baseDocType) {
    return core::HasRight(td, "N") || baseDocType == "EBS";
}

std::string CashOnlyMessage(const std::string& reason) {
    return "A vevő csak készpénzzel szolgálható ki, mert\n" + reason;
}

std::string CashOnlyCreditRefusal(core::Td& td, const DocType& type, std::string_view docType,
                                  std::string_view baseDocType, const std::string& customerCode,
                                  const std::string& payMode, double payable) {
    // The checks that need no customer row come first, and an empty code has to stop here, as
    // LocateCustomer would answer it with the first customer in the table.
    if (text::trim(customerCode).empty() || MaySellOnCreditToCashOnly(td, baseDocType) ||
        !ShowsCustomerDebts(td, type))
        return {};
    db::Query method(td.db1, "q_sz_fizmod");
    method.SQL().Assign({kSelectPayMode});
    core::Td::OpenQueryParams(method, {"kod"}, false, {payMode});
    if (!CashOnlyConcerns(type, docType, PayMethodOf(method))) return {};
    // Inactive customers are included, since the debts matter whatever AKTIV says. An unknown code
    // gives no refusal.
    const std::optional<CustomerRecord> customer = LocateCustomer(td, customerCode, false);
    if (!customer) return {};
    const CreditRules rules = CreditRulesOf(td);
    const std::optional<std::string> reason =
        CashOnlyReason(rules, EntryCustomerDebts(td, *customer, rules), payable);
    return reason ? CashOnlyMessage(*reason) : std::string();
}

}  // namespace zerib::documents
