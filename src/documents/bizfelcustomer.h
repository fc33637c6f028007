#pragma once

#include <optional>
#include <string>

#include "documents/bizfel.h"
#include "documents/bizfelheaderrules.h"
#include "documents/biztip.h"

namespace zerib::core {
class Td;
}

// The customer of a document: found by the code typed in the header, checked against the
// document's type, taken into the entry's state, and whether the customer may only pay cash.
namespace zerib::documents {

// The customer master row as the entry reads it.
struct CustomerRecord {
    std::string KOD, CSOPORT, CSOPORT2, ENG_TIPUS, NEMFIXNEV, FIZMOD, AKTIV, TAGALLAM, ADOSZAM;
    std::string ESZAMLA, SAJATARAS = "N", MINDIGENG, VAROS, VEVO, SZALLITO, ADOALANY;
    double ENGEDMENY = 0, SZORZO = 1;
    int FIZHATIDO = 0, HITELKERET = 0;
};

// The customer whose code is the typed one (case-insensitive), else the first whose code
// begins with it; an empty code gives the first customer. Only active customers are offered
// when activeOnly.
std::optional<CustomerRecord> LocateCustomer(core::Td& td, const std::string& code,
                                             bool activeOnly);

// Why the customer does not suit the type, each reason ending with a line break; empty when
// he does. Sets countryIsEu from the member-state table for an online-reported sales type.
std::string CustomerRefusals(core::Td& td, const CustomerRecord& customer, const DocType& type,
                             bool& countryIsEu);

// The entry state the customer decides.
void TakeCustomer(const CustomerRecord& customer, EntryState& st);

// The appearance of an online-reported invoice: electronic data exchange, electronic or paper.
std::string InvoiceAppearance(const CustomerRecord& customer, const DocType& type);

// The company's credit rules (CEG.HITELKERET, TARTFT1/2, TARTNAP1/2).
struct CreditRules {
    bool creditLimitOn = false;
    double overdueLimit1 = 0, overdueLimit2 = 0;
    std::string overdueDays1, overdueDays2;
};
CreditRules CreditRulesOf(core::Td& td);

// The customer's debts as the debt panel shows them.
struct CustomerDebts {
    double overdue1 = 0, overdue2 = 0, total = 0;
    int creditLimit = 0;
};

// The customer's open documents in forints, a foreign one at its own rate as the credit-limit
// list counts it: overdue1 and overdue2 those due more than the rules' days ago, total all of
// them; creditLimit is left 0 for the caller.
CustomerDebts CustomerDebtsOf(core::Td& td, const std::string& customerCode,
                              const CreditRules& rules);

// Why the customer may only pay cash, given what the document makes him pay; nothing when he
// may pay otherwise.
std::optional<std::string> CashOnlyReason(const CreditRules& rules, const CustomerDebts& debts,
                                          double payable);

// A sales document shows the customer's debts, and only then asks whether he may only pay
// cash, when the company sets an overdue limit or its days (TARTFT1, TARTNAP1).
bool ShowsCustomerDebts(core::Td& td, const DocType& type);

// The customer's debts as the entry counts them for his cash-only reason: none for a walk-in
// customer without a town (his name and address are typed per document), and his own credit
// limit (HITELKERET).
CustomerDebts EntryCustomerDebts(core::Td& td, const CustomerRecord& customer,
                                 const CreditRules& rules);

// Whether the customer's cash-only state concerns the payment: a financial method other than
// cash on a booked sales document or a delivery note, a payment request (EBJ) and an EBT
// excepted.
bool CashOnlyConcerns(const DocType& type, std::string_view docType, const PayMethod& method);

// Who may sell on credit to a customer who may only pay cash: a user holding the right "N";
// an invoice of delivery notes (made from EBS) whoever makes it.
bool MaySellOnCreditToCashOnly(core::Td& td, std::string_view baseDocType);

// The message that tells why the customer may only pay cash.
std::string CashOnlyMessage(const std::string& reason);

// The refusal of the store of a sales document sold on credit to a customer who may only pay
// cash by a user who may not (the entry's payment check, read again where the document is
// written): the customer's debts as they are now and the document's payable; empty when it
// passes.
std::string CashOnlyCreditRefusal(core::Td& td, const DocType& type, std::string_view docType,
                                  std::string_view baseDocType, const std::string& customerCode,
                                  const std::string& payMode, double payable);

// The names walk-in customers were invoiced under on documents of a type pattern.
inline constexpr const char* kSelectCashNames =
    "SELECT DISTINCT F.UGYFELNEV, F.UGYFELIRSZ, F.UGYFELVARO, F.UGYFELUTCA, F.UGYFELADO, "
    "F.UGYFELKER, F.UGYFELKOZTER, F.UGYFELKOZJEL, F.UGYFELHSZ, F.UGYFELEP, F.UGYFELLH, "
    "F.UGYFELEM, F.UGYFELAJTO, F.UGYFELADOALANY, F.UGYFELKER||' '||F.UGYFELKOZTER||' '||"
    "F.UGYFELKOZJEL||' '||F.UGYFELHSZ CIM FROM FORGFEJ F,UGYFEL U WHERE F.UGYFELKOD=U.KOD AND "
    "U.NEMFIXNEV='I' AND F.TIPUS LIKE :tipus ORDER BY F.UGYFELNEV";
// A customer's whole row, copied into the header by the customer copy map.
inline constexpr const char* kSelectCustomerRow = "Select * From UGYFEL Where KOD = :kod";

}  // namespace zerib::documents
